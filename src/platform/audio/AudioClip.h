#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace citybus {

// A sound held in memory: mono float samples in [-1, 1] at a sample rate. A clip never changes
// once made, so every source that plays it shares the one copy.
class AudioClip {
public:
  static constexpr int kMinSampleRate = 8000;
  static constexpr int kMaxSampleRate = 192000;

  // Throws std::invalid_argument, naming the clip, for a sample rate outside
  // kMinSampleRate..kMaxSampleRate, no samples, or a sample that is not finite or outside [-1, 1].
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }
  std::size_t SampleCount() const { return samples_.size(); }
  // Seconds.
  double Length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

} // namespace citybus
