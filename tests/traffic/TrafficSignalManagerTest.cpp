/*
 * Checks how a junction's manager passes the open state from line to line. Lines supplies bus
 * signals, traffic signals and lamps without a scene, and its tests call Begin and then
 * ActivateNextLine by hand. RotationSceneTest gives the same signals to a manager inside an engine
 * scene, where frames and delayed calls drive the turns. In both, index i means the same line in
 * all three lists.
 */
#include "traffic/TrafficSignalManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "support/LogCapture.h"
#include "traffic/SignalRig.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::Shows;

// A junction's lines without scene objects, every one closed as the world leaves them.
struct Lines {
  explicit Lines(int count, bool onlyForTraffic = false) {
    manager.OnlyforTraffic = onlyForTraffic;
    for (int i = 0; i < count; ++i) {
      for (auto* list : {&bus, &traffic}) {
        list->push_back(std::make_unique<TrafficSignal>());
        list->back()->IsRed = true;
      }
      lamps.push_back(std::make_unique<TLGraphicsControlMY>());
      lamps.back()->redOn = true;
      manager.Signals.push_back(bus.back().get());
      manager.SignalsForTraffic.push_back(traffic.back().get());
      manager.TrafficSignalLights.push_back(lamps.back().get());
    }
  }
  // Per line: "g" open, "r" closed, "?" when its bus signal, traffic signal and lamp disagree.
  std::string Open() const {
    // Reading all three lists together means a line that was only partly switched shows up as a
    // question mark instead of passing as open or closed.
    std::string state;
    for (std::size_t i = 0; i < traffic.size(); ++i) {
      const bool busOpen = !bus[i]->IsRed;
      const bool trafficOpen = !traffic[i]->IsRed;
      const std::string lamp = Shows(*lamps[i]);
      const bool agree = busOpen == trafficOpen && lamp == (trafficOpen ? "G" : "R");
      state += !agree ? '?' : (trafficOpen ? 'g' : 'r');
    }
    return state;
  }
  // These lists own the objects and the manager holds plain pointers to them. Declared last, the
  // manager is destroyed first, while its pointers are still valid.
  std::vector<std::unique_ptr<TrafficSignal>> bus;
  std::vector<std::unique_ptr<TrafficSignal>> traffic;
  std::vector<std::unique_ptr<TLGraphicsControlMY>> lamps;
  TrafficSignalManager manager;
};

TEST(TrafficSignalManagerTest, LinesOpenInTurnFromTheDrawnStart) {
  struct Case {
    int lines;
    int drawn;
    std::vector<std::string> rounds;
  };
  const Case cases[] = {
      {1, 0, {"g", "g", "g"}},
      {3, 2, {"rrg", "grr", "rgr", "rrg", "grr"}},
      {3, 0, {"grr", "rgr", "rrg", "grr"}},
      {4, 1, {"rgrr", "rrgr", "rrrg", "grrr", "rgrr"}},
      {4, 3, {"rrrg", "grrr", "rgrr", "rrgr", "rrrg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines from " + std::to_string(c.drawn));
    Lines lines(c.lines);
    lines.manager.Begin(c.drawn);
    EXPECT_EQ(lines.manager.Turn(), c.drawn);
    std::vector<std::string> seen{lines.Open()};
    while (seen.size() < c.rounds.size()) {
      lines.manager.ActivateNextLine();
      seen.push_back(lines.Open());
    }
    EXPECT_EQ(seen, c.rounds);
  }
}

TEST(TrafficSignalManagerTest, OnlyForTrafficLeavesTheBusSignalsAndLampsAlone) {
  // Open would show a question mark for the open line here, because its bus signal and lamp stay
  // closed, so the lists are checked one by one.
  Lines lines(3, true);
  lines.manager.Begin(1);
  for (int step = 0; step < 4; ++step) {
    lines.manager.ActivateNextLine();
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(lines.bus[i]->IsRed);
      EXPECT_EQ(Shows(*lines.lamps[i]), "R");
    }
  }
  // 1, then 2, 0, 1, 2: the traffic signals rotate.
  EXPECT_FALSE(lines.traffic[2]->IsRed);
  EXPECT_TRUE(lines.traffic[0]->IsRed);
  EXPECT_TRUE(lines.traffic[1]->IsRed);
}

// The manager on a scene object, run by the engine's frames and delayed calls.
class RotationSceneTest : public ::testing::Test {
protected:
  // The scene's manager borrows the signals owned by lines, so lines must be filled before
  // LoadScene runs the lambda. A busSignals below lineCount gives the manager a list that is too
  // short, while Open can still read every line.
  void Build(int lineCount, int busSignals) {
    lines = std::make_unique<Lines>(lineCount);
    engine.Scenes().Register(0, "Junction", [this, busSignals](Scene& scene) {
      SceneObject& junction = scene.CreateObject("Junction_7");
      manager = &junction.AddComponent<TrafficSignalManager>();
      manager->SignalsForTraffic = lines->manager.SignalsForTraffic;
      manager->Signals.assign(lines->manager.Signals.begin(),
                              lines->manager.Signals.begin() + busSignals);
      manager->TrafficSignalLights = lines->manager.TrafficSignalLights;
    });
    engine.Scenes().LoadScene(0);
    // A frame of zero length lets the manager start without using up any of the first line's time.
    engine.RunFrame(0.0);
  }
  void Seconds(float seconds) {
    // Adding a half rounds to the nearest frame, so a product just under a whole number does not
    // lose one.
    for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) {
      engine.RunFrame(0.1);
    }
  }
  Engine engine;
  std::unique_ptr<Lines> lines;
  TrafficSignalManager* manager = nullptr;
};

TEST_F(RotationSceneTest, EachLineHasTenSecondsOfGameTimeAndAPauseHoldsIt) {
  Build(4, 4);
  // The first line is drawn, so every later expectation is relative to it.
  const int first = manager->Turn();
  ASSERT_GE(first, 0);
  ASSERT_LT(first, 4);
  EXPECT_EQ(lines->Open()[static_cast<std::size_t>(first)], 'g');
  // The checks at 9.8 s and 10.1 s enclose the change at 10 s.
  Seconds(9.8f);
  EXPECT_EQ(manager->Turn(), first);
  Seconds(0.3f);
  EXPECT_EQ(manager->Turn(), (first + 1) % 4);
  engine.GetClock().SetTimeScale(0.0f);
  // Long enough for three changes if the pause did not hold the rotation.
  Seconds(30.0f);
  EXPECT_EQ(manager->Turn(), (first + 1) % 4) << "paused, the line stays open";
  engine.GetClock().SetTimeScale(1.0f);
  // The game clock goes from 10.1 s to 30.1 s, past the changes at 20 s and 30 s, which makes
  // three since the start.
  Seconds(20.0f);
  EXPECT_EQ(manager->Turn(), (first + 3) % 4);
  const std::string open = lines->Open();
  EXPECT_EQ(std::count(open.begin(), open.end(), 'g'), 1) << open;
}

TEST_F(RotationSceneTest, ListsTooShortForTheLinesAreReportedAndLeftClosed) {
  citybus::testing::LogCapture log("traffic");
  Build(3, 2);
  // Time for two changes, so a rotation that had started in spite of the error would show.
  Seconds(25.0f);
  EXPECT_EQ(lines->Open(), "rrr");
  EXPECT_EQ(log.Count(spdlog::level::err, "Junction_7: TrafficSignalManager needs"), 1);
  // No delayed call may be left pending, or the rotation could still begin later.
  EXPECT_FALSE(manager->IsInvoking("ActivateNextLine"));
}

} // namespace
} // namespace citybus
