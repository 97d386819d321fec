/*
 * Asks after a frame whether a finger on Play would press something, using the scene tree and the
 * UI hit test rather than a fed touch. MenuTakesATap checks the active scene, the blocking panel
 * and the button on top, and the first check that fails ends that frame's attempt. Once a frame
 * passes, reported_ makes later calls return nullopt.
 */
#include "app/InteractiveProbe.h"

#include "menu/MenuScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace citybus {

std::optional<double> InteractiveProbe::AfterFrame(Engine& engine, const UiSystem& ui) {
  if (reported_ || !MenuTakesATap(engine, ui)) {
    return std::nullopt;
  }
  reported_ = true;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  Log::For("app")->info("interactive: the menu takes a tap at frame {}, {:.1f} ms after start",
                        engine.GetClock().FrameCount(), ms);
  return ms;
}

bool InteractiveProbe::MenuTakesATap(Engine& engine, const UiSystem& ui) {
  const Scene* active = engine.Scenes().ActiveScene();
  if (active == nullptr || active->BuildIndex() != MenuScene::kBuildIndex) {
    return false;
  }
  const SceneObject* blocker = engine.Scenes().Find("Canvas/NoTouchPanel");
  if (blocker != nullptr && blocker->ActiveInHierarchy()) {
    return false;
  }
  const SceneObject* play = engine.Scenes().Find("Canvas/MainMenuPanel/Side/Play");
  const std::optional<UiRect> rect = play != nullptr ? ui.ScreenRect(*play) : std::nullopt;
  if (!rect) {
    return false;
  }
  // The hit test may find another object over Play; it counts too, provided it carries an
  // interactable Button.
  const SceneObject* target = ui.TopmostTargetAt(rect->Centre());
  const Button* button = target != nullptr ? target->GetComponent<Button>() : nullptr;
  return button != nullptr && button->Interactable();
}

} // namespace citybus
