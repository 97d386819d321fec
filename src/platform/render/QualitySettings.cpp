#include "platform/render/QualitySettings.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace citybus {

void QualitySettings::SetQualityLevel(int level) {
  const int clamped = std::clamp(level, kLowest, kHighest);
  if (clamped != level) {
    Log::For("render")->warn("quality level {} is outside {}..{}; using {}", level, kLowest,
                             kHighest, clamped);
  }
  level_ = clamped;
  Log::For("render")->info("quality level {}", level_);
}

} // namespace citybus
