/*
 * Turns key presses into view changes, door and lamp switching, and bus changes on the pad. Views
 * share one number: 0 follow, 1 interior, 2 orbit, then the bus's station cameras, then setViews.
 * ShowView is the one place that changes view_, and it goes over the whole set each time, so the
 * view being left goes off as the new one comes on. The bus key stores its choice and reloads the
 * pad scene, whose Build reads it back.
 */
#include "presentation/CameraPadControls.h"

#include "boot/SavedKeys.h"
#include "bus/BusDoorModel.h"
#include "bus/SimpleCarController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "presentation/CameraPadScene.h"

namespace citybus {

int CameraPadControls::ViewCount() const {
  const std::size_t stations = bus != nullptr ? bus->PickCams.size() : 0;
  return 3 + static_cast<int>(stations + setViews.size());
}

void CameraPadControls::Start() {
  ShowView(0);
}

void CameraPadControls::ShowView(int view) {
  if (bus == nullptr) {
    return;
  }
  // Wraps both ways, since % keeps the sign in C++: with 9 views, 9 becomes 0 and -1 becomes 8.
  view_ = ((view % ViewCount()) + ViewCount()) % ViewCount();
  const int stations = static_cast<int>(bus->PickCams.size());
  if (follow != nullptr) {
    follow->enabled = view_ == 0;
  }
  if (orbit != nullptr) {
    orbit->enabled = view_ == 2;
  }
  if (bus->HoodCam != nullptr) {
    bus->HoodCam->SetActive(view_ == 1);
  }
  for (int i = 0; i < stations; ++i) {
    bus->PickCams[static_cast<std::size_t>(i)]->Object().SetActive(view_ == 3 + i);
  }
  for (std::size_t i = 0; i < setViews.size(); ++i) {
    // Set views come after the stations: with three stations the first of them is view 6.
    setViews[i]->enabled = view_ == 3 + stations + static_cast<int>(i);
  }
  Log::For("camera")->info("pad view {}", view_);
}

void CameraPadControls::Update() {
  const Input* input = GetEngine().Services().input;
  if (input == nullptr || bus == nullptr) {
    return;
  }
  if (input->GetKeyDown(SDL_SCANCODE_V)) {
    ShowView(view_ + 1);
  }
  if (input->GetKeyDown(SDL_SCANCODE_O) && bus->DoorAnimator != nullptr) {
    doorsOpen_ = !doorsOpen_;
    bus->DoorAnimator->Play(doorsOpen_ ? BusDoorModel::OpenState(bus->CarIndex)
                                       : BusDoorModel::CloseState(bus->CarIndex));
  }
  if (input->GetKeyDown(SDL_SCANCODE_L)) {
    lit_ = !lit_;
    for (SceneObject* group : {bus->HeadLights, bus->BrakeLights, bus->ReverseLights,
                               bus->LeftLights, bus->RightLights}) {
      if (group != nullptr) {
        group->SetActive(lit_);
      }
    }
  }
  if (input->GetKeyDown(SDL_SCANCODE_B)) {
    PreferenceStore* prefs = GetEngine().Services().prefs;
    if (prefs != nullptr) {
      // Stored before the load, as Build picks the bus from this key. The last bus wraps to 0, and
      // max keeps the divisor from being 0.
      prefs->SetInt(SavedKeys::SelectedVehicle, (bus->CarIndex + 1) % std::max(1, busCount));
    }
    GetEngine().Scenes().LoadScene(CameraPadScene::kBuildIndex);
  }
}

} // namespace citybus
