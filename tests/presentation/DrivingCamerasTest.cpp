// The driving views on a small pad of their own: a catalogue bus on flat ground, its follow
// and orbit cameras fitted by DrivingCameras, and "TunnelIn" volumes across its path.
#include "presentation/DrivingCameras.h"

#include "bus/BusCatalogue.h"
#include "bus/BusLayout.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "modes/PassengerWaypoints.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "presentation/BusCameraRig.h"
#include "presentation/CameraLerp.h"
#include "presentation/HoodCam.h"
#include "presentation/TunnelCamSettings.h"
#include "presentation/camRot.h"
#include "presentation/garageOrbit.h"
#include "support/LogCapture.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// One engine step is a sixtieth of a second, so the frame counts below read as time: Frames(60) is
// one second, Frames(300) is five.
constexpr double kFrame = 1.0 / 60.0;
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Every test starts from the same pad: SetUp wires the services, loads the scene and runs one
// frame, so the cameras are already fitted when a test body begins.
class DrivingCamerasTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The engine is handed plain pointers to the fixture's members. They are set before the scene
    // loads, because the scene's builder creates components that may look these services up.
    engine.Services().prefs = prefs.get();
    engine.Services().input = &input;
    engine.Services().physics = &world;
    engine.SetPhysics(&world);
    engine.SetFrameInput(&headless);
    input.SetScreenSize({1920, 1080});
    // The builder captures the fixture and fills in car, mainCam, orbitCam and attached, which
    // hold nothing until the scene has been built.
    engine.Scenes().Register(2, "Pad", [this](Scene& scene) {
      SceneObject& ground = scene.CreateObject("Ground");
      ground.SetTag("Grounds");
      ground.GetTransform().localPosition = {0.0f, -0.5f, 0.0f};
      ground.AddComponent<BoxCollider>(glm::vec3(400.0f, 1.0f, 400.0f));
      int index = 0;
      // The gates stand 30 apart across the bus's path along +z. The last collider argument makes
      // each one a trigger, so the bus and camera pass through it and are reported instead of
      // stopped.
      for (float z : {30.0f, 60.0f, 90.0f}) {
        SceneObject& gate = scene.CreateObject("TunnelIn" + std::to_string(index++));
        gate.SetTag("TunnelIn");
        gate.GetTransform().localPosition = {0.0f, 3.0f, z};
        gate.AddComponent<BoxCollider>(glm::vec3(14.0f, 12.0f, 1.0f), glm::vec3(0.0f), true);
      }
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      SceneObject& bus = scene.CreateObject("Bus");
      bus.GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
      // The template puts the controller on the bus, so it has to run before the controller is
      // fetched on the next line.
      BusTemplate::Build(bus, catalogue.Models().front());
      car = bus.GetComponent<SimpleCarController>();
      mainCam = &scene.CreateObject("MainCam");
      mainCam->AddComponent<Camera>();
      orbitCam = &scene.CreateObject("OrbitCam");
      orbitCam->AddComponent<Camera>().enabled = false;
      // Attach comes last because it takes both camera objects and the controller, all of which
      // must exist by then.
      attached = DrivingCameras::Attach(*mainCam, *orbitCam, *car);
    });
    engine.Scenes().LoadScene(2);
    Frames(1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(kFrame);
    }
  }
  // Holds the bus still under the test's hand: no drive model, a body that goes where it is put.
  void HoldBus() {
    // With the controller off, values a test writes into m_horizontalInput or CurrentSpeed stay as
    // the driver's input for as many frames as it needs. The kinematic body ignores gravity and
    // forces, so SetPosition alone decides where the bus is.
    car->SetEnabled(false);
    car->r_body->isKinematic = true;
  }

  // Members are destroyed in reverse order of declaration: headless goes before the engine it
  // refers to, and the engine before the world, input and preferences it points at. Keep this
  // order when adding members.
  BusCatalogue catalogue = BusCatalogue::Load(kData);
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Input input;
  PhysicsWorld world;
  Engine engine;
  HeadlessInput headless{engine};
  // The scene owns these objects; the fixture only points at them.
  SimpleCarController* car = nullptr;
  SceneObject* mainCam = nullptr;
  SceneObject* orbitCam = nullptr;
  DrivingCameras::Attached attached;
};

