/*
 * Checks that a lamp switch on one signal head changes both its flag and its lamp object, and that
 * it travels along secondSide links to other heads. A table of cases rebuilds three heads in a
 * fresh scene, operates on head 0 and compares all three with the expected letters. The remaining
 * tests use bare heads without lamp objects.
 */
#include "traffic/TLGraphicsControlMY.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "traffic/SignalRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace citybus {
namespace {

using testing::Shows;

// Heads with real lamp objects, each starting red as the world leaves them.
class LampHeadsTest : public ::testing::Test {
public:
  // A fresh scene of three heads.
  void Fresh() {
    // The builder fills heads, so the load must have run before a case links or switches anything.
    // The frame after LoadScene lasts 0 s, so no time passes for the lamps.
    engine.Scenes().Register(0, "Heads", [this](Scene& scene) {
      for (int i = 0; i < 3; ++i) {
        SceneObject& head = scene.CreateObject("Head" + std::to_string(i));
        auto& lamp = head.AddComponent<TLGraphicsControlMY>();
        lamp.red = &scene.CreateObject("red", &head);
        lamp.yellow = &scene.CreateObject("yellow", &head);
        lamp.green = &scene.CreateObject("green", &head);
        // Objects and flag are set by hand to agree on red alone; otherwise the two readings would
        // differ before any switch.
        lamp.yellow->SetActive(false);
        lamp.green->SetActive(false);
        lamp.redOn = true;
        heads[i] = &lamp;
      }
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(0.0);
  }
  // The shown lamp objects of a head, as flags would read them.
  static std::string Visible(const TLGraphicsControlMY& lamp) {
    const std::string lit = std::string(lamp.red->ActiveSelf() ? "R" : "") +
                            (lamp.yellow->ActiveSelf() ? "Y" : "") +
                            (lamp.green->ActiveSelf() ? "G" : "");
    return lit.empty() ? "-" : lit;
  }
  // Links one way, from a to b; mutual twins need a second call with the indices swapped.
  void Pair(int a, int b) {
    heads[a]->twoSided = true;
    heads[a]->secondSide = heads[b];
  }

  Engine engine;
  TLGraphicsControlMY* heads[3] = {};
};

TEST_F(LampHeadsTest, SwitchesShowTheLampsAndWalkToTheTwinsUntilOneIsAlreadySet) {
  struct Case {
    const char* what;
    std::function<void(LampHeadsTest&)> setUp;
    std::function<void(TLGraphicsControlMY&)> operation;
    const char* expected[3];
  };
  const Case cases[] = {
      {"a single head",
       [](LampHeadsTest&) {},
       [](TLGraphicsControlMY& h) {
         h.EnableGreen();
         h.DisableRed();
       },
       {"G", "R", "R"}},
      {"twins naming each other switch once each",
       [](LampHeadsTest& t) {
         // EnableGreen on head 0 goes on to head 1, whose link leads back to head 0; green is
         // already on there, which ends the walk.
         t.Pair(0, 1);
         t.Pair(1, 0);
       },
       [](TLGraphicsControlMY& h) {
         h.EnableGreen();
         h.DisableRed();
       },
       {"G", "G", "R"}},
      {"a chain of three follows the first",
       [](LampHeadsTest& t) {
         t.Pair(0, 1);
         t.Pair(1, 2);
       },
       [](TLGraphicsControlMY& h) { h.EnableYellow(); },
       {"RY", "RY", "RY"}},
      {"a twin named by a head that is not two-sided stays",
       [](LampHeadsTest& t) { t.heads[0]->secondSide = t.heads[1]; },
       [](TLGraphicsControlMY& h) { h.DisableRed(); },
       {"-", "R", "R"}},
      {"a lamp already lit stops the walk before the twin",
       [](LampHeadsTest& t) {
         // The link runs only from 0 to 1, so putting out head 1 leaves head 0 red. EnableRed then
         // finds head 0 lit and stops before the dark head 1.
         t.Pair(0, 1);
         t.heads[1]->DisableRed();
       },
       [](TLGraphicsControlMY& h) { h.EnableRed(); },
       {"R", "-", "R"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.setUp(*this);
    c.operation(*heads[0]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Shows(*heads[i]), c.expected[i]) << "head " << i << " flags";
      EXPECT_EQ(Visible(*heads[i]), c.expected[i]) << "head " << i << " objects";
    }
  }
}

TEST(TLGraphicsControlMYTest, AFlickerRequestIsRecordedAndChangesNoLamp) {
  TLGraphicsControlMY lamp;
  lamp.greenOn = true;
  lamp.FlickerGreen(4.0f, 0.5f);
  EXPECT_TRUE(lamp.flickerGreen);
  EXPECT_FLOAT_EQ(lamp.flickerTime, 4.0f);
  EXPECT_FLOAT_EQ(lamp.flickerRate, 0.5f);
  EXPECT_FLOAT_EQ(lamp.flickerCurrent, 0.5f);
  EXPECT_EQ(Shows(lamp), "G~");
}

TEST(TLGraphicsControlMYTest, SidesListsEveryHeadTheWalkReachesOnce) {
  TLGraphicsControlMY a;
  TLGraphicsControlMY b;
  TLGraphicsControlMY c;
  a.twoSided = b.twoSided = c.twoSided = true;
  // The links form a ring, so the list must end on coming back to its start. With c no longer
  // two-sided, the walk from b still lists c but does not follow its link to a.
  a.secondSide = &b;
  b.secondSide = &c;
  c.secondSide = &a;
  EXPECT_EQ(a.Sides(), (std::vector<TLGraphicsControlMY*>{&a, &b, &c}));
  c.twoSided = false;
  EXPECT_EQ(b.Sides(), (std::vector<TLGraphicsControlMY*>{&b, &c}));
}

} // namespace
} // namespace citybus
