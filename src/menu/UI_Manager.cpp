/*
 * Runs the menu scene: it chooses the visible panel, moves the player between panels, starts
 * drives and handles the garage, coins and sound. Most moves have two halves: Initialize or
 * InitializeBack plays a closing animation, and a method ending in AfterAnimation swaps the
 * panels. The shared state is mode, weatherUI, carIndex and colorIndex; mode has to be set before
 * LoadLevelNo, and carIndex before the garage is redrawn. The preferences hold what outlasts the
 * scene, and mode and weather are also copied to the ads manager when there is one.
 */
#include "menu/UI_Manager.h"

#include "ads/AdsManager.h"
#include "audio/MenuAudioManager.h"
#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "bus/BusTemplate.h"
#include "driving/CruiseScene.h"
#include "menu/BusUpgradationUIController.h"
#include "menu/GaragePaint.h"
#include "menu/SoundSwitch.h"
#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <array>

namespace citybus {
namespace {

constexpr int kDrivingScene = 2;
constexpr int kLastLevel = 15;

// What coins buy outside the garage.
struct Unlock {
  const char* item;
  const char* key;
  int price;
  std::size_t lockIndex;
};
constexpr std::array<Unlock, 4> kUnlocks{{{"Night", SavedKeys::NightWeather, 30500, 2},
                                          {"Snow", SavedKeys::SnowWeather, 65000, 3},
                                          {"FreeMode", SavedKeys::FreeMode, 50000, 1},
                                          {"LongRouteMode", SavedKeys::HighWayMode, 30500, 0}}};

MenuAudioManager* MenuSound() {
  return MenuAudioManager::instance;
}

} // namespace

// Restores the menu from saved state. SelectWeather also runs InitializePickAndDrop, so mode is 2
// from here until another choice changes it. The entry panel is opened after that, since it may
// rely on the weather and locks already being set.
void UI_Manager::Awake() {
  Instance = this;
  FirstRunTutorial();
  SelectWeather(AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0);
  Lock_Unlock_Weather();
  ShowCoins(Prefs().GetInt(SavedKeys::Coins));
  // Sound counts as on when nothing has been saved yet.
  SoundEnabled = Prefs().GetInt(SavedKeys::SoundEnabled, 1);
  ApplySound();
  Prefs().SetString(SavedKeys::DOB, "1990/1/1");
  Prefs().SetString(SavedKeys::Name, "Robin");
  // Menu animations should run at normal speed whatever time scale was left behind.
  GameClock().SetTimeScale(1.0f);
  OpenEntryPanel();
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->CheckInternetAndRequestForBannersIfNotRequestedBefore();
    // The handler captures this object, so OnDestroy has to clear it before the object goes away.
    AdsManager::Instance->onRewardColorUnlock = [this] { TakeReward_ColorUnlock(); };
  }
  if (Device* device = GetEngine().Services().device) {
    device->KeepScreenAwake(true);
  }
}

void UI_Manager::OnDestroy() {
  // If a newer manager has already taken over Instance, both the pointer and the reward handler
  // belong to it and must be left alone.
  if (Instance == this) {
    Instance = nullptr;
    if (AdsManager::Instance != nullptr) {
      AdsManager::Instance->onRewardColorUnlock = nullptr;
    }
  }
}

void UI_Manager::FirstRunTutorial() {
  const bool firstTime = Prefs().GetInt(SavedKeys::FirstTimePlay) == 0;
  for (SceneObject* hint : MainMenuTutUIs) {
    Show(hint, firstTime);
  }
  // The first run is marked as used only when there were hints to show; a menu without hints
  // leaves the flag for one that has them.
  if (firstTime && !MainMenuTutUIs.empty()) {
    Prefs().SetInt(SavedKeys::FirstTimePlay, 1);
  }
}

// Picks the first panel from the saved CameFromScene: 0 opens the main menu with the garage's bus
// behind it, 4 the environment selection, and any other value the level selection. For 2 the pick
// and drop locks are redrawn as well.
void UI_Manager::OpenEntryPanel() {
  const int cameFrom = Prefs().GetInt(SavedKeys::CameFromScene);
  if (cameFrom == 0) {
    Show(MainMenuPanel, true);
    Show(LevelSelectionPanel, false);
    Show(TopCoinsBar, true);
    Show(Models, true);
    Show(BusesHolder, true);
    InitializeGarage();
  } else if (cameFrom == 4) {
    Show(ModeSelectionPanel, false);
    Show(EnvirnomentSelectionPanel, true);
  } else {
    Show(NoTouchPanel, true);
    if (cameFrom == 2) {
      InitializePickAndDrop();
    }
    Show(MainMenuPanel, false);
    Show(LevelSelectionPanel, true);
  }
}