TEST_F(DrivingCamerasTest, TheFollowViewTrailsTheBusAndTheOrbitCirclesIt) {
  ASSERT_NE(attached.lerp, nullptr);
  ASSERT_NE(attached.orbit, nullptr);
  ASSERT_NE(attached.hood, nullptr);
  // The interior camera is the one the bus already carries, not a new one made by the fitting.
  EXPECT_EQ(attached.hood, car->HoodCam->GetComponent<HoodCam>());
  EXPECT_TRUE(mainCam->GetComponent<Camera>()->enabled) << "switching views is not ours";
  EXPECT_FALSE(orbitCam->GetComponent<Camera>()->enabled);
  HoldBus();
  // The bus jumps and turns at once, so the follow view has to swing round to a new side: at yaw
  // 90 the rear lies towards smaller x, and bus minus eye must come out positive in x and near
  // zero in z.
  car->GetTransform().SetPosition({20.0f, 0.3f, 5.0f});
  car->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f}); // heading +x
  Frames(300);
  const glm::vec3 bus = car->GetTransform().Position();
  const glm::vec3 eye = mainCam->GetTransform().Position();
  const glm::vec3 back = bus - eye;
  EXPECT_GT(back.x, 8.0f) << "behind the bus, which now heads along +x";
  EXPECT_NEAR(back.z, 0.0f, 0.5f);
  EXPECT_GT(eye.y, 3.0f);
  // A dot product above 0.9 allows about 26 degrees between the gaze and the heading, which leaves
  // room for the camera's downward tilt.
  EXPECT_GT(glm::dot(mainCam->GetTransform().Forward(), glm::vec3(1, 0, 0)), 0.9f)
      << "looking ahead";
  // The orbit camera hangs from a pivot, and it is the pivot that follows the bus, at a fixed
  // height above its origin. The camera itself only keeps its distance from that pivot.
  const glm::vec3 orbitCentre = orbitCam->GetTransform().Parent()->Position();
  EXPECT_NEAR(glm::distance(orbitCentre, bus + glm::vec3(0, DrivingCameras::kOrbitCentreHeight, 0)),
              0.0f, 1e-3f);
  EXPECT_GE(glm::distance(orbitCam->GetTransform().Position(), orbitCentre),
            attached.orbit->distanceMin - 1e-3f);
}

TEST_F(DrivingCamerasTest, ASecondAttachChangesNothingAndSaysWhy) {
  // The capture has to exist before the second Attach, or the message would be missed.
  testing::LogCapture log("camera");
  const DrivingCameras::Attached again = DrivingCameras::Attach(*mainCam, *orbitCam, *car);
  // An empty result tells the caller that nothing was fitted; the count below confirms that no
  // second CameraLerp slipped in.
  EXPECT_EQ(again.lerp, nullptr);
  EXPECT_TRUE(log.Reported("already carry the driving cameras"));
  EXPECT_EQ(mainCam->GetComponentsInChildren<CameraLerp>().size(), 1u);
}

TEST_F(DrivingCamerasTest, TheInteriorViewTurnsIntoTheBendAndBack) {
  HoldBus();
  HoodCam& hood = *attached.hood;
  // The two limits differ so that a mix-up of sides would show. Half steering to the left must
  // give half of the left limit: -0.5 times 30 is -15.
  hood.YMinLimit = -30.0f;
  hood.YMaxLimit = 20.0f;
  car->HoodCam->SetActive(true);
  Frames(2);
  // The resting angles are read after the camera has run for two frames, because every turn below
  // is measured from them.
  const float rest = car->HoodCam->GetTransform().LocalEulerAngles().y;
  const float pitch = car->HoodCam->GetTransform().LocalEulerAngles().x;
  const struct {
    float input;
    float turn;
  } cases[] = {{-1.0f, -30.0f}, {1.0f, 20.0f}, {0.0f, 0.0f}, {-0.5f, -15.0f}};
  // The cases run on from each other without a reset, so the second one swings from -30 all the
  // way to 20 within its two seconds.
  for (const auto& c : cases) {
    car->m_horizontalInput = c.input;
    Frames(120);
    const glm::vec3 euler = car->HoodCam->GetTransform().LocalEulerAngles();
    // A turn of -30 from a rest of 0 reads as 330; the remainder by 360 brings it back to -30, so
    // left turns compare with the sign they were given.
    const float turn = std::remainder(euler.y - rest, 360.0f); // Euler angles read 0..360
    EXPECT_NEAR(turn, c.turn, 0.05f) << "steering " << c.input;
    EXPECT_NEAR(euler.x, pitch, 0.05f) << "the gaze keeps its pitch";
  }
}

