/*
 * Turns the driver's controls into motor, brake, steering and suspension values for the four
 * physics wheels, once per physics step. Start records the template's figures and then adds the
 * selected bus's record from CurrentBusSetting. In each step the speed picks the gear and its
 * torque, the pedals and steering scheme set the input values, and those are written to the wheels
 * before the wheel models follow. The stages pass their results through member fields, so their
 * order matters.
 */
#include "bus/SimpleCarController.h"

#include "audio/AudioManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/CurrentBusSetting.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/SteeringWheel.h"

#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

// What the bus reads of the driver's controls when there is no GamePlay (a test ground).
const GamePlay& Controls() {
  static const GamePlay kNoDriver;
  return GamePlay::instance != nullptr ? *GamePlay::instance : kNoDriver;
}

// The fraction is held to 0-1, so a long time step lands on the target instead of overshooting it.
float Approach(float value, float target, float fraction) {
  return value + (target - value) * std::clamp(fraction, 0.0f, 1.0f);
}

} // namespace

void SimpleCarController::Start() {
  Instance = this;
  isGearChangedCompleted = true;
  // Kept because CalculateSpeed recomputes TurnForce from this value in every step. It must be set
  // before SetBusControleSetting adds the handling bonus to it.
  MaxTurnForce = TurnForce;
  if (WheelColl_FR == nullptr || WheelColl_FL == nullptr || WheelColl_BR == nullptr ||
      WheelColl_BL == nullptr) {
    Log::For("bus")->error(
        "{}: the bus is missing one of its four physics wheels; it will not drive",
        Object().Path());
    // The step methods write to the wheels without null checks, so the component must not run with
    // one missing.
    SetEnabled(false);
    return;
  }
  WC_targetDistance = WheelColl_FR->suspensionSpring.targetPosition;
  // WC_actualdamper keeps the resting value; WC_damper is the working one, which BusSit raises for
  // a while and then puts back.
  WC_actualdamper = WC_damper = WheelColl_FR->suspensionSpring.damper;
  // Saved for reversing, since CalculateSpeed overwrites MotorForce with the current gear's
  // torque.
  MaxMotorForce = MotorForce;
  if (Object().GetComponent<AudioListener>() == nullptr) {
    Object().AddComponent<AudioListener>();
  }
  r_body = Object().GetComponent<RigidBody>();
  if (r_body != nullptr) {
    r_body->centerOfMassMarker = COM;
  }
  CarIndex = Prefs().GetInt(SavedKeys::SelectedVehicle);
  AppliedDrag = kCoastingDrag;
  ResumeAllSounds();
  if (r_body != nullptr) {
    r_body->ConfigureVehicleSubsteps(55.0f, 20, 30);
  }
  WC_targetDistance2 = WheelColl_FL->suspensionSpring.targetPosition;
  // The yaw the steering model starts with; SetSteeringYaw's callers add it so that zero input
  // leaves the model as it was built.
  steeringRot = Steering != nullptr ? Steering->LocalEulerAngles().y : 0.0f;
  steeringSensitivity = Prefs().GetFloat(SavedKeys::Steer);
  SetBusControleSetting();
}

void SimpleCarController::OnDestroy() {
  if (Instance == this) {
    Instance = nullptr;
  }
}

void SimpleCarController::SetBusControleSetting() {
  if (CurrentBusSetting::Instance == nullptr || CurrentBusSetting::Instance->Buses.empty()) {
    Log::For("bus")->error("{}: no bus table in this scene; the bus has no gears", Object().Path());
    return;
  }
  // The saved bus is held to the table here, so its record and its handling key are one bus's.
  CarIndex = SavedValues::SelectedVehicle(
      Prefs(), static_cast<int>(CurrentBusSetting::Instance->Buses.size()));
  // This call adds the upgrades to the shared table, so it belongs in the start-up path only, not
  // in anything repeated.
  const Buses& record = CurrentBusSetting::Instance->GetCurrentSetting(CarIndex);
  // A copy: the gear and pitch code reads this one from here on, not the table.
  CurrentBusControleSetting = record;
  BrakeForce = static_cast<float>(record.DefaultBrakeForce);
  TurnForce += record.TurnForce;
  BackToNormalTurnForce += record.BackToNormalTurnForce;
  MaxSpeed += record.UpgradedMaxSpeed;
  // A better-handling bus steers quicker as well as straightening quicker: the handling
  // bonus reaches the paddle rate, which every step derives from MaxTurnForce.
  MaxTurnForce +=
      CurrentBusSetting::kHandlingPerLevel *
      static_cast<float>(SavedValues::UpgradeLevel(Prefs(), SavedKeys::Handling(CarIndex)));
}

