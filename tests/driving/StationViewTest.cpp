// The views a player picks in the drive, in the real scene on the test world: at a station stop
// the camera control gives the follow view in place of the station camera and back (by call, by
// the C key and by its on-screen control), the choice holds for the level's later stops, and the
// views come back as they were after the stop; in the interior view B looks back down the aisle.
#include "driving/DrivingFixture.h"
#include "driving/LookBackControl.h"
#include "driving/StationViewControl.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "presentation/HoodCam.h"
#include "presentation/StationFollowFraming.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::DrivingFixture;

class StationViewTest : public DrivingFixture {
protected:
  void Start() {
    withCameras = true;
    Drive(2);
    engine->Services().input = &input;
    // The stop stays under way: nobody is handed over to walk in.
    game->busStationReached = [] {};
  }
  void TearDown() override {
    if (engine != nullptr) {
      engine->Services().input = nullptr;
    }
    DrivingFixture::TearDown();
  }
  // Stands the bus in the test world's bay and lets the station see it.
  void StopInTheBay() {
    SceneObject* station = Find("City/Stations/BusStation1");
    ASSERT_NE(station, nullptr);
    bus->GetTransform().SetPosition(station->GetTransform().Position() +
                                    glm::vec3(0.3f, 0.0f, 1.0f));
    Steps(10);
    ASSERT_TRUE(game->AtStationStop());
  }
  // Events fed before a frame's BeginFrame are that frame's input.
  void Frame() {
    input.BeginFrame();
    Steps(1);
  }
  // One frame with the key pressed, one with it let go, and the edges gone.
  void Press(SDL_Scancode key) {
    input.FeedKey(key, true);
    Frame();
    input.FeedKey(key, false);
    Frame();
    input.BeginFrame();
  }
  void Hold(SDL_Scancode key, bool down, int frames) {
    input.FeedKey(key, down);
    for (int i = 0; i < frames; ++i) {
      Frame();
    }
  }
  // A finger down on the widget's centre and up again, through the real touch routing.
  void Tap(SceneObject& widget) {
    const std::optional<UiRect> rect = ui.ScreenRect(widget);
    ASSERT_TRUE(rect.has_value());
    input.SetScreenSize({1920, 1080});
    input.FeedFingerDown(1, rect->Centre());
    input.BeginFrame();
    ui.RouteTouches(input);
    Steps(1);
    input.FeedFingerUp(1);
    input.BeginFrame();
    ui.RouteTouches(input);
    Steps(1);
    input.BeginFrame();
  }
  Camera* Drawn() const { return render->MainCamera(); }
  Camera* CameraOf(SceneObject* object) const {
    return object->GetComponentInChildren<Camera>(true);
  }
  Camera* StationCamera() const {
    return CameraOf(&bus->PickCams[static_cast<std::size_t>(bus->pickCamindex)]->Object());
  }

  Input input;
};

TEST_F(StationViewTest, TheCameraControlAtAStopGivesTheFollowViewAndBack) {
  Start();
  StopInTheBay();
  EXPECT_EQ(Drawn(), StationCamera()) << "the station camera by default";
  const int drawnStation = bus->pickCamindex;
  game->ChangeCamera();
  EXPECT_EQ(Drawn(), CameraOf(game->MainCam));
  EXPECT_TRUE(game->StationFollowView());
  EXPECT_EQ(game->camIndex, 1) << "the driving view in force is not changed";
  game->ChangeCamera();
  EXPECT_EQ(bus->pickCamindex, drawnStation) << "the same station camera again";
  EXPECT_EQ(Drawn(), StationCamera());
  EXPECT_FALSE(game->MainCam->ActiveSelf());
}

TEST_F(StationViewTest, TheFollowViewMovesToTheDoorSideAtTheStopAndBackBehindAfterIt) {
  Start();
  auto* framing = game->MainCam->GetComponent<StationFollowFraming>();
  ASSERT_NE(framing, nullptr);
  const Transform& eye = game->MainCam->GetTransform();
  const glm::vec3 behind = bus->GetTransform().InverseTransformPoint(eye.Position());
  StopInTheBay();
  Press(SDL_SCANCODE_C);
  ASSERT_EQ(Drawn(), CameraOf(game->MainCam));
  Seconds(4);
  EXPECT_FLOAT_EQ(framing->Blend(), 1.0f);
  const glm::vec3 fromBus = bus->GetTransform().InverseTransformPoint(eye.Position());
  EXPECT_GT(fromBus.x, 3.0f) << "out on the door side";
  EXPECT_LT(fromBus.z, 0.0f) << "still behind";
  EXPECT_GT(fromBus.z, behind.z + 3.0f) << "and nearer";
  EXPECT_GT(fromBus.y, behind.y + 1.0f) << "and higher";
  EXPECT_LT(glm::dot(eye.Forward(), bus->GetTransform().Right()), 0.0f)
      << "turned in towards the door";
  bus->CloseDoors();
  game->DisablePickCam();
  Seconds(4);
  EXPECT_FLOAT_EQ(framing->Blend(), 0.0f);
  EXPECT_NEAR(glm::distance(bus->GetTransform().InverseTransformPoint(eye.Position()), behind),
              0.0f, 0.1f)
      << "behind the bus again";
}

