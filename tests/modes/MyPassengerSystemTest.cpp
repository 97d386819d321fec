// The route in the real driving scene on the small test world, with stations made here: a few
// metres from the bus, so the walks are short.
#include "modes/MyPassengerSystem.h"

#include "bus/BusCatalogue.h"
#include "bus/BusInteriorModel.h"
#include "bus/BusLayout.h"
#include "driving/DrivingFixture.h"
#include "modes/BusStop.h"
#include "modes/Bus_Passenger_Helper.h"
#include "modes/FuelPump.h"
#include "modes/PassengerTicketSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"
#include "world/StationSite.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace citybus {
namespace {

using testing::DrivingFixture;

// Loads the driving scene, then swaps the chosen level's stops for a short list and builds a bare
// station for each. The tests drive it in one order: Level, about a second for the first station
// to light, then Stop and a wait for each stop in turn. The bus does not move between stops,
// because the stations are all beside it.
class MyPassengerSystemTest : public DrivingFixture {
protected:
  // Pick and drop day level 1 with its route replaced by these stops at stations made here.
  void Level(const std::vector<LevelStop>& stops, int entry = 1, float spotDistance = 4.0f) {
    // The entry is stored before Drive, since the level is chosen from it while the scene loads.
    prefs->SetInt("PD_CurrentLevel", entry);
    Drive(2);
    route = MyPassengerSystem::Instance;
    ASSERT_NE(route, nullptr);
    tickets = PassengerTicketSystem::instance;
    ASSERT_NE(tickets, nullptr);
    route->LevelsData[static_cast<std::size_t>(route->level)].busStops = stops;
    // Stations are registered under the ids the stops name, each 0.1 m further along z than the
    // one before: the third of three is 0.2 m from the bus's own position.
    for (std::size_t k = 0; k < stops.size(); ++k) {
      route->stationsById[stops[k].station] =
          &Station(stops[k].station, static_cast<float>(k), spotDistance);
    }
    // Comes last, because it works from the stop list and the id map filled above; run earlier it
    // would still be resolving the level's own stops.
    route->ResolveStops();
  }

  // Beside the bus where it stands: spots to its right, a path to the kerb by the door.
  SceneObject& Station(const std::string& id, float apart, float spotDistance) {
    // Gives every station five spots, each with its own two-point path that starts at the spot and
    // ends at a kerb 2.2 m to the bus's right and 3 m ahead.
    Scene& scene = *engine->Scenes().ActiveScene();
    const glm::vec3 at = bus->GetTransform().Position() + glm::vec3(0.0f, 0.0f, apart * 0.1f);
    SceneObject& station = scene.CreateObject("Station_" + id);
    station.GetTransform().SetPosition(at);
    auto& site = station.AddComponent<StationSite>();
    site.id = id;
    for (int k = 0; k < 5; ++k) {
      SceneObject& spot = scene.CreateObject("Spot", &station);
      // At the usual 4 m the five spots stand in a row, x = 6.2 and z from -2 to 2. At 0.3 m they
      // all share x = 2.5 and z = 3, so each is 0.3 m from the kerb on the ground plane.
      const float along = spotDistance > 1.0f ? -2.0f + static_cast<float>(k) : 3.0f;
      spot.GetTransform().SetPosition(at + glm::vec3(2.2f + spotDistance, 0.15f, along));
      site.spots.push_back(&spot.GetTransform());
      SceneObject& kerb = scene.CreateObject("Kerb", &station);
      kerb.GetTransform().SetPosition(at + glm::vec3(2.2f, 0.0f, 3.0f));
      site.paths.push_back({&spot.GetTransform(), &kerb.GetTransform()});
    }
    // Starts dark, so a test that finds the current stop active knows that the route lit it.
    station.SetActive(false);
    return station;
  }

  // The bus has stood at the station with open doors for 0.4 s.
  void Stop() {
    // Calls the route directly, so no trigger is entered and no parking grade is given;
    // StopGradeTest takes the way through the trigger instead.
    bus->OpenDoors();
    route->BusStationReached();
  }
  // Returned by value, so a list taken before a stop still holds after the route changes its own.
  // The order is that of boarding, and each index picks a figure in both Passengers and
  // DropPassengers.
  std::vector<int> Riding() const { return route->usedPassengersIndexes; }
  bool Shown(SceneObject* walker) const { return walker->ActiveInHierarchy(); }

