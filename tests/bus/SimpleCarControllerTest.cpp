/*
 * Drives SimpleCarController on a bus built by BusTemplate and checks gears, torque, brakes,
 * suspension, steering and engine sound. The fixture loads a scene with a ground, one bus record,
 * the driver's flags in GamePlay and silent audio, then runs one frame of no length so the
 * controller starts up. Most tests set flags on play and call StepAt, which runs a single
 * FixedUpdate at a chosen speed while the physics world stands still. Tests that need real motion,
 * delayed calls or other components run whole engine frames instead. State such as gear and
 * steering carries over between steps, so loops over cases reset what they depend on.
 */
#include "bus/SimpleCarController.h"

#include "audio/AudioManager.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/WheelModelFollower.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/UiSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// A bus with round numbers: gears engage at 0, 20, 40, 60 (and a 200 ceiling), 400 N·m each.
BusModel TestModel() {
  BusModel m;
  m.name = "Test";
  // The top speed lies between the engagement speeds 40 and 60, so a test can exceed it at 52
  // without reaching the 60 gear.
  m.MaxSpeed = 50;
  m.MaxSteerAngle = 30.0f;
  m.MotorForce = 1000.0f;
  m.TurnForce = 5.0f;
  m.BackToNormalTurnForce = 2.5f;
  m.Drag = 0.5f;
  m.mass = 10000.0f;
  m.size = {2.5f, 3.0f, 12.0f};
  m.centreOfMass = {0.0f, 0.9f, 0.0f};
  m.wheelRadius = 0.5f;
  m.frontAxle = 4.0f;
  m.rearAxle = -3.0f;
  m.track = 2.2f;
  m.suspensionDistance = 0.3f;
  m.spring = 350000.0f;
  m.damper = 30000.0f;
  m.wheelMass = 100.0f;
  return m;
}

Buses TestRecord() {
  Buses record;
  record.DefaultBrakeForce = 9000;
  for (int speed : {0, 20, 40, 60, 200}) {
    record.Gears.push_back(Gears{0, speed, 400});
  }
  record.TurnForce = 1.0f;
  record.BackToNormalTurnForce = 2.5f; // with the bus's own 2.5, a return rate of 5
  return record;
}

// The bus on a test ground with the driver's flags, keys and a silent sound controller.
class SimpleCarControllerTest : public ::testing::Test {
protected:
  // Preferences and services are filled in before the scene loads because start-up reads from
  // them; Steer, for one, ends up as steeringSensitivity.
  void SetUp() override {
    prefs->SetFloat("Steer", 1.0f);
    prefs->SetInt("SoundEnabled", 1);
    prefs->SetFloat("BusFxVol", 1.0f);
    // The values are matched to the members by position, so a service moved by one place would
    // land in the wrong slot. The ui slot stays null until a test supplies one.
    engine.Services() = PlatformServices{prefs.get(), nullptr,     nullptr, nullptr, nullptr,
                                         &input,      audio.get(), nullptr, nullptr, &world};
    engine.SetPhysics(&world);
    engine.Scenes().Register(2, "Driving", [this](Scene& scene) {
      SceneObject& ground = scene.CreateObject("Ground");
      // A box 1 high centred at -0.5 has its top at height 0, which the bus starts slightly above.
      ground.GetTransform().localPosition = {0.0f, -0.5f, 0.0f};
      ground.AddComponent<BoxCollider>(glm::vec3(200.0f, 1.0f, 200.0f));
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = {TestRecord()};
      play = &scene.CreateObject("GamePlay").AddComponent<GamePlay>();
      BuildSound(scene);
      SceneObject& bus = scene.CreateObject("Bus");
      bus.GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
      BusTemplate::Build(bus, TestModel());
      car = bus.GetComponent<SimpleCarController>();
    });
    engine.Scenes().LoadScene(2);
    engine.RunFrame(0.0); // start-up, no step yet
    // r_body is read only after the start-up frame. The assertion stops the test here, since
    // StepAt dereferences the pointer on every call.
    body = car->r_body;
    ASSERT_NE(body, nullptr);
  }
  void BuildSound(Scene& scene) {
    SceneObject& holder = scene.CreateObject("AudioManager");
    sound = &holder.AddComponent<AudioManager>();
    // All five sources share one clip of 44100 samples at 44100 a second, so it lasts one second,
    // longer than the sound test advances the audio.
    auto clip = std::make_shared<AudioClip>("tone", std::vector<float>(44100, 0.1f), 44100);
    // The list holds the addresses of the manager's pointer fields, so the loop body fills the
    // fields themselves.
    for (AudioSource** source : {&sound->BrakeSound, &sound->PressureRelease, &sound->gearShift,
                                 &sound->EngineSound, &sound->EngineInternalSound}) {
      *source = &scene.CreateObject("Source", &holder).AddComponent<AudioSource>(clip, false);
    }
  }
  // One drive step at the given speed (km/h, forward) without moving the world.
  void StepAt(float kmh) {
    body->SetVelocity(car->GetTransform().Forward() * (kmh / 3.6f));
    engine.GetClock().EnterFixedStep(); // as the engine calls it: one 0.02 s step
    car->FixedUpdate();
    engine.GetClock().LeaveFixedStep();
  }
  // The front spring target at rest, from which the suspension tests measure their offsets.
  float Rest() const { return car->WC_targetDistance2; }

