/*
 * Shows a camera button exactly while GamePlay reports a station stop, and hands its presses to
 * GamePlay. Build makes the button hidden; Update then compares its state with the stop and
 * switches it only when they differ.
 */
#include "driving/StationViewControl.h"

#include "driving/DrivingHud.h"
#include "driving/GamePlay.h"
#include "menu/MenuWidgets.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace citybus {
namespace {

constexpr glm::vec4 kHud{0.06f, 0.08f, 0.12f, 0.78f};

} // namespace

StationViewControl& StationViewControl::Build(SceneObject& holder, SceneObject& canvas) {
  auto& control = holder.AddComponent<StationViewControl>();
  control.button =
      &MenuWidgets::AddButton(canvas, kName, "", {1.0f, 0.0f}, {110.0f, 110.0f},
                              {-40.0f, DrivingHud::kBannerMargin + 10.0f}, kHud, "camera");
  // Two handlers on one button: each press asks for both the click sound and the camera change.
  MenuWidgets::OnClick(*control.button, DrivingHud::Drive(&GamePlay::ButtonSoundClick));
  MenuWidgets::OnClick(*control.button, DrivingHud::Drive(&GamePlay::ChangeCamera));
  control.button->Object().SetActive(false);
  return control;
}

void StationViewControl::Update() {
  const GamePlay* game = GamePlay::instance;
  // With no GamePlay instance the button counts as not wanted and is hidden.
  const bool shown = game != nullptr && game->AtStationStop();
  if (button != nullptr && button->Object().ActiveSelf() != shown) {
    button->Object().SetActive(shown);
  }
}

} // namespace citybus