  // Borrowed from the scene's static instances by Level; null until then.
  MyPassengerSystem* route = nullptr;
  PassengerTicketSystem* tickets = nullptr;
};

// The two numbers of a stop are those who board and those who leave. Three board at S1, two
// replace those three at S2, and the last two leave at S3.
TEST_F(MyPassengerSystemTest, ThoseBoardingFirstLeaveFirstAndEveryTicketCounts) {
  Level({{"S1", 3, 0, false}, {"S2", 2, 3, false}, {"S3", 0, 2, false}});
  Seconds(1.1);
  BusStop* first = route->CurrentStop();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Object().ActiveSelf());
  EXPECT_EQ(game->nextStation, &first->GetTransform());
  // The list already names those waiting at the stop, before any door has opened.
  const std::vector<int> firstThree = Riding();
  ASSERT_EQ(firstThree.size(), 3u);
  for (int p : firstThree) {
    EXPECT_TRUE(Shown(route->Passengers[static_cast<std::size_t>(p)]));
  }

  Stop();
  // Long enough for every walk of the stop to end; the assertion after it stops the test if one
  // did not.
  Seconds(25);
  ASSERT_EQ(route->StopCompleted, 1);
  for (int p : firstThree) {
    // Seated and riding along.
    EXPECT_EQ(route->Passengers[static_cast<std::size_t>(p)]->GetTransform().Parent(),
              &bus->GetTransform());
  }
  // With the first stop done, the two waiting at S2 are appended behind the three on board, so the
  // last two entries are theirs.
  const std::vector<int> withSecond = Riding();
  ASSERT_EQ(withSecond.size(), 5u);
  const std::vector<int> secondTwo(withSecond.begin() + 3, withSecond.end());

  // Arrival alone makes the swap, with no step in between: the seated figure is hidden, the
  // leaving figure of the same index appears, and the index goes from the front of the list.
  Stop();
  for (int p : firstThree) {
    EXPECT_FALSE(Shown(route->Passengers[static_cast<std::size_t>(p)]));
    EXPECT_TRUE(Shown(route->DropPassengers[static_cast<std::size_t>(p)]));
  }
  EXPECT_EQ(Riding(), secondTwo);
  Seconds(25);
  ASSERT_EQ(route->StopCompleted, 2);

  Stop();
  for (int p : secondTwo) {
    EXPECT_TRUE(Shown(route->DropPassengers[static_cast<std::size_t>(p)]));
  }
  Seconds(25);
  EXPECT_EQ(route->StopCompleted, 3);
  EXPECT_TRUE(Riding().empty());
  EXPECT_EQ(game->nextStation, nullptr);
  // Three and two tickets make five. Parking pay is kept in a separate total, so ticket coins are
  // exactly five times the price.
  EXPECT_EQ(tickets->TotalPassangerInTrip, 5);
  EXPECT_EQ(tickets->TotalEarnedCoins, 5 * tickets->PricePerTicket);
  EXPECT_TRUE(Active("Canvas/CompletePanel"));
}

TEST_F(MyPassengerSystemTest, NoTwoPassengersShareASeat) {
  Level({{"S1", 5, 0, false}, {"S2", 0, 5, false}});
  Seconds(1.1);
  Stop();
  Seconds(30);
  ASSERT_EQ(route->StopCompleted, 1);
  // Positions are rounded to tenths of a metre, so x = 0.62 becomes 6, and two riders in one seat
  // fall into one entry and leave fewer than five. Height is left out.
  std::set<std::pair<int, int>> seats;
  for (int p : Riding()) {
    const glm::vec3 at =
        route->Passengers[static_cast<std::size_t>(p)]->GetTransform().localPosition;
    seats.insert(
        {static_cast<int>(std::round(at.x * 10)), static_cast<int>(std::round(at.z * 10))});
  }
  EXPECT_EQ(seats.size(), 5u);
}

// Every point of a seated figure in the bus's own space, and the lowest point of its thighs
// that lies over the seat (behind the seat's front edge, where the figure's root stands).
struct SeatedShape {
  // The bounds start inside out, so the first point replaces both.
  glm::vec3 min{1e9f};
  glm::vec3 max{-1e9f};
  // Stays huge if no thigh point qualifies, which then fails the upper limit on the cushion
  // instead of passing unnoticed.
  float thighsOverSeat = 1e9f;
};

