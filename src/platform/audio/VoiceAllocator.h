#pragma once

#include "platform/audio/VoiceRequest.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace citybus {

// What changes on the voices this frame.
struct VoicePlan {
  struct Assigned {
    int voice;
    std::size_t request; // index into the requests given to Assign
  };
  struct Freed {
    int voice;
    std::uint64_t key;
    // Still wanted but outranked, as opposed to no longer playing or inaudible.
    bool taken;
  };
  std::vector<Freed> freed;
  std::vector<Assigned> started;
  std::vector<Assigned> kept;
};

// Hands a fixed number of voices to the sources that want to be heard. The loudest win; among
// equally loud ones the newer wins, so the quietest and oldest lose their voice first. A source
// without a voice keeps its place in time and gets a voice back as soon as it ranks again.
class VoiceAllocator {
public:
  explicit VoiceAllocator(int voiceCount);

  VoicePlan Assign(std::span<const VoiceRequest> requests);

  int VoiceCount() const { return static_cast<int>(owners_.size()); }
  int InUse() const;
  // The voice a source holds, or -1.
  int VoiceOf(std::uint64_t key) const;
  // Frees the source's voice at once; returns it, or -1 when it had none.
  int Release(std::uint64_t key);

private:
  std::vector<std::size_t> Winners(std::span<const VoiceRequest> requests) const;

  std::vector<std::uint64_t> owners_; // key per voice, 0 when free
};

} // namespace citybus