// The speed comes first because it sets the MotorForce and TurnForce that GetInput uses; Steer
// follows because it reads the m_horizontalInput that GetInput leaves.
void SimpleCarController::FixedUpdate() {
  CalculateSpeed();
  GetInput();
  Steer();
  UpdateWheelPoses();
}

void SimpleCarController::CalculateSpeed() {
  // Metres per second to km/h.
  CurrentSpeed = r_body != nullptr ? glm::length(r_body->Velocity()) * 3.6f : 0.0f;
  // Paddle steering gets slower with speed, losing 2 at top speed: with a MaxTurnForce of 5 and a
  // MaxSpeed of 100, 50 km/h gives 4. A zero MaxSpeed skips the division.
  TurnForce =
      MaxTurnForce - (MaxSpeed > 0 ? 2.0f * CurrentSpeed / static_cast<float>(MaxSpeed) : 0.0f);
  const std::vector<Gears>& gears = CurrentBusControleSetting.Gears;
  if (gears.empty()) {
    MotorForce = 0.0f;
    return;
  }
  // Also brings gearNumber into range, which the index on the next line relies on.
  SelectGear();
  MotorForce = static_cast<float>(gears[static_cast<std::size_t>(gearNumber)].gearTorque);
  // Above the top speed the gear stops pushing and the bus slows until it is back under the limit.
  if (CurrentSpeed > static_cast<float>(MaxSpeed)) {
    MotorForce = 0.0f;
  }
  UpdateEnginePitch();
}

// Shifts at most one gear per step by comparing the speed with this gear's threshold and the next
// one's. With thresholds 0, 20 and 40, 25 km/h in gear 0 shifts up and 18 km/h in gear 1 shifts
// down. At exactly 20 either gear is kept.
void SimpleCarController::SelectGear() {
  const std::vector<Gears>& gears = CurrentBusControleSetting.Gears;
  gearNumber = std::clamp(gearNumber, 0, static_cast<int>(gears.size()) - 1);
  const auto g = static_cast<std::size_t>(gearNumber);
  if (CurrentSpeed < static_cast<float>(gears[g].speed)) {
    if (gearNumber > 0) {
      --gearNumber;
    }
    return;
  }
  if (g + 1 < gears.size() && CurrentSpeed > static_cast<float>(gears[g + 1].speed)) {
    ++gearNumber;
    if (AudioManager::instance != nullptr) {
      AudioManager::instance->PlayGearShift();
    }
    // While this is false, Accelerate leaves the suspension target alone, so the smaller offset
    // set below lasts through the change. The lower audioLerp makes the engine pitch follow more
    // slowly meanwhile.
    isGearChangedCompleted = false;
    audioLerp = 2;
    WC_targetDistance = WC_targetDistance2 - 0.1f;
    // A down-shift meanwhile leaves this call pending: the gear change still ends on time.
    Invoke("GearChangeDelay", kGearChangeSeconds, [this] { GearChangeDelay(); });
  }
}

void SimpleCarController::GearChangeDelay() {
  isGearChangedCompleted = true;
  audioLerp = 6;
}

// The pitch climbs within a gear and starts higher in each next one. In gear 1 between thresholds
// 20 and 40, with AudioMultipiler 2, the multiplier is 1.9; at 25 km/h temp is 1.9 * 5 / 20 =
// 0.475 and the target 1 + 0.15 + 0.7125, about 1.86. Off the accelerator it sinks back to 1.
void SimpleCarController::UpdateEnginePitch() {
  const std::vector<Gears>& gears = CurrentBusControleSetting.Gears;
  const auto g = static_cast<std::size_t>(gearNumber);
  const float dt = GameClock().DeltaTime();
  if (Controls().Accelerate) {
    tempAudioMul = AudioMultipiler - 0.1f * static_cast<float>(gearNumber);
    if (g + 1 < gears.size()) {
      const int span = gears[g + 1].speed - gears[g].speed;
      temp = std::clamp(tempAudioMul * (CurrentSpeed - static_cast<float>(gears[g].speed)) /
                            static_cast<float>(span),
                        0.0f, 1.0f);
    } else {
      temp = 1.0f; // in a top gear with no ceiling above it the engine is at the top of its range
    }
    const float target = 1.0f + 0.15f * static_cast<float>(gearNumber) + 1.5f * temp;
    pitch = Approach(pitch, target, dt * static_cast<float>(audioLerp));
  } else {
    pitch = Approach(pitch, 1.0f, 2.0f * dt);
  }
  if (AudioManager* audio = AudioManager::instance) {
    AudioSource* engine =
        Controls().camIndex == 2 ? audio->EngineInternalSound : audio->EngineSound;
    if (engine != nullptr) {
      engine->pitch = pitch;
    }
  }
}