// ---- Panel moves ----

void UI_Manager::Initialize(int index) {
  // Seeds the day counter with one open level before any choice is acted on, and saves it at once.
  if (!Prefs().HasKey(SavedKeys::LevelsUnlocked_s)) {
    Prefs().SetInt(SavedKeys::LevelsUnlocked_s, 1);
    Prefs().Save();
  }
  // The choice and the follow-up have different numbers: 0 stores 2, 1 stores 4, 2 stores 1, while
  // 5, 6 and 7 are stored as they are. AfterAnimation is set before the state is played, so it is
  // in place when the animation ends. Any other index plays nothing.
  switch (index) {
  case 0:
    InitializeLongRoute();
    AfterAnimation = 2;
    PlayState(ModeSelectionPanel, "ForwardFromModeSelection");
    break;
  case 1:
    // Mode is not set here; InitializeFreeMode sets it once a challenge has been picked.
    AfterAnimation = 4;
    PlayState(ModeSelectionPanel, "ForwardFromModeSelection");
    break;
  case 2:
    InitializePickAndDrop();
    AfterAnimation = 1;
    PlayState(ModeSelectionPanel, "ForwardFromModeSelection");
    break;
  case 5:
  case 6:
  case 7:
    AfterAnimation = index;
    PlayState(MainMenuPanel, "MainMenuClose");
    break;
  default:
    break;
  }
}

// Records where the player is leaving from, then plays that panel's closing state. The panels
// themselves are swapped later by the matching BackFrom method. An unlisted name is still recorded
// but plays nothing.
void UI_Manager::InitializeBack(const std::string& backFrom) {
  BackFrom = backFrom;
  if (backFrom == "Setting") {
    PlayState(SettingUIPanel, "CloseSettingAnimation");
  } else if (backFrom == "ModeSelection") {
    PlayState(ModeSelectionPanel, "BackFromModeSelection");
  } else if (backFrom == "LevelSelection") {
    PlayState(LevelSelectionPanel, "CloseLevelSelection");
  } else if (backFrom == "FreeChallenge") {
    PlayState(EnvirnomentSelectionPanel, "FreeChallengeClose");
  }
  // "Garage" and "GarageForward": the garage's own controls carry the animation.
}

// Swaps the two panels directly, without a closing or opening animation.
void UI_Manager::Back_From_LevelS_To_ModeS() {
  Show(ModeSelectionPanel, true);
  Show(LevelSelectionPanel, false);
}

void UI_Manager::ApplicationQuit_Yes() {
  if (Device* device = GetEngine().Services().device) {
    device->Quit();
  }
}

void UI_Manager::ModeSelectionAfterAnimation() {
  Show(ModeSelectionPanel, false);
  Show(LevelSelectionPanel, true);
}

// The 0 is not used as a level number: Initialize(0) has already set mode 0, and LoadLevelNo
// ignores its argument in that mode.
void UI_Manager::OpenLongRouteEnvirnomentAfterAnimation() {
  Show(ModeSelectionPanel, false);
  LoadLevelNo(0);
}

void UI_Manager::OpenFreeModeEnvirnomentAfterAnimation() {
  Show(ModeSelectionPanel, false);
  Show(EnvirnomentSelectionPanel, true);
}

// Leaves the coins bar up but puts the bus models away, since the mode selection does not show
// them. BackFromModeSelectionAfterAnimation brings them back.
void UI_Manager::OpenModeSelectionAfterAnimation() {
  Show(MainMenuPanel, false);
  Show(TopCoinsBar, true);
  Show(Models, false);
  Show(BusesHolder, false);
  Show(ModeSelectionPanel, true);
  PlayState(ModeSelectionPanel, "ModeOpen");
}

