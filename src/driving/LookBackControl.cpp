/*
 * Shows the button only while the interior view is driven and turns that input into the gaze flag
 * on the current bus's camera. Build adds the behaviour and its hidden button, then Update polls
 * GamePlay's state on each call instead of being told of changes. turned_ remembers the camera
 * last written to, so Update and OnDisable can clear the flag on it.
 */
#include "driving/LookBackControl.h"

#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "menu/MenuWidgets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "presentation/HoodCam.h"

namespace citybus {
namespace {

constexpr glm::vec4 kHud{0.06f, 0.08f, 0.12f, 0.78f};

// Top left, under the read-outs and the frame rate: clear of the pedals, the switches and the
// speedometer.
constexpr glm::vec2 kAnchor{0.0f, 1.0f};
constexpr glm::vec2 kSize{300.0f, 90.0f};
constexpr glm::vec2 kOffset{20.0f, -275.0f};

// The canvas is tested through its parents too, so hiding anything above it also ends the look
// back.
bool InteriorDriving(const GamePlay& game) {
  return game.camIndex == 2 && game.GamePlayCanvas != nullptr &&
         game.GamePlayCanvas->ActiveInHierarchy();
}

} // namespace

LookBackControl& LookBackControl::Build(SceneObject& holder, SceneObject& hud) {
  auto& control = holder.AddComponent<LookBackControl>();
  control.button =
      &MenuWidgets::AddButton(hud, kName, "LOOK BACK", kAnchor, kSize, kOffset, kHud, "arrow_down");
  control.button->Object().SetActive(false);
  return control;
}

HoodCam* LookBackControl::Camera(const GamePlay& game) {
  const SimpleCarController* bus = game._currentCar;
  return bus != nullptr && bus->HoodCam != nullptr ? bus->HoodCam->GetComponent<HoodCam>()
                                                   : nullptr;
}

bool LookBackControl::Held() const {
  const Input* input = GetEngine().Services().input;
  return (button != nullptr && button->IsPressed()) ||
         (input != nullptr && input->GetKey(SDL_SCANCODE_B));
}

void LookBackControl::Update() {
  const GamePlay* game = GamePlay::instance;
  const bool interior = game != nullptr && InteriorDriving(*game);
  if (button != nullptr && button->Object().ActiveSelf() != interior) {
    button->Object().SetActive(interior);
  }
  HoodCam* camera = game != nullptr ? Camera(*game) : nullptr;
  // When the bus changes, the old camera gets no further writes and would stay turned, so its flag
  // is dropped first.
  if (turned_ != nullptr && turned_ != camera) {
    turned_->lookBack = false;
  }
  turned_ = camera;
  if (camera != nullptr) {
    // Written on every update, so letting go and leaving the interior view both turn the gaze
    // back, and B does nothing in other views.
    camera->lookBack = interior && Held();
  }
}

void LookBackControl::OnDisable() {
  if (turned_ != nullptr && !turned_->Object().IsDead()) {
    turned_->lookBack = false;
  }
  turned_ = nullptr;
}

} // namespace citybus
