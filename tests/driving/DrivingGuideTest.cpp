// The guides on the driving display: the arrow, the screen marker and the minimap follow the
// station the route asks for and hide without one; the map's way along the lanes is searched
// again when the station changes or the bus strays; the seconds beside the hurry warning; F3's
// frame-rate label; and the revive offer's count-down that unlocks "NO THANKS".
#include "driving/DrivingGuide.h"

#include "driving/DrivingFixture.h"
#include "driving/DrivingTestWorld.h"
#include "modes/MyPassengerSystem.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "presentation/DirectionHelper.h"
#include "presentation/FPSDisplay.h"
#include "presentation/Minimap.h"
#include "presentation/WorldToScreenPoint.h"
#include "world/WorldInfo.h"

#include <gtest/gtest.h>
#include <memory>

namespace citybus {
namespace {

using testing::DrivingFixture;

class DrivingGuideTest : public DrivingFixture {
protected:
  void SetUp() override {
    withCameras = true;
    Drive(2, 0, {1280, 720});
    guide = engine->Scenes().ActiveScene()->FindObjectOfType<DrivingGuide>();
    ASSERT_NE(guide, nullptr);
    // The bus goes where the test puts it.
    bus->SetEnabled(false);
    bus->r_body->isKinematic = true;
    // The test names the next station itself: without this the route would name its own a
    // second into the level.
    if (auto* route = engine->Scenes().ActiveScene()->FindObjectOfType<MyPassengerSystem>()) {
      route->Object().GetScene().DestroyObject(route->Object());
    }
  }
  Transform& Place(const std::string& name, glm::vec3 at, float yaw = 0.0f) {
    SceneObject& object = engine->Scenes().ActiveScene()->CreateObject(name);
    object.GetTransform().SetPosition(at);
    object.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    return object.GetTransform();
  }
  void PutBus(glm::vec3 at, float yaw = 0.0f) {
    bus->GetTransform().SetPosition(at);
    bus->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  }
  RectTransform& Rect(SceneObject& object) { return *object.GetComponent<RectTransform>(); }

