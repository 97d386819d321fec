#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace citybus {

// Sound in a RIFF/WAVE file: read (16-bit, 24-bit and 32-bit integer PCM, 32-bit float, plain
// or extensible headers, such as OpenAL Soft's file output writes) and written (16-bit PCM or
// 32-bit float), for checking what the mixer made and for listening to clips outside the game.
class WaveFile {
public:
  enum class Encoding { Pcm16, Float32 };

  // Everything that is wrong with a file is reported as one of these, naming the file.
  class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples; // interleaved, in [-1, 1]

  std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
  // One channel's samples.
  std::vector<float> Channel(int channel) const;

  static WaveFile Read(const std::filesystem::path& path);
  // Throws Error when the file cannot be written or the sound has no channels or rate.
  void Write(const std::filesystem::path& path, Encoding encoding = Encoding::Pcm16) const;
};

} // namespace citybus