// The models are shown before InitializeGarage, which then reads the saved bus again and redraws
// its price, paint and upgrades.
void UI_Manager::OpenGarageAfterAnimation() {
  Show(MainMenuPanel, false);
  Show(GaragePanel, true);
  Show(TopCoinsBar, true);
  Show(Models, true);
  Show(BusesHolder, true);
  InitializeGarage();
}

void UI_Manager::OpenSettingAfterAnimation() {
  Show(MainMenuPanel, false);
  Show(SettingUIPanel, true);
  Show(TopCoinsBar, true);
}

void UI_Manager::OpenWeatherSelectionAfterAnimation() {
  Show(ModeSelectionPanel, false);
}

void UI_Manager::BackFromSettingAfterAnimation() {
  Show(MainMenuPanel, true);
  Show(SettingUIPanel, false);
  Show(TopCoinsBar, false);
}

void UI_Manager::BackFromGarageAfterAnimation() {
  Show(GaragePanel, false);
  Show(MainMenuPanel, true);
  Show(Models, false);
  Show(BusesHolder, false);
  Show(TopCoinsBar, false);
}

// Goes on to the mode selection. The lower-case "from" in the name sets it apart from
// ForwardFromGarageAfterAnimation, which leads elsewhere.
void UI_Manager::ForwardfromGarageAfterAnimation() {
  Show(GaragePanel, false);
  Show(TopCoinsBar, true);
  Show(ModeSelectionPanel, true);
  PlayState(ModeSelectionPanel, "ModeOpen");
}

// Despite the similar name, this one returns to the main menu exactly as the back move does.
void UI_Manager::ForwardFromGarageAfterAnimation() {
  BackFromGarageAfterAnimation();
}

// Returning shows the models again, so the garage is set up afresh for the saved bus.
void UI_Manager::BackFromModeSelectionAfterAnimation() {
  Show(ModeSelectionPanel, false);
  Show(MainMenuPanel, true);
  Show(TopCoinsBar, false);
  Show(Models, true);
  Show(BusesHolder, true);
  InitializeGarage();
}

// Uses a different opening state from a forward move, which plays "ModeOpen".
void UI_Manager::BackFromLevelSelectionAfterAnimation() {
  Show(LevelSelectionPanel, false);
  Show(ModeSelectionPanel, true);
  PlayState(ModeSelectionPanel, "openFromLeftModeSelection");
}

void UI_Manager::BackFromEnvirnomentSelectionAfterAnimation() {
  Show(EnvirnomentSelectionPanel, false);
  Show(ModeSelectionPanel, true);
  PlayState(ModeSelectionPanel, "openFromLeftModeSelection");
}

void UI_Manager::BackFromWeatherSelectionAfterAnimation() {
  Show(ModeSelectionPanel, true);
  PlayState(ModeSelectionPanel, "openFromLeftModeSelection");
}

// ---- Mode, weather and level ----

void UI_Manager::SelectWeather(int SelectedIndex) {
  // Each tab's first child is its unselected look, hidden only on the chosen tab. The weather,
  // locks and page change only when a tab with this index exists; for an index out of range, the
  // tabs just all show their unselected look.
  for (std::size_t k = 0; k < WeathersTypes.size(); ++k) {
    SceneObject* tab = WeathersTypes[k];
    SceneObject* unselectedLook = nullptr;
    if (tab != nullptr && !tab->GetTransform().Children().empty()) {
      unselectedLook = &tab->GetTransform().Children().front()->Object();
    }
    if (static_cast<int>(k) != SelectedIndex) {
      Show(unselectedLook, true);
      continue;
    }
    if (AdsManager::Instance != nullptr) {
      AdsManager::Instance->Weather = SelectedIndex;
    }
    // Has to be set before InitializePickAndDrop, which picks the lock list and level counter by
    // it.
    weatherUI = SelectedIndex;
    Show(unselectedLook, false);
    InitializePickAndDrop();
    // Page 0 belongs to the day alone, and page 1 is shared by weathers 1 and 2.
    SceneObject* dayPage = LevelsPage.size() > 0 ? LevelsPage[0] : nullptr;
    SceneObject* sharedPage = LevelsPage.size() > 1 ? LevelsPage[1] : nullptr;
    if (SelectedIndex == 1 || SelectedIndex == 2) {
      // Hidden and shown again, so the shared page is freshly enabled and replays its entry.
      Show(dayPage, false);
      Show(sharedPage, false);
      Show(sharedPage, true);
    } else {
      Show(dayPage, true);
      Show(sharedPage, false);
    }
  }
}

