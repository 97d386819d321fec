/*
 * Polls the keyboard each frame and passes it to the current GamePlay. Escape works whether or not
 * the driving canvas is showing, while the other keys need it, apart from the camera key at a
 * station stop. The helpers dereference the input and the game directly, so they rely on the null
 * check at the top of Update.
 */
#include "driving/DriverKeys.h"

#include "driving/GamePlay.h"
#include "menu/SettingsPanel.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace citybus {
namespace {

const Input* Keys(Engine& engine) {
  return engine.Services().input;
}

bool Driving(const GamePlay& game) {
  return game.GamePlayCanvas != nullptr && game.GamePlayCanvas->ActiveInHierarchy();
}

} // namespace

void DriverKeys::Update() {
  const Input* input = Keys(GetEngine());
  GamePlay* game = GamePlay::instance;
  if (input == nullptr || game == nullptr) {
    return;
  }
  // Handled first, so the canvas check below already sees any change that pausing or resuming
  // made.
  if (input->GetKeyDown(SDL_SCANCODE_ESCAPE)) {
    EscapePressed();
  }
  if (!Driving(*game)) {
    // At a station stop the camera key still picks the station camera or the follow view.
    if (game->AtStationStop()) {
      Pressed(SDL_SCANCODE_C, &GamePlay::ChangeCamera);
    }
    return;
  }
  Held(SDL_SCANCODE_UP, &GamePlay::ToogleAccelerate);
  Held(SDL_SCANCODE_DOWN, &GamePlay::ToogleBrake);
  Held(SDL_SCANCODE_LEFT, &GamePlay::Toogleft);
  Held(SDL_SCANCODE_RIGHT, &GamePlay::ToogleRight);
  Held(SDL_SCANCODE_SPACE, &GamePlay::ToggleHorn);
  Pressed(SDL_SCANCODE_R, &GamePlay::ChangeDirection);
  Pressed(SDL_SCANCODE_Z, &GamePlay::ToggleLeftIndicator);
  Pressed(SDL_SCANCODE_X, &GamePlay::ToggleRightIndicator);
  Pressed(SDL_SCANCODE_V, &GamePlay::ToggleDoubleIndicator);
  Pressed(SDL_SCANCODE_L, &GamePlay::ToggleHeadLights);
  Pressed(SDL_SCANCODE_O, &GamePlay::OpenDoors);
  Pressed(SDL_SCANCODE_C, &GamePlay::ChangeCamera);
}

// Calls the operation with true on the frame the key goes down and false on the frame it comes up,
// with nothing in between.
void DriverKeys::Held(int key, void (GamePlay::*operation)(bool)) {
  const Input& input = *Keys(GetEngine());
  const auto code = static_cast<SDL_Scancode>(key);
  if (input.GetKeyDown(code)) {
    (GamePlay::instance->*operation)(true);
  } else if (input.GetKeyUp(code)) {
    (GamePlay::instance->*operation)(false);
  }
}

void DriverKeys::Pressed(int key, void (GamePlay::*operation)()) {
  if (Keys(GetEngine())->GetKeyDown(static_cast<SDL_Scancode>(key))) {
    (GamePlay::instance->*operation)();
  }
}

void DriverKeys::EscapePressed() {
  GamePlay& game = *GamePlay::instance;
  if (game.PausePanel != nullptr && game.PausePanel->ActiveSelf()) {
    if (game.PausePanel->Parent() != nullptr) {
      // The settings panel is looked up from the pause panel's parent and closed too, or it could
      // stay open over the resumed drive.
      if (SceneObject* settings = game.PausePanel->Parent()->FindChild(SettingsPanel::kName)) {
        settings->SetActive(false);
      }
    }
    game.Resume();
  } else {
    game.ShowPausePanel();
  }
}

} // namespace citybus