bool SimpleCarController::KeyHeld(int scancode) const {
  const Input* input = GetEngine().Services().input;
  return input != nullptr && input->GetKey(static_cast<SDL_Scancode>(scancode));
}

void SimpleCarController::GetInput() {
  const GamePlay& controls = Controls();
  // The brake is asked first, so it wins when both pedals are held.
  if (controls.Brake || KeyHeld(SDL_SCANCODE_DOWN)) {
    Brake();
  } else if (controls.Accelerate || KeyHeld(SDL_SCANCODE_UP)) {
    Accelerate();
  } else {
    Coast();
  }
  switch (controls.AssignedControl) {
  case GamePlay::GameControl::Paddle:
    Steer_By_PaddleControl();
    break;
  case GamePlay::GameControl::Steering:
    Steer_By_SteeringWheel();
    break;
  default:
    Steer_By_Tilt();
    break;
  }
  // Built after the pedal methods, which choose the target position. Stiffness is read from the
  // front left wheel and written back unchanged, so only damping and target vary.
  WC_suspensionSpring =
      SuspensionSpring{WheelColl_FL->suspensionSpring.spring, WC_damper, WC_targetDistance};
  WheelColl_FL->suspensionSpring = WC_suspensionSpring;
  WheelColl_FR->suspensionSpring = WC_suspensionSpring;
  // Has to follow the pedal methods too: they set the direction, and Accelerate may replace
  // MotorForce.
  WheelColl_BR->motorTorque = MotorForce * m_verticalInput;
  WheelColl_BL->motorTorque = MotorForce * m_verticalInput;
}

void SimpleCarController::Brake() {
  WC_targetDistance = CurrentSpeed > 1.0f ? WC_targetDistance2 + 0.2f : WC_targetDistance2;
  AudioManager* audio = AudioManager::instance;
  // Below 5 km/h the brake sound gives way to one pressure release. isBrakeSoundOn makes each
  // switch happen once rather than in every step.
  if (CurrentSpeed < 5.0f) {
    if (isBrakeSoundOn) {
      if (audio != nullptr) {
        audio->ToggleBrakeSound(false);
        audio->PlayPressureRelease();
      }
      isBrakeSoundOn = false;
    }
  } else if (!isBrakeSoundOn) {
    if (audio != nullptr) {
      audio->ToggleBrakeSound(true);
    }
    isBrakeSoundOn = true;
  }
  SetRearBrakes(BrakeForce);
  if (r_body != nullptr) {
    r_body->drag = Drag;
  }
  // m_verticalInput is kept: the motor goes on pushing in the last direction while braking.
}

void SimpleCarController::Accelerate() {
  // During an up-shift the target SelectGear chose stays in force.
  if (isGearChangedCompleted) {
    WC_targetDistance = WC_targetDistance2 - 0.2f;
  }
  SetRearBrakes(0.0f);
  if (r_body != nullptr) {
    r_body->drag = 0.0f;
  }
  StopBrakeSound();
  if (Controls().Direction == -1) {
    m_verticalInput = -1.0f;
    // Reversing ignores the gears: twice the template's motor force replaces the torque
    // CalculateSpeed set earlier in the step.
    MotorForce = 2.0f * MaxMotorForce;
  } else {
    m_verticalInput = 1.0f;
  }
}

void SimpleCarController::Coast() {
  WC_targetDistance = WC_targetDistance2;
  StopBrakeSound();
  if (r_body != nullptr) {
    // AppliedDrag is the light coasting drag set in Start; braking uses Drag and accelerating
    // none.
    r_body->drag = AppliedDrag;
  }
  SetRearBrakes(0.0f);
  m_verticalInput = 0.0f;
}

void SimpleCarController::StopBrakeSound() {
  if (isBrakeSoundOn) {
    if (AudioManager::instance != nullptr) {
      AudioManager::instance->ToggleBrakeSound(false);
    }
    isBrakeSoundOn = false;
  }
}

