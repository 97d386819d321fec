#pragma once

namespace citybus {

// What the renderer does at one quality level.
struct QualityPreset {
  bool shadows = false;
  int shadowMapSize = 0;
  // Shadows are drawn this far (metres) around the main camera.
  float shadowDistance = 0.0f;
  // 1: no multisampling.
  int msaaSamples = 1;
  int maxLocalLights = 0;
};

// The graphics quality level, 0 (lowest: no shadows, no multisampling) to 5 (highest: shadows
// and 4x multisampling). The renderer reads it every frame, so a change shows at once.
class QualitySettings {
public:
  static constexpr int kLowest = 0;
  static constexpr int kHighest = 5;

  int Level() const { return level_; }
  // Levels outside 0..5 are clamped with a log line.
  void SetQualityLevel(int level);

  QualityPreset Preset() const { return PresetFor(level_); }
  static QualityPreset PresetFor(int level);

private:
  int level_ = kHighest;
};

} // namespace citybus
