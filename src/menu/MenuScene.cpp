/*
 * Builds the whole menu scene in steps: the garage's 3D set, the UI_Manager, then a canvas of
 * panels and dialogs. The builders make one panel or dialog at a time and leave pointers in the
 * UI_Manager to the widgets it works with, while buttons call back into it through Menu. Panels
 * move by animation clips whose named events reach the controller, so strings such as CallMethod
 * and BackCallMethod are part of the wiring. Some builders find widgets of earlier ones by path,
 * or write into a vector an earlier one sized, so the calls in MenuScene::Build must keep their
 * order.
 */
#include "menu/MenuScene.h"

#include "audio/MenuAudioManager.h"
#include "bus/BusCatalogue.h"
#include "menu/AnimationCompleted.h"
#include "menu/ChallengeSelectionPanel.h"
#include "menu/ChallengeUIContoller.h"
#include "menu/GarageData.h"
#include "menu/GarageSet.h"
#include "menu/GarageWindow.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelAnimation.h"
#include "menu/SettingContoller.h"
#include "menu/SettingsPanel.h"
#include "menu/TutBlackScreen.h"
#include "menu/UISelectedController.h"
#include "menu/UI_Manager.h"
#include "menu/UpgradePanel.h"
#include "modes/MissionData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchBlocker.h"