  // Members are destroyed in reverse order, so the engine and its scene go first, while the
  // preferences, audio, input and world they point to still exist. The four raw pointers below
  // belong to the scene.
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  Input input;
  PhysicsWorld world;
  Engine engine;
  GamePlay* play = nullptr;
  AudioManager* sound = nullptr;
  SimpleCarController* car = nullptr;
  RigidBody* body = nullptr;
};

// No upgrade level is saved, so the record counts as level 0 and MaxSpeed stays at the model's 50.
TEST_F(SimpleCarControllerTest, StartUpTakesTheRecordWithItsUpgrades) {
  EXPECT_EQ(SimpleCarController::Instance, car);
  EXPECT_FLOAT_EQ(car->BrakeForce, 9000.0f);
  EXPECT_FLOAT_EQ(car->MaxTurnForce, 5.0f);
  EXPECT_FLOAT_EQ(car->BackToNormalTurnForce, 5.0f);
  EXPECT_EQ(car->MaxSpeed, 50);
  EXPECT_FLOAT_EQ(car->MaxMotorForce, 1000.0f);
  EXPECT_FLOAT_EQ(car->steeringSensitivity, 1.0f);
}

// No pedal is pressed, so speed alone decides the gear. Both comparisons are strict, which keeps a
// bus holding exactly 20 or 40 km/h from switching back and forth.
TEST_F(SimpleCarControllerTest, GearsShiftOneStepAtATimeAndNeverAtAnEngagementSpeed) {
  struct Case {
    std::vector<float> speeds;
    std::vector<int> gears;
  };
  const Case cases[] = {
      {{20.0f, 20.0f}, {0, 0}},           // exactly at gear 1's speed: no shift
      {{20.5f}, {1}},                     // just above: up
      {{45.0f, 45.0f, 45.0f}, {1, 2, 2}}, // two engagement speeds crossed: one a step
      {{45.0f, 45.0f, 40.0f}, {1, 2, 2}}, // at gear 2's own speed: stays
      {{45.0f, 45.0f, 10.0f, 10.0f, 10.0f}, {1, 2, 1, 0, 0}}, // down, one a step
  };
  for (const Case& c : cases) {
    // The gear survives from one case to the next, and each expected list starts from gear 0.
    car->gearNumber = 0;
    std::vector<int> gears;
    for (float speed : c.speeds) {
      StepAt(speed);
      gears.push_back(car->gearNumber);
    }
    EXPECT_EQ(gears, c.gears) << ::testing::PrintToString(c.speeds);
  }
}