void UI_Manager::Lock_Unlock_Weather() {
  // Pairs a position in AllPanel_Locks with the key that opens it; a saved 1 means bought.
  // Positions past the end of the list are skipped.
  const std::pair<std::size_t, const char*> locks[] = {{0, SavedKeys::HighWayMode},
                                                       {1, SavedKeys::FreeMode},
                                                       {2, SavedKeys::NightWeather},
                                                       {3, SavedKeys::SnowWeather}};
  for (const auto& [index, key] : locks) {
    if (index < AllPanel_Locks.size()) {
      Show(AllPanel_Locks[index], Prefs().GetInt(key) != 1);
    }
  }
}

// Buys an item by name. With Night at 30500, a balance of 30500 opens NoCoinsPanel, while 30501
// buys it and leaves 1. An unknown name buys nothing, and the locks are redrawn in each case.
void UI_Manager::PurchasesWithCoins(const std::string& ItemName) {
  const auto unlock = std::find_if(kUnlocks.begin(), kUnlocks.end(),
                                   [&](const Unlock& u) { return ItemName == u.item; });
  if (unlock != kUnlocks.end()) {
    const int coins = Prefs().GetInt(SavedKeys::Coins);
    // The balance has to exceed the price: an equal balance is not enough.
    if (coins <= unlock->price) {
      Show(NoCoinsPanel, true);
    } else {
      // The debit and what it buys are saved as one.
      PreferenceStore::Transaction purchase(Prefs());
      Prefs().SetInt(SavedKeys::Coins, coins - unlock->price);
      ShowCoins(coins - unlock->price);
      Prefs().SetInt(unlock->key, 1);
    }
  }
  Lock_Unlock_Weather();
}

// Switches to mode 2 and redraws the locks for the current weatherUI. Weathers 1 and 2 share one
// lock list, so this has to run again whenever the weather changes. A weather outside 0 to 2
// leaves the locks as they are.
void UI_Manager::InitializePickAndDrop() {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Mode = 2;
  }
  mode = 2;
  // Level 1 of every weather is always open, whatever the counters hold.
  const int day = SavedValues::OpenCount(Prefs(), SavedKeys::LevelsUnlocked_s);
  const int night = SavedValues::OpenCount(Prefs(), SavedKeys::LevelsUnlocked_night);
  const int snow = SavedValues::OpenCount(Prefs(), SavedKeys::LevelsUnlocked_snow);
  const std::vector<SceneObject*>* locks = nullptr;
  int open = 0;
  if (weatherUI == 0) {
    locks = &LevelDay_Locks;
    open = day;
  } else if (weatherUI == 1) {
    locks = &LevelNightSnow_Locks;
    open = night;
  } else if (weatherUI == 2) {
    locks = &LevelNightSnow_Locks;
    open = snow;
  }
  if (locks != nullptr) {
    // Lock positions start at 0 while the counter starts at 1: a count of 3 gives lastOpen 2, so
    // positions 0 to 2 are open and 3 is locked. Counts of 15 and above all give 14.
    const int lastOpen = open < kLastLevel ? open - 1 : kLastLevel - 1;
    for (std::size_t p = 0; p < locks->size(); ++p) {
      Show((*locks)[p], static_cast<int>(p) > lastOpen);
    }
  }
  if (LevelS_mode != nullptr) {
    LevelS_mode->sprite = PickDropSprite;
  }
  if (LevelS_mode_txt != nullptr) {
    LevelS_mode_txt->text = "Pick And Drop";
  }
  Show(LevelS_ComingSoon, false);
}

// Only sets the mode; the drive is started later by OpenLongRouteEnvirnomentAfterAnimation.
void UI_Manager::InitializeLongRoute() {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Mode = 0;
  }
  mode = 0;
}

void UI_Manager::InitializeFreeMode(int challengeIndex) {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Mode = 1;
  }
  mode = 1;
  // The mode, challenge and weather are saved before loading starts, so they are in place before
  // the driving scene is up.
  Prefs().SetInt(SavedKeys::Mode, 1);
  Prefs().SetInt(SavedKeys::CurrentChallenge, challengeIndex);
  Show(LoadingPanel, true);
  // Challenges up to 3 get weather 0, 4 to 6 get weather 1, and 7 and above get weather 2.
  const int weather = challengeIndex < 4 ? 0 : (challengeIndex <= 6 ? 1 : 2);
  Prefs().SetInt(SavedKeys::Weather, weather);
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Weather = weather;
  }
  LoadLevelNo(1);
}