// Where a point of the bus shows on a 16:9 screen through the camera: inside the picture when
// both coordinates lie in [-1, 1] and it is ahead of the eye.
bool InSight(const Camera& camera, glm::vec3 world) {
  const glm::vec4 clip = camera.ViewProjection({1920, 1080}) * glm::vec4(world, 1.0f);
  // A point behind the eye has a negative w, and dividing by it would mirror the point and could
  // place it inside the picture. Zero is refused too, as the division would fail.
  if (clip.w <= 0.0f) {
    return false;
  }
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Depth is not tested, nor is anything standing in between: this answers where a point projects,
  // not whether it is hidden.
  return std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f;
}

TEST_F(DrivingCamerasTest, LookingBackFacesTheSeatsDownTheAisleAndLettingGoFacesTheRoad) {
  HoldBus();
  HoodCam& hood = *attached.hood;
  car->HoodCam->SetActive(true);
  Frames(2);
  Transform& eye = car->HoodCam->GetTransform();
  const glm::vec3 restEye = eye.localPosition;
  const float restPitch = eye.LocalEulerAngles().x;
  const Camera& camera = *car->HoodCam->GetComponent<Camera>();
  // Seated heads in the first rows, from the seats' front edges (the walks' last points).
  std::vector<glm::vec3> heads;
  for (const auto& walk : PassengerWaypoints::Walks(BusLayout::For(catalogue.Models().front()))) {
    const glm::vec3 seat = walk.back();
    // Keeps seats up to 3.5 behind the driver's eye. There is no upper bound, so a seat level with
    // the eye or ahead of it would count as well.
    if (seat.z > restEye.z - 3.5f) {
      heads.push_back(seat + glm::vec3(0.0f, 1.15f, -0.3f));
    }
  }
  // Without enough heads the later check that all of them are seen would pass on an empty list.
  ASSERT_GE(heads.size(), 4u);
  const auto seen = [&] {
    int count = 0;
    for (const glm::vec3& head : heads) {
      // Heads are kept in the bus's own space and converted at each count, so the result follows
      // wherever the bus stands.
      count += InSight(camera, car->GetTransform().TransformPoint(head)) ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(seen(), 0) << "facing the road, the seats are behind the driver";

  hood.lookBack = true;
  car->m_horizontalInput = 1.0f; // steering does not turn a look back
  Frames(120);
  // Below -0.97 the gaze is within about 14 degrees of straight back.
  EXPECT_LT(glm::dot(eye.Forward(), car->GetTransform().Forward()), -0.97f) << "facing the rear";
  EXPECT_NEAR(eye.localPosition.x, 0.0f, 0.01f) << "over the aisle";
  EXPECT_EQ(seen(), static_cast<int>(heads.size())) << "every seat of the first rows in sight";

  hood.lookBack = false;
  car->m_horizontalInput = 0.0f;
  Frames(120);
  EXPECT_GT(glm::dot(eye.Forward(), car->GetTransform().Forward()), 0.95f) << "facing the road";
  EXPECT_NEAR(glm::distance(eye.localPosition, restEye), 0.0f, 0.01f);
  EXPECT_NEAR(eye.LocalEulerAngles().x, restPitch, 0.05f) << "the road view's pitch again";
  // Steering was ignored during the look back, so the last step proves that it takes hold again.
  // Full right lock gives 30 here because this test leaves the camera's limits as they were
  // fitted.
  car->m_horizontalInput = 1.0f;
  Frames(120);
  EXPECT_NEAR(hood.Rotation(), 30.0f, 0.01f) << "and it turns into bends again";
}

TEST_F(DrivingCamerasTest, TheFollowViewSlidesBackWithSpeedAndReturns) {
  HoldBus();
  // The slide is MaxDistance times the share of top speed: 4 at half speed puts the camera 2
  // further back than its rest.
  attached.lerp->MaxDistance = 4;
  const float rest = attached.lerp->RestZ();
  car->CurrentSpeed = static_cast<float>(car->MaxSpeed) / 2.0f;
  // Ten seconds let the smoothed slide come within a hundredth of its goal.
  Frames(600);
  EXPECT_NEAR(mainCam->GetTransform().localPosition.z, rest - 2.0f, 0.01f);
  car->CurrentSpeed = 0.0f;
  Frames(600);
  EXPECT_NEAR(mainCam->GetTransform().localPosition.z, rest, 0.01f);
}

TEST_F(DrivingCamerasTest, EachTunnelVolumeFlipsTheCameraBetweenLowAndRest) {
  HoldBus();
  // Moves the bus forward in steps of 0.2 a frame. A gate is 1 deep, so the camera's probe spends
  // several frames inside it; one large jump could carry it past without ever touching.
  const auto driveTo = [&](float z) {
    glm::vec3 at = car->GetTransform().Position();
    while (at.z < z) {
      at.z += 0.2f;
      car->GetTransform().SetPosition(at);
      Frames(1);
    }
    Frames(400); // the height settles
  };
  // The bus's origin is taken as its middle, so the camera trails it by half the length plus the
  // gap behind the tail. The extra 2 in each target takes the camera clear of the gate: in the
  // first drive it ends near z = 32, well short of the next gate at 60.
  const float behind = DrivingCameras::kFollowBehindTail + catalogue.Models().front().size.z / 2.0f;
  // The camera trails the bus: it meets a volume once the bus is this far past it.
  driveTo(30.0f + behind + 2.0f);
  EXPECT_TRUE(attached.tunnel->IsEnter());
  EXPECT_NEAR(mainCam->GetTransform().localPosition.y, -1.1f, 0.01f) << "first: lower";
  driveTo(60.0f + behind + 2.0f);
  EXPECT_FALSE(attached.tunnel->IsEnter());
  EXPECT_NEAR(mainCam->GetTransform().localPosition.y, 0.0f, 0.01f) << "second: back up";
  driveTo(90.0f + behind + 2.0f);
  EXPECT_TRUE(attached.tunnel->IsEnter());
  EXPECT_NEAR(mainCam->GetTransform().localPosition.y, -1.1f, 0.01f) << "third: lower again";
}

// Counts who enters its trigger volume.
class EntryLog : public Behaviour {
public:
  // Each entry is added without checking for repeats, so a bus with several colliders may appear
  // more than once.
  void OnTriggerEnter(Collider& other) override { entered.push_back(&other.Object()); }
  std::vector<SceneObject*> entered;
};

TEST_F(DrivingCamerasTest, TheCamerasProbeMeetsTunnelVolumesAndNoOtherVolume) {
  HoldBus();
  // A signal's volume between the first two tunnel gates, on the bus's and the camera's way.
  SceneObject& station = engine.Scenes().ActiveScene()->CreateObject("Signal");
  station.SetTag("Signal");
  station.GetTransform().localPosition = {0.0f, 2.0f, 45.0f};
  // The volume is 4 deep around z = 45, so it spans 43 to 47 and touches neither gate.
  station.AddComponent<BoxCollider>(glm::vec3(14.0f, 6.0f, 4.0f), glm::vec3(0.0f), true);
  auto& log = station.AddComponent<EntryLog>();
  // The pad gives its gates a tag but no layer, so this checks that they have been moved to the
  // layer the camera's probe looks for.
  for (const SceneObject* gate : engine.Scenes().ActiveScene()->FindAllWithTag("TunnelIn")) {
    EXPECT_EQ(gate->Layer(), TunnelCamSettings::kTunnelLayer) << gate->Path();
  }
  const float behind = DrivingCameras::kFollowBehindTail + catalogue.Models().front().size.z / 2.0f;
  glm::vec3 at = car->GetTransform().Position();
  while (at.z < 60.0f + behind + 2.0f) {
    at.z += 0.2f;
    car->GetTransform().SetPosition(at);
    Frames(1);
  }
  Frames(60);
  bool bus = false;
  for (const SceneObject* who : log.entered) {
    EXPECT_NE(who, mainCam) << "the camera passes through the signal's volume unheard";
    // A collider may sit on a part of the bus instead of its root, so the test asks for ancestry
    // and not for the same object.
    bus = bus || who->GetTransform().IsChildOf(car->GetTransform());
  }
  EXPECT_TRUE(bus) << "the volume itself still hears the bus";
  EXPECT_FALSE(attached.tunnel->IsEnter()) << "two tunnel gates passed: in and out again";
  // IsEnter is also false before any gate is met, so this shows that the camera really got beyond
  // the second gate, whose far face is at 60.5.
  EXPECT_GT(mainCam->GetTransform().Position().z, 60.5f);
}

// camRot on its own camera, orbiting a marker.
class CamRotTest : public DrivingCamerasTest {
protected:
  void SetUp() override {
    DrivingCamerasTest::SetUp();
    SceneObject& view = engine.Scenes().ActiveScene()->CreateObject("Free");
    // The tilt is set before camRot is added, because the component takes its starting pitch from
    // the object; the first test expects these 20 degrees back.
    view.GetTransform().SetEulerAngles({20.0f, 0.0f, 0.0f});
    cam = &view.AddComponent<camRot>();
    cam->target = &car->GetTransform();
    Frames(1);
  }
  camRot* cam = nullptr;
};

TEST_F(CamRotTest, StartsFromItsOrientationAndDriftsTheWayOfTheLastSwipe) {
  // The area is x, y, width and height on the 1920 by 1080 screen: it starts a fifth of the way
  // up, at 216, and covers the remaining 864.
  EXPECT_EQ(cam->TouchArea, glm::vec4(0.0f, 216.0f, 1920.0f, 864.0f));
  EXPECT_NEAR(cam->Pitch(), 20.0f, 1e-3f);
  const float yaw = cam->Yaw();
  Frames(60);
  EXPECT_LT(cam->Yaw(), yaw) << "before any swipe it drifts the negative way";
  // A frame runs between press, move and release so that the component sees each stage and can
  // measure the 300 pixel swipe to the right.
  input.FeedFingerDown(1, {900, 600});
  Frames(1);
  input.FeedFingerMove(1, {1200, 600});
  Frames(1);
  input.FeedFingerUp(1);
  Frames(1);
  EXPECT_TRUE(cam->right);
  const float after = cam->Yaw();
  Frames(300);
  EXPECT_GT(cam->Yaw(), after) << "now it drifts the way of the swipe";
  EXPECT_NEAR(cam->x1, 0.0f, 0.01f) << "the swipe's speed dies away";
}

TEST_F(CamRotTest, TheLowestFifthIsLeftToTheDrivingControls) {
  // Both points lie below 216, so even a drag of 600 pixels sideways has to be ignored.
  input.FeedFingerDown(1, {900, 100});
  Frames(1);
  input.FeedFingerMove(1, {1500, 150});
  Frames(1);
  EXPECT_FALSE(cam->move);
  EXPECT_FLOAT_EQ(cam->x1, 0.0f);
  EXPECT_FALSE(cam->right);
}

TEST_F(CamRotTest, PinchAndPitchStayWithinTheirLimits) {
  // Each round spreads two fingers from 100 to 600 pixels apart and lifts them, so the next round
  // begins a new pinch. Thirty rounds push well beyond the limit.
  for (int i = 0; i < 30; ++i) {
    input.FeedFingerDown(1, {900, 600});
    input.FeedFingerDown(2, {1000, 600});
    Frames(1);
    input.FeedFingerMove(1, {600, 600});
    input.FeedFingerMove(2, {1300, 600});
    Frames(1);
    input.FeedFingerUp(1);
    input.FeedFingerUp(2);
    Frames(1);
  }
  EXPECT_FLOAT_EQ(cam->Distance(), cam->distanceMin) << "closer, never nearer than 10";
  EXPECT_NEAR(glm::distance(cam->GetTransform().Position(), car->GetTransform().Position()), 10.0f,
              1e-3f);
  // A tenth of each value is dragged per swipe: from 540 the finger goes to 240 or 840, both
  // inside the touch area. The limits are checked after every swipe, so a brief overshoot would be
  // caught too.
  for (float drag : {-3000.0f, 3000.0f}) {
    for (int i = 0; i < 20; ++i) {
      input.FeedFingerDown(1, {900, 540});
      Frames(1);
      input.FeedFingerMove(1, {900, 540 + drag / 10.0f});
      Frames(1);
      input.FeedFingerUp(1);
      Frames(1);
      EXPECT_GE(cam->Pitch(), -40.0f);
      EXPECT_LE(cam->Pitch(), 80.0f);
    }
  }
}

TEST_F(CamRotTest, WithoutATargetNothingMoves) {
  cam->target = nullptr;
  const glm::vec3 at = cam->GetTransform().Position();
  Frames(60);
  // The comparison is exact, since without a target the position should not be written at all.
  EXPECT_EQ(cam->GetTransform().Position(), at);
}

} // namespace
} // namespace citybus
