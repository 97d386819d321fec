/*
 * Builds small junctions whose zebra zones are opened and closed by hand, so crossing is tested
 * without a signal cycle. BuildCity makes the zones, attaches the walkers and notes the kerb each
 * starts from; the tests then run frames and compare each walker's side and crossing count with
 * that start. They cover placement by seed, the red arriving mid-road, a vehicle standing on the
 * zebra and rays that look for people.
 */
#include "people/CrossingWalkers.h"

#include "people/CrossingLayout.h"
#include "people/CrossingWalker.h"
#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsFixture.h"
#include "traffic/SemaphorePeopleMY.h"
#include "world/SignalJunctionSite.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace citybus::physics_test {
namespace {

// The first zebra is away from the origin and turned, so a mix-up of local and world coordinates
// shows.
constexpr glm::vec3 kZebra{20.0f, 0.0f, -5.0f};
constexpr float kYaw = 90.0f; // the street runs along x; people cross along z
constexpr float kRoad = 7.0f;

// Missing leaves the zone component off the zebra altogether; Closed and Open add it with its flag
// down or up.
enum class Zone { Missing, Closed, Open };

class CrossingWalkersTest : public PhysicsFixture {
protected:
  // One junction with two zebras (the second far off), optionally a second junction, then the
  // walkers.
  void BuildCity(Zone zone, std::uint32_t seed = 7, int junctions = 1) {
    Build([=, this](Scene& scene) {
      SceneObject& city = scene.CreateObject("City");
      for (int j = 0; j < junctions; ++j) {
        SceneObject& site = scene.CreateObject("Junction_" + std::to_string(j), &city);
        auto& control = site.AddComponent<SignalJunctionSite>();
        for (int a = 0; a < 2; ++a) {
          SceneObject& crossing = scene.CreateObject("Crossing", &site);
          // Zebras of one junction are 40 m apart along x, and junctions 80 m apart along z.
          const glm::vec3 offset(static_cast<float>(a) * 40.0f, 0.0f,
                                 static_cast<float>(j) * 80.0f);
          crossing.GetTransform().SetPosition(kZebra + offset);
          crossing.GetTransform().SetRotation(Transform::FromEuler({0.0f, kYaw, 0.0f}));
          crossing.AddComponent<BoxCollider>(glm::vec3(kRoad, 3.0f, 3.6f),
                                             glm::vec3(0.0f, 1.5f, 0.0f), true);
          if (zone != Zone::Missing) {
            // Kept so that SetFlag can switch all the zones later. The list only grows, so a test
            // that builds twice has to clear it first.
            zones.push_back(&crossing.AddComponent<SemaphorePeopleMY>());
            zones.back()->PEOPLE_CAN(zone == Zone::Open);
          }
          SignalLine line;
          line.crossing = &crossing;
          control.lines.push_back(line);
        }
      }
      CrossingWalkers::Attach(scene, city, seed);
    });
    // A city without the walkers' node gives an empty list instead of a null dereference.
    walkers = ActiveScene().Find("City/CrossingWalkers") != nullptr
                  ? ActiveScene()
                        .Find("City/CrossingWalkers")
                        ->GetComponentsInChildren<CrossingWalker>(true)
                  : std::vector<CrossingWalker*>{};
    for (CrossingWalker* w : walkers) {
      // Matches walkers by index. It is appended to, not replaced, so leftovers from an earlier
      // build would shift the pairs.
      startSides.push_back(w->side);
    }
  }
  void SetFlag(bool open) {
    for (SemaphorePeopleMY* zone : zones) {
      zone->PEOPLE_CAN(open);
    }
  }
  static glm::vec3 At(const CrossingWalker& w) { return w.GetTransform().Position(); }
  // The two waiting spots face each other across the road; side 0 or 1 picks one, and 1 - side is
  // the opposite kerb.
  static glm::vec3 Spot(const CrossingWalker& w, int side) {
    return w.waitingSpots[static_cast<std::size_t>(side)]->Position();
  }
  static float FromSpot(const CrossingWalker& w, int side) {
    return glm::length(At(w) - Spot(w, side));
  }
  static std::string State(const CrossingWalker& w) {
    return w.Object().GetComponent<Animator>()->CurrentState();
  }
  // Whether the walker stands between the kerbs, on the road.
  static bool OnTheRoad(const CrossingWalker& w) {
    // Local x is the distance from the middle of the road, whichever way the zebra is turned. With
    // a 7 m road the limit is 3.2 m, 0.3 m inside the kerb.
    const glm::vec3 local = glm::inverse(w.crossing->GetTransform().Rotation()) *
                            (At(w) - w.crossing->GetTransform().Position());
    return std::abs(local.x) < kRoad / 2.0f - 0.3f;
  }

