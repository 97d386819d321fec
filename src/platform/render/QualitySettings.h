#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace citybus {

// What the renderer does at one quality level.
struct QualityPreset {
  bool shadows = false;
  int shadowMapSize = 0;
  // Shadows are drawn this far (metres) in front of the main camera.
  float shadowDistance = 0.0f;
  // 1: no multisampling.
  int msaaSamples = 1;
  int maxLocalLights = 0;
  // Depth-map lookups per shadowed pixel: 1 (a hard 2x2 blend) or 4 (a soft 3x3 tent).
  int shadowTaps = 1;
  // Edges smoothed by a pass over the finished picture (when not multisampled).
  bool smoothEdges = false;
  // Moving and one-off objects whose bounds cover fewer pixels across than this are not drawn
  // (a glowing one down to half of it): far away they are specks that cost a draw each.
  float detailCullPixels = 0.0f;
};

// The graphics quality level, 0 (lowest: no shadows, rough edges) to 5 (highest: soft shadows
// far ahead, smoothed edges). The renderer reads it every frame, so a change shows at once.
//
// Three voices decide it: the game asks for a level (the boot does, from the device's memory);
// the renderer may cap it (a software rasteriser cannot afford the top levels); and the player's
// own choice (a setting or --quality) overrides both. Every change is logged with its reason.
class QualitySettings {
public:
  static constexpr int kLowest = 0;
  static constexpr int kHighest = 5;
  // The highest level a software renderer gets unless the player asks for more.
  static constexpr int kSoftwareRendererLevel = 2;

  // The level in force.
  int Level() const;
  // The game's ask. Levels outside 0..5 are clamped with a log line.
  void SetQualityLevel(int level);
  // The renderer's own ceiling (nullopt: none), and why.
  void SetRendererLimit(std::optional<int> highest, std::string reason);
  // The player's choice, which wins over the rest (nullopt: none), and where it came from.
  void SetOverride(std::optional<int> level, std::string source);
  // Why the level in force is what it is, in a few words.
  std::string Reason() const;

  QualityPreset Preset() const { return PresetFor(Level()); }
  static QualityPreset PresetFor(int level);
  // The ceiling for a GL_RENDERER string: software rasterisers (llvmpipe, softpipe, swrast) get
  // kSoftwareRendererLevel; hardware gets none.
  static std::optional<int> LimitForRenderer(std::string_view glRenderer);
  // Whether a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe, swrast).
  static bool IsSoftwareRenderer(std::string_view glRenderer);

private:
  static int Clamped(int level, const char* what);
  void Report() const;

  int asked_ = kHighest;
  std::optional<int> limit_;
  std::string limitReason_;
  std::optional<int> override_;
  std::string overrideSource_;
};

} // namespace citybus
