#pragma once

#include "platform/core/Behaviour.h"

#include <memory>
#include <string>

namespace citybus {

class Image;
class Label;
class SceneLoad;

// The run controller of a scene without the level panels (the endless cruise). At its start it
// finds the control canvas (the first object tagged "Player") and the game canvas (the first
// tagged "UI") and wires, by position under the game canvas, the buttons of its three panels:
//
//   child 0 pause panel:    1 Resume, 2 Restart, 3 MainMenu
//   child 1 fail panel:     1 Restart, 2 MainMenu
//   child 2 complete panel: 1 Next, 2 Restart, 3 MainMenu
//   child 4 loading overlay: 0 the bar (fill amount), 2 the percentage
//
// Every scene change waits behind the loading bar until the load is ready.
class Endless : public Behaviour {
public:
  static constexpr int kBootScene = 0;
  static constexpr float kStepDelay = 0.1f;
  static constexpr float kLoadingPause = 0.3f;

  SceneObject* ControlCanvas = nullptr;
  SceneObject* GamePlayCanvas = nullptr;
  SceneObject* Loading = nullptr;
  Image* LoadingBar = nullptr;
  Label* LoadingBarTex = nullptr;
  std::shared_ptr<SceneLoad> load;

  void Start() override;

  void Pause();
  void Resume();
  void Restart();
  void Next();
  void MainMenu();
  void ResumeGame();
  void RestartGame();

  // The bar and its percentage for a load's progress; true once the scene may activate
  // (progress 0.9: built). The bar is full at 0.9; the text climbs to 89% and then reads 100%.
  static bool ShowProgress(float progress, Image* bar, Label* text);

private:
  void FindCanvases();
  void WireButtons();
  void Wire(int panel, int button, void (Endless::*operation)());
  Routine WaitForLoad();
};

} // namespace citybus