  std::vector<SemaphorePeopleMY*> zones;
  std::vector<CrossingWalker*> walkers;
  std::vector<int> startSides;
};

TEST_F(CrossingWalkersTest, AFewPeopleWaitAtEachJunctionsKerbsFacingTheRoad) {
  BuildCity(Zone::Closed, 7, 4);
  // The limits hold per junction, so four junctions allow four times the least and the most.
  ASSERT_GE(walkers.size(), 4u * CrossingWalkers::kMinPerJunction);
  ASSERT_LE(walkers.size(), 4u * CrossingWalkers::kMaxPerJunction);
  Frames(2);
  for (const CrossingWalker* w : walkers) {
    SCOPED_TRACE(w->Object().Name());
    const SceneObject& person = w->Object();
    EXPECT_EQ(person.Tag(), CrossingWalkers::kTag);
    const RigidBody* body = person.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_NE(person.GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(person.GetComponent<BoxCollider>()->isTrigger);
    EXPECT_LT(FromSpot(*w, w->side), 1e-3f);
    EXPECT_NEAR(At(*w).y, CrossingLayout::kPavementHeight, 1e-4f) << "on the pavement";
    // From the walker's own spot towards the opposite one. A dot product above 0.99 allows about
    // eight degrees off that line.
    const glm::vec3 across = glm::normalize(Spot(*w, 1 - w->side) - Spot(*w, w->side));
    EXPECT_GT(glm::dot(w->GetTransform().Forward(), across), 0.99f);
    EXPECT_EQ(State(*w), "Idle");
    // The kerb is at the zone's edge: the two spots lie just beyond the road on either side.
    EXPECT_NEAR(glm::length(Spot(*w, 0) - Spot(*w, 1)), kRoad + 2 * CrossingLayout::kWaitBack,
                1e-3f);
  }
}

TEST_F(CrossingWalkersTest, TheSeedPicksWhoStandsWhere) {
  auto layout = [this](std::uint32_t seed) {
    // BuildCity appends to some of these lists, so each build starts from empty ones.
    zones.clear();
    walkers.clear();
    startSides.clear();
    BuildCity(Zone::Closed, seed, 3);
    std::vector<glm::vec3> at;
    for (const CrossingWalker* w : walkers) {
      at.push_back(At(*w));
    }
    return at;
  };
  const auto first = layout(3);
  // Positions are compared exactly: the same seed must give the same people in the same order, not
  // merely a similar crowd.
  EXPECT_EQ(first, layout(3));
  EXPECT_NE(first, layout(4));
}

TEST_F(CrossingWalkersTest, AWorldWithoutSignalsGetsNobody) {
  Build([](Scene& scene) {
    SceneObject& highway = scene.CreateObject("Highway");
    CrossingWalkers::Attach(scene, highway, 1);
  });
  // The walkers' node is still made under the root, but it has no one in it.
  EXPECT_TRUE(ActiveScene()
                  .Find("Highway/CrossingWalkers")
                  ->GetComponentsInChildren<CrossingWalker>(true)
                  .empty());
}

TEST_F(CrossingWalkersTest, PeopleCrossOnlyWhileTheZoneLetsThem) {
  struct Case {
    Zone zone;
    bool cross;
  };
  // Only the open zone sends people over; a zebra without the component behaves like a closed one.
  for (const Case c :
       {Case{Zone::Missing, false}, Case{Zone::Closed, false}, Case{Zone::Open, true}}) {
    SCOPED_TRACE(static_cast<int>(c.zone));
    zones.clear();
    startSides.clear();
    BuildCity(c.zone);
    ASSERT_FALSE(walkers.empty());
    Seconds(15.0);
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      const CrossingWalker& w = *walkers[i];
      // One crossing turns side 0 into 1 and side 1 into 0; without one the side stays as it was.
      const int expected = c.cross ? 1 - startSides[i] : startSides[i];
      EXPECT_EQ(w.side, expected);
      EXPECT_LT(FromSpot(w, expected), 0.06f) << "at the kerb's waiting spot";
      EXPECT_FALSE(w.IsCrossing());
      EXPECT_EQ(State(w), "Idle");
      EXPECT_EQ(w.Crossings(), c.cross ? 1 : 0);
    }
    // One crossing per green: they do not walk back while it lasts.
    Seconds(20.0);
    for (const CrossingWalker* w : walkers) {
      EXPECT_EQ(w->Crossings(), c.cross ? 1 : 0);
    }
  }
}

TEST_F(CrossingWalkersTest, AWalkerCaughtOnTheRoadByTheRedFinishesCrossing) {
  BuildCity(Zone::Open);
  const CrossingWalker* caught = nullptr;
  // Stops at the first walker seen between the kerbs, or gives up after 500 frames, which the
  // assertion below reports.
  for (int frame = 0; frame < 500 && caught == nullptr; ++frame) {
    Frames(1);
    for (const CrossingWalker* w : walkers) {
      if (w->IsCrossing() && OnTheRoad(*w)) {
        caught = w;
      }
    }
  }
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(State(*caught), "Walk");
  EXPECT_NEAR(At(*caught).y, 0.0f, 1e-3f) << "at road level";
  SetFlag(false);
  // Taken with no frame between it and the red, so it shows exactly who was under way when the
  // flag fell.
  std::vector<bool> wasCrossing;
  for (const CrossingWalker* w : walkers) {
    wasCrossing.push_back(w->IsCrossing());
  }
  float stood = 0.0f;
  glm::vec3 last = At(*caught);
  for (int frame = 0; frame < 600; ++frame) {
    Frames(1);
    if (caught->IsCrossing()) {
      // Adds up the time without movement and goes back to zero at the next move, so single still
      // frames are allowed but a stop of 0.1 s is not.
      stood = glm::length(At(*caught) - last) < 1e-5f ? stood + kStep : 0.0f;
      EXPECT_LT(stood, 0.1f) << "never stands still on the road";
      last = At(*caught);
    }
  }
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    const CrossingWalker& w = *walkers[i];
    SCOPED_TRACE(w.Object().Name());
    // Those on their way finished; those who had not set off stayed.
    const bool went = wasCrossing[i] || w.Crossings() > 0;
    EXPECT_EQ(w.side, went ? 1 - startSides[i] : startSides[i]);
    EXPECT_FALSE(w.IsCrossing());
    EXPECT_LT(FromSpot(w, w.side), 0.06f);
    EXPECT_EQ(State(w), "Idle");
  }
  // The next green takes everybody over again.
  SetFlag(true);
  Seconds(15.0);
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    // Whoever crossed in the first green now has a second crossing and is back at the start.
    // Whoever stayed has only one and stands opposite: from side 0, two crossings end at 0 and one
    // ends at 1.
    const bool went = wasCrossing[i] || walkers[i]->Crossings() > 1;
    EXPECT_EQ(walkers[i]->side, went ? startSides[i] : 1 - startSides[i]);
  }
}