TEST_F(SimpleCarControllerTest, ADownShiftLeavesTheGearChangeToEndOnTime) {
  play->Accelerate = true;
  StepAt(25.0f);
  ASSERT_EQ(car->gearNumber, 1);
  EXPECT_FALSE(car->isGearChangedCompleted);
  EXPECT_EQ(car->audioLerp, 2);
  EXPECT_FLOAT_EQ(car->WC_targetDistance, Rest() - 0.1f) << "the nose lifts as it shifts";
  // Shifting down while the upshift is still pending must not cancel the delayed call, or the gear
  // change would never be marked complete.
  StepAt(10.0f);
  EXPECT_EQ(car->gearNumber, 0);
  EXPECT_TRUE(car->IsInvoking("GearChangeDelay"));
  engine.GetClock().SetTimeScale(1.0f);
  // StepAt runs no delayed calls, so whole frames are needed: 30 of them give 0.6 s. At about 10
  // km/h the bus stays below gear 1's 20, so no new shift begins meanwhile.
  for (int i = 0; i < 30; ++i) {
    engine.RunFrame(0.02);
  }
  EXPECT_TRUE(car->isGearChangedCompleted);
  EXPECT_EQ(car->audioLerp, 6);
}

TEST_F(SimpleCarControllerTest, TorqueFollowsGearLimitAndDirection) {
  struct Case {
    const char* what;
    float speed;
    int direction;
    float motorTorque; // on each rear wheel
  };
  // Each rear wheel gets the full 400 of the gear, not half of it. The limit of 50 cuts the torque
  // going forward only; reverse keeps its -2000 at 52 km/h.
  const Case cases[] = {{"forward in gear 0", 5.0f, 1, 400.0f},
                        {"forward above the top speed", 52.0f, 1, 0.0f},
                        {"reverse at low speed", 5.0f, -1, -2000.0f},
                        {"reverse above the top speed too", 52.0f, -1, -2000.0f}};
  play->Accelerate = true;
  for (const Case& c : cases) {
    play->Direction = c.direction;
    car->gearNumber = 0;
    StepAt(c.speed);
    if (c.speed > 50.0f) {
      StepAt(c.speed); // gears settle; the cut does not depend on them
    }
    EXPECT_FLOAT_EQ(car->WheelColl_BR->motorTorque, c.motorTorque) << c.what;
    EXPECT_FLOAT_EQ(car->WheelColl_BL->motorTorque, c.motorTorque) << c.what;
    EXPECT_FLOAT_EQ(car->WheelColl_FR->motorTorque, 0.0f) << "front wheels are never driven";
  }
}

TEST_F(SimpleCarControllerTest, TheBrakeWinsOverTheAcceleratorAndTheMotorKeepsPushing) {
  play->Accelerate = true;
  // A step with the accelerator alone comes first, so there is a last direction for the motor to
  // keep once the brake is pressed as well.
  StepAt(10.0f);
  play->Brake = true;
  StepAt(10.0f);
  EXPECT_FLOAT_EQ(car->WheelColl_BR->brakeTorque, 9000.0f);
  EXPECT_FLOAT_EQ(car->WheelColl_BL->brakeTorque, 9000.0f);
  EXPECT_FLOAT_EQ(body->drag, 0.5f);
  EXPECT_FLOAT_EQ(car->WheelColl_BR->motorTorque, 400.0f) << "last direction, gear torque";
  // With both pedals up, brake and motor torque must return to zero, otherwise the wheels would
  // keep the values of the previous step.
  play->Brake = false;
  play->Accelerate = false;
  StepAt(10.0f);
  EXPECT_FLOAT_EQ(car->WheelColl_BR->brakeTorque, 0.0f);
  EXPECT_FLOAT_EQ(body->drag, 0.1f) << "coasting drag";
  EXPECT_FLOAT_EQ(car->WheelColl_BR->motorTorque, 0.0f);
}

