#pragma once

namespace citybus {

// The graphics quality level, 0 (lowest: no shadows, no multisampling) to 5 (highest).
class QualitySettings {
public:
  static constexpr int kLowest = 0;
  static constexpr int kHighest = 5;

  int Level() const { return level_; }
  // Levels outside 0..5 are clamped with a log line.
  void SetQualityLevel(int level);

private:
  int level_ = kHighest;
};

} // namespace citybus