namespace citybus {
namespace {

using namespace MenuWidgets;

constexpr int kDayButtons = 15;
constexpr int kNightSnowButtons = 11;
// Space kept free at the top for the coin bar.
constexpr float kTopBar = 130.0f;

// Calls an operation of the menu's controller, found when the control is used.
std::function<void()> Menu(void (UI_Manager::*operation)()) {
  // The closure holds only the member pointer and looks Instance up at the click, so handlers can
  // be made before the controller is set, and a click does nothing while there is none.
  return [operation] {
    if (UI_Manager::Instance != nullptr) {
      (UI_Manager::Instance->*operation)();
    }
  };
}

// Param and Arg are deduced apart, so an operation may take a const reference while the closure
// keeps its own copy of the argument, bound when the button is built.
template <class Param, class Arg>
std::function<void()> Menu(void (UI_Manager::*operation)(Param), Arg arg) {
  return [operation, arg] {
    if (UI_Manager::Instance != nullptr) {
      (UI_Manager::Instance->*operation)(arg);
    }
  };
}

// Called before the button's own OnClick, so the sound is registered first; buttons with a
// different sound register theirs directly instead.
void Click(Button& button) {
  OnClick(button, Menu(&UI_Manager::ButtonClickSound));
}

// A panel with its open and close moves; the end events reach the controller through
// AnimationCompleted.
Animator& Animate(SceneObject& panel, const std::string& open, const AnimationClip& openClip,
                  const std::string& close, const AnimationClip& closeClip) {
  Animator& animator = PanelAnimation::Add(panel, open, openClip, close, closeClip);
  panel.AddComponent<AnimationCompleted>();
  return animator;
}

// The main menu and the garage pass false for backdrop so the 3D set shows behind them; the mode
// and level panels pass true and cover it.
SceneObject& FullPanel(SceneObject& canvas, const std::string& name, bool backdrop) {
  SceneObject& panel = Filling(canvas, name);
  if (backdrop) {
    AddImage(Filling(panel, "Backdrop"), kBackdrop);
  }
  return panel;
}

// An empty widget marking the room a panel's controls leave for the garage's bus: the parent
// less these reference pixels on each side.
SceneObject& BusSpace(SceneObject& panel, float left, float right, float bottom, float top) {
  // With anchors at the parent's corners, sizeDelta is added to the parent's size, hence the minus
  // signs below. The main menu's margins 760, 60, 110 and 160 on a 1920 by 1080 parent give a
  // space 1100 wide and 810 high, with its lower left corner at (760, 110). MenuScene::Build finds
  // these widgets by the name BusSpace.
  SceneObject& space = panel.GetScene().CreateObject("BusSpace", &panel);
  auto& rect = space.AddComponent<RectTransform>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {0.0f, 0.0f};
  rect.anchoredPosition = {left, bottom};
  rect.sizeDelta = {-(left + right), -(bottom + top)};
  return space;
}

Button& BackButton(SceneObject& panel, std::function<void()> back) {
  Button& button =
      AddButton(panel, "Back", "", {0.0f, 1.0f}, {130, 110}, {30, -10}, kGrey, "arrow_left");
  Click(button);
  OnClick(button, std::move(back));
  return button;
}

void BuildCoinsBar(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& bar = Widget(canvas, "TopCoinsBar", {0.5f, 1.0f}, {440, 100}, {0, -14});
  AddImage(bar, kPanel, "panel");
  AddImage(Widget(bar, "Coin", {0.0f, 0.5f}, {76, 76}, {18, 0}), kGold, "coin");
  Label& coins = AddText(bar, "MM_Coins", "0", 58.0f, {0.5f, 0.5f}, {300, 90}, {40, 0});
  coins.colour = kGold;
  menu.TopCoinsBar = &bar;
  menu.MM_Coins = &coins;
}

// Left active at the end, unlike the panels and dialogs built after it, so it is the panel showing
// once the build ends. Its Quit button gets only the click sound here; BuildQuitQuestion finds it
// by path and adds the action.
void BuildMainMenu(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& panel = FullPanel(canvas, "MainMenuPanel", false);
  Animate(panel, "MainMenuOpen", PanelAnimation::SlideIn({-700, 0}, "DisableNoTouch"),
          "MainMenuClose", PanelAnimation::SlideOut({-900, 0}, "CallMethod"));
  menu.MainMenuPanel = &panel;

  SceneObject& side = Widget(panel, "Side", {0.0f, 0.5f}, {700, 1080}, {0, 0});
  BusSpace(panel, 760.0f, 60.0f, 110.0f, 160.0f);
  AddImage(side, {0.05f, 0.07f, 0.12f, 0.72f});
  Label& title = AddText(side, "Title", "citybus", 150.0f, {0.5f, 1.0f}, {660, 190}, {0, -70});
  title.colour = kGold;
  AddText(side, "Tagline", "City routes, every stop on time", 34.0f, {0.5f, 1.0f}, {660, 60},
          {0, -255});

  Button& play = AddButton(side, "Play", "PLAY", {0.5f, 0.5f}, {520, 150}, {0, 40}, kGreen, "play");
  OnClick(play, Menu(&UI_Manager::ModeButtonClickSound));
  // Initialize takes a destination by number: 5 here, 6 for the garage, 7 for the settings and 0
  // to 2 for the mode cards. The numbers must agree with its own.
  OnClick(play, Menu(&UI_Manager::Initialize, 5));
  Button& garage =
      AddButton(side, "Garage", "GARAGE", {0.5f, 0.5f}, {520, 130}, {0, -130}, kBlue, "bus");
  OnClick(garage, Menu(&UI_Manager::CarSelectionButtonClickSound));
  OnClick(garage, Menu(&UI_Manager::Initialize, 6));
  Button& quit =
      AddButton(side, "Quit", "QUIT", {0.5f, 0.5f}, {520, 110}, {0, -280}, kGrey, "door");
  Click(quit);

  // The row of small controls at the top right; the first-run hints put it away.
  SceneObject& top = Widget(panel, "TopButtons", {1.0f, 1.0f}, {560, 130}, {-20, -10});
  top.SetTag("TopPanel");
  struct Small {
    const char* name;
    const char* icon;
    glm::vec4 colour;
  };
  const Small smalls[] = {{"Settings", "gear", kGrey},
                          {"Sound", "speaker", kGreen},
                          {"RateUs", "star", kOrange},
                          {"More", "grid", kBlue}};
  // The row is laid out from the right: x runs -10, -145, -280, -415, so the 120-wide buttons
  // stand 15 apart and the last ends 535 from the row's edge, inside its width of 560.
  float x = -10.0f;
  for (const Small& small : smalls) {
    Button& button =
        AddButton(top, small.name, "", {1.0f, 0.5f}, {120, 120}, {x, 0}, small.colour, small.icon);
    button.Object().GetComponent<RectTransform>()->pivot = {1.0f, 0.5f};
    Click(button);
    x -= 135.0f;
  }
  OnClick(*top.FindChild("Settings")->GetComponent<Button>(), Menu(&UI_Manager::Initialize, 7));
  SceneObject& sound = *top.FindChild("Sound");
  OnClick(*sound.GetComponent<Button>(), Menu(&UI_Manager::ToggleSound));
  menu.SoundImage = sound.GetComponent<Image>();
  OnClick(*top.FindChild("RateUs")->GetComponent<Button>(), Menu(&UI_Manager::RateUs));
  OnClick(*top.FindChild("More")->GetComponent<Button>(), Menu(&UI_Manager::More));
}

// Must run after BuildMainMenu, whose Quit button it looks up by path to open this dialog. The
// handlers capture dialog by reference, which refers to the object in the scene rather than to a
// local, so it stays valid after this function returns.
void BuildQuitQuestion(SceneObject& canvas) {
  SceneObject& dialog = Filling(canvas, "QuitPanel");
  AddImage(dialog, {0.0f, 0.0f, 0.0f, 0.6f});
  SceneObject& box = Widget(dialog, "Box", {0.5f, 0.5f}, {900, 460});
  AddImage(box, kPanel, "panel");
  AddText(box, "Question", "Leave the city for now?", 60.0f, {0.5f, 1.0f}, {840, 120}, {0, -70});
  Button& yes = AddButton(box, "Yes", "YES", {0.5f, 0.0f}, {320, 130}, {-190, 60}, kOrange);
  Click(yes);
  OnClick(yes, Menu(&UI_Manager::ApplicationQuit_Yes));
  Button& no = AddButton(box, "No", "NO", {0.5f, 0.0f}, {320, 130}, {190, 60}, kGreen);
  Click(no);
  OnClick(no, [&dialog] { dialog.SetActive(false); });
  dialog.SetActive(false);
  auto* quit = canvas.FindChild("MainMenuPanel/Side/Quit");
  OnClick(*quit->GetComponent<Button>(), [&dialog] { dialog.SetActive(true); });
}

// The garage's layout, in reference pixels: the upgrade card and the paints stand in a column
// at the right, buying and driving along the bottom, the arrows either side of the room left
// for the bus.
constexpr float kEdge = 40.0f;
constexpr glm::vec2 kCardSize{660, 560};
constexpr glm::vec2 kArrowSize{140, 170};
// The values build on one another: kColumn is 40 + 660 + 30 = 730, and the card runs from 280 +
// 110 = 390 up to 950, which on a 1080-high canvas leaves the 130 of kTopBar free above it.
constexpr float kColumn = kEdge + kCardSize.x + 30.0f; // from the right edge
constexpr float kBottomRow = 110.0f;                   // above the banner
constexpr float kPaintRow = 280.0f;                    // the paints, under the card
constexpr float kCardBottom = kPaintRow + 110.0f;      // the card's lower edge
constexpr glm::vec2 kSwatchSize{90, 90};
constexpr glm::vec2 kPaintAdSize{330, 100};
constexpr int kSwatches = 3;

void BuildPaints(SceneObject& panel, UI_Manager& menu) {
  // The loop index is both the colour index given to SelectColor and the position in G_Colors, so
  // the two must stay equal. With kSwatches at 3, a bus's fourth paint would get no button.
  for (int c = 0; c < kSwatches; ++c) {
    // Measured from the right edge: the ColourAd button takes 40 + 330 + 24 = 394, and each swatch
    // further left adds 90 + 16, so colours 0, 1 and 2 stand at 606, 500 and 394.
    const float right = kEdge + kPaintAdSize.x + 24.0f +
                        static_cast<float>(kSwatches - 1 - c) * (kSwatchSize.x + 16.0f);
    Button& swatch = AddButton(panel, "G_Color" + std::to_string(c), "", {1.0f, 0.0f}, kSwatchSize,
                               {-right, kPaintRow + 5.0f}, kWhite);
    swatch.Object().GetComponent<Image>()->sprite = "circle";
    Image& chosen = AddImage(Filling(swatch.Object(), "Chosen", -10.0f), kWhite, "ring");
    // The ring and the lock ignore raycasts so that a tap on them reaches the swatch.
    chosen.raycastTarget = false;
    Image& lock = AddImage(Widget(swatch.Object(), "Lock", {0.5f, 0.5f}, {54, 54}), kPanel, "lock");
    lock.raycastTarget = false;
    Click(swatch);
    OnClick(swatch, Menu(&UI_Manager::SelectColor, c));
    menu.G_Colors.push_back(&swatch);
  }
  Button& colour = AddButton(panel, "ColourAd", "NEW PAINT", {1.0f, 0.0f}, kPaintAdSize,
                             {-kEdge, kPaintRow}, kBlue, "camera");
  Click(colour);
  OnClick(colour, Menu(&UI_Manager::WatchAdForColorUnlock));
  menu.G_ColorAdBtn = &colour.Object();
}

void BuildGarageControls(SceneObject& canvas, UI_Manager& menu, Scene& scene) {
  SceneObject& panel = FullPanel(canvas, "GaragePanel", false);
  Animate(panel, "GarageOpen", PanelAnimation::SlideIn({0, -300}), "GarageClose",
          PanelAnimation::SlideOut({0, -300}, "BackCallMethod"));
  menu.GaragePanel = &panel;

  // InitializeBack comes first, so it has run by the time the closing clip's BackCallMethod event
  // fires. The mode and level panels' Back buttons call only InitializeBack; this one also starts
  // the clip itself.
  BackButton(panel, [&panel] {
    if (UI_Manager::Instance != nullptr) {
      UI_Manager::Instance->InitializeBack("Garage");
    }
    panel.GetComponent<Animator>()->Play("GarageClose");
  });
  Button& previous = AddButton(panel, "G_Previous", "", {0.0f, 0.5f}, kArrowSize, {kEdge, 60},
                               kPanel, "arrow_left");
  OnClick(previous, Menu(&UI_Manager::CarSelectionButtonClickSound));
  OnClick(previous, Menu(&UI_Manager::PreviousCar));
  Button& next = AddButton(panel, "G_Next", "", {1.0f, 0.5f}, kArrowSize, {-kColumn, 60}, kPanel,
                           "arrow_right");
  OnClick(next, Menu(&UI_Manager::CarSelectionButtonClickSound));
  OnClick(next, Menu(&UI_Manager::NextCar));
  menu.G_Previous = &previous;
  menu.G_Next = &next;
  // Keeps clear of both arrows, the card and the paints: 190 on the left, 880 on the right, 370
  // below and 140 above, which leaves 850 by 570 on a 1920 by 1080 canvas.
  BusSpace(panel, kEdge + kArrowSize.x + 10.0f, kColumn + kArrowSize.x + 10.0f, kPaintRow + 90.0f,
           140.0f);

  Label& name = AddText(panel, "BusName", "", 60.0f, {0.0f, 0.0f}, {1000, 90}, {110, kPaintRow});
  menu.G_BusNameText = &name;

  SceneObject& price =
      Widget(panel, "BusPricePanel", {0.0f, 0.0f}, {460, 110}, {500, kBottomRow + 10.0f});
  AddImage(price, kPanel, "panel");
  AddImage(Widget(price, "Lock", {0.0f, 0.5f}, {70, 70}, {20, 0}), kGold, "lock");
  AddImage(Widget(price, "Coin", {0.0f, 0.5f}, {64, 64}, {100, 0}), kGold, "coin");
  Label& priceText = AddText(price, "G_CarPriceText", "", 56.0f, {0.5f, 0.5f}, {280, 100}, {60, 0});
  priceText.colour = kGold;
  menu.BusPricePanel = &price;
  menu.G_CarPriceText = &priceText;

  Button& unlock = AddButton(panel, "G_UnlockBtn", "BUY", {0.0f, 0.0f}, {360, 130},
                             {110, kBottomRow}, kOrange, "coin");
  Click(unlock);
  OnClick(unlock, Menu(&UI_Manager::UnlockCar));
  menu.G_UnlockBtn = &unlock;

  Button& playButton = AddButton(panel, "G_Play_btn", "DRIVE", {1.0f, 0.0f}, {420, 150},
                                 {-60, kBottomRow}, kGreen, "play");
  OnClick(playButton, Menu(&UI_Manager::ModeButtonClickSound));
  // Driving closes the panel with the same clip as Back, and so ends in the same event; only the
  // string given to InitializeBack tells the two apart.
  OnClick(playButton, [&panel] {
    if (UI_Manager::Instance != nullptr) {
      UI_Manager::Instance->InitializeBack("GarageForward");
    }
    panel.GetComponent<Animator>()->Play("GarageClose");
  });
  menu.G_Play_btn = &playButton;

  BuildPaints(panel, menu);

  SceneObject& upgrades = Widget(panel, "Upgrades", {1.0f, 0.0f}, kCardSize, {-kEdge, kCardBottom});
  UpgradePanel::Build(scene, upgrades, [] {
    if (UI_Manager::Instance != nullptr) {
      UI_Manager::Instance->UpgradeButtonClickSound();
    }
  });
  panel.SetActive(false);
}

// The three mode cards; the option order is that of Initialize: long route, free mode, pick
// and drop.
void BuildModeSelection(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& panel = FullPanel(canvas, "ModeSelectionPanel", true);
  // Forward moves run right to left and back moves left to right: the panel opens from +900 and
  // leaves to -1100, or returns from -900 and leaves to +1100. The leaving clips also carry
  // different events, CallMethod for forward and BackCallMethod for back.
  Animator& animator =
      Animate(panel, "ModeOpen",
              PanelAnimation::SlideIn({900, 0}, "DisableNoTouch").Event(0.0f, "PlayModeopenSound"),
              "ForwardFromModeSelection", PanelAnimation::SlideOut({-1100, 0}, "CallMethod"));
  animator.AddState("openFromLeftModeSelection",
                    PanelAnimation::SlideIn({-900, 0}, "DisableNoTouch"));
  animator.AddState("BackFromModeSelection", PanelAnimation::SlideOut({1100, 0}, "BackCallMethod"));
  menu.ModeSelectionPanel = &panel;

  AddText(panel, "Title", "Choose a mode", 72.0f, {0.5f, 1.0f}, {1000, 100}, {0, -kTopBar - 20});
  BackButton(panel, Menu(&UI_Manager::InitializeBack, std::string("ModeSelection")));

  auto& highlight = panel.AddComponent<UISelectedController>();
  struct Card {
    const char* name;
    const char* caption;
    const char* detail;
    const char* icon;
    glm::vec4 colour;
    const char* lockPrice;
    const char* item;
  };
  const Card cards[] = {
      {"LongRoute", "LONG ROUTE", "Highway against the clock", "arrow_up", kOrange, "30500",
       "LongRouteMode"},
      {"FreeMode", "FREE MODE", "Challenges to beat", "star", kBlue, "50000", "FreeMode"},
      {"PickAndDrop", "PICK & DROP", "Serve every station", "bus", kGreen, nullptr, nullptr}};
  // The endless cruise, beside the title.
  Button& cruise = AddButton(panel, "Cruise", "CRUISE", {1.0f, 1.0f}, {420, 100},
                             {-40, -kTopBar - 20}, kGrey, "arrow_up");
  OnClick(cruise, Menu(&UI_Manager::ModeButtonClickSound));
  OnClick(cruise, Menu(&UI_Manager::LoadCruise));
  // Slots 0 and 1 are the long route and free mode locks, 2 and 3 the night and snow locks that
  // BuildLevelSelection sets. That function must run later, since assign replaces the whole vector
  // and would wipe its entries.
  menu.AllPanel_Locks.assign(4, nullptr);
  for (int i = 0; i < 3; ++i) {
    const Card& card = cards[i];
    SceneObject& holder =
        Widget(panel, card.name, {0.5f, 0.5f}, {500, 560}, {(i - 1) * 560.0f, -40});
    SceneObject& unselected = Filling(holder, "UnSelected");
    AddImage(unselected, card.colour * glm::vec4(0.55f, 0.55f, 0.55f, 1.0f), "panel");
    SceneObject& selected = Filling(holder, "Selected", -12.0f);
    AddImage(selected, kGold, "panel");
    highlight.Btns.push_back({&selected, &unselected});
    Button& button =
        AddButton(holder, "Button", card.caption, {0.5f, 0.5f}, {480, 540}, {0, 0}, card.colour);
    button.Object().FindChild("Text")->GetComponent<RectTransform>()->anchoredPosition = {0, -150};
    AddImage(Widget(button.Object(), "Icon", {0.5f, 0.5f}, {220, 220}, {0, 70}), kWhite, card.icon)
        .raycastTarget = false;
    Label& detail =
        AddText(button.Object(), "Detail", card.detail, 32.0f, {0.5f, 0.0f}, {440, 60}, {0, 50});
    detail.raycastTarget = false;
    OnClick(button, Menu(&UI_Manager::ModeButtonClickSound));
    OnClick(button, [&highlight, i] { highlight.SetSelectedBtns(i); });
    OnClick(button, Menu(&UI_Manager::Initialize, i == 2 ? 2 : i));
    // Pick and drop has no price and so no lock; one added for it would land in slot 2, which
    // belongs to Night. PurchasesWithCoins is given just the item's name, so a price changed in
    // the table does not reach it.
    if (card.lockPrice != nullptr) {
      Button& lock = AddLock(holder, card.lockPrice, 140.0f);
      OnClick(lock, Menu(&UI_Manager::BlockClickSound));
      OnClick(lock, Menu(&UI_Manager::PurchasesWithCoins, std::string(card.item)));
      menu.AllPanel_Locks[static_cast<std::size_t>(i)] = &lock.Object();
    }
  }
  panel.SetActive(false);
}

void BuildLevelButtons(SceneObject& page, int count, std::vector<SceneObject*>& locks,
                       glm::vec4 colour) {
  constexpr int kColumns = 5;
  for (int n = 1; n <= count; ++n) {
    // Level numbers start at 1 while the grid starts at 0. Level 7 gives column 1 and row 1, so it
    // stands at x (1 - 2) * 240 = -240 and y -60 - 195 = -255. Its lock is the seventh added to
    // locks.
    const int column = (n - 1) % kColumns;
    const int row = (n - 1) / kColumns;
    Button& button = AddButton(page, "Level" + std::to_string(n), std::to_string(n), {0.5f, 1.0f},
                               {200, 170}, {(column - 2) * 240.0f, -60.0f - row * 195.0f}, colour);
    OnClick(button, Menu(&UI_Manager::levelButtonClickSound));
    OnClick(button, Menu(&UI_Manager::LoadLevelNo, n));
    Button& lock = AddLock(button.Object(), "", 80.0f);
    OnClick(lock, Menu(&UI_Manager::BlockClickSound));
    locks.push_back(&lock.Object());
  }
}

void BuildLevelSelection(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& panel = FullPanel(canvas, "LevelSelectionPanel", true);
  // The events are added before Animate gets the clip. The shuffle sound starts at once and is
  // stopped at 99% of the slide's length, just ahead of its end.
  AnimationClip open = PanelAnimation::SlideIn({900, 0}, "DisableNoTouch");
  open.Event(0.0f, "PlayShuffleCard").Event(PanelAnimation::kSeconds * 0.99f, "StopShuffleCard");
  Animate(panel, "LevelOpen", open, "CloseLevelSelection",
          PanelAnimation::SlideOut({1100, 0}, "BackCallMethod"));
  menu.LevelSelectionPanel = &panel;
  BackButton(panel, Menu(&UI_Manager::InitializeBack, std::string("LevelSelection")));

  SceneObject& heading = Widget(panel, "Heading", {0.0f, 1.0f}, {700, 110}, {190, -10});
  menu.LevelS_mode = &AddImage(Widget(heading, "LevelS_mode", {0.0f, 0.5f}, {100, 100}), kWhite);
  menu.PickDropSprite = "bus";
  menu.LevelS_mode_txt =
      &AddText(heading, "LevelS_mode_txt", "", 56.0f, {0.0f, 0.5f}, {580, 100}, {120, 0});
  menu.LevelS_mode_txt->alignment = Label::Alignment::Left;
  SceneObject& soon = Widget(panel, "LevelS_ComingSoon", {0.5f, 0.5f}, {900, 200});
  AddImage(soon, kPanel, "panel");
  AddText(soon, "Text", "Coming soon", 72.0f, {0.5f, 0.5f}, {860, 180});
  menu.LevelS_ComingSoon = &soon;

  // The weather tabs: day, night, snow. A tab's first child dims it while it is not chosen.
  SceneObject& tabs = Widget(panel, "Weathers", {0.5f, 1.0f}, {1200, 130}, {0, -kTopBar - 20});
  struct Tab {
    const char* name;
    const char* caption;
    glm::vec4 colour;
    const char* price;
    const char* item;
    std::size_t lock;
  };
  // The last value is the slot in AllPanel_Locks, which BuildModeSelection has already sized to
  // four. Day has no price, so its 0 is never used and the long route's lock keeps that slot.
  const Tab tabList[] = {{"Day", "DAY", {0.98f, 0.72f, 0.18f, 1.0f}, nullptr, nullptr, 0},
                         {"Night", "NIGHT", {0.2f, 0.26f, 0.62f, 1.0f}, "30500", "Night", 2},
                         {"Snow", "SNOW", {0.62f, 0.82f, 0.95f, 1.0f}, "65000", "Snow", 3}};
  for (int i = 0; i < 3; ++i) {
    const Tab& tab = tabList[i];
    // The tab's first child dims its frame while another tab is chosen; the chosen one shows
    // its gold frame.
    SceneObject& holder = Widget(tabs, tab.name, {0.5f, 0.5f}, {380, 120}, {(i - 1) * 400.0f, 0});
    AddImage(holder, kGold, "panel");
    Button& button = holder.AddComponent<Button>();
    AddImage(Filling(holder, "UnSelected"), {0.04f, 0.06f, 0.1f, 1.0f}, "panel").raycastTarget =
        false;
    AddImage(Filling(holder, "Face", 10.0f), tab.colour, "panel").raycastTarget = false;
    AddText(holder, "Text", tab.caption, 54.0f, {0.5f, 0.5f}, {360, 110}).raycastTarget = false;
    OnClick(button, Menu(&UI_Manager::levelButtonClickSound));
    // SelectWeather gets 0, 1 or 2 for day, night and snow, the tab's position in WeathersTypes.
    // This is not the lock slot, which is 2 for night and 3 for snow.
    OnClick(button, Menu(&UI_Manager::SelectWeather, i));
    menu.WeathersTypes.push_back(&holder);
    if (tab.price != nullptr) {
      Button& lock = AddLock(holder, tab.price, 60.0f);
      OnClick(lock, Menu(&UI_Manager::BlockClickSound));
      OnClick(lock, Menu(&UI_Manager::PurchasesWithCoins, std::string(tab.item)));
      menu.AllPanel_Locks[tab.lock] = &lock.Object();
    }
  }

  SceneObject& day = Widget(panel, "DayPage", {0.5f, 0.5f}, {1300, 680}, {0, -60});
  BuildLevelButtons(day, kDayButtons, menu.LevelDay_Locks, {0.93f, 0.62f, 0.16f, 1.0f});
  SceneObject& nightSnow = Widget(panel, "NightSnowPage", {0.5f, 0.5f}, {1300, 680}, {0, -60});
  BuildLevelButtons(nightSnow, kNightSnowButtons, menu.LevelNightSnow_Locks,
                    {0.26f, 0.4f, 0.78f, 1.0f});
  nightSnow.SetActive(false);
  // Page 0 is day and page 1 serves both night and snow, which therefore share one set of lock
  // covers. The day page is the one left active inside the hidden panel.
  menu.LevelsPage = {&day, &nightSnow};
  panel.SetActive(false);
}

// Built hidden and handed to the controller, as no button here opens it; OK hides it without going
// through the controller.
void BuildNoCoins(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& dialog = Filling(canvas, "NoCoinsPanel");
  AddImage(dialog, {0.0f, 0.0f, 0.0f, 0.6f});
  SceneObject& box = Widget(dialog, "Box", {0.5f, 0.5f}, {900, 420});
  AddImage(box, kPanel, "panel");
  AddImage(Widget(box, "Coin", {0.5f, 1.0f}, {110, 110}, {0, -40}), kGold, "coin");
  AddText(box, "Text", "Not enough coins", 64.0f, {0.5f, 0.5f}, {840, 100}, {0, 10});
  Button& ok = AddButton(box, "Ok", "OK", {0.5f, 0.0f}, {300, 120}, {0, 40}, kGreen);
  Click(ok);
  OnClick(ok, [&dialog] { dialog.SetActive(false); });
  dialog.SetActive(false);
  menu.NoCoinsPanel = &dialog;
}

void BuildTutorial(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& dark = Filling(canvas, "TutBlackScreen");
  AddImage(dark, {0.0f, 0.0f, 0.0f, 0.62f});
  Button& dismiss = dark.AddComponent<Button>();
  dismiss.pressedTint = glm::vec4(1.0f);
  dark.AddComponent<TutBlackScreen>();
  AddText(dark, "Continue", "Tap anywhere to start", 40.0f, {0.5f, 0.0f}, {900, 80}, {0, 140});

  // The hints stand at the heights of the buttons they point to, 40 for Play and -130 for Garage.
  // Those buttons are 520 wide in the middle of the 700-wide side, ending at 610, so hints
  // starting at 640 just clear them.
  SceneObject& playHint = Widget(canvas, "TutPlay", {0.0f, 0.5f}, {900, 150}, {640, 40});
  AddImage(Widget(playHint, "Arrow", {0.0f, 0.5f}, {120, 120}), kGold, "arrow_left").raycastTarget =
      false;
  Label& playText = AddText(playHint, "Text", "Tap PLAY to pick a mode and a level", 46.0f,
                            {0.0f, 0.5f}, {780, 150}, {130, 0});
  playText.alignment = Label::Alignment::Left;
  playText.wrap = true;
  SceneObject& garageHint = Widget(canvas, "TutGarage", {0.0f, 0.5f}, {900, 150}, {640, -130});
  AddImage(Widget(garageHint, "Arrow", {0.0f, 0.5f}, {120, 120}), kGold, "arrow_left")
      .raycastTarget = false;
  Label& garageText = AddText(garageHint, "Text", "Choose and upgrade your bus in the GARAGE",
                              46.0f, {0.0f, 0.5f}, {780, 150}, {130, 0});
  garageText.alignment = Label::Alignment::Left;
  garageText.wrap = true;

  menu.MainMenuTutUIs = {&dark, &playHint, &garageHint};
  for (SceneObject* hint : menu.MainMenuTutUIs) {
    hint->SetActive(false);
  }
  // Once read, the hints go and the top row comes back.
  dismiss.onClick.push_back([&canvas] {
    // The same three objects as in MainMenuTutUIs, found by name from the canvas; a hint added to
    // that list must be added here too, or tapping will not put it away.
    for (const char* name : {"TutBlackScreen", "TutPlay", "TutGarage"}) {
      canvas.FindChild(name)->SetActive(false);
    }
    canvas.FindChild("MainMenuPanel/TopButtons")->SetActive(true);
  });
}

void BuildLoading(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& panel = Filling(canvas, "LoadingPanel");
  AddImage(panel, kBackdrop);
  Label& title = AddText(panel, "Title", "citybus", 130.0f, {0.5f, 0.62f}, {1200, 170});
  title.colour = kGold;
  AddText(panel, "Text", "Loading the city…", 48.0f, {0.5f, 0.42f}, {1200, 80});
  SceneObject& bar = Widget(panel, "LoadingSlider", {0.5f, 0.3f}, {1100, 40});
  menu.LoadingSlider = &bar.AddComponent<Slider>();
  panel.SetActive(false);
  menu.LoadingPanel = &panel;
}

// A blocker without an image, so it stops touches without being seen. The opening clips of the
// main menu, mode and level panels carry a DisableNoTouch event; the garage's opening clip names
// none.
void BuildNoTouch(SceneObject& canvas, UI_Manager& menu) {
  SceneObject& blocker = Filling(canvas, "NoTouchPanel");
  blocker.AddComponent<TouchBlocker>();
  blocker.SetActive(false);
  menu.NoTouchPanel = &blocker;
}

} // namespace

// A coroutine that gives back a rising fraction between steps, from 0.1 to 0.9. contentDir is
// taken by value so the coroutine owns a copy across its pauses; scene is only a reference and
// must outlive the build.
SceneBuild MenuScene::Build(Scene& scene, std::filesystem::path contentDir) {
  // All data is read before the first object is created, so data that fails to load leaves no
  // half-built menu in the scene. The catalogue comes first because the garage data is checked
  // against it.
  const BusCatalogue catalogue = BusCatalogue::Load(contentDir);
  const GarageData garage = GarageData::Load(contentDir, catalogue);
  const MissionData missions = MissionData::Load(contentDir);
  co_yield 0.1f;

  const GarageSet::Built set = GarageSet::Build(scene, catalogue, garage);
  co_yield 0.5f;

  MenuAudioManager::Build(scene.CreateObject("MenuAudio"));
  SceneObject& controller = scene.CreateObject("UI_Manager");
  auto& menu = controller.AddComponent<UI_Manager>();
  // One index serves the model, price and paints because GarageData::Load has checked that
  // garage.json lists the catalogue's buses in the catalogue's order, and the models were made in
  // that order too.
  for (std::size_t bus = 0; bus < set.displayModels.size(); ++bus) {
    menu.Buses.push_back(
        {set.displayModels[bus], garage.Buses()[bus].price, garage.Buses()[bus].colours});
  }
  menu.Models = set.models;
  menu.BusesHolder = set.busesHolder;

  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  BuildMainMenu(canvas, menu);
  BuildGarageControls(canvas, menu, scene);
  co_yield 0.6f;
  BuildModeSelection(canvas, menu);
  BuildLevelSelection(canvas, menu);
  co_yield 0.75f;
  SceneObject& challenges =
      ChallengeSelectionPanel::Build(
          scene, canvas, missions.Missions(),
          ChallengePanelHooks{[](int number) {
                                // Written out rather than made with Menu because number is known
                                // only at the click, while Menu binds its argument at build time.
                                if (UI_Manager::Instance != nullptr) {
                                  UI_Manager::Instance->InitializeFreeMode(number);
                                }
                              },
                              Menu(&UI_Manager::InitializeBack, std::string("FreeChallenge")),
                              Menu(&UI_Manager::levelButtonClickSound),
                              Menu(&UI_Manager::BlockClickSound)})
          .Object();
  challenges.SetActive(false);
  menu.EnvirnomentSelectionPanel = &challenges;
  SceneObject& settings =
      SettingsPanel::Build(
          scene, canvas,
          SettingsPanelHooks{Menu(&UI_Manager::ButtonClickSound),
                             Menu(&UI_Manager::InitializeBack, std::string("Setting"))})
          .Object();
  settings.SetActive(false);
  menu.SettingUIPanel = &settings;
  co_yield 0.9f;
  BuildCoinsBar(canvas, menu);
  BuildQuitQuestion(canvas);
  BuildNoCoins(canvas, menu);
  BuildTutorial(canvas, menu);
  BuildLoading(canvas, menu);
  BuildNoTouch(canvas, menu);
  auto& window = controller.AddComponent<GarageWindow>();
  window.framing = set.framing;
  // Found by path, so both panels must be built by now. The order is the priority: GarageWindow
  // takes the first that shows, so while both panels show, the garage's tighter room wins.
  window.spaces = {canvas.FindChild("GaragePanel/BusSpace"),
                   canvas.FindChild("MainMenuPanel/BusSpace")};
}

} // namespace citybus