void SimpleCarController::SetRearBrakes(float torque) {
  WheelColl_BR->brakeTorque = torque;
  WheelColl_BL->brakeTorque = torque;
}

void SimpleCarController::SetSteeringYaw(float degrees) {
  if (Steering != nullptr) {
    Steering->SetLocalEulerAngles({0.0f, degrees, 0.0f});
  }
}

// Moves the input by TurnForce / 100 per physics step while a side is held. With a TurnForce of 3
// and a sensitivity of 1, that is 0.03 a step, or 34 steps from centre to full lock.
void SimpleCarController::Steer_By_PaddleControl() {
  const GamePlay& controls = Controls();
  float h = m_horizontalInput;
  if (controls.Left || KeyHeld(SDL_SCANCODE_LEFT)) {
    if (h > -1.0f) {
      h -= TurnForce / 100.0f;
    }
  } else if (controls.Right || KeyHeld(SDL_SCANCODE_RIGHT)) {
    if (h < 1.0f) {
      h += TurnForce / 100.0f;
    }
  } else {
    const float a = BackToNormalTurnForce / 100.0f;
    // Returns towards centre from either side; within one step of it the value becomes exactly 0,
    // so it does not flicker about the middle.
    h = h > a ? h - a : (h < -a ? h + a : 0.0f);
  }
  m_horizontalInput = h * steeringSensitivity;
  SetSteeringYaw(m_horizontalInput * 180.0f + steeringRot);
}

void SimpleCarController::Steer_By_SteeringWheel() {
  const SteeringWheel* wheel = Controls().steeringWheel;
  const float angle = wheel != nullptr ? wheel->Angle() : 0.0f;
  // An on-screen angle of 540 degrees is full lock. With a sensitivity of 1, 270 degrees give 0.5,
  // and the model below turns the same 270.
  m_horizontalInput = (angle / 540.0f) * steeringSensitivity;
  SetSteeringYaw(m_horizontalInput * 540.0f + steeringRot);
}

void SimpleCarController::Steer_By_Tilt() {
  const Input* input = GetEngine().Services().input;
  const float x = input != nullptr ? input->Acceleration().x : 0.0f;
  // Tilts up to 0.005 count as level, so a resting hand does not steer. Beyond that the tilt is
  // tripled: 0.1 gives 0.3, and a third or more gives full lock.
  const float a = (x < -0.005f || x > 0.005f) ? std::clamp(3.0f * x, -1.0f, 1.0f) : 0.0f;
  m_horizontalInput = a * steeringSensitivity;
  SetSteeringYaw(m_horizontalInput * 180.0f + steeringRot);
}

void SimpleCarController::Steer() {
  // With a MaxSteerAngle of 35, an input of 0.5 turns both front wheels 17.5 degrees.
  m_steeringAngle = MaxSteerAngle * m_horizontalInput;
  WheelColl_FR->steerAngle = m_steeringAngle;
  WheelColl_FL->steerAngle = m_steeringAngle;
}

void SimpleCarController::UpdateWheelPoses() {
  UpdateWheelPose(WheelColl_FR, Wheel_FR);
  UpdateWheelPose(WheelColl_FL, Wheel_FL);
  UpdateWheelPose(WheelColl_BR, Wheel_BR);
  UpdateWheelPose(WheelColl_BL, Wheel_BL);
}

void SimpleCarController::UpdateWheelPose(const PhysicsWheel* wheel, Transform* model) {
  // A bus without a separate model for some wheel still drives; that wheel is just not drawn
  // moving.
  if (wheel == nullptr || model == nullptr) {
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  wheel->GetWorldPose(position, rotation);
  model->SetPosition(position);
  model->SetRotation(rotation);
}

// Undoes PauseAllSounds: that method leaves isBrakeSoundOn set, so a brake sound cut off by a
// pause starts again here. The camera view decides between interior and exterior audio, and the
// music goes off.
void SimpleCarController::ResumeAllSounds() {
  AudioManager* audio = AudioManager::instance;
  if (audio == nullptr) {
    return;
  }
  if (isBrakeSoundOn) {
    audio->ToggleBrakeSound(true);
  }
  if (audio->isReverseSoundOn) {
    audio->ToggleReverseSound(true);
  }
  if (audio->isIndicatorSoundOn) {
    audio->ToggleIndicatorSound(true);
  }
  if (Controls().camIndex == 2) {
    audio->ActiveInternalAudio();
  } else {
    audio->ActiveExternalAudio();
  }
  audio->ToggleMusic(false);
}

} // namespace citybus