TEST_F(StationViewTest, TheChoiceHoldsForTheNextStopAndTheStopHandsBackTheViewInForce) {
  Start();
  game->ChangeCamera(); // the interior view, before the stop
  ASSERT_EQ(game->camIndex, 2);
  ASSERT_EQ(Drawn(), CameraOf(bus->HoodCam));
  StopInTheBay();
  EXPECT_EQ(Drawn(), StationCamera());
  Press(SDL_SCANCODE_C);
  EXPECT_EQ(Drawn(), CameraOf(game->MainCam)) << "the follow view even from the interior";
  EXPECT_FALSE(bus->HoodCam->ActiveSelf());
  bus->CloseDoors();
  game->DisablePickCam();
  EXPECT_EQ(game->camIndex, 2);
  EXPECT_EQ(Drawn(), CameraOf(bus->HoodCam)) << "back in the interior view";
  EXPECT_FALSE(CameraOf(game->MainCam)->enabled);

  game->EnablePickCam(); // the next stop
  EXPECT_EQ(Drawn(), CameraOf(game->MainCam)) << "the follow view chosen holds";
  Press(SDL_SCANCODE_C);
  EXPECT_EQ(Drawn(), StationCamera());
  bus->CloseDoors();
  game->DisablePickCam();
  EXPECT_EQ(Drawn(), CameraOf(bus->HoodCam));
}

TEST_F(StationViewTest, TheStopsCameraControlShowsOnlyAtAStopWithNoPanelOverIt) {
  Start();
  SceneObject* control = Find(std::string("Canvas/") + StationViewControl::kName);
  ASSERT_NE(control, nullptr);
  Steps(1);
  EXPECT_FALSE(control->ActiveSelf()) << "driving: the display's own camera switch serves";
  Press(SDL_SCANCODE_C);
  EXPECT_EQ(game->camIndex, 2) << "while driving C still cycles the views";
  Press(SDL_SCANCODE_C);
  Press(SDL_SCANCODE_C);
  ASSERT_EQ(game->camIndex, 1);
  StopInTheBay();
  Steps(1);
  ASSERT_TRUE(control->ActiveSelf());
  Tap(*control);
  EXPECT_EQ(Drawn(), CameraOf(game->MainCam)) << "tapped: the follow view";
  Tap(*control);
  EXPECT_EQ(Drawn(), StationCamera()) << "tapped again: the station camera";
  Tap(*control);

  game->ShowPausePanel();
  Steps(1);
  EXPECT_FALSE(control->ActiveSelf()) << "hidden under the pause panel";
  Press(SDL_SCANCODE_C);
  EXPECT_EQ(Drawn(), CameraOf(game->MainCam)) << "C does nothing behind the pause panel";
  game->Resume();
  game->FinishLevel();
  Steps(1);
  EXPECT_FALSE(control->ActiveSelf()) << "hidden under the complete panel";
  game->ChangeCamera();
  EXPECT_EQ(Drawn(), CameraOf(game->MainCam));
}

TEST_F(StationViewTest, HoldingBInTheInteriorViewLooksBackAndOnlyThere) {
  Start();
  SceneObject* control = Find(std::string("Canvas/GamePlayCanvas/") + LookBackControl::kName);
  ASSERT_NE(control, nullptr);
  HoodCam* hood = bus->HoodCam->GetComponent<HoodCam>();
  ASSERT_NE(hood, nullptr);
  Hold(SDL_SCANCODE_B, true, 5);
  EXPECT_FALSE(hood->lookBack) << "no look back from the follow view";
  EXPECT_FALSE(control->ActiveSelf());
  Hold(SDL_SCANCODE_B, false, 1);

  game->ChangeCamera(); // interior
  Steps(1);
  EXPECT_TRUE(control->ActiveSelf());
  Hold(SDL_SCANCODE_B, true, 60);
  EXPECT_TRUE(hood->lookBack);
  const Transform& eye = bus->HoodCam->GetTransform();
  EXPECT_LT(glm::dot(eye.Forward(), bus->GetTransform().Forward()), -0.95f) << "facing the rear";
  Hold(SDL_SCANCODE_B, false, 60);
  EXPECT_FALSE(hood->lookBack);
  EXPECT_GT(glm::dot(eye.Forward(), bus->GetTransform().Forward()), 0.9f) << "the road again";

  Hold(SDL_SCANCODE_B, true, 5);
  ASSERT_TRUE(hood->lookBack);
  game->ChangeCamera(); // orbit, with B still held
  Steps(1);
  EXPECT_FALSE(hood->lookBack) << "leaving the interior view lets go";
  EXPECT_FALSE(control->ActiveSelf());
}

} // namespace
} // namespace citybus