SeatedShape ShapeOf(SceneObject& rider, const Transform& bus) {
  SeatedShape shape;
  // The root's z in the bus's space, where the front is towards +z; points with a smaller z are
  // further back on the seat.
  const float seatEdge = bus.InverseTransformPoint(rider.GetTransform().Position()).z;
  for (SceneObject* part : rider.Subtree()) {
    const MeshRenderer* renderer = part->GetComponent<MeshRenderer>();
    if (renderer == nullptr || renderer->mesh == nullptr) {
      continue;
    }
    const bool thigh = part->Name() == "LeftLeg" || part->Name() == "RightLeg";
    for (const glm::vec3& local : renderer->mesh->positions) {
      // From the part's space to the world and on to the bus's, so the bus's place and heading
      // drop out and the result compares directly with the layout.
      const glm::vec3 at = bus.InverseTransformPoint(part->GetTransform().TransformPoint(local));
      shape.min = glm::min(shape.min, at);
      shape.max = glm::max(shape.max, at);
      // The 0.1 m margin leaves out the part of the leg at the seat's edge, which need not rest on
      // the cushion.
      if (thigh && at.z < seatEdge - 0.1f) {
        shape.thighsOverSeat = std::min(shape.thighsOverSeat, at.y);
      }
    }
  }
  return shape;
}