// Works out the level's name and number from mode, reports the start and loads the drive. A mode
// other than 0, 1 or 2, an unknown weather or a number past 15 returns before anything is saved,
// reported or loaded.
void UI_Manager::LoadLevelNo(int lvl) {
  std::string name;
  int number = 1;
  if (mode == 2) {
    static constexpr std::array<const char*, 3> kKeys{
        SavedKeys::PD_CurrentLevel, SavedKeys::PD_CurrentLevel_N, SavedKeys::PD_CurrentLevel_S};
    static constexpr std::array<const char*, 3> kNames{"PickDrop_Day", "PickDrop_Night",
                                                       "PickDrop_Snow"};
    static constexpr std::array<int, 3> kFirstEntry{0, 4, 5};
    if (weatherUI < 0 || weatherUI > 2) {
      return;
    }
    const auto weather = static_cast<std::size_t>(weatherUI);
    // Night and snow add an offset to lvl: lvl 1 is saved as 1 by day, 5 at night and 6 in snow.
    // At night lvl 11 gives 15 and still loads, while lvl 12 gives 16 and is refused.
    number = lvl + kFirstEntry[weather];
    if (number > kLastLevel) {
      return;
    }
    Prefs().SetInt(kKeys[weather], number);
    name = kNames[weather];
  } else if (mode == 1) {
    name = "FreeMode";
  } else if (mode == 0) {
    name = "LongRoute";
  } else {
    return;
  }
  // Modes 0 and 1 have no levels of their own here, so they are reported with number 1.
  if (Analytics* analytics = GetEngine().Services().analytics) {
    analytics->LevelStart(name, number);
  }
  Show(LoadingPanel, true);
  StartLoadingDrive(true);
}

// Starts the load and, if asked, moves the slider along with it. When there is no load to follow,
// no coroutine is started.
void UI_Manager::StartLoadingDrive(bool showProgress, int buildIndex) {
  load_ = Scenes().LoadSceneAsync(buildIndex);
  if (!showProgress || load_ == nullptr) {
    return;
  }
  // The coroutine holds its own copy of the load, so a later change of load_ does not redirect it.
  StartCoroutine([this, load = load_]() -> Routine {
    while (!load->IsDone()) {
      if (LoadingSlider != nullptr) {
        // Progress is scaled so that 0.9 fills the bar: 0.45 shows as half, and the clamp keeps
        // anything above 0.9 at full.
        LoadingSlider->SetValue(std::clamp(load->Progress() / 0.9f, 0.0f, 1.0f));
      }
      co_await NextFrame();
    }
  });
}

// Starts a mode 0 drive directly. It does not go through LoadLevelNo, so no level start is
// reported and the slider is not moved.
void UI_Manager::FreeMode() {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Mode = 0;
  }
  mode = 0;
  Show(LoadingPanel, true);
  StartLoadingDrive(false);
}

void UI_Manager::LoadFreeRun(int index) {
  // The map and weather are set before loading, as the drive starts without LoadLevelNo.
  Prefs().SetInt(SavedKeys::MAP, 0);
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Weather = index;
    AdsManager::Instance->Mode = 0;
  }
  weatherUI = index;
  mode = 0;
  Show(LoadingPanel, true);
  StartLoadingDrive(false);
}

void UI_Manager::LoadHighway(int index) {
  Prefs().SetInt(SavedKeys::MAP, 0);
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->Weather = index;
    AdsManager::Instance->Mode = 4;
  }
  weatherUI = index;
  // LoadLevelNo has no branch for mode 4, so this drive has to be started directly.
  mode = 4;
  Show(LoadingPanel, true);
  StartLoadingDrive(false);
}

// Loads its own scene instead of the default one and leaves mode and weather untouched.
void UI_Manager::LoadCruise() {
  Show(LoadingPanel, true);
  StartLoadingDrive(true, CruiseScene::kBuildIndex);
}

// ---- The garage ----

