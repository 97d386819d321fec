#include "platform/render/QualitySettings.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>

namespace citybus {

namespace {

// Low levels keep phones cool and software rasterisers fluid: shadows are the dearest part of
// a frame, then the number of local lights each pixel adds up. The shadow map follows the view,
// so 2048 texels over the top level's reach are as sharp as 4096 were over a circle around the
// camera. Edges are smoothed by a pass over the picture: multisampling costs a software
// rasteriser more than the rest of the frame, the pass a few per cent. Level 2, where software
// renderers stop, keeps its edges sharp: the pass dulls thin bright lines such as a dial's ticks.
// The low levels also leave out the specks: a walker's shin or a signal lamp two blocks away.
// Level 2 fills a 1024 map over its 50 m, as fine a texel as the top level's 2048 over 110 m: a
// software rasteriser spends about an eighth of its work filling a map four times the size.
constexpr std::array<QualityPreset, 6> kPresets{{
    {false, 0, 0.0f, 1, 4, 1, false, 2.0f},
    {false, 0, 0.0f, 1, 8, 1, true, 2.0f},
    {true, 1024, 50.0f, 1, 8, 4, false, 2.0f},
    {true, 2048, 70.0f, 1, 12, 4, true, 1.5f},
    {true, 2048, 90.0f, 1, 16, 4, true, 1.0f},
    {true, 2048, 110.0f, 1, 16, 4, true, 1.0f},
}};

constexpr std::array<std::string_view, 3> kSoftwareRenderers{"llvmpipe", "softpipe", "swrast"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

} // namespace

int QualitySettings::Clamped(int level, const char* what) {
  const int clamped = std::clamp(level, kLowest, kHighest);
  if (clamped != level) {
    Log::For("render")->warn("{} quality level {} is outside {}..{}; using {}", what, level,
                             kLowest, kHighest, clamped);
  }
  return clamped;
}

int QualitySettings::Level() const {
  if (override_) {
    return *override_;
  }
  return limit_ ? std::min(asked_, *limit_) : asked_;
}

void QualitySettings::SetQualityLevel(int level) {
  asked_ = Clamped(level, "the game's");
  Report();
}

void QualitySettings::SetRendererLimit(std::optional<int> highest, std::string reason) {
  limit_ = highest ? std::optional<int>(Clamped(*highest, "the renderer's")) : std::nullopt;
  limitReason_ = std::move(reason);
  Report();
}

void QualitySettings::SetOverride(std::optional<int> level, std::string source) {
  override_ = level ? std::optional<int>(Clamped(*level, "the chosen")) : std::nullopt;
  overrideSource_ = std::move(source);
  Report();
}

std::string QualitySettings::Reason() const {
  if (override_) {
    return fmt::format("chosen by {}", overrideSource_);
  }
  if (limit_ && *limit_ < asked_) {
    return fmt::format("the game asked for {}, capped at {}: {}", asked_, *limit_, limitReason_);
  }
  return fmt::format("as the game asked");
}

void QualitySettings::Report() const {
  Log::For("render")->info("quality level {} ({})", Level(), Reason());
}

QualityPreset QualitySettings::PresetFor(int level) {
  return kPresets[static_cast<std::size_t>(std::clamp(level, kLowest, kHighest))];
}

std::optional<int> QualitySettings::LimitForRenderer(std::string_view glRenderer) {
  return IsSoftwareRenderer(glRenderer) ? std::optional<int>(kSoftwareRendererLevel) : std::nullopt;
}

bool QualitySettings::IsSoftwareRenderer(std::string_view glRenderer) {
  const std::string name = Lower(glRenderer);
  return std::any_of(
      kSoftwareRenderers.begin(), kSoftwareRenderers.end(),
      [&](std::string_view software) { return name.find(software) != std::string::npos; });
}

} // namespace citybus
