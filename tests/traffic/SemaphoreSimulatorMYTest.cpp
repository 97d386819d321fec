#include "traffic/SemaphoreSimulatorMY.h"

#include "traffic/SignalRig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::CrossroadsRig;
using testing::Shows;

struct Change {
  float at;
  std::string state;
};

// Runs the rig in frames of dt and notes every change of what it shows, with its time.
std::vector<Change> RunRig(CrossroadsRig& rig, float seconds, float dt) {
  std::vector<Change> changes{{0.0f, rig.State()}};
  const int frames = static_cast<int>(std::lround(seconds / dt));
  for (int i = 1; i <= frames; ++i) {
    rig.Frame(dt);
    if (rig.State() != changes.back().state) {
      changes.push_back({static_cast<float>(i) * dt, rig.State()});
    }
  }
  return changes;
}

// The same changes in the same order, each phase as long as expected give or take `within`.
void ExpectChanges(const std::vector<Change>& seen, const std::vector<Change>& expected,
                   float within) {
  for (std::size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
    if (i >= seen.size() || i >= expected.size()) {
      ADD_FAILURE() << "change " << i << ": saw "
                    << (i < seen.size() ? seen[i].state : std::string("nothing")) << ", expected "
                    << (i < expected.size() ? expected[i].state : std::string("nothing"));
      continue;
    }
    EXPECT_EQ(seen[i].state, expected[i].state) << "change " << i << " at " << seen[i].at;
    if (i > 0 && i < seen.size() && i < expected.size()) {
      // Each phase lasts its time; a phase that ends in a frame hands over in the next one.
      EXPECT_NEAR(seen[i].at - seen[i - 1].at, expected[i].at - expected[i - 1].at, within)
          << "change " << i << ": " << seen[i].state;
    }
  }
}

// Green 12 s and its 4 s flicker, yellow 3 s, all red 2 s, red and yellow 3 s; pedestrians 8 s
// and their 4 s flicker after every second change of flow.
const std::vector<Change> kOneCycle{
    {0, "F G L R walk R cars FF.. people ...."},   {12, "F G~ L R walk R cars FF.. people ...."},
    {16, "F Y L R walk R cars .... people ...."},  {19, "F R L R walk R cars .... people ...."},
    {21, "F R L RY walk R cars .... people ...."}, {24, "F R L G walk R cars ..LL people ...."},
    {36, "F R L G~ walk R cars ..LL people ...."}, {40, "F R L Y walk R cars .... people ...."},
    {43, "F R L R walk G cars .... people PPPP"},  {51, "F R L R walk G~ cars .... people ...."},
    {55, "F R L R walk R cars .... people ...."},  {57, "F RY L R walk R cars .... people ...."},
};

TEST(SemaphoreSimulatorMYTest, ACrossroadsCyclesThroughEveryPhaseWithItsLampsEndingTheGreens) {
  for (const float dt : {0.1f, 1.0f / 60.0f}) {
    SCOPED_TRACE(dt);
    CrossroadsRig rig(2, 2);
    rig.Timings(12, 3, 2, 8);
    rig.Begin();
    // Two full cycles: the second starts where the first did, a minute later.
    std::vector<Change> expected = kOneCycle;
    for (const Change& change : kOneCycle) {
      expected.push_back({change.at + 60.0f, change.state});
    }
    ExpectChanges(RunRig(rig, 119.5f, dt), expected, 2.0f * dt + 0.01f);
    EXPECT_EQ(rig.controller.STAGE(), 1) << "the forward flow's second green leads to the break";
  }
}

TEST(SemaphoreSimulatorMYTest, AFlowWithoutLampsNeverOpensAndTheOtherKeepsItsTurn) {
  // A T junction whose left-right flow has no lamps: the forward flow opens again after the
  // break, and pedestrians still get their phase every second round.
  CrossroadsRig rig(2, 0);
  rig.Timings(12, 3, 2, 8);
  rig.controller.blockForward = true;
  rig.Begin();
  EXPECT_FALSE(rig.controller.blockForward);
  ExpectChanges(RunRig(rig, 59.5f, 0.1f),
                {{0, "F G L  walk R cars FF people .."},
                 {12, "F G~ L  walk R cars FF people .."},
                 {16, "F Y L  walk R cars .. people .."},
                 {19, "F R L  walk R cars .. people .."},
                 {21, "F RY L  walk R cars .. people .."},
                 {24, "F G L  walk R cars FF people .."},
                 {36, "F G~ L  walk R cars FF people .."},
                 {40, "F Y L  walk R cars .. people .."},
                 {43, "F R L  walk G cars .. people PP"},
                 {51, "F R L  walk G~ cars .. people .."},
                 {55, "F R L  walk R cars .. people .."},
                 {57, "F RY L  walk R cars .. people .."}},
                0.21f);
}

