/*
 * Links a panel's animation clips to the menu: Awake registers each method with the Animator under
 * the name that clip events use. When an event fires, CallMethod or BackCallMethod reads what the
 * menu singleton left in AfterAnimation or BackFrom and calls the matching step. The other methods
 * release the touch block or play sounds. Each does nothing when the singleton it needs is absent.
 */
#include "menu/AnimationCompleted.h"

#include "audio/MenuAudioManager.h"
#include "menu/UI_Manager.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

namespace citybus {

void AnimationCompleted::Awake() {
  // The Animator has to be on the object before this runs, since there is no later attempt to
  // register.
  auto* animator = Object().GetComponent<Animator>();
  if (animator == nullptr) {
    return;
  }
  // These strings must match the clips' event names exactly; the challenge list's closing clip,
  // for one, ends in "BackCallMethod".
  const std::pair<const char*, void (AnimationCompleted::*)()> events[] = {
      {"CallMethod", &AnimationCompleted::CallMethod},
      {"BackCallMethod", &AnimationCompleted::BackCallMethod},
      {"DisableNoTouch", &AnimationCompleted::DisableNoTouch},
      {"PlayBlockClickSound", &AnimationCompleted::PlayBlockClickSound},
      {"PlayModeopenSound", &AnimationCompleted::PlayModeopenSound},
      {"PlayShuffleCard", &AnimationCompleted::PlayShuffleCard},
      {"StopShuffleCard", &AnimationCompleted::StopShuffleCard}};
  for (const auto& [name, operation] : events) {
    animator->RegisterCallback(name, [this, operation] { (this->*operation)(); });
  }
}

void AnimationCompleted::CallMethod() {
  UI_Manager* menu = UI_Manager::Instance;
  if (menu == nullptr) {
    return;
  }
  // The menu must set AfterAnimation before the forward animation reaches its event. The value
  // isn't reset here, so a stale one would repeat the earlier move; values outside 1 to 7 do
  // nothing.
  switch (menu->AfterAnimation) {
  case 1:
    menu->ModeSelectionAfterAnimation();
    break;
  case 2:
    menu->OpenLongRouteEnvirnomentAfterAnimation();
    break;
  case 3:
    menu->LoadFreeRun(0);
    break;
  case 4:
    menu->OpenFreeModeEnvirnomentAfterAnimation();
    break;
  case 5:
    menu->OpenModeSelectionAfterAnimation();
    break;
  case 6:
    menu->OpenGarageAfterAnimation();
    break;
  case 7:
    menu->OpenSettingAfterAnimation();
    break;
  default:
    break;
  }
}

void AnimationCompleted::BackCallMethod() {
  UI_Manager* menu = UI_Manager::Instance;
  if (menu == nullptr) {
    return;
  }
  // This is a reference to the menu's own string, not a copy. The else-if chain still runs at most
  // one step, even if that step changes BackFrom. An unlisted name does nothing.
  const std::string& from = menu->BackFrom;
  if (from == "Setting") {
    menu->BackFromSettingAfterAnimation();
  } else if (from == "Garage") {
    menu->BackFromGarageAfterAnimation();
  } else if (from == "GarageForward") {
    // Leaving the garage forwards also plays a closing animation, so it arrives here and not in
    // CallMethod.
    menu->ForwardfromGarageAfterAnimation();
  } else if (from == "ModeSelection") {
    menu->BackFromModeSelectionAfterAnimation();
  } else if (from == "LevelSelection") {
    menu->BackFromLevelSelectionAfterAnimation();
  } else if (from == "FreeChallenge") {
    menu->BackFromEnvirnomentSelectionAfterAnimation();
  } else if (from == "WeatherSelection") {
    menu->BackFromWeatherSelectionAfterAnimation();
  }
}

void AnimationCompleted::DisableNoTouch() {
  if (UI_Manager::Instance != nullptr && UI_Manager::Instance->NoTouchPanel != nullptr) {
    UI_Manager::Instance->NoTouchPanel->SetActive(false);
  }
}

void AnimationCompleted::PlayBlockClickSound() {
  if (MenuAudioManager::instance != nullptr) {
    MenuAudioManager::instance->PlayBlockClick();
  }
}

void AnimationCompleted::PlayModeopenSound() {
  if (MenuAudioManager::instance != nullptr) {
    MenuAudioManager::instance->PlayUISFX("ModeOpenSFX");
  }
}

// Must be paired with StopShuffleCard: the challenge list's opening clip fires this at time 0 and
// the stop at its full length.
void AnimationCompleted::PlayShuffleCard() {
  if (MenuAudioManager::instance != nullptr) {
    MenuAudioManager::instance->Toggleshufflecard(true);
  }
}

void AnimationCompleted::StopShuffleCard() {
  if (MenuAudioManager::instance != nullptr) {
    MenuAudioManager::instance->Toggleshufflecard(false);
  }
}

} // namespace citybus
