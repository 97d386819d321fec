/*
 * Runs the menus and scene changes of a drive without levels: Start wires the panel buttons by
 * child position, and a click either resumes play or leads to a scene load. Pause stops game time,
 * and Resume and Restart start it again before they queue their delayed second step. Restarting
 * and leaving for the menu both put their load in the shared member load, hold back its activation
 * and hand over to the WaitForLoad coroutine, which moves the bar and then lets the scene in.
 */
#include "modes/Endless.h"

#include "boot/SavedKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoad.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace citybus {
namespace {

// Gives null for a null parent or an index out of range, so calls can be nested: a missing panel
// simply yields a missing button.
SceneObject* ChildAt(SceneObject* parent, int index) {
  if (parent == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= parent->GetTransform().Children().size()) {
    return nullptr;
  }
  return &parent->GetTransform().Children()[static_cast<std::size_t>(index)]->Object();
}

void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

} // namespace

void Endless::Start() {
  GameClock().SetTimeScale(1.0f);
  if (Device* device = GetEngine().Services().device) {
    device->KeepScreenAwake(true);
  }
  // The canvases come first, since the buttons and the loading overlay are both looked up as
  // children of GamePlayCanvas.
  FindCanvases();
  WireButtons();
  Loading = ChildAt(GamePlayCanvas, 4);
  if (Loading != nullptr) {
    SceneObject* bar = ChildAt(Loading, 0);
    SceneObject* text = ChildAt(Loading, 2);
    LoadingBar = bar != nullptr ? bar->GetComponent<Image>() : nullptr;
    LoadingBarTex = text != nullptr ? text->GetComponent<Label>() : nullptr;
  }
  if (ControlCanvas == nullptr || GamePlayCanvas == nullptr || LoadingBar == nullptr ||
      LoadingBarTex == nullptr) {
    Log::For("modes")->error("{}: the scene lacks a \"Player\" control canvas, a \"UI\" game "
                             "canvas or the loading overlay's bar and percentage",
                             Object().Path());
  }
}

void Endless::FindCanvases() {
  ControlCanvas = Scenes().FindWithTag("Player");
  GamePlayCanvas = Scenes().FindWithTag("UI");
}

void Endless::Wire(int panel, int button, void (Endless::*operation)()) {
  SceneObject* object = ChildAt(ChildAt(GamePlayCanvas, panel), button);
  auto* control = object != nullptr ? object->GetComponent<Button>() : nullptr;
  if (control == nullptr) {
    Log::For("modes")->error("{}: no button {} on panel {} of the game canvas", Object().Path(),
                             button, panel);
    return;
  }
  // The handler is appended, not replaced, so wiring a button twice would run its operation twice
  // per click. It holds a bare this, so the controller must still exist whenever the button is
  // clicked.
  control->onClick.push_back([this, operation] { (this->*operation)(); });
}

void Endless::WireButtons() {
  Wire(0, 1, &Endless::Resume);
  Wire(0, 2, &Endless::Restart);
  Wire(0, 3, &Endless::MainMenu);
  Wire(1, 1, &Endless::Restart);
  Wire(1, 2, &Endless::MainMenu);
  Wire(2, 1, &Endless::Next);
  Wire(2, 2, &Endless::Restart);
  Wire(2, 3, &Endless::MainMenu);
}

void Endless::Pause() {
  if (AudioSystem* audio = GetEngine().Services().audio) {
    audio->SetPaused(true);
  }
  Show(ControlCanvas, false);
  GameClock().SetTimeScale(0.0f);
}

void Endless::Resume() {
  if (AudioSystem* audio = GetEngine().Services().audio) {
    // Sound comes back only when the saved setting is exactly 1; with any other value it stays
    // paused.
    audio->SetPaused(Prefs().GetInt(SavedKeys::SoundEnabled) != 1);
  }
  GameClock().SetTimeScale(1.0f);
  Invoke("ResumeGame", kStepDelay, [this] { ResumeGame(); });
}

void Endless::ResumeGame() {
  Show(ControlCanvas, true);
}

void Endless::Restart() {
  // Time must run again before the Invoke below, because a delay queued at time scale 0 would not
  // run out.
  GameClock().SetTimeScale(1.0f);
  Show(Loading, true);
  Invoke("RestartGame", kStepDelay, [this] { RestartGame(); });
}

void Endless::Next() {
  // Left as it is: with the game paused the delay never runs out.
  Invoke("RestartGame", kStepDelay, [this] { RestartGame(); });
}

void Endless::RestartGame() {
  const Scene* active = Scenes().ActiveScene();
  if (active == nullptr) {
    return;
  }
  load = Scenes().LoadSceneAsync(active->BuildIndex());
  if (load != nullptr) {
    // Keeps the new scene from taking over until WaitForLoad has seen it ready.
    load->allowSceneActivation = false;
    StartCoroutine(WaitForLoad());
  }
}

void Endless::MainMenu() {
  GameClock().SetTimeScale(1.0f);
  Show(Loading, true);
  load = Scenes().LoadSceneAsync(kBootScene);
  if (load != nullptr) {
    load->allowSceneActivation = false;
    StartCoroutine(WaitForLoad());
  }
}

bool Endless::ShowProgress(float progress, Image* bar, Label* text) {
  if (bar != nullptr) {
    // Progress 0.45 fills half the bar while the text reads 45%; at 0.9 the bar is full.
    bar->fillAmount = std::clamp(progress / 0.9f, 0.0f, 1.0f);
  }
  const bool ready = progress >= 0.9f;
  if (text != nullptr) {
    text->text = ready ? "100%" : std::to_string(static_cast<int>(progress * 100.0f)) + "%";
  }
  return ready;
}

Routine Endless::WaitForLoad() {
  co_await WaitForSeconds(kLoadingPause);
  // The local copy keeps this load alive and watched even if another scene change replaces the
  // member later.
  const std::shared_ptr<SceneLoad> pending = load;
  // The loop goes on after activation is allowed, until the load is done; a failed load ends it
  // too.
  while (pending != nullptr && !pending->IsDone() && !pending->Failed()) {
    if (ShowProgress(pending->Progress(), LoadingBar, LoadingBarTex)) {
      pending->allowSceneActivation = true;
    }
    co_await NextFrame();
  }
}

} // namespace citybus