TEST_F(SimpleCarControllerTest, BrakingSoundStartsOnceAndEndsWithOnePressureRelease) {
  play->Brake = true;
  StepAt(30.0f);
  // StepAt does not advance the audio, so the test moves it on by hand.
  audio->Update(0.02f);
  EXPECT_TRUE(car->isBrakeSoundOn);
  EXPECT_TRUE(sound->BrakeSound->IsPlaying());
  StepAt(4.0f);
  audio->Update(0.1f);
  EXPECT_FALSE(car->isBrakeSoundOn);
  EXPECT_FALSE(sound->BrakeSound->IsPlaying());
  EXPECT_TRUE(sound->PressureRelease->IsPlaying());
  // After one update of 0.1 s the sound is about 0.1 s in. If the next step restarted it, the
  // following update would bring it back to 0.1 instead of 0.2, and the comparison below would
  // fail.
  const double releasedFor = sound->PressureRelease->Time();
  StepAt(3.0f);
  audio->Update(0.1f);
  EXPECT_GT(sound->PressureRelease->Time(), releasedFor) << "played once, not restarted";
}

TEST_F(SimpleCarControllerTest, FrontSuspensionFollowsTheDriver) {
  struct Case {
    const char* what;
    bool accelerate;
    bool brake;
    float speed;
    float offset; // from the rest target
  };
  const Case cases[] = {{"coasting", false, false, 10.0f, 0.0f},
                        {"driving", true, false, 10.0f, -0.2f},
                        {"braking", false, true, 10.0f, 0.2f},
                        {"braking at a crawl", false, true, 0.8f, 0.0f}};
  for (const Case& c : cases) {
    play->Accelerate = c.accelerate;
    play->Brake = c.brake;
    // Gear 0 at 10 km/h causes no shift. A shift would change the target, as it lowers the nose
    // offset to 0.1 in place of the 0.2 expected for driving.
    car->gearNumber = 0;
    StepAt(c.speed);
    EXPECT_FLOAT_EQ(car->WC_targetDistance, Rest() + c.offset) << c.what;
    EXPECT_FLOAT_EQ(car->WheelColl_FL->suspensionSpring.targetPosition, Rest() + c.offset);
    EXPECT_FLOAT_EQ(car->WheelColl_FR->suspensionSpring.targetPosition, Rest() + c.offset);
    EXPECT_FLOAT_EQ(car->WheelColl_BR->suspensionSpring.targetPosition, 0.5f)
        << "the rear springs are left alone";
  }
}