void UI_Manager::ShowOwnedOrLocked(int bus) {
  // A bus with nothing saved reads as locked. The index may be out of range, in which case the
  // name and price are left blank instead of reading past Buses.
  const bool owned =
      Prefs().GetString(SavedKeys::Vehicle(bus), SavedKeys::Locked) == SavedKeys::Unlocked;
  if (G_UnlockBtn != nullptr) {
    Show(&G_UnlockBtn->Object(), !owned);
  }
  if (G_Play_btn != nullptr) {
    // Ownership of the bus decides whether the play button can be pressed, while SelectColor
    // decides whether it is visible at all. Both have to allow it before a drive can start.
    G_Play_btn->SetInteractable(owned);
  }
  Show(BusPricePanel, !owned);
  const bool known = bus >= 0 && bus < static_cast<int>(Buses.size());
  if (G_BusNameText != nullptr) {
    const SceneObject* model = known ? Buses[static_cast<std::size_t>(bus)].Bus : nullptr;
    G_BusNameText->text = model != nullptr ? model->Name() : "";
  }
  if (G_CarPriceText != nullptr) {
    G_CarPriceText->text =
        owned || !known ? "" : std::to_string(Buses[static_cast<std::size_t>(bus)].Price);
  }
}

// An index outside Buses is ignored, so callers need not check it first.
void UI_Manager::ShowBusModel(int bus, bool shown) {
  if (bus >= 0 && bus < static_cast<int>(Buses.size())) {
    Show(Buses[static_cast<std::size_t>(bus)].Bus, shown);
  }
}

// Sets up the garage for the saved bus. The buttons begin in their owned look, and
// ShowOwnedOrLocked then corrects them. The paint and upgrades come last because they depend on
// carIndex.
void UI_Manager::InitializeGarage() {
  if (G_UnlockBtn != nullptr) {
    Show(&G_UnlockBtn->Object(), false);
  }
  if (G_Play_btn != nullptr) {
    G_Play_btn->SetInteractable(true);
  }
  const int last = static_cast<int>(Buses.size()) - 1;
  carIndex = SavedValues::SelectedVehicle(Prefs(), static_cast<int>(Buses.size()));
  if (carIndex != Prefs().GetInt(SavedKeys::SelectedVehicle)) {
    // A saved bus the garage does not have is bus 0 from here on, for the upgrade rows and
    // the drive as much as for the garage's display.
    Prefs().SetInt(SavedKeys::SelectedVehicle, carIndex);
  }
  ShowOwnedOrLocked(carIndex);
  // Previous is hidden at the first bus and Next at the last; NextCar and PreviousCar count on
  // this to keep carIndex in range.
  if (G_Previous != nullptr) {
    Show(&G_Previous->Object(), carIndex != 0);
  }
  if (G_Next != nullptr) {
    Show(&G_Next->Object(), carIndex != last);
  }
  ShowBusModel(carIndex, true);
  ShowWornColor();
  RefreshUpgrades();
}

// The old model is hidden before the index moves, since afterwards carIndex names the new one.
// With three buses, going from 1 to 2 hides Next. Must not be called at the last bus.
void UI_Manager::NextCar() {
  ShowBusModel(carIndex, false);
  ++carIndex;
  if (G_Previous != nullptr) {
    Show(&G_Previous->Object(), true);
  }
  ShowOwnedOrLocked(carIndex);
  if (carIndex == static_cast<int>(Buses.size()) - 1 && G_Next != nullptr) {
    Show(&G_Next->Object(), false);
  }
  ShowBusModel(carIndex, true);
  // Browsing alone saves the bus as selected, even a locked one; the disabled play button is what
  // holds a locked bus back.
  Prefs().SetInt(SavedKeys::SelectedVehicle, carIndex);
  Prefs().Save();
  ShowWornColor();
  RefreshUpgrades();
}

void UI_Manager::PreviousCar() {
  ShowBusModel(carIndex, false);
  --carIndex;
  if (carIndex == 0 && G_Previous != nullptr) {
    Show(&G_Previous->Object(), false);
  }
  // Next only needs to come back when leaving the last bus: with three buses, that is the step
  // from 2 to 1.
  if (carIndex == static_cast<int>(Buses.size()) - 2 && G_Next != nullptr) {
    Show(&G_Next->Object(), true);
  }
  ShowOwnedOrLocked(carIndex);
  ShowBusModel(carIndex, true);
  Prefs().SetInt(SavedKeys::SelectedVehicle, carIndex);
  Prefs().Save();
  ShowWornColor();
  RefreshUpgrades();
}