TEST(SemaphoreSimulatorMYTest, TheFirstFrameOpensTheFlowThatHasLamps) {
  struct Case {
    int forward;
    int leftRight;
    bool blockForward;
    bool opensLeftRight;
  };
  for (const Case c : {Case{2, 2, false, false}, Case{2, 2, true, true}, Case{2, 0, true, false},
                       Case{0, 2, false, true}}) {
    SCOPED_TRACE(::testing::PrintToString(c.forward) + " forward, " +
                 ::testing::PrintToString(c.leftRight) + " left-right, blockForward " +
                 ::testing::PrintToString(c.blockForward));
    CrossroadsRig rig(c.forward, c.leftRight);
    rig.Timings(12, 3, 2, 8);
    rig.controller.blockForward = c.blockForward;
    rig.Begin();
    EXPECT_EQ(rig.controller.blockForward, c.opensLeftRight);
    const auto& open = c.opensLeftRight ? rig.controller.LRlights : rig.controller.FWDlights;
    const auto& shut = c.opensLeftRight ? rig.controller.FWDlights : rig.controller.LRlights;
    EXPECT_EQ(Shows(open), "G");
    EXPECT_EQ(Shows(shut), shut.empty() ? "" : "R");
    const auto& zones =
        c.opensLeftRight ? rig.controller.LRpeopleZebra : rig.controller.FWDpeopleZebra;
    for (const SemaphorePeopleMY* zone : zones) {
      EXPECT_TRUE(zone->CAR_CAN());
    }
  }
}

TEST(SemaphoreSimulatorMYTest, AZeroGreenTimeNeverAsksForTheFlicker) {
  CrossroadsRig rig(2, 2);
  rig.Timings(0, 3, 2, 8);
  rig.Begin();
  RunRig(rig, 30.0f, 0.1f);
  EXPECT_EQ(rig.State(), "F G L R walk R cars FF.. people ....");
  for (const TLGraphicsControlMY* lamp : rig.controller.FWDlights) {
    EXPECT_FALSE(lamp->flickerGreen);
  }
}

TEST(SemaphoreSimulatorMYTest, AYellowWithAnUnknownStageTurnsTheFlowRedAndStops) {
  CrossroadsRig rig(2, 2);
  rig.Timings(0, 3, 2, 8);
  rig.Begin();
  rig.controller.STAGE(2);
  // As a lamp ends its flicker: green off, yellow on, then the input.
  for (TLGraphicsControlMY* lamp : rig.controller.FWDlights) {
    lamp->DisableGreen();
    lamp->EnableYellow();
  }
  rig.controller.YELLOW_ON(true);
  EXPECT_EQ(rig.CarsMay(), "....");
  ExpectChanges(
      RunRig(rig, 30.0f, 0.1f),
      {{0, "F Y L R walk R cars .... people ...."}, {3, "F R L R walk R cars .... people ...."}},
      0.21f);
  EXPECT_FALSE(rig.controller.YELLOW_ON());
  EXPECT_FALSE(rig.controller.timeBreak);
}

TEST(SemaphoreSimulatorMYTest, ResetDuringAGreenSwapsTheFlowsAfterTheBreakAndTheRedYellow) {
  CrossroadsRig rig(2, 2);
  rig.Timings(30, 3, 2, 8);
  rig.Begin();
  rig.controller.ResetSemaphore();
  ExpectChanges(RunRig(rig, 10.0f, 0.1f),
                {{0, "F G L R walk R cars FF.. people ...."},
                 {2, "F G L RY walk R cars FF.. people ...."},
                 {5, "F R L G walk R cars FFLL people ...."}},
                0.21f);
  EXPECT_EQ(rig.controller.STAGE(), 1);
}

TEST(SemaphoreSimulatorMYTest, ALongFrameFiresTheStepAndTheNextCountdownStartsFull) {
  CrossroadsRig rig(2, 2);
  rig.Timings(12, 3, 2, 8);
  rig.Begin();
  rig.controller.YELLOW_ON(true);
  rig.controller.Step(5.0f);
  // The yellow ended in that frame; the 2 s over are dropped and the break runs its full 2 s.
  EXPECT_TRUE(rig.controller.timeBreak);
  EXPECT_FLOAT_EQ(rig.controller.yellowTimer, 3.0f);
  EXPECT_FLOAT_EQ(rig.controller.redTimer, 2.0f);
  rig.controller.Step(1.9f);
  EXPECT_FALSE(rig.controller.YELLOW_ON());
  rig.controller.Step(0.2f);
  EXPECT_TRUE(rig.controller.YELLOW_ON()) << "the red and yellow started";
  EXPECT_TRUE(rig.controller.blockForward);
}

} // namespace
} // namespace citybus
