#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace citybus {

class Button;
class Image;
class Label;
class SceneLoad;
class Slider;

// The menu scene's controller: it owns every menu panel and moves between them, turns the
// player's choice of mode, weather and level into a drive, and runs the garage. Panel moves
// are in two steps: a control records what is to follow and plays the closing panel's
// animation; the animation's end event (AnimationCompleted) then switches the panels.
class UI_Manager : public Behaviour {
public:
  static inline UI_Manager* Instance = nullptr;

  // One bus of the garage: its display model, its price in coins and its paints (colour c is
  // the c-th; the first is free).
  struct Vehicle {
    SceneObject* Bus = nullptr;
    int Price = 0;
    std::vector<glm::vec3> Colors;
  };

  // Panels.
  SceneObject* MainMenuPanel = nullptr;
  SceneObject* ModeSelectionPanel = nullptr;
  SceneObject* LevelSelectionPanel = nullptr;
  SceneObject* EnvirnomentSelectionPanel = nullptr;
  SceneObject* SettingUIPanel = nullptr;
  SceneObject* LoadingPanel = nullptr;
  SceneObject* NoTouchPanel = nullptr;
  SceneObject* TopCoinsBar = nullptr;
  Label* MM_Coins = nullptr;
  SceneObject* Models = nullptr;
  SceneObject* BusesHolder = nullptr;
  std::vector<SceneObject*> MainMenuTutUIs;
  int AfterAnimation = 0;
  std::string BackFrom;

  // Mode, weather and level selection.
  std::vector<SceneObject*> WeathersTypes;
  std::vector<SceneObject*> LevelsPage;
  std::vector<SceneObject*> LevelDay_Locks;
  std::vector<SceneObject*> LevelNightSnow_Locks;
  std::vector<SceneObject*> AllPanel_Locks;
  Image* LevelS_mode = nullptr;
  Label* LevelS_mode_txt = nullptr;
  std::string PickDropSprite;
  SceneObject* LevelS_ComingSoon = nullptr;
  SceneObject* NoCoinsPanel = nullptr;
  Slider* LoadingSlider = nullptr;

  // The garage.
  std::vector<Vehicle> Buses;
  Button* G_Next = nullptr;
  Button* G_Previous = nullptr;
  Button* G_Play_btn = nullptr;
  Button* G_UnlockBtn = nullptr;
  Label* G_CarPriceText = nullptr;
  SceneObject* BusPricePanel = nullptr;
  // The garage's own controls, shown while the garage is open, and the shown bus's name.
  SceneObject* GaragePanel = nullptr;
  Label* G_BusNameText = nullptr;
  // The paint swatches, one per colour index, each with a "Lock" child shown while the colour
  // is locked and a "Chosen" child on the one shown; and NEW PAINT, the rewarded ad that
  // unlocks the colour shown.
  std::vector<Button*> G_Colors;
  SceneObject* G_ColorAdBtn = nullptr;

  // The sound switch.
  Image* SoundImage = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Panel moves.
  void Initialize(int index);
  void InitializeBack(const std::string& backFrom);
  void Back_From_LevelS_To_ModeS();
  void ApplicationQuit_Yes();
  void ModeSelectionAfterAnimation();
  void OpenLongRouteEnvirnomentAfterAnimation();
  void OpenFreeModeEnvirnomentAfterAnimation();
  void OpenModeSelectionAfterAnimation();
  void OpenGarageAfterAnimation();
  void OpenSettingAfterAnimation();
  void OpenWeatherSelectionAfterAnimation();
  void BackFromSettingAfterAnimation();
  void BackFromGarageAfterAnimation();
  void ForwardfromGarageAfterAnimation();
  void ForwardFromGarageAfterAnimation();
  void BackFromModeSelectionAfterAnimation();
  void BackFromLevelSelectionAfterAnimation();
  void BackFromEnvirnomentSelectionAfterAnimation();
  void BackFromWeatherSelectionAfterAnimation();

  // Mode, weather and level.
  void SelectWeather(int SelectedIndex);
  void Lock_Unlock_Weather();
  void PurchasesWithCoins(const std::string& ItemName);
  void InitializeFreeMode(int challengeIndex);
  void LoadLevelNo(int lvl);
  void FreeMode();
  void LoadFreeRun(int index);
  void LoadHighway(int index);
  // The endless highway cruise in the weather chosen last, behind the loading bar.
  void LoadCruise();

  // The garage.
  void InitializeGarage();
  void NextCar();
  void PreviousCar();
  void UnlockCar();
  void WatchAdForColorUnlock();
  void TakeReward_ColorUnlock();
  // Shows the shown bus in colour `index`: an open colour is worn from now on, a locked one is
  // only tried on, and driving waits until it is unlocked.
  void SelectColor(int index);

  // Sound and store links.
  void ToggleSound();
  void ButtonClickSound();
  void ModeButtonClickSound();
  void CarSelectionButtonClickSound();
  void UpgradeButtonClickSound();
  void levelButtonClickSound();
  void BlockClickSound();
  void More();
  void RateUs();
  void OpenPromoGame(int k);

  // What the menu knows of the current choice, for tests and the loading screen.
  int CurrentMode() const { return mode; }
  int CurrentWeather() const { return weatherUI; }
  int ShownBus() const { return carIndex; }
  int ShownColor() const { return colorIndex; }

private:
  void FirstRunTutorial();
  void OpenEntryPanel();
  void InitializePickAndDrop();
  void InitializeLongRoute();
  void DeductPriceAndUnlock();
  void ShowOwnedOrLocked(int bus);
  void ShowBusModel(int bus, bool shown);
  // The upgrade rows follow the shown bus, which is also the selected one.
  void RefreshUpgrades();
  // The shown bus back in the paint it wears, and the swatches for it.
  void ShowWornColor();
  void ShowColorControls();
  const std::vector<glm::vec3>* ShownColors() const;
  void ShowCoins(int coins);
  void ApplySound();
  void StartLoadingDrive(bool showProgress, int buildIndex = 2);
  static void Show(SceneObject* object, bool shown);
  static void PlayState(SceneObject* panel, const std::string& state);

  int mode = 0;
  int weatherUI = 0;
  int carIndex = 0;
  int colorIndex = 0;
  int SoundEnabled = 1;
  std::shared_ptr<SceneLoad> load_;
};

} // namespace citybus
