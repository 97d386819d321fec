// The driver's side of GamePlay: pedals, paddles, steering schemes, selector, horn, lights,
// camera, doors, the station stop's views, the speed read-out and the drive's settings.
#include "audio/AudioManager.h"
#include "boot/SavedKeys.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace citybus {
namespace {

// A null object is skipped, so callers can pass references the scene leaves unset without testing
// them first.
void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

// The camera found on the object or below it, active or not.
void EnableCamera(SceneObject* object, bool enabled) {
  if (object == nullptr) {
    return;
  }
  // Only the camera component is switched; the object's own active state stays as it was. A camera
  // on an inactive object draws nothing even when enabled, which is why the station stop also
  // switches MainCam itself.
  if (auto* camera = object->GetComponentInChildren<Camera>(true)) {
    camera->enabled = enabled;
  }
}

void SetInteractable(citybus::Button* button, bool interactable) {
  if (button != nullptr) {
    button->SetInteractable(interactable);
  }
}

} // namespace

void GamePlay::ToogleAccelerate(bool flag) {
  Accelerate = flag;
}

void GamePlay::ToogleBrake(bool flag) {
  Brake = flag;
  if (_currentCar != nullptr) {
    Show(_currentCar->BrakeLights, flag);
  }
}

void GamePlay::Toogleft(bool flag) {
  Left = flag;
}

void GamePlay::ToogleRight(bool flag) {
  Right = flag;
}

void GamePlay::ChangeDirection() {
  // Both direction fields start at 1, so the first press gives -1 (reverse) and the next gives 1
  // again.
  direction_temp = -direction_temp;
  Direction = direction_temp;
  const bool forward = Direction == 1;
  Show(Forward_button != nullptr ? &Forward_button->Object() : nullptr, forward);
  Show(Backward_button != nullptr ? &Backward_button->Object() : nullptr, !forward);
  if (AudioManager* audio = AudioManager::instance) {
    if (forward) {
      if (audio->Reverse != nullptr) {
        audio->Reverse->Stop();
      }
    } else {
      audio->ToggleReverseSound(true);
    }
    // Kept in step with the selector on both paths, even when there is no Reverse source to stop.
    audio->isReverseSoundOn = !forward;
  }
  if (_currentCar != nullptr) {
    Show(_currentCar->ReverseLights, !forward);
  }
  // Using the selector once is enough to dismiss the hand hint.
  if (handTutorial != nullptr && handTutorial->ActiveSelf()) {
    handTutorial->SetActive(false);
  }
}

void GamePlay::ChangeControls(int val) {
  Control_Index = val;
  SwitchControl();
}

void GamePlay::SwitchControl() {
  // Every index other than 0 and 1 becomes 2: a 7 or a -1 selects tilt. This keeps the saved
  // value, the ControlUI loop and the enum cast within the three schemes.
  const int scheme = Control_Index == 0 || Control_Index == 1 ? Control_Index : 2;
  Prefs().SetInt(SavedKeys::ControlIndex, scheme);
  for (int i = 0; i < 3; ++i) {
    Show(ControlUI[static_cast<std::size_t>(i)], i == scheme);
  }
  AssignedControl = static_cast<GameControl>(scheme);
  if (scheme == 0) {
    Button();
  } else if (scheme == 1) {
    Steering();
  } else {
    Tilt();
  }
}

void GamePlay::MarkScheme(citybus::Button* chosen) {
  // The chosen scheme's button is disabled and the other two are enabled, so the greyed button
  // shows the current choice and cannot be pressed again.
  for (citybus::Button* button : {Paddle_button, Steer_button, Tilt_button}) {
    SetInteractable(button, button != chosen);
  }
}

void GamePlay::Button() {
  MarkScheme(Paddle_button);
}

void GamePlay::Steering() {
  MarkScheme(Steer_button);
}

void GamePlay::Tilt() {
  MarkScheme(Tilt_button);
}

void GamePlay::hideHand() {
  Show(handTutorial, false);
}

void GamePlay::ToggleHorn(bool flag) {
  if (AudioManager::instance != nullptr) {
    AudioManager::instance->ToggleHorn(flag);
  }
}

// At most one of the three indicator flags is set. With the right one on, a press clears it and
// turns the left on; a second press turns the left off and leaves all three off.
void GamePlay::ToggleLeftIndicator() {
  IsRightIndicator = false;
  IsDoubleIndicator = false;
  IsLeftIndicator = !IsLeftIndicator;
  if (_currentCar != nullptr) {
    _currentCar->ToggleLeftIndicator(IsLeftIndicator);
    _currentCar->ToggleRightIndicator(false);
  }
  if (AudioManager* audio = AudioManager::instance) {
    // The other two flags were cleared above, so this one alone decides whether the ticking sound
    // plays.
    audio->ToggleIndicatorSound(IsLeftIndicator);
    audio->isIndicatorSoundOn = IsLeftIndicator;
  }
}

