/*
 * Runs signal junctions inside an engine and checks them frame by frame, first on small junctions
 * built here and then on the whole city. A scene is built, the signal system is attached to its
 * root, and Watch steps the engine while CheckLine compares triggers, lamps and crossing zones.
 * The counts Watch returns let the tests judge how often each line opened. The small junctions are
 * switched on only after the scene's first frame, so Build must come before any watching.
 */
#include "traffic/SignalSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "traffic/LightManager.h"
#include "traffic/SemaphorePeopleMY.h"
#include "traffic/SemaphoreSimulatorMY.h"
#include "traffic/SignalFlicker.h"
#include "traffic/SignalRig.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"
#include "traffic/TrafficSignalManager.h"
#include "world/SignalJunctionSite.h"
#include "world/Worlds.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace citybus {
namespace {

using testing::Shows;

// What a line shows and allows, checked to be consistent: the bus-facing and traffic-facing
// triggers agree, the triggers are open exactly while the car head is green, and every lamp
// object is shown exactly while its lamp is lit (a flickering green may be dark).
struct LineWatch {
  // Both counters count beginnings, not frames. The two flags hold the previous frame's state and
  // start false, so a line already green in the first watched frame counts as one green.
  int greens = 0;
  int peoplePhases = 0;
  bool wasGreen = false;
  bool peopleWere = false;
};

// The ASSERT checks leave only this function, so the caller has to look for failures itself. A
// line that stops here early also leaves its counts as they were.
void CheckLine(const SignalLine& line, SignalControl control, LineWatch& watch) {
  ASSERT_NE(line.signal, nullptr);
  ASSERT_EQ(line.signal->IsRed, line.signalForTraffic->IsRed) << line.carHead->Name();
  const auto* car = line.carHead->GetComponent<TLGraphicsControlMY>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(line.signalForTraffic->IsRed, !car->greenOn) << line.carHead->Name();
  // The car head comes first, so heads[1] is the line's first pedestrian head, which the crossing
  // check below relies on.
  std::vector<const TLGraphicsControlMY*> heads{car};
  for (const SceneObject* walk : line.pedestrianHeads) {
    heads.push_back(walk->GetComponent<TLGraphicsControlMY>());
  }
  for (const TLGraphicsControlMY* head : heads) {
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->red->ActiveSelf(), head->redOn) << head->Object().Name();
    // Pedestrian heads have no yellow lamp.
    if (head->yellow != nullptr) {
      EXPECT_EQ(head->yellow->ActiveSelf(), head->yellowOn) << head->Object().Name();
    }
    // The flicker player sits on one head of a pair, so its twin may blink without having the flag
    // set itself. Either flag excuses a green object that is dark for the moment.
    const bool flickering = head->flickerGreen || (head->twoSided && head->secondSide != nullptr &&
                                                   head->secondSide->flickerGreen);
    if (!head->greenOn || !flickering) {
      EXPECT_EQ(head->green->ActiveSelf(), head->greenOn) << head->Object().Name();
    }
    // This reads the lamp flags and not the objects, so the dark half of a flicker does not count
    // as going dark.
    EXPECT_NE(Shows(*head), "-") << head->Object().Name() << " went dark";
  }
  const auto* zone = line.crossing->GetComponent<SemaphorePeopleMY>();
  ASSERT_NE(zone, nullptr);
  if (control == SignalControl::Crossroads) {
    EXPECT_FALSE(zone->CAR_CAN() && zone->PEOPLE_CAN());
    // Shows gives "G~" during the flicker, so walkers may start only on the steady green and are
    // stopped as soon as it begins to blink.
    EXPECT_EQ(zone->PEOPLE_CAN(), Shows(*heads[1]) == "G") << "walkers follow their lamp";
  } else {
    // In a line rotation the zone stays open to cars and shut to walkers throughout.
    EXPECT_TRUE(zone->CAR_CAN());
    EXPECT_FALSE(zone->PEOPLE_CAN());
  }
  // Adds one only on the step from not green to green: green, green, red, green counts 2. The flag
  // must be updated after the sum, or no beginning would be seen.
  watch.greens += car->greenOn && !watch.wasGreen;
  watch.wasGreen = car->greenOn;
  watch.peoplePhases += zone->PEOPLE_CAN() && !watch.peopleWere;
  watch.peopleWere = zone->PEOPLE_CAN();
}

// Runs a built scene for the seconds given, checking every junction's lines at every frame.
std::vector<LineWatch> Watch(Engine& engine, const std::vector<SignalJunctionSite*>& sites,
                             float seconds) {
  // One flat list, junction after junction and line after line. The index restarts at every frame
  // and walks the sites in the same order, so each line keeps its own watch.
  std::vector<LineWatch> watches;
  for (const SignalJunctionSite* site : sites) {
    watches.resize(watches.size() + site->lines.size());
  }
  for (int frame = 0; frame < static_cast<int>(seconds * 10.0f); ++frame) {
    engine.RunFrame(0.1);
    std::size_t i = 0;
    for (const SignalJunctionSite* site : sites) {
      for (const SignalLine& line : site->lines) {
        CheckLine(line, site->control, watches[i++]);
      }
    }
    // Stops at the first bad frame, since one broken line would otherwise repeat its failure in
    // every later frame. The counts are then incomplete, and the callers' checks on them may fail
    // as well.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "at " << frame * 0.1f << " s";
      break;
    }
  }
  return watches;
}