// Callers here have the shown bus saved as SelectedVehicle by this point, so the upgrade rows and
// the garage agree on the bus.
void UI_Manager::RefreshUpgrades() {
  if (BusUpgradationUIController::Instance != nullptr) {
    BusUpgradationUIController::Instance->CurrentEngineSpeed();
  }
}

void UI_Manager::UnlockCar() {
  if (carIndex < 0 || carIndex >= static_cast<int>(Buses.size())) {
    return;
  }
  // Here a balance equal to the price is enough and leaves 0, unlike in PurchasesWithCoins.
  if (Prefs().GetInt(SavedKeys::Coins) < Buses[static_cast<std::size_t>(carIndex)].Price) {
    return;
  }
  DeductPriceAndUnlock();
}

// Checks neither the index nor the balance, so it relies on UnlockCar having done both.
void UI_Manager::DeductPriceAndUnlock() {
  const int coins =
      Prefs().GetInt(SavedKeys::Coins) - Buses[static_cast<std::size_t>(carIndex)].Price;
  {
    // The debit and the bus are saved as one.
    PreferenceStore::Transaction purchase(Prefs());
    Prefs().SetInt(SavedKeys::Coins, coins);
    Prefs().SetString(SavedKeys::Vehicle(carIndex), SavedKeys::Unlocked);
  }
  // The display is refreshed after the transaction has closed, and the bus then reads back as
  // owned.
  ShowCoins(coins);
  ShowOwnedOrLocked(carIndex);
}

void UI_Manager::WatchAdForColorUnlock() {
  if (AdsManager::Instance != nullptr) {
    // The index is set before the ad is shown. The paint is not granted here but in
    // TakeReward_ColorUnlock, which Awake hooks up to the ads manager.
    AdsManager::Instance->rewardedindex = 4;
    AdsManager::Instance->ShowRewardedAd();
  }
}

// Grants the paint being tried on at the moment the reward arrives. The unlock is saved by paint
// index alone, so it opens that index on every bus, while the worn paint is saved for this bus
// only.
void UI_Manager::TakeReward_ColorUnlock() {
  PreferenceStore::Transaction reward(Prefs());
  Prefs().SetInt(SavedKeys::ColorUnlocked_(colorIndex), 1);
  Prefs().SetInt(SavedKeys::ColorIndex, colorIndex);
  Prefs().SetInt(SavedKeys::Bus_Color_(carIndex), colorIndex);
  // SelectColor hid the play button while the paint was locked, so it has to be shown again.
  if (G_Play_btn != nullptr) {
    Show(&G_Play_btn->Object(), true);
  }
  ShowColorControls();
}

// Returns null both for an index outside Buses and for a bus without paints, so callers make one
// check for the two cases.
const std::vector<glm::vec3>* UI_Manager::ShownColors() const {
  if (carIndex < 0 || carIndex >= static_cast<int>(Buses.size()) ||
      Buses[static_cast<std::size_t>(carIndex)].Colors.empty()) {
    return nullptr;
  }
  return &Buses[static_cast<std::size_t>(carIndex)].Colors;
}

// Puts a paint on the model even when it is locked, so the player can try it. Only an unlocked
// paint that differs from the worn one is saved, so trying a locked paint leaves the saved choice
// alone.
void UI_Manager::SelectColor(int index) {
  const std::vector<glm::vec3>* colors = ShownColors();
  if (colors == nullptr || index < 0 || index >= static_cast<int>(colors->size())) {
    return;
  }
  colorIndex = index;
  BusTemplate::SetBodyColour(*Buses[static_cast<std::size_t>(carIndex)].Bus,
                             (*colors)[static_cast<std::size_t>(index)]);
  const bool open = GaragePaint::Unlocked(Prefs(), index);
  if (open && index != GaragePaint::WornIndex(Prefs(), carIndex, *colors)) {
    Prefs().SetInt(SavedKeys::Bus_Color_(carIndex), index);
  }
  // A paint only tried on cannot go on the road.
  if (G_Play_btn != nullptr) {
    Show(&G_Play_btn->Object(), open);
  }
  ShowColorControls();
}