void GamePlay::ToggleRightIndicator() {
  IsLeftIndicator = false;
  IsDoubleIndicator = false;
  IsRightIndicator = !IsRightIndicator;
  if (_currentCar != nullptr) {
    _currentCar->ToggleRightIndicator(IsRightIndicator);
    _currentCar->ToggleLeftIndicator(false);
  }
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleIndicatorSound(IsRightIndicator);
    audio->isIndicatorSoundOn = IsRightIndicator;
  }
}

void GamePlay::ToggleDoubleIndicator() {
  IsLeftIndicator = false;
  IsRightIndicator = false;
  IsDoubleIndicator = !IsDoubleIndicator;
  if (_currentCar != nullptr) {
    // Both single sides go off before the double indicator is applied, so its call has the last
    // word on the car.
    _currentCar->ToggleRightIndicator(false);
    _currentCar->ToggleLeftIndicator(false);
    _currentCar->ToggleDoubleIndicator(IsDoubleIndicator);
  }
  if (AudioManager* audio = AudioManager::instance) {
    audio->ToggleIndicatorSound(IsDoubleIndicator);
    audio->isIndicatorSoundOn = IsDoubleIndicator;
  }
}

void GamePlay::ToggleHeadLights() {
  isHeadLights = !isHeadLights;
  if (_currentCar != nullptr) {
    _currentCar->ToggleHeadLights(isHeadLights);
  }
}

// Steps through orbit, follow and interior. camIndex names the view being left: 0 turns follow on
// and moves to 1, 1 shows the hood camera and moves to 2, and 2 returns to orbit, where the
// passing value 3 is reset to 0.
void GamePlay::ChangeCamera() {
  // At a station stop the press never reaches camIndex, so the driving view can be restored
  // afterwards. With a panel over the stop the press is swallowed.
  if (stationStop_) {
    if (AtStationStop()) {
      stationFollow_ = !stationFollow_;
      ShowStationView();
    }
    return;
  }
  const int c = camIndex;
  camIndex = c + 1;
  AudioManager* audio = AudioManager::instance;
  SceneObject* hood = _currentCar != nullptr ? _currentCar->HoodCam : nullptr;
  if (c == 0) {
    EnableCamera(OrbitCam, false);
    EnableCamera(MainCam, true);
  } else if (c == 1) {
    Show(hood, true);
    if (audio != nullptr) {
      audio->ActiveInternalAudio();
    }
    EnableCamera(MainCam, false);
  } else {
    if (audio != nullptr) {
      audio->ActiveExternalAudio();
    }
    Show(hood, false);
    EnableCamera(OrbitCam, true);
    camIndex = 0;
  }
}

void GamePlay::OpenDoors() {
  if (_currentCar != nullptr) {
    _currentCar->OpenDoors();
  }
}

void GamePlay::EnablePickCam() {
  // The bus reads these flags in every physics step, so a pedal still held when the stop begins
  // would otherwise stay pressed throughout it.
  Accelerate = Brake = false;
  stationStop_ = true;
  if (_currentCar != nullptr) {
    _currentCar->BusSit();
  }
  if (AudioManager::instance != nullptr) {
    AudioManager::instance->BusStationSound();
  }
  Show(PauseOn.empty() ? nullptr : PauseOn[0], false);
  Show(GamePlayCanvas, false);
  if (_currentCar != nullptr) {
    _currentCar->TogglePickCam(true);
  }
  // Runs after TogglePickCam, so a follow view chosen at an earlier stop overrides the station
  // camera just shown.
  ShowStationView();
  Invoke("OpenGate", kOpenGateDelay, [this] { OpenGate(); });
}

bool GamePlay::AtStationStop() const {
  const auto showing = [](const SceneObject* panel) {
    return panel != nullptr && panel->ActiveSelf();
  };
  // stationStop_ stays set while a pause, revive or end panel covers the stop, so it is not enough
  // by itself.
  return stationStop_ && !EndPanelShowing() && !showing(PausePanel) && !showing(RevivePanel);
}