// A junction laid out as the world lays one: lines with their two triggers (red), a car head
// whose lamps are its children "<head>_red/_yellow/_green" (red lit), two pedestrian heads and
// a crossing zone; the first `forward` lines are on the forward flow.
SignalJunctionSite& FixtureJunction(Scene& scene, SceneObject& root, SignalControl control,
                                    int lineCount, int forward) {
  SceneObject& site = scene.CreateObject("Junction_0", &root);
  auto& junction = site.AddComponent<SignalJunctionSite>();
  junction.control = control;
  const auto lamp = [&](SceneObject& head, const char* colour, bool lit) {
    SceneObject& object = scene.CreateObject(head.Name() + "_" + colour, &head);
    object.SetActive(lit);
  };
  for (int i = 0; i < lineCount; ++i) {
    const std::string prefix = "Junction_0_" + std::to_string(i);
    SignalLine line;
    line.forwardFlow = i < forward;
    for (const char* kind : {"Signal", "SignalEnemy"}) {
      SceneObject& trigger = scene.CreateObject(prefix + "_" + kind, &site);
      trigger.SetTag(kind);
      auto& signal = trigger.AddComponent<TrafficSignal>();
      signal.IsRed = true;
      (std::string(kind) == "Signal" ? line.signal : line.signalForTraffic) = &signal;
    }
    line.carHead = &scene.CreateObject(prefix + "_CarHead", &site);
    line.carHead->GetTransform().SetPosition({static_cast<float>(i) * 10.0f, 3.0f, 0.0f});
    lamp(*line.carHead, "red", true);
    lamp(*line.carHead, "yellow", false);
    lamp(*line.carHead, "green", false);
    for (int p = 0; p < 2; ++p) {
      SceneObject& walk = scene.CreateObject(prefix + "_PedHead_" + std::to_string(p), &site);
      lamp(walk, "red", true);
      lamp(walk, "green", false);
      line.pedestrianHeads.push_back(&walk);
    }
    line.crossing = &scene.CreateObject(prefix + "_Crossing", &site);
    // The line is copied into the junction, so it has to be complete by now; its pointers lead to
    // objects the scene owns.
    junction.lines.push_back(line);
  }
  return junction;
}

class SignalFixtureTest : public ::testing::Test {
protected:
  void Build(SignalControl control, int lineCount, int forward) {
    // The arguments are captured by value because the scene keeps this builder after Build has
    // returned.
    engine.Scenes().Register(0, "Junction", [=, this](Scene& scene) {
      SceneObject& root = scene.CreateObject("World");
      site = &FixtureJunction(scene, root, control, lineCount, forward);
      // As the drive does: switched on while the world is still off.
      root.SetActive(false);
      SignalSystem::Attach(scene, root, 3);
      // Attaching again must add nothing: a second set of parts would upset the counts of heads
      // and flicker players checked below.
      SignalSystem::Attach(scene, root, 3);
      world = &root;
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(0.0);
    world->SetActive(true);
  }
  Engine engine;
  SignalJunctionSite* site = nullptr;
  SceneObject* world = nullptr;
};

TEST_F(SignalFixtureTest, ACrossroadsCyclesItsFlowsAndPedestriansWithTheTriggersInStep) {
  Build(SignalControl::Crossroads, 4, 2);
  auto* controller = site->Object().GetComponent<SemaphoreSimulatorMY>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->FWDlights.size(), 2u);
  EXPECT_EQ(controller->LRlights.size(), 2u);
  EXPECT_EQ(controller->FWDpeopleZebra.size(), 2u);
  // 4 lines with one car head and one first pedestrian head each make 8.
  EXPECT_EQ(site->Object().GetComponentsInChildren<SignalFlicker>().size(), 8u)
      << "one on every car head and on the first pedestrian head of every crossing";
  EXPECT_TRUE(site->Object().GetComponent<LightManager>()->standardCrossroad);
  // Three full cycles. A cycle changes flow twice, each time after the green, its 4 s flicker,
  // the yellow and, before the next flow's red and yellow, the all-red break; every second
  // change the pedestrians' green and its flicker come before the break.
  constexpr float kFlicker = 4.0f;
  const float change = SignalSystem::kGreenSeconds + kFlicker +
                       2.0f * SignalSystem::kYellowSeconds + SignalSystem::kRedSeconds;
  // With a green of 12 s, yellow 3, red 2 and people 8, a change would take 12 + 4 + 6 + 2 = 24 s
  // and a cycle 2 * 24 + 8 + 4 = 60 s.
  const float cycle = 2.0f * change + SignalSystem::kPeopleSeconds + kFlicker;
  const std::vector<LineWatch> lines = Watch(engine, {site}, 3.0f * cycle);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each line opens once a cycle. A fourth green is allowed because the flow that opens first
    // may begin again just as the third cycle ends.
    EXPECT_GE(lines[i].greens, 3) << "line " << i;
    EXPECT_LE(lines[i].greens, 4) << "line " << i;
    EXPECT_EQ(lines[i].peoplePhases, 3) << "line " << i;
  }
}

