// A free-mode challenge played through the real program, headless on the small test world:
// chosen in the menu, driven round by keys to its goal, paid, and the next one opened.
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

TEST(ChallengeScriptTest, ChallengeOneDrivenForTwoMinutesPaysAndOpensChallengeTwo) {
  TempDir data;
  {
    auto prefs = PreferenceStore::Open(data.Path() / "prefs.sqlite3");
    for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
             {"FirstTimePlay", 1}, {"FirstTime", 1}, {"FreeMode", 1}, {"Coins", 500}}) {
      prefs->SetInt(key, value);
    }
    prefs->Save();
  }
  // Challenge 1: two minutes, nothing else asked. Round and round on the open ground.
  const auto file = data.Path() / "challenge.txt";
  WriteFile(file, R"(frames 40
expect scene 1
tap Canvas/MainMenuPanel/Side/Play
wait 0.6
tap Canvas/ModeSelectionPanel/FreeMode/Button
wait 0.6
expect active Canvas/EnvirnomentSelectionPanel/Challenge2/Lock
tap Canvas/EnvirnomentSelectionPanel/Challenge1
wait 1
expect scene 2
expect active Canvas/GamePlayCanvas/ChallengePanel
expect text Canvas/GamePlayCanvas/ChallengePanel/MissionText "Drive 2 minutes"
key down Up
key down Left
wait 60
expect inactive Canvas/CompletePanel
wait 70
key up Left
key up Up
expect active Canvas/CompletePanel
expect text Canvas/CompletePanel/Card/Title "CHALLENGE COMPLETE"
expect text Canvas/CompletePanel/Card/ChallengeReward/Value "1500"
expect pref Coins 2000
expect pref CompleteChallenges 2
tap Canvas/CompletePanel/Card/Next
wait 1.5
expect scene 1
expect active Canvas/EnvirnomentSelectionPanel
expect inactive Canvas/EnvirnomentSelectionPanel/Challenge2/Lock
quit
)");
  const ProgramResult run =
      RunProgram({"--headless", "--data-dir", data.Path().string(), "--script", file.string(),
                  "--fixed-dt", "0.05", "--test-world"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

} // namespace
} // namespace citybus
