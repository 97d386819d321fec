/*
 * Checks a clip's data once, in the constructor, so that code playing it can rely on the rate and
 * sample range.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace citybus {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
  // Messages use name_ because the parameter has been moved from. A rate within the range also
  // keeps Length from dividing by zero.
  if (sampleRate_ < kMinSampleRate || sampleRate_ > kMaxSampleRate) {
    throw std::invalid_argument(fmt::format("clip '{}': sample rate {} is outside {}..{}", name_,
                                            sampleRate_, kMinSampleRate, kMaxSampleRate));
  }
  if (samples_.empty()) {
    throw std::invalid_argument(fmt::format("clip '{}' has no samples", name_));
  }
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const float sample = samples_[i];
    // The finite test is needed as well, since NaN compares false with 1.
    if (!std::isfinite(sample) || std::fabs(sample) > 1.0f) {
      throw std::invalid_argument(
          fmt::format("clip '{}': sample {} is {}, outside [-1, 1]", name_, i, sample));
    }
  }
}

} // namespace citybus