// The second zebra of each junction stays free, so its walkers show that the green itself works
// while the others are held.
TEST_F(CrossingWalkersTest, NobodyWalksIntoAVehicleStandingOnTheZebra) {
  BuildCity(Zone::Open, 11, 3);
  // A bus stopped over the middle of every first zebra, across all its lanes.
  std::vector<SceneObject*> buses;
  std::vector<SceneObject*> blocked;
  for (int j = 0; j < 3; ++j) {
    SceneObject& zebra =
        *ActiveScene().Find("City/Junction_" + std::to_string(j))->FindChild("Crossing");
    blocked.push_back(&zebra);
    SceneObject& bus = ActiveScene().CreateObject("Bus");
    bus.SetTag("Player");
    bus.GetTransform().SetPosition(zebra.GetTransform().Position());
    bus.GetTransform().SetRotation(zebra.GetTransform().Rotation());
    // Turned with the zebra, the 2.6 m side lies across the road and covers 1.3 m on either side
    // of the middle; the 5 m side runs along the street.
    bus.AddComponent<BoxCollider>(glm::vec3(2.6f, 3.2f, 5.0f), glm::vec3(0.0f, 1.6f, 0.0f));
    buses.push_back(&bus);
  }
  auto held = [&](const CrossingWalker& w) {
    // A walker belongs to the blocked group if its own zebra is one of those under a bus.
    return std::find(blocked.begin(), blocked.end(), w.crossing) != blocked.end();
  };
  int heldWalkers = 0;
  for (int frame = 0; frame < static_cast<int>(15.0 / kStep); ++frame) {
    Frames(1);
    for (const CrossingWalker* w : walkers) {
      if (!held(*w)) {
        continue;
      }
      const glm::vec3 local = glm::inverse(w->crossing->GetTransform().Rotation()) *
                              (At(*w) - w->crossing->GetTransform().Position());
      // The walker's centre must stay further out than half the bus plus half the depth of its own
      // body, so the two boxes do not even touch. Checked every frame, as a brief overlap would be
      // gone by the end.
      ASSERT_GT(std::abs(local.x), 1.3f + CrossingWalker::kBodyBox.z / 2.0f)
          << w->Object().Name() << " walked into the bus";
    }
  }
  for (const CrossingWalker* w : walkers) {
    SCOPED_TRACE(w->Object().Name());
    EXPECT_EQ(w->Crossings(), held(*w) ? 0 : 1);
    heldWalkers += held(*w) ? 1 : 0;
  }
  // If the seed put nobody at a blocked zebra, the checks on held walkers would pass untested.
  ASSERT_GT(heldWalkers, 0);
  // The buses drive on: the way is clear and the green still lasts.
  for (SceneObject* bus : buses) {
    ActiveScene().DestroyObject(*bus);
  }
  Seconds(15.0);
  for (const CrossingWalker* w : walkers) {
    SCOPED_TRACE(w->Object().Name());
    // The held walkers make their crossing now, and those who went before stay at one because the
    // same green is still running.
    EXPECT_EQ(w->Crossings(), 1);
    EXPECT_FALSE(w->IsHeld());
    EXPECT_LT(FromSpot(*w, w->side), 0.06f);
  }
}

TEST_F(CrossingWalkersTest, RaysSeeThePedestriansWhereTheyAre) {
  BuildCity(Zone::Open);
  ASSERT_FALSE(walkers.empty());
  const CrossingWalker& w = *walkers.front();
  // Looks straight down from 5 m above the walker. The position is read anew on each call, so the
  // same check works at the kerb and mid-road.
  auto seen = [&] {
    const glm::vec3 at = At(w);
    return world.Raycast(at + glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), 10.0f,
                         PhysicsWorld::kAllLayers, false);
  };
  std::optional<RaycastHit> hit = seen();
  ASSERT_TRUE(hit.has_value());
  // The walker itself must be hit, not the zebra's trigger box or another person.
  EXPECT_EQ(hit->object, &w.Object());
  EXPECT_EQ(hit->object->Tag(), "Pedestrian");
  // Mid-road the collider has come along.
  for (int frame = 0; frame < 500 && !(w.IsCrossing() && OnTheRoad(w)); ++frame) {
    Frames(1);
  }
  ASSERT_TRUE(OnTheRoad(w));
  Frames(1);
  hit = seen();
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &w.Object());
}

} // namespace
} // namespace citybus::physics_test
