/*
 * Checks how the quality level in force is settled from the game's ask, a limit tied to the
 * renderer and an override. One table feeds renderer strings to the static lookups. A second
 * drives a fresh QualitySettings through its setters, then compares level, preset, reason and last
 * log line. A separate test covers overrides outside the range and the return to the game's ask.
 */
#include "platform/render/QualitySettings.h"

#include "platform/render/RenderLogCapture.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

struct RendererCase {
  const char* renderer;
  // Empty means no cap, and the test then also expects IsSoftwareRenderer to be false.
  std::optional<int> limit;
};

class RendererLimitTest : public ::testing::TestWithParam<RendererCase> {};

TEST_P(RendererLimitTest, SoftwareRasterisersAreCappedHardwareIsNot) {
  EXPECT_EQ(QualitySettings::LimitForRenderer(GetParam().renderer), GetParam().limit)
      << GetParam().renderer;
  EXPECT_EQ(QualitySettings::IsSoftwareRenderer(GetParam().renderer), GetParam().limit.has_value())
      << GetParam().renderer;
}

constexpr int kSoftware = QualitySettings::kSoftwareRendererLevel;
INSTANTIATE_TEST_SUITE_P(
    Renderers, RendererLimitTest,
    ::testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
                      RendererCase{"softpipe", kSoftware},
                      RendererCase{"Software Rasterizer (SWRAST)", kSoftware},
                      RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt},
                      RendererCase{"NVIDIA GeForce GTX 1060/PCIe/SSE2", std::nullopt},
                      RendererCase{"", std::nullopt}));

struct LevelCase {
  const char* name;
  int asked;
  std::optional<int> limit;
  // Empty means SetOverride is not called at all for this row.
  std::optional<int> chosen;
  int level;
  // A fragment, searched for in both Reason() and the last log line, so it must occur in each.
  const char* reason;
};

class QualityLevelTest : public ::testing::TestWithParam<LevelCase> {};

// The game's ask, capped by the renderer, overridden by the player's choice: whatever order
// they arrive in, the level in force and the logged reason follow that rule.
TEST_P(QualityLevelTest, GameAskRendererCapAndPlayerChoice) {
  const LevelCase& c = GetParam();
  // Only the ask changes place: the limit is set before the override in both passes.
  for (bool askFirst : {true, false}) {
    // Built anew before the settings in each pass, so the last entry cannot come from the previous
    // pass.
    render_test::RenderLogCapture log;
    QualitySettings quality;
    if (askFirst) {
      quality.SetQualityLevel(c.asked);
    }
    quality.SetRendererLimit(c.limit, "software renderer llvmpipe");
    if (c.chosen) {
      quality.SetOverride(c.chosen, "--quality");
    }
    if (!askFirst) {
      quality.SetQualityLevel(c.asked);
    }
    EXPECT_EQ(quality.Level(), c.level) << (askFirst ? "asked first" : "asked last");
    EXPECT_EQ(quality.Preset().shadowMapSize, QualitySettings::PresetFor(c.level).shadowMapSize);
    EXPECT_NE(quality.Reason().find(c.reason), std::string::npos) << quality.Reason();
    // The last line logged names the level in force and why.
    ASSERT_FALSE(log.Empty());
    const std::string last = log.Entries().back().second;
    // The trailing " (" pins the whole number; without it, level 1 would also match a line saying
    // 10.
    EXPECT_NE(last.find("quality level " + std::to_string(c.level) + " ("), std::string::npos)
        << last;
    EXPECT_NE(last.find(c.reason), std::string::npos) << last;
  }
}

// With ask 5 and cap 2 the level is 2, but a choice of 4 still gives 4. An ask of 0 stays 0 under
// the same cap, and the reason then doesn't mention the cap.
INSTANTIATE_TEST_SUITE_P(
    Levels, QualityLevelTest,
    ::testing::Values(LevelCase{"NoCap", 5, std::nullopt, std::nullopt, 5, "as the game asked"},
                      LevelCase{"Capped", 5, 2, std::nullopt, 2,
                                "asked for 5, capped at 2: software renderer"},
                      LevelCase{"CapNeverRaises", 0, 2, std::nullopt, 0, "as the game asked"},
                      LevelCase{"ChoiceAboveTheCap", 5, 2, 4, 4, "chosen by --quality"},
                      LevelCase{"ChoiceBelowTheAsk", 5, std::nullopt, 1, 1, "chosen by --quality"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QualitySettingsTest, LevelsOutsideTheRangeAreClampedWithAWarning) {
  render_test::RenderLogCapture log;
  QualitySettings quality;
  quality.SetOverride(9, "--quality");
  EXPECT_EQ(quality.Level(), QualitySettings::kHighest);
  quality.SetOverride(-3, "--quality");
  EXPECT_EQ(quality.Level(), QualitySettings::kLowest);
  // One warning for 9 and one for -3; the Level() calls in between add none.
  EXPECT_EQ(log.CountReported("is outside 0..5"), 2);
  // An empty override withdraws the choice; otherwise the clamped -3 would still outrank the ask
  // of 3.
  quality.SetOverride(std::nullopt, "");
  quality.SetQualityLevel(3);
  EXPECT_EQ(quality.Level(), 3) << "without a choice the game's ask counts again";
}

} // namespace
} // namespace citybus