// The station camera drawn for this stop, or the follow view in its place.
void GamePlay::ShowStationView() {
  // Stays null without a car or with an index outside PickCams; Show then leaves the station
  // cameras alone.
  SceneObject* station = nullptr;
  if (_currentCar != nullptr && _currentCar->pickCamindex >= 0 &&
      _currentCar->pickCamindex < static_cast<int>(_currentCar->PickCams.size())) {
    station = &_currentCar->PickCams[static_cast<std::size_t>(_currentCar->pickCamindex)]->Object();
  }
  Show(station, !stationFollow_);
  if (stationFollow_) {
    Show(_currentCar != nullptr ? _currentCar->HoodCam : nullptr, false);
    EnableCamera(OrbitCam, false);
    // followAtStop_ remembers that the follow view has altered the driving cameras. Example: a
    // stop opens on the station camera with both flags false; the first press enables follow and
    // sets the mark; the second press finds the mark set and restores the driving view before
    // MainCam is hidden again.
    EnableCamera(MainCam, true);
  } else if (followAtStop_) {
    ApplyDrivingView();
  }
  Show(MainCam, stationFollow_);
  followAtStop_ = stationFollow_;
}

// The cameras as the camera switch last left them.
void GamePlay::ApplyDrivingView() {
  // Unlike ChangeCamera, this does not advance camIndex; it applies the present value, with one
  // view on for each of 0, 1 and 2.
  EnableCamera(OrbitCam, camIndex == 0);
  EnableCamera(MainCam, camIndex == 1);
  Show(_currentCar != nullptr ? _currentCar->HoodCam : nullptr, camIndex == 2);
}

void GamePlay::DisablePickCam() {
  Accelerate = Brake = false;
  stationStop_ = false;
  if (_currentCar != nullptr) {
    _currentCar->BusSit();
  }
  Show(PauseOn.empty() ? nullptr : PauseOn[0], true);
  if (_currentCar != nullptr) {
    _currentCar->TogglePickCam(false);
  }
  // Only the mark for this stop is cleared. stationFollow_ keeps its value, so the next stop opens
  // with the same choice.
  if (followAtStop_) {
    ApplyDrivingView();
    followAtStop_ = false;
  }
  // The object may have been inactive during the stop. Whether its camera draws again still
  // depends on the enabled flag, so orbit and interior views are not disturbed.
  Show(MainCam, true);
  Show(GamePlayCanvas, true);
  ResumeEvent();
}

void GamePlay::ButtonSoundClick() {
  if (AudioManager::instance != nullptr) {
    AudioManager::instance->PlayButtonClick();
  }
}

void GamePlay::RefreshSpeed() {
  // The label is rewritten on every 30th call and keeps its text in between. It shows twice
  // CurrentSpeed rounded down: 20.7 gives 41.4 and reads 41.
  if (++updatetimer < kSpeedRefreshFrames) {
    return;
  }
  updatetimer = 0;
  if (Speed_txt != nullptr && _currentCar != nullptr) {
    Speed_txt->text =
        std::to_string(static_cast<int>(std::floor(2.0f * _currentCar->CurrentSpeed)));
  }
}

void GamePlay::SaveAudioSettings() {
  PreferenceStore& prefs = Prefs();
  if (AudioManager* audio = AudioManager::instance) {
    prefs.SetFloat(SavedKeys::MusicVol, audio->musicVol);
    prefs.SetFloat(SavedKeys::AmbientVol, audio->AmbientVol);
    prefs.SetFloat(SavedKeys::EngineVol, audio->EngineVol);
    prefs.SetFloat(SavedKeys::ButtonVol, audio->ButtonVol);
    prefs.SetFloat(SavedKeys::BusFxVol, audio->BusVol);
  }
  prefs.SetFloat(SavedKeys::Steer, steerSense);
  prefs.SetInt(SavedKeys::Traffic, TrafficDensity);
  // The volumes are applied after they are stored. Without an audio manager they are left
  // untouched, while steering and traffic are still saved.
  if (AudioManager::instance != nullptr) {
    AudioManager::instance->ApplyAllSoundSettings();
  }
  // Calling an empty std::function throws, and this one is set only when the traffic pool is in
  // the scene. Density 1 gives 2 spawns per trigger, 2 gives 4, and any other value gives 18.
  if (setSpawnsOnTrigger) {
    setSpawnsOnTrigger(TrafficDensity == 1 ? 2 : (TrafficDensity == 2 ? 4 : 18));
  }
  // Handed to the bus directly, so a new sensitivity applies to the drive under way.
  if (_currentCar != nullptr) {
    _currentCar->steeringSensitivity = steerSense;
  }
}

} // namespace citybus