// Each step adds 0.05 at full sensitivity, so 20 steps reach 1, and the return takes away the same
// amount.
TEST_F(SimpleCarControllerTest, PaddlesReachFullLockIn20StepsAndComeBackIn20) {
  play->Right = true;
  int steps = 0;
  // Twenty additions of 0.05 in float may end just short of 1, hence the small tolerance. The
  // limit of 100 ends the loop if full lock is never reached.
  while (car->m_horizontalInput < 1.0f - 1e-5f && steps < 100) {
    StepAt(0.0f);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
  EXPECT_NEAR(car->WheelColl_FR->steerAngle, 30.0f, 1e-3f);
  EXPECT_NEAR(car->WheelColl_FL->steerAngle, 30.0f, 1e-3f) << "positive turns right";
  play->Right = false;
  steps = 0;
  // The return has to land on zero or be stopped there, so that a released paddle leaves the
  // wheels straight.
  while (car->m_horizontalInput > 0.0f && steps < 100) {
    StepAt(0.0f);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
  play->Left = true;
  play->Right = true;
  StepAt(0.0f);
  EXPECT_LT(car->m_horizontalInput, 0.0f) << "left wins when both are held";
}

TEST_F(SimpleCarControllerTest, WithLowSensitivityAHeldPaddleSettlesShortOfFullLock) {
  car->steeringSensitivity = 0.5f;
  play->Right = true;
  // Sensitivity scales the sum of old input and rate on every step: 0 becomes 0.025, then 0.0375,
  // then 0.04375, closing in on 0.05. The remaining gap halves each time, so 200 steps are ample.
  for (int i = 0; i < 200; ++i) {
    StepAt(0.0f);
  }
  // Where h + rate, times s, gives h back: rate * s / (1 - s).
  EXPECT_NEAR(car->m_horizontalInput, 0.05f * 0.5f / 0.5f, 1e-4f);
}

TEST_F(SimpleCarControllerTest, WheelAndTiltSchemesMapTheirInputs) {
  play->AssignedControl = GamePlay::GameControl::Tilt;
  // Tilt is tripled and limited to 1 either way: -0.2 gives -0.6, and 0.4 would give 1.2 but is
  // held at 1. Up to 0.005 counts as level. The input is replaced on each step, not accumulated,
  // so one step per case is enough.
  const std::pair<float, float> tilts[] = {{0.005f, 0.0f}, {-0.005f, 0.0f}, {0.006f, 0.018f},
                                           {-0.2f, -0.6f}, {0.4f, 1.0f},    {-1.0f, -1.0f}};
  for (const auto& [g, expected] : tilts) {
    input.FeedAcceleration({g, -1.0f, 0.0f});
    StepAt(0.0f);
    EXPECT_NEAR(car->m_horizontalInput, expected, 1e-5f) << "tilt " << g;
  }
  play->AssignedControl = static_cast<GamePlay::GameControl>(7);
  input.FeedAcceleration({0.2f, -1.0f, 0.0f});
  StepAt(0.0f);
  EXPECT_NEAR(car->m_horizontalInput, 0.6f, 1e-5f) << "any other scheme is tilt";
}

TEST_F(SimpleCarControllerTest, TheOnScreenWheelSteersByItsAngleOver540) {
  UiSystem ui;
  engine.Services().ui = &ui;
  Scene& scene = *engine.Scenes().ActiveScene();
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& widget = scene.CreateObject("Wheel", &canvas);
  widget.AddComponent<RectTransform>().SetCorner({0.5f, 0.5f}, {400, 400});
  widget.AddComponent<Image>();
  auto& wheel = widget.AddComponent<SteeringWheel>();
  wheel.maxAngle = 540.0f;
  play->steeringWheel = &wheel;
  play->AssignedControl = GamePlay::GameControl::Steering;
  const glm::vec2 centre = ui.ScreenRect(widget)->Centre();
  // Each finger event is routed in its own input frame, so the wheel sees a press first and then a
  // movement.
  const auto touch = [&] {
    input.BeginFrame();
    ui.RouteTouches(input);
  };
  input.FeedFingerDown(1, centre + glm::vec2(0.0f, 100.0f)); // the top of the rim
  touch();
  input.FeedFingerMove(1, centre + glm::vec2(100.0f, 0.0f)); // a quarter turn clockwise
  touch();
  // The steering checks below compare against this angle, so they would prove little if the wheel
  // had not turned. At 90 degrees the input is 90 / 540, about 0.167, and the front wheels stand
  // at 5 degrees.
  ASSERT_NEAR(wheel.Angle(), 90.0f, 0.5f);
  StepAt(0.0f);
  EXPECT_NEAR(car->m_horizontalInput, wheel.Angle() / 540.0f, 1e-5f);
  EXPECT_NEAR(car->WheelColl_FR->steerAngle, 30.0f * wheel.Angle() / 540.0f, 1e-4f);
  // Here sensitivity simply scales the wheel's share, so half gives about 0.083 after one step,
  // without the gradual settling seen with paddles.
  car->steeringSensitivity = 0.5f;
  StepAt(0.0f);
  EXPECT_NEAR(car->m_horizontalInput, 0.5f * wheel.Angle() / 540.0f, 1e-5f);
  // ui is a local object that dies before the engine does, so the pointer to it is taken back
  // first.
  engine.Services().ui = nullptr;
}

TEST_F(SimpleCarControllerTest, AnExtraWheelModelFollowsItsPhysicsWheel) {
  SceneObject& holder = car->WheelColl_FL->Object();
  SceneObject& model = engine.Scenes().ActiveScene()->CreateObject("SpareModel");
  holder.AddComponent<WheelModelFollower>().WheelTransform = &model.GetTransform();
  for (int i = 0; i < 100; ++i) {
    engine.RunFrame(0.02); // settled on its springs, so the wheel stands where it is copied
  }
  play->Left = true;
  for (int i = 0; i < 20; ++i) {
    engine.RunFrame(0.02);
  }
  glm::vec3 position;
  glm::quat rotation;
  car->WheelColl_FL->GetWorldPose(position, rotation);
  EXPECT_NEAR(glm::distance(model.GetTransform().Position(), position), 0.0f, 1e-4f);
  // A quaternion and its negative describe the same rotation, so only the size of the dot product
  // counts.
  EXPECT_NEAR(std::abs(glm::dot(model.GetTransform().Rotation(), rotation)), 1.0f, 1e-4f)
      << "steer and spin included";
  // Confirms that the wheel really was steered, as a model that never turned would also match a
  // straight wheel.
  EXPECT_LT(car->WheelColl_FL->steerAngle, -1.0f);
}

TEST_F(SimpleCarControllerTest, EnginePitchRampsWithinAGearAndEasesBackWhenLetGo) {
  play->Accelerate = true;
  car->pitch = 1.0f;
  car->gearNumber = 1;
  StepAt(25.0f); // a quarter of the way from 20 to 40 in gear 1
  // Worked through: 1.9 * 5 / 20 is 0.475, which makes the target 1.8625. One step covers 0.02 *
  // audioLerp of the distance, so with audioLerp at 6 the pitch would go from 1 to 1.1035.
  const float temp = std::clamp((2.0f - 0.1f) * 5.0f / 20.0f, 0.0f, 1.0f);
  const float target = 1.0f + 0.15f + 1.5f * temp;
  EXPECT_NEAR(car->temp, temp, 1e-5f);
  EXPECT_NEAR(car->pitch, 1.0f + (target - 1.0f) * 0.02f * car->audioLerp, 1e-4f);
  EXPECT_FLOAT_EQ(sound->EngineSound->pitch, car->pitch) << "the exterior engine, outside";
  play->camIndex = 2;
  StepAt(25.0f);
  EXPECT_FLOAT_EQ(sound->EngineInternalSound->pitch, car->pitch) << "the cab's engine, inside";
  play->Accelerate = false;
  const float before = car->pitch;
  StepAt(25.0f);
  // Without the accelerator the pitch heads for 1 and covers 4 percent of the remaining distance
  // each step.
  EXPECT_NEAR(car->pitch, before + (1.0f - before) * 0.04f, 1e-4f);
}

TEST_F(SimpleCarControllerTest, OnTheGroundItDrivesBrakesAndStandsStill) {
  // With 400 on each of two wheels of radius 0.5, the 10000 kg bus gains about 0.16 m/s each
  // second, or roughly 3 km/h in the five seconds of driving. Ten times the torque makes the 15
  // km/h below reachable.
  for (Gears& gear : car->CurrentBusControleSetting.Gears) {
    gear.gearTorque = 4000; // a real bus's pull
  }
  for (int i = 0; i < 100; ++i) {
    engine.RunFrame(0.02);
  }
  const glm::vec3 start = car->GetTransform().Position();
  play->Accelerate = true;
  for (int i = 0; i < 250; ++i) {
    engine.RunFrame(0.02);
  }
  EXPECT_GT(car->CurrentSpeed, 15.0f);
  // Projecting the path on the forward direction leaves out sideways drift and the sinking of the
  // springs.
  EXPECT_GT(glm::dot(car->GetTransform().Position() - start, car->GetTransform().Forward()), 10.0f);
  play->Accelerate = false;
  play->Brake = true;
  for (int i = 0; i < 400; ++i) {
    engine.RunFrame(0.02);
  }
  EXPECT_LT(car->CurrentSpeed, 0.5f);
}

} // namespace
} // namespace citybus