TEST_F(MyPassengerSystemTest, SeatedPassengersSitOnTheSeatsInsideTheCabin) {
  Level({{"S1", 5, 0, false}, {"S2", 0, 5, false}});
  Seconds(1.1);
  Stop();
  Seconds(30);
  ASSERT_EQ(route->StopCompleted, 1);
  const BusCatalogue catalogue =
      BusCatalogue::Load(std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  // The layout of the very model being driven, since floor height, width and ends belong to the
  // model.
  const BusLayout l = BusLayout::For(catalogue.Models()[static_cast<std::size_t>(bus->CarIndex)]);
  const float seatTop = l.floor + BusInteriorModel::kSeatTop;
  // Without this, an empty list would let the loop pass with nothing checked.
  ASSERT_EQ(Riding().size(), 5u);
  for (int p : Riding()) {
    SceneObject& rider = *route->Passengers[static_cast<std::size_t>(p)];
    SCOPED_TRACE(rider.Name());
    const SeatedShape shape = ShapeOf(rider, bus->GetTransform());
    EXPECT_GE(shape.min.y, l.floor - 0.02f) << "through the floor";
    EXPECT_LT(shape.max.y, l.top) << "through the roof";
    // The bus's middle is x = 0, so the larger reach to either side must stay under half the
    // width.
    EXPECT_LT(std::max(-shape.min.x, shape.max.x), l.width / 2.0f) << "through the side";
    EXPECT_GT(shape.min.z, l.rear);
    EXPECT_LT(shape.max.z, l.front);
    // On the cushion: not sunk into it, not hovering over it.
    EXPECT_GE(shape.thighsOverSeat, seatTop - 0.03f);
    EXPECT_LE(shape.thighsOverSeat, seatTop + 0.05f);
    const float hips =
        bus->GetTransform().InverseTransformPoint(rider.GetTransform().Find("Hips")->Position()).y;
    // The hips must be between 0.03 and 0.11 m above the seat top, which also catches a rider who
    // stands.
    EXPECT_NEAR(hips, seatTop + 0.07f, 0.04f);
  }
}

struct OffTheMark {
  // Metres along z from the bus to the station.
  float offset;
  // How many average stops must be counted.
  int average;
};

class StopGradeTest : public MyPassengerSystemTest,
                      public ::testing::WithParamInterface<OffTheMark> {};

TEST_P(StopGradeTest, AStopOffTheMarkPaysLessOrNothingButItsPassengersStillBoard) {
  Level({{"S1", 2, 0, false}, {"S2", 0, 2, false}});
  Seconds(1.1);
  SceneObject& station = route->CurrentStop()->Object();
  // The bare stations have no collider. This box reaches 15 m each way along z, so the bus is
  // within it at either offset.
  auto& trigger = station.AddComponent<BoxCollider>(glm::vec3(8, 4, 30), glm::vec3(0), true);
  station.SetTag("BusStation");
  // The offset is measured from the bus as it stands now, in z alone; the other axes are exactly
  // on the mark.
  station.GetTransform().SetPosition(bus->GetTransform().Position() +
                                     glm::vec3(0.0f, 0.0f, GetParam().offset));
  bus->CurrentSpeed = 2.0f;
  bus->OnTriggerStay(trigger);
  EXPECT_EQ(tickets->AverageCount, GetParam().average);
  // Together with the line above: 2 m gives one average and nothing better, 3 m gives no count at
  // all.
  EXPECT_EQ(tickets->PerfectCount + tickets->GoodCount, 0);
  Seconds(0.5); // the gate opens and they walk
  // Boarding does not depend on the grade, so even the ungraded stop is being served.
  EXPECT_TRUE(route->Serving());
  Seconds(25);
  EXPECT_EQ(route->StopCompleted, 1);
  EXPECT_EQ(Riding().size(), 2u);
}

// 2 m off in one axis is an average stop; 3 m off is no grade at all.
INSTANTIATE_TEST_SUITE_P(Offsets, StopGradeTest,
                         ::testing::Values(OffTheMark{2.0f, 1}, OffTheMark{3.0f, 0}));

// Entries count from one and LevelsData from zero, so entry 6 is LevelsData[5].
TEST_F(MyPassengerSystemTest, SnowLevelOnePaysTheTicketOfEntrySix) {
  prefs->SetInt("PD_CurrentLevel_S", 6);
  Drive(2, 2);
  ASSERT_NE(PassengerTicketSystem::instance, nullptr);
  EXPECT_EQ(PassengerTicketSystem::instance->currentLevel, 6);
  EXPECT_EQ(PassengerTicketSystem::instance->PricePerTicket, game->LevelsData[5].LevelReward);
  EXPECT_EQ(game->LevelTime, game->LevelsData[5].LevelTime);
  // If entries 1 and 6 paid the same, the checks above could not tell which one was used.
  EXPECT_NE(game->LevelsData[5].LevelReward, game->LevelsData[0].LevelReward);
}

TEST_F(MyPassengerSystemTest, AFuelStopWaitsForThePumpThenLightsTheNextStation) {
  Level({{"S1", 2, 0, false}, {"F", 0, 0, true}, {"S3", 0, 2, false}});
  Seconds(1.1);
  Stop();
  Seconds(25);
  ASSERT_EQ(route->StopCompleted, 1);
  // The fuel stop is already the current one, yet the panel waits for the bus to arrive there.
  EXPECT_FALSE(Active("Canvas/FuelPanel"));
  Stop();
  Seconds(10);
  EXPECT_EQ(route->StopCompleted, 1) << "a fuel stop is not finished by waiting";
  EXPECT_TRUE(Active("Canvas/FuelPanel"));
  // Stands in for the pump's report of a full tank, which is what moves the count from 1 to 2.
  route->FuelMissionCompleted();
  EXPECT_EQ(route->StopCompleted, 2);
  EXPECT_TRUE(route->CurrentStop()->Object().ActiveSelf());
  Steps(2);
  EXPECT_FALSE(Active("Canvas/FuelPanel"));
  // A stray pump call away from the pump skips nothing.
  route->FuelMissionCompleted();
  EXPECT_EQ(route->StopCompleted, 2);
}

TEST_F(MyPassengerSystemTest, HoldingFFillsTheFuelBarAndFinishesTheFuelStop) {
  Input input;
  Level({{"F", 0, 0, true}, {"S2", 1, 0, false}, {"S3", 0, 1, false}});
  // The engine keeps only a pointer to this local object, so it is taken back at the end of the
  // test, before the object goes out of scope.
  engine->Services().input = &input;
  Seconds(1.1);
  Stop();
  Steps(2);
  ASSERT_TRUE(Active("Canvas/FuelPanel"));
  const float low = game->FuelBar->Value();
  // Arriving brings the bar down to the pump's arrival level or lower, so there is something to
  // fill.
  EXPECT_LE(low, game->FuelBar->minValue + FuelPump::kArrivalFuel);
  // Fed once; the key counts as held through the following frames because no release is fed.
  input.FeedKey(SDL_SCANCODE_F, true);
  for (int i = 0; i < 50; ++i) { // one second held
    input.BeginFrame();
    Steps(1);
  }
  EXPECT_GT(game->FuelBar->Value(), low);
  EXPECT_LT(game->FuelBar->Value(), game->FuelBar->maxValue);
  EXPECT_EQ(route->StopCompleted, 0);
  // Five more seconds, more than the bar needs; it must stop exactly at its maximum.
  for (int i = 0; i < 50 * 5; ++i) {
    input.BeginFrame();
    Steps(1);
  }
  EXPECT_FLOAT_EQ(game->FuelBar->Value(), game->FuelBar->maxValue);
  EXPECT_EQ(route->StopCompleted, 1);
  EXPECT_FALSE(Active("Canvas/FuelPanel"));
  engine->Services().input = nullptr;
}

TEST_F(MyPassengerSystemTest, AStationWithNobodyToPickOrDropIsServedWhenTheDoorsOpen) {
  Level({{"S1", 0, 0, false}, {"S2", 1, 0, false}, {"S3", 0, 1, false}});
  Seconds(1.1);
  Stop();
  // No time passes between Stop and this check, so the stop is completed within the arrival call
  // itself.
  EXPECT_EQ(route->StopCompleted, 1);
  EXPECT_TRUE(route->CurrentStop()->Object().ActiveSelf());
}

TEST_F(MyPassengerSystemTest, AWalkShorterThanASecondStillArrives) {
  Level({{"S1", 1, 0, false}, {"S2", 0, 1, false}}, 1, 0.3f);
  // A bus whose seat is a step from the kerb, the spots a step from it too.
  SceneObject& path = engine->Scenes().ActiveScene()->CreateObject("ShortWalk", &bus->Object());
  // The kerb is at z = 3 and this seat at z = 3.3, on the same x: a single step of 0.3 m.
  SceneObject& seat = engine->Scenes().ActiveScene()->CreateObject("Seat", &path);
  seat.GetTransform().SetPosition(bus->GetTransform().Position() + glm::vec3(2.2f, 0.0f, 3.3f));
  // Replaces all of the bus's own paths, so every passenger uses the short one.
  bus->WaypointsForPassengers = {&path.GetTransform()};
  Seconds(1.1);
  Stop();
  Seconds(10);
  ASSERT_EQ(route->StopCompleted, 1);
  // Read before the next Stop, which takes the index off the list.
  const int p = Riding().front();
  // The leaving walk, seat to kerb to spot, is 0.6 m: well under a second.
  Stop();
  Seconds(0.9);
  EXPECT_EQ(route->StopCompleted, 2) << "the arrival was lost";
  EXPECT_TRUE(Shown(route->DropPassengers[static_cast<std::size_t>(p)]));
  EXPECT_TRUE(Active("Canvas/CompletePanel"));
}

TEST(PassengerTicketSystemTest, TicketsAndGradedStopsMakeTheTripsEarnings) {
  const struct {
    int price, passengers, perfect, good, average, tickets, parking;
  } cases[] = {
      {10, 12, 2, 1, 0, 120, 130},
      {20, 0, 0, 0, 3, 0, 45},
      {44, 5, 0, 0, 0, 220, 0},
  };
  // Each row is price times passengers, and grades times their rewards: 12 at 10 make 120, and two
  // perfect with one good make 2 * 50 + 30 = 130. A new object per row starts the totals afresh.
  for (const auto& c : cases) {
    PassengerTicketSystem trip;
    trip.PerfectParkingReward = 50;
    trip.GoodParkingReward = 30;
    trip.AverageParkingReward = 15;
    trip.PricePerTicket = c.price;
    trip.TotalPassangerInTrip = c.passengers;
    trip.PerfectCount = c.perfect;
    trip.GoodCount = c.good;
    trip.AverageCount = c.average;
    trip.CalculateParkingReward();
    trip.CalculatePassengerReward();
    EXPECT_EQ(trip.TotalEarnedCoins, c.tickets);
    EXPECT_EQ(trip.TotalEarnedCoinsByParking, c.parking);
  }
}

} // namespace
} // namespace citybus
