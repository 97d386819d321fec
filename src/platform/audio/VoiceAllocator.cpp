/*
 * Decides each frame which sources hold the limited voices, and reports the difference from the
 * frame before. Requests are ranked and cut to the number of voices; owners still among the
 * winners stay where they are, the others are freed, and newcomers fill the gaps. The owner table
 * is the only state kept between frames, and key 0 in it means a free voice, so no source may use
 * that key.
 */
#include "platform/audio/VoiceAllocator.h"

#include <algorithm>
#include <unordered_map>

namespace citybus {

VoiceAllocator::VoiceAllocator(int voiceCount)
    : owners_(static_cast<std::size_t>(std::max(voiceCount, 0)), 0) {}

int VoiceAllocator::InUse() const {
  return static_cast<int>(
      std::count_if(owners_.begin(), owners_.end(), [](std::uint64_t key) { return key != 0; }));
}

// Key 0 is refused explicitly because the search would otherwise match the first free voice.
int VoiceAllocator::VoiceOf(std::uint64_t key) const {
  const auto found = std::find(owners_.begin(), owners_.end(), key);
  return key == 0 || found == owners_.end() ? -1 : static_cast<int>(found - owners_.begin());
}

// A voice given back here will not show up as freed in the next plan, so the returned number is
// the caller's only notice of which one it was.
int VoiceAllocator::Release(std::uint64_t key) {
  const int voice = VoiceOf(key);
  if (voice >= 0) {
    owners_[static_cast<std::size_t>(voice)] = 0;
  }
  return voice;
}

std::vector<std::size_t> VoiceAllocator::Winners(std::span<const VoiceRequest> requests) const {
  std::vector<std::size_t> ranked;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].gain > 0.0f && requests[i].key != 0) {
      ranked.push_back(i);
    }
  }
  std::sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
    const VoiceRequest& x = requests[a];
    const VoiceRequest& y = requests[b];
    if (x.gain != y.gain) {
      return x.gain > y.gain;
    }
    // Comparing keys last leaves no ties between different sources, so equal gains cannot make
    // voices swap from frame to frame through the sort's arbitrary order.
    return x.order != y.order ? x.order > y.order : x.key > y.key;
  });
  ranked.resize(std::min(ranked.size(), owners_.size()));
  return ranked;
}

VoicePlan VoiceAllocator::Assign(std::span<const VoiceRequest> requests) {
  std::unordered_map<std::uint64_t, std::size_t> audible; // key -> request, for gain > 0
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].gain > 0.0f) {
      audible.emplace(requests[i].key, i);
    }
  }
  const std::vector<std::size_t> winners = Winners(requests);
  std::unordered_map<std::uint64_t, std::size_t> winning;
  for (std::size_t index : winners) {
    winning.emplace(requests[index].key, index);
  }

  VoicePlan plan;
  // With two voices held by A and B, and gains A 0.9, B 0.2, C 0.5, the winners are A and C: A
  // keeps voice 0, B is freed from voice 1 with taken set, and C starts on voice 1.
  for (std::size_t voice = 0; voice < owners_.size(); ++voice) {
    const std::uint64_t owner = owners_[voice];
    if (owner == 0) {
      continue;
    }
    if (const auto kept = winning.find(owner); kept != winning.end()) {
      plan.kept.push_back({static_cast<int>(voice), kept->second});
      // What remains in the map after this loop is exactly the winners that need a new voice.
      winning.erase(kept);
    } else {
      plan.freed.push_back({static_cast<int>(voice), owner, audible.contains(owner)});
      owners_[voice] = 0;
    }
  }
  // The newcomers, loudest first, into the free voices; there are enough by construction.
  std::size_t voice = 0;
  for (std::size_t index : winners) {
    if (!winning.contains(requests[index].key)) {
      continue;
    }
    // The cursor never has to go back, as no voice is freed once this loop has begun.
    while (owners_[voice] != 0) {
      ++voice;
    }
    owners_[voice] = requests[index].key;
    plan.started.push_back({static_cast<int>(voice), index});
  }
  return plan;
}

} // namespace citybus
