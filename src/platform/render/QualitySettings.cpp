#include "platform/render/QualitySettings.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>

namespace citybus {

namespace {

// Low levels keep phones cool: shadows are the dearest part of a frame, then multisampling,
// then the number of local lights each pixel adds up.
constexpr std::array<QualityPreset, 6> kPresets{{
    {false, 0, 0.0f, 1, 4},
    {false, 0, 0.0f, 1, 8},
    {true, 1024, 50.0f, 1, 8},
    {true, 2048, 70.0f, 2, 12},
    {true, 2048, 90.0f, 4, 16},
    {true, 4096, 110.0f, 4, 16},
}};

} // namespace

void QualitySettings::SetQualityLevel(int level) {
  const int clamped = std::clamp(level, kLowest, kHighest);
  if (clamped != level) {
    Log::For("render")->warn("quality level {} is outside {}..{}; using {}", level, kLowest,
                             kHighest, clamped);
  }
  level_ = clamped;
  Log::For("render")->info("quality level {}", level_);
}

QualityPreset QualitySettings::PresetFor(int level) {
  return kPresets[static_cast<std::size_t>(std::clamp(level, kLowest, kHighest))];
}

} // namespace citybus