  DrivingGuide* guide = nullptr;
};

TEST_F(DrivingGuideTest, TheGuidesShowTheNextStationAndHideWithoutOne) {
  Steps(2);
  EXPECT_EQ(game->nextStation, nullptr);
  EXPECT_FALSE(guide->arrow->ActiveSelf());
  EXPECT_FALSE(guide->marker->Object().ActiveSelf());
  EXPECT_FALSE(guide->minimap->Layout().target.has_value());

  Transform* station = &Find("City/Stations/BusStation1")->GetTransform();
  game->nextStation = station;
  Steps(2);
  ASSERT_TRUE(guide->arrow->ActiveInHierarchy());
  EXPECT_EQ(guide->direction->target, station);
  EXPECT_NEAR(Rect(guide->direction->Object()).rotation, 0.0f, 2.0f) << "straight ahead";
  ASSERT_TRUE(guide->marker->Object().ActiveInHierarchy());
  const std::optional<UiRect> mark = ui.ScreenRect(guide->marker->Object());
  ASSERT_TRUE(mark.has_value());
  EXPECT_NEAR(mark->Centre().x, 640.0f, 20.0f) << "ahead of the bus, seen from behind it";
  EXPECT_GT(mark->min.y, 0.0f);
  EXPECT_LT(mark->max.y, 720.0f);
  ASSERT_TRUE(guide->minimap->Layout().target.has_value());
  EXPECT_GT(guide->minimap->Layout().target->y, guide->minimap->Layout().bus.y) << "up the map";

  // A station behind the bus: the arrow turns round and the marker leaves the screen.
  game->nextStation = &Place("Behind", DrivingTestWorld::kStationStart - glm::vec3(0, 0, 80));
  Steps(2);
  EXPECT_NEAR(std::abs(Rect(guide->direction->Object()).rotation), 180.0f, 2.0f);
  const std::optional<UiRect> gone = ui.ScreenRect(guide->marker->Object());
  ASSERT_TRUE(gone.has_value());
  EXPECT_LT(gone->max.x, 0.0f);

  // A station destroyed under the route (served) reads as none.
  game->nextStation->Object().GetScene().DestroyObject(game->nextStation->Object());
  Steps(2);
  EXPECT_FALSE(guide->arrow->ActiveSelf());
  EXPECT_FALSE(guide->marker->Object().ActiveSelf());
  EXPECT_FALSE(guide->minimap->Layout().target.has_value());
}

TEST_F(DrivingGuideTest, TheMapsWayIsSearchedForANewStationAndWhenTheBusStrays) {
  // A lane network of its own: a street north along x = 2 and, joined at its end, one east
  // along z = 200, nodes 10 m apart.
  auto lanes = std::make_shared<LaneGraph>();
  int previous = -1;
  for (int i = 0; i <= 20; ++i) {
    LaneNode node;
    node.position = {2.0f, 0.0f, -20.0f + 11.0f * static_cast<float>(i)};
    node.route = 0;
    node.along = node.position.z;
    const int index = lanes->Add(node);
    if (previous >= 0) {
      lanes->Link(previous, index);
    }
    previous = index;
  }
  for (int i = 1; i <= 10; ++i) {
    LaneNode node;
    node.position = {2.0f + 10.0f * static_cast<float>(i), 0.0f, 200.0f};
    node.heading = {1.0f, 0.0f, 0.0f};
    node.route = 1;
    node.along = node.position.x;
    const int index = lanes->Add(node);
    lanes->Link(previous, index);
    previous = index;
  }
  WorldInfo& info = engine->Scenes().ActiveScene()->CreateObject("Roads").AddComponent<WorldInfo>();
  info.lanes = lanes;
  guide->world = &info;

  PutBus({2.0f, 0.0f, 0.0f});
  game->nextStation = &Place("Corner", {62.0f, 0.0f, 200.0f}, 90.0f);
  Steps(1);
  EXPECT_EQ(guide->RouteSearches(), 1);
  ASSERT_GE(guide->Route().size(), 3u);
  EXPECT_EQ(guide->Route().front(), glm::vec2(2.0f, 0.0f));
  EXPECT_EQ(guide->Route().back(), glm::vec2(62.0f, 200.0f));
  EXPECT_FALSE(guide->minimap->Layout().route.empty()) << "drawn from the bus";

  // Driving along it: the same way, starting at the bus.
  for (float z = 0.0f; z < 100.0f; z += 2.0f) {
    PutBus({2.0f, 0.0f, z});
    Steps(1);
  }
  EXPECT_EQ(guide->RouteSearches(), 1);
  EXPECT_NEAR(guide->Route().front().y, 98.0f, 0.01f);

  // Off the way: searched again, though not at once and not every frame.
  PutBus({60.0f, 0.0f, 100.0f}, 0.0f);
  Steps(10);
  const int afterStray = guide->RouteSearches();
  EXPECT_LE(afterStray, 2);
  Seconds(1.2);
  EXPECT_EQ(guide->RouteSearches(), 2) << "one search, and the new way holds the bus";
  EXPECT_EQ(guide->Route().front(), glm::vec2(60.0f, 100.0f));

  // A new station: a new way at once.
  game->nextStation = &Place("North", {2.0f, 0.0f, 150.0f});
  Steps(1);
  EXPECT_EQ(guide->RouteSearches(), 3);
  EXPECT_EQ(guide->Route().back(), glm::vec2(2.0f, 150.0f));
  game->nextStation = nullptr;
  Steps(1);
  EXPECT_TRUE(guide->Route().empty());
  EXPECT_TRUE(guide->minimap->Layout().route.empty());
}

TEST_F(DrivingGuideTest, TheSecondsLeftShowBesideTheHurryWarning) {
  game->time = 8;
  game->LevelTimeDisplay();
  Steps(1);
  ASSERT_TRUE(game->CountDownTime->ActiveInHierarchy());
  ASSERT_NE(game->TimeRemaining, nullptr);
  for (int check = 0; check < 3; ++check) {
    SCOPED_TRACE(Clock());
    EXPECT_EQ(game->TimeRemaining->text, std::to_string(game->time));
    EXPECT_EQ(Clock(), "00:0" + game->TimeRemaining->text) << "the same seconds as the clock";
    Seconds(1.0);
  }
  EXPECT_LT(game->time, 8);
}

TEST_F(DrivingGuideTest, F3ShowsAndHidesTheFrameRate) {
  Input input;
  engine->Services().input = &input;
  const auto press = [&] {
    input.FeedKey(SDL_SCANCODE_F3, true);
    input.BeginFrame();
    Steps(1);
    input.FeedKey(SDL_SCANCODE_F3, false);
    input.BeginFrame();
    Steps(1);
  };
  SceneObject& label = guide->fps->Object();
  EXPECT_FALSE(label.ActiveSelf()) << "hidden until asked for";
  press();
  ASSERT_TRUE(label.ActiveInHierarchy());
  Steps(5);
  EXPECT_NE(guide->fps->display_Text->text.find(" FPS"), std::string::npos);
  EXPECT_GT(guide->fps->avgFrameRate, 0);
  press();
  EXPECT_FALSE(label.ActiveSelf());
  engine->Services().input = nullptr;
}

TEST_F(DrivingGuideTest, TheReviveOfferUnlocksNoThanksAfterItsCountDownEachTimeItShows) {
  Button* close = Find("Canvas/RevivePanel/Card/Close")->GetComponent<Button>();
  Label* counter = game->ReviveCounter;
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing == 0 ? "first offer" : "offered again");
    game->RevivePanel->SetActive(true);
    Steps(1);
    EXPECT_TRUE(counter->Object().ActiveSelf());
    EXPECT_EQ(counter->text, "4");
    EXPECT_FALSE(close->Interactable());
    Seconds(2.05);
    EXPECT_EQ(counter->text, "2");
    // A pause holds the count.
    engine->GetClock().SetTimeScale(0.0f);
    Seconds(3.0);
    EXPECT_EQ(counter->text, "2");
    EXPECT_FALSE(close->Interactable());
    engine->GetClock().SetTimeScale(1.0f);
    Seconds(2.0);
    EXPECT_FALSE(counter->Object().ActiveSelf());
    EXPECT_TRUE(close->Interactable());
    game->RevivePanel->SetActive(false);
    Steps(1);
  }
}

} // namespace
} // namespace citybus