TEST_F(SignalFixtureTest, ARotationOpensOneLineAtATimeAndKeepsPedestriansWaiting) {
  Build(SignalControl::LineRotation, 3, 2);
  EXPECT_NE(site->Object().GetComponent<TrafficSignalManager>(), nullptr);
  EXPECT_EQ(site->Object().GetComponent<SemaphoreSimulatorMY>(), nullptr);
  EXPECT_TRUE(site->Object().GetComponent<LightManager>()->TCrossroad);
  const std::vector<LineWatch> lines = Watch(engine, {site}, 60.0f);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_GE(lines[i].greens, 2) << "line " << i;
  }
  // Looks only at the state the run ends in. The traffic trigger is enough, as CheckLine has
  // already matched it with the bus-facing one.
  int open = 0;
  for (const SignalLine& line : site->lines) {
    open += !line.signalForTraffic->IsRed;
  }
  EXPECT_EQ(open, 1);
}

TEST_F(SignalFixtureTest, TheHeadsOfAZebraAreTwinsAndTheLampsGetDarkGlassInThreeBatches) {
  Build(SignalControl::Crossroads, 4, 2);
  for (const SignalLine& line : site->lines) {
    auto* a = line.pedestrianHeads[0]->GetComponent<TLGraphicsControlMY>();
    auto* b = line.pedestrianHeads[1]->GetComponent<TLGraphicsControlMY>();
    EXPECT_TRUE(a->twoSided && b->twoSided);
    EXPECT_EQ(a->secondSide, b);
    EXPECT_EQ(b->secondSide, a);
    EXPECT_EQ(a->yellow, nullptr);
  }
  // Materials are compared by address, so three entries mean that all the lenses share three
  // material objects, however many renderers there are.
  std::set<const Material*> glass;
  int lenses = 0;
  for (const MeshRenderer* renderer : site->Object().GetComponentsInChildren<MeshRenderer>()) {
    EXPECT_TRUE(renderer->isStatic);
    glass.insert(renderer->materials.front().get());
    // Adds up vertices instead of renderers, so the total is the same whether lenses are merged
    // into one mesh or kept apart.
    lenses += static_cast<int>(renderer->mesh->positions.size());
  }
  EXPECT_EQ(glass.size(), 3u);
  // Four car heads of three lamps and eight pedestrian heads of two, one sphere each.
  const int perSphere = static_cast<int>(MeshBuilder::Sphere(0.1f, 8, 6).positions.size());
  EXPECT_EQ(lenses, (4 * 3 + 8 * 2) * perSphere);
}

// The real city, its signals switched on, run for a cycle and a half.
TEST(SignalSystemCityTest, EveryJunctionOfTheCityCyclesWithItsTriggersInStep) {
  Engine engine;
  RenderWorld render;
  engine.Services().render = &render;
  SceneObject* city = nullptr;
  engine.Scenes().Register(4, "City", [&](Scene& scene) {
    city = &BuildCity(scene, std::filesystem::path(CITYBUS_SOURCE_DIR) / "data", 5);
    SignalSystem::Attach(scene, *city, 5);
  });
  engine.Scenes().LoadScene(4);
  engine.RunFrame(0.0);
  const auto sites = city->GetComponentsInChildren<SignalJunctionSite>();
  ASSERT_EQ(sites.size(), 11u);
  int rotations = 0;
  int crossroads = 0;
  for (const SignalJunctionSite* site : sites) {
    rotations += site->Object().GetComponent<TrafficSignalManager>() != nullptr;
    crossroads += site->Object().GetComponent<SemaphoreSimulatorMY>() != nullptr;
    const auto* shape = site->Object().GetComponent<LightManager>();
    ASSERT_NE(shape, nullptr);
    // Two flags that differ mean exactly one of the shapes is set.
    EXPECT_NE(shape->TCrossroad, shape->standardCrossroad) << site->Object().Name();
  }
  // The 7 rotations and 4 crossroads add up to the 11 junctions.
  EXPECT_EQ(rotations, 7);
  EXPECT_EQ(crossroads, 4);
  const std::vector<LineWatch> lines = Watch(engine, sites, 90.0f);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // One green is all that is asked here, as the run is too short to promise every line a second.
    EXPECT_GE(lines[i].greens, 1) << "line " << i;
  }
}

} // namespace
} // namespace citybus
