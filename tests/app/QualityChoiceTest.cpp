/*
 * Runs one table of cases through the quality choice made at start-up. Each row gives a renderer
 * name, something saved in an in-memory preference store and a command-line level, any of which
 * may be missing. The test applies the choice, lets a later request for the top level follow, and
 * then checks both the level that remains and whether the render log reported the setting's key.
 */
#include "app/QualityChoice.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>

namespace citybus {
namespace {

constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* kHardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

struct ChoiceCase {
  const char* name;
  std::optional<std::string> renderer;
  // Empty when the row saves nothing; the test checks for that first, since calling an empty
  // std::function throws.
  std::function<void(PreferenceStore&)> saved;
  std::optional<int> commandLine;
  int level;
  bool warned;
};

class QualityChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// The boot then asks for the top level, as it does on a device with plenty of memory.
TEST_P(QualityChoiceTest, TheLevelInForceAfterTheBootAsks) {
  const ChoiceCase& c = GetParam();
  testing::LogCapture log("render");
  auto prefs = PreferenceStore::InMemory();
  if (c.saved) {
    c.saved(*prefs);
  }
  QualitySettings quality;
  QualityChoice::Apply(quality, *prefs, c.commandLine, c.renderer);
  quality.SetQualityLevel(QualitySettings::kHighest);
  EXPECT_EQ(quality.Level(), c.level);
  EXPECT_EQ(log.Reported(QualityChoice::kSettingKey), c.warned);
}

// Captures the level by value, because the returned function runs in the test body, long after
// this call has ended.
auto Saved(int level) {
  return [level](PreferenceStore& prefs) { prefs.SetInt(QualityChoice::kSettingKey, level); };
}

// A rejected setting falls back to what the renderer alone would give: 9 on llvmpipe ends at 2,
// and -1 on hardware ends at 5.
INSTANTIATE_TEST_SUITE_P(
    Choices, QualityChoiceTest,
    ::testing::Values(
        ChoiceCase{"Headless", std::nullopt, {}, std::nullopt, 5, false},
        ChoiceCase{"Hardware", kHardware, {}, std::nullopt, 5, false},
        ChoiceCase{"Llvmpipe",
                   kLlvmpipe,
                   {},
                   std::nullopt,
                   QualitySettings::kSoftwareRendererLevel,
                   false},
        ChoiceCase{"SettingOverridesTheCap", kLlvmpipe, Saved(4), std::nullopt, 4, false},
        ChoiceCase{"SettingBelowTheAsk", kHardware, Saved(1), std::nullopt, 1, false},
        ChoiceCase{"CommandLineBeatsTheSetting", kLlvmpipe, Saved(4), 0, 0, false},
        ChoiceCase{"SettingTooHigh", kLlvmpipe, Saved(9), std::nullopt, 2, true},
        ChoiceCase{"SettingNegative", kHardware, Saved(-1), std::nullopt, 5, true},
        ChoiceCase{"SettingAFloat", kLlvmpipe,
                   [](PreferenceStore& p) { p.SetFloat(QualityChoice::kSettingKey, 4.0f); },
                   std::nullopt, 2, true},
        ChoiceCase{"SettingAString", kLlvmpipe,
                   [](PreferenceStore& p) { p.SetString(QualityChoice::kSettingKey, "5"); },
                   std::nullopt, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace citybus