void UI_Manager::ShowWornColor() {
  const std::vector<glm::vec3>* colors = ShownColors();
  if (colors == nullptr) {
    return;
  }
  // Going through SelectColor also updates colorIndex, the play button and the swatches. Nothing
  // is saved again, because the index equals the worn one.
  SelectColor(GaragePaint::WornIndex(Prefs(), carIndex, *colors));
}

// Matches swatches to paints by position. With six swatches and four paints, swatches 4 and 5 are
// hidden and skipped, which also keeps the colour lookup below in range.
void UI_Manager::ShowColorControls() {
  const std::vector<glm::vec3>* colors = ShownColors();
  const int count = colors != nullptr ? static_cast<int>(colors->size()) : 0;
  for (int c = 0; c < static_cast<int>(G_Colors.size()); ++c) {
    Button* swatch = G_Colors[static_cast<std::size_t>(c)];
    if (swatch == nullptr) {
      continue;
    }
    SceneObject& object = swatch->Object();
    Show(&object, c < count);
    if (c >= count) {
      continue;
    }
    if (Image* face = object.GetComponent<Image>()) {
      face->colour = glm::vec4((*colors)[static_cast<std::size_t>(c)], 1.0f);
    }
    // Show ignores null, so a swatch without a Lock or Chosen child is fine.
    Show(object.FindChild("Lock"), !GaragePaint::Unlocked(Prefs(), c));
    Show(object.FindChild("Chosen"), c == colorIndex);
  }
  // The ad is offered only while the paint on the model is still locked.
  Show(G_ColorAdBtn, count > 0 && !GaragePaint::Unlocked(Prefs(), colorIndex));
}

// ---- Sound and store links ----

void UI_Manager::ToggleSound() {
  // Any saved value other than 1 counts as off, so it turns to 1 here.
  SoundEnabled = SoundEnabled == 1 ? 0 : 1;
  Prefs().SetInt(SavedKeys::SoundEnabled, SoundEnabled);
  ApplySound();
}

void UI_Manager::ApplySound() {
  SoundSwitch::Apply(SoundEnabled == 1, GetEngine().Services().audio, SoundImage);
}

// The click methods look the audio manager up on each call and stay silent when there is none.
void UI_Manager::ButtonClickSound() {
  if (MenuSound() != nullptr) {
    MenuSound()->PlayButtonClick();
  }
}

void UI_Manager::ModeButtonClickSound() {
  if (MenuSound() != nullptr) {
    MenuSound()->PlayUISFX("modeSelection");
  }
}

void UI_Manager::CarSelectionButtonClickSound() {
  if (MenuSound() != nullptr) {
    MenuSound()->PlayUISFX("busSelection");
  }
}

void UI_Manager::UpgradeButtonClickSound() {
  if (MenuSound() != nullptr) {
    MenuSound()->PlayUISFX("upgradeButton");
  }
}

void UI_Manager::levelButtonClickSound() {
  if (MenuSound() != nullptr) {
    MenuSound()->PlayUISFX("levelSelection");
  }
}

void UI_Manager::BlockClickSound() {
  if (MenuSound() != nullptr) {
    MenuSound()->PlayBlockClick();
  }
}

void UI_Manager::More() {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->OpenMoreGames();
  }
}

void UI_Manager::RateUs() {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->OpenRateUs();
  }
}

void UI_Manager::OpenPromoGame(int k) {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->OpenPromoGame(k);
  }
}

// ---- Small helpers ----

void UI_Manager::ShowCoins(int coins) {
  // Changes only the label; saving the balance is up to the caller.
  if (MM_Coins != nullptr) {
    MM_Coins->text = std::to_string(coins);
  }
}

// Accepts null and destroyed objects, so panels left unset need no checks at the call sites.
void UI_Manager::Show(SceneObject* object, bool shown) {
  if (object != nullptr && !object->IsDead()) {
    object->SetActive(shown);
  }
}

// A missing panel or animator is skipped without notice, and then no animation runs.
void UI_Manager::PlayState(SceneObject* panel, const std::string& state) {
  if (panel == nullptr) {
    return;
  }
  if (auto* animator = panel->GetComponent<Animator>()) {
    animator->Play(state);
  }
}

} // namespace citybus
