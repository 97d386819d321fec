/*
 * Builds the panels and notices that lie over the driving display: pause with its settings,
 * complete, fail, revive, the smaller messages, the steering choice and the loading screen. They
 * start hidden, and GamePlay gets pointers to them and to the labels and buttons it may change.
 * Most are made by Card, which creates the dimmer and the card, and filled with CardButton. A
 * button's action then goes through DrivingHud::Drive to the running drive, through Rewarded for
 * an offer with an ad, or through Hide when it simply closes its panel.
 */
#include "driving/DrivingPanels.h"

#include "ads/AdsManager.h"
#include "driving/DrivingHud.h"
#include "driving/GamePlay.h"
#include "driving/HideRevive.h"
#include "driving/ReviveCountdown.h"
#include "menu/MenuWidgets.h"
#include "menu/SettingContoller.h"
#include "menu/SettingsPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchBlocker.h"
#include "presentation/Counter.h"

namespace citybus {
namespace {

using namespace MenuWidgets;

// The usual card and button sizes in canvas units. Three buttons of width 380 placed 440 apart, as
// on the complete panel, leave gaps of 60.
constexpr glm::vec2 kCard{1400.0f, 740.0f};
constexpr glm::vec2 kWide{380.0f, 120.0f};
constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
// The rate button's gift.
constexpr int kRateGift = 500;

// Adds the click sound to a button; the callers do this before they add the button's action.
void Clicks(Button& button) {
  OnClick(button, DrivingHud::Drive(&GamePlay::ButtonSoundClick));
}

// A full-screen dimmer that catches touches, with a card in the middle; hidden.
SceneObject& Card(SceneObject& canvas, const std::string& name, const std::string& title,
                  SceneObject*& panelField, glm::vec2 size = kCard) {
  SceneObject& panel = Filling(canvas, name);
  AddImage(panel, kDim);
  SceneObject& card = Widget(panel, "Card", {0.5f, 0.5f}, size);
  AddImage(card, kPanel, "panel");
  // The heading is 80 narrower than the card, so 1320 on the usual 1400. BuildComplete finds it
  // again by the name "Title".
  Label& heading = AddText(card, "Title", title, 76.0f, {0.5f, 1.0f}, {size.x - 80, 110}, {0, -30});
  heading.colour = kGold;
  panel.SetActive(false);
  // The field gets the whole panel, while the caller gets the card to fill. The field is set when
  // Card returns, so the builders can dereference it straight away, as they do for Hide.
  panelField = &panel;
  return card;
}

// The offset counts from the middle of the card's bottom edge, so a larger y puts the button
// higher. The sound is registered first and the action after it.
Button& CardButton(SceneObject& card, const std::string& name, const std::string& caption,
                   glm::vec2 offset, glm::vec4 colour, std::function<void()> call) {
  Button& button = AddButton(card, name, caption, {0.5f, 0.0f}, kWide, offset, colour);
  Clicks(button);
  OnClick(button, std::move(call));
  return button;
}

// The callback keeps a reference to the panel. That holds because the buttons using it sit on a
// card inside the same panel and go when it goes.
std::function<void()> Hide(SceneObject& panel) {
  return [&panel] { panel.SetActive(false); };
}

// The rewarded request, then the reward: the stand-in ad service tells the game nothing when
// an ad ends, so the control hands the reward out itself.
std::function<void()> Rewarded(void (GamePlay::*request)()) {
  // The request comes before the reward. Without a running drive neither happens; without an ad
  // service the request is still made but no reward is given.
  return [request] {
    if (GamePlay::instance == nullptr) {
      return;
    }
    (GamePlay::instance->*request)();
    if (AdsManager::Instance != nullptr) {
      AdsManager::Instance->GiveReward();
    }
  };
}

void BuildStopNotice(SceneObject& canvas, GamePlay& game) {
  SceneObject& notice = Widget(canvas, "StopNotice", {0.5f, 1.0f}, {900, 90}, {0, -210});
  AddImage(notice, kPanel, "panel").raycastTarget = false;
  Label& text = AddText(notice, "Text", "", 52.0f, {0.5f, 0.5f}, {860, 80});
  text.colour = kGold;
  notice.SetActive(false);
  // The field holds the text, but the object switched off is the panel around it. Showing the
  // notice takes both setting the text and activating the label's parent.
  game.StopNotice = &text;
}

void BuildPause(Scene& scene, SceneObject& canvas, GamePlay& game) {
  SceneObject& card = Card(canvas, "PausePanel", "PAUSED", game.PausePanel);
  SceneObject& panel = *game.PausePanel;
  // The buttons in the left column are 120 high and 150 apart, at 120, 270, 420 and 570, which
  // leaves gaps of 30. Settings, the topmost, is added last.
  CardButton(card, "Resume", "RESUME", {-440, 420}, kGreen, DrivingHud::Drive(&GamePlay::Resume));
  CardButton(card, "Restart", "RESTART", {-440, 270}, kBlue, DrivingHud::Drive(&GamePlay::Restart));
  CardButton(card, "Menu", "MENU", {-440, 120}, kGrey,
             DrivingHud::Drive(&GamePlay::PausePanelMainMenu));
  Label& keys =
      AddText(card, "Keys", DrivingPanels::KeysText(), 30.0f, {0.5f, 0.0f}, {820, 520}, {230, 80});
  keys.alignment = Label::Alignment::Left;

  SettingContoller& settings = SettingsPanel::Build(
      scene, canvas,
      SettingsPanelHooks{DrivingHud::Drive(&GamePlay::ButtonSoundClick), [&canvas, &scene] {
                           // This callback is made before SettingsPanel::Build has returned, so it
                           // cannot capture the panel and looks it up by name when it closes. The
                           // panel must therefore stay under the canvas with the name kName.
                           SceneObject* open = canvas.FindChild(SettingsPanel::kName);
                           if (auto* controller = open->GetComponent<SettingContoller>()) {
                             controller->SaveAudioSettingsAtGamePlayScene();
                           }
                           // The settings controller saves first and the drive second, both while
                           // the panel is still open. Without a running drive the second step is
                           // left out and the panel still closes.
                           if (GamePlay::instance != nullptr) {
                             GamePlay::instance->SaveAudioSettings();
                           }
                           open->SetActive(false);
                           // Back on the pause panel, the drive stands still again.
                           scene.GetEngine().GetClock().SetTimeScale(0.0f);
                         }});
  SceneObject& settingsPanel = settings.Object();
  settingsPanel.SetActive(false);
  // Added after the settings panel exists, because the callback refers to it. The pause panel is
  // not hidden when the settings open, so it is there again once they close.
  CardButton(card, "Settings", "SETTINGS", {-440, 570}, kOrange,
             [&settingsPanel] { settingsPanel.SetActive(true); });
  (void)panel;
}

// The field gets the row, not the number, so caption and value can be hidden together, as the
// challenge row is. The number itself is the child "Value". Rows hang from the card's top edge, 70
// high and 80 apart.
void BuildRewardRow(SceneObject& card, const std::string& name, const std::string& caption, float y,
                    SceneObject*& field) {
  SceneObject& row = Widget(card, name, {0.5f, 1.0f}, {640, 70}, {-300, y});
  AddText(row, "Caption", caption, 44.0f, {0.0f, 0.5f}, {440, 70}).alignment =
      Label::Alignment::Left;
  AddText(row, "Value", "0", 48.0f, {1.0f, 0.5f}, {200, 70}).colour = kGold;
  field = &row;
}

void BuildComplete(SceneObject& canvas, GamePlay& game) {
  SceneObject& card = Card(canvas, "CompletePanel", "LEVEL COMPLETE", game.CompletePanel);
  // Reuses the heading made by Card, so the title of this panel can be changed later through the
  // field.
  game.CompletePaneLTitle = card.FindChild("Title")->GetComponent<Label>();
  BuildRewardRow(card, "TripReward", "Tickets", -160, game.TripReward_);
  BuildRewardRow(card, "ParkingReward", "Parking", -240, game.ParkingReward_);
  BuildRewardRow(card, "ChallengeReward", "Challenge", -320, game._challengeReward);
  // The challenge row starts hidden. The total below keeps its fixed place, so the space of the
  // row stays empty until it is shown.
  game._challengeReward->SetActive(false);
  Label& total = AddText(card, "TextMore", "0", 72.0f, {0.5f, 1.0f}, {640, 90}, {-300, -400});
  total.colour = kGold;
  game.TextMore_ = &total;
  SceneObject& grades = Widget(card, "Stops", {0.5f, 1.0f}, {600, 340}, {340, -160});
  AddImage(grades, {0.0f, 0.0f, 0.0f, 0.3f}, "panel").raycastTarget = false;
  // The grades are one left-aligned text in a single label, empty until it is filled.
  Label& list = AddText(grades, "StationGrades", "", 34.0f, {0.5f, 0.5f}, {560, 320});
  list.alignment = Label::Alignment::Left;
  game.StationGrades = &list;
  CardButton(card, "Next", "NEXT", {440, 50}, kGreen, DrivingHud::Drive(&GamePlay::Next));
  game.DoubleCash_btn = &CardButton(card, "DoubleCash", "x2 COINS", {0, 50}, kOrange,
                                    Rewarded(&GamePlay::WatchRewardedForDoubleCash));
  CardButton(card, "Menu", "MENU", {-440, 50}, kGrey, DrivingHud::Drive(&GamePlay::MainMenu));
}

void BuildFail(SceneObject& canvas, GamePlay& game) {
  SceneObject& card = Card(canvas, "Fail_Panel", "LEVEL FAILED", game.Fail_Panel);
  AddText(card, "Text", "Out of time or too many collisions", 44.0f, {0.5f, 0.5f}, {1200, 80},
          {0, 120});
  // Skip and Next lie on the same spot and Next starts hidden. Code that shows one of them has to
  // hide the other, or they cover each other.
  game.Fail_Skip_btn = &CardButton(card, "Skip", "SKIP LEVEL", {0, 220}, kOrange,
                                   Rewarded(&GamePlay::WatchRewardedForSkipLevel));
  game.Fail_Next_btn =
      &CardButton(card, "Next", "NEXT", {0, 220}, kGreen, DrivingHud::Drive(&GamePlay::Next));
  game.Fail_Next_btn->Object().SetActive(false);
  CardButton(card, "Restart", "RESTART", {-220, 60}, kBlue, DrivingHud::Drive(&GamePlay::Restart));
  CardButton(card, "Menu", "MENU", {220, 60}, kGrey, DrivingHud::Drive(&GamePlay::MainMenu));
}

void BuildRevive(SceneObject& canvas, GamePlay& game) {
  SceneObject& card = Card(canvas, "RevivePanel", "REVIVE?", game.RevivePanel, {1100, 640});
  SceneObject& panel = *game.RevivePanel;
  // The component sits on the panel, as does the button that refers to it, so the reference
  // captured below lives as long as the button.
  HideRevive& hide = panel.AddComponent<HideRevive>();
  AddText(card, "Text", "+3 minutes and one collision forgiven", 44.0f, {0.5f, 0.5f}, {1000, 80},
          {0, 90});
  // The countdown of the offer; its "Close" sibling declines it.
  Label& counter = AddText(card, "Counter", "5", 90.0f, {0.5f, 0.5f}, {200, 120}, {0, -30});
  counter.colour = kGold;
  game.ReviveCounter = &counter;
  // Declining goes through HideRevive and not through the plain Hide of the other cards. The
  // button is kept in close because the countdown needs it as well.
  Button& close = CardButton(card, "Close", "NO THANKS", {-220, 60}, kGrey,
                             [&hide] { hide.HideRevivePanel(); });
  auto& countdown = panel.AddComponent<ReviveCountdown>();
  // The Counter is added to the label's own object, next to the text that shows the number.
  // ReviveCountdown itself sits on the panel and gets pointers to the counter and the button.
  countdown.counter = &counter.Object().AddComponent<Counter>();
  countdown.close = &close;
  CardButton(card, "Revive", "REVIVE", {220, 60}, kGreen, Rewarded(&GamePlay::WatchRewardedVideo));
}

void BuildSmallPanels(SceneObject& canvas, GamePlay& game) {
  // Card has to run before the button is added, since it sets the field that Hide dereferences.
  // The same holds for the other cards here.
  SceneObject& skip =
      Card(canvas, "SkipCongratesPanel", "LEVEL SKIPPED", game.SkipCongratesPanel, {1000, 500});
  CardButton(skip, "Ok", "OK", {0, 60}, kGreen, Hide(*game.SkipCongratesPanel));

  SceneObject& done = Card(canvas, "CompleteCongratesPanel", "EVERY ROUTE DRIVEN",
                           game.CompleteCongratesPanel, {1100, 560});
  // The 500 in this text is written out, while the button passes kRateGift. Change both together.
  AddText(done, "Text", "Enjoying the city? Rate the game for 500 coins", 40.0f, {0.5f, 0.5f},
          {1000, 80}, {0, 40});
  CardButton(done, "Rate", "RATE", {220, 60}, kGold,
             DrivingHud::Drive(&GamePlay::RateUsFtn, kRateGift));
  CardButton(done, "Close", "CLOSE", {-220, 60}, kGrey, Hide(*game.CompleteCongratesPanel));

  SceneObject& weather =
      Card(canvas, "WeatherLevelsPanel", "NEW ROUTES OPEN", game.WeatherLevelsPanel, {1200, 600});
  game.CurrentWeather =
      &AddText(weather, "CurrentWeather", "", 44.0f, {0.5f, 0.5f}, {1100, 70}, {0, 80});
  game.NextWeather = &AddText(weather, "NextWeather", "", 52.0f, {0.5f, 0.5f}, {1100, 70}, {0, 0});
  game.NextWeather->colour = kGold;
  // Continue hands over to the drive and does not hide the panel itself, whereas the other button
  // just hides it.
  CardButton(weather, "Continue", "CONTINUE", {220, 60}, kGreen,
             DrivingHud::Drive(&GamePlay::Next_Weather_Continue));
  CardButton(weather, "Close", "LATER", {-220, 60}, kGrey, Hide(*game.WeatherLevelsPanel));
}

// A steering choice: its picture above its name, so a long name never runs over the picture.
Button& ChoiceButton(SceneObject& card, const std::string& name, const std::string& caption,
                     const std::string& icon, float x) {
  constexpr glm::vec2 kSize{360.0f, 220.0f};
  // The button is made with no caption, and picture and name are added as children. Neither child
  // is a raycast target, so a touch on them is left to the button.
  Button& button = AddButton(card, name, "", {0.5f, 0.5f}, kSize, {x, 20}, kBlue);
  SceneObject& object = button.Object();
  AddImage(Widget(object, "Icon", {0.5f, 1.0f}, {100, 100}, {0, -22}), kWhite, icon).raycastTarget =
      false;
  AddText(object, "Text", caption, 48.0f, {0.5f, 0.0f}, {kSize.x - 30.0f, 70}, {0, 18})
      .raycastTarget = false;
  return button;
}

void BuildSelectController(SceneObject& canvas, GamePlay& game) {
  SceneObject& card = Card(canvas, "SelectControllerPanel", "HOW DO YOU STEER?",
                           game.SelectControllerPanel, {1300, 600});
  struct Choice {
    const char* name;
    const char* caption;
    const char* icon;
    // The address of the matching GamePlay pointer, so the loop can store each new button in its
    // own field.
    citybus::Button** field;
  };
  // The position in this list is the number passed to ChangeControls: 0 buttons, 1 wheel, 2 tilt.
  // It matches the order of ControlUI in DrivingHud, so reorder both or neither.
  const Choice choices[] = {{"Paddle", "BUTTONS", "arrow_left", &game.Paddle_button},
                            {"Steering", "WHEEL", "steering_wheel", &game.Steer_button},
                            {"Tilt", "TILT", "arrow_up", &game.Tilt_button}};
  // Places the choices at -400, 0 and 400. They are 360 wide, so 40 is left between them.
  float x = -400.0f;
  for (int i = 0; i < 3; ++i) {
    Button& button = ChoiceButton(card, choices[i].name, choices[i].caption, choices[i].icon, x);
    Clicks(button);
    OnClick(button, DrivingHud::Drive(&GamePlay::ChangeControls, i));
    *choices[i].field = &button;
    x += 400.0f;
  }
  // Picking a way of steering does not hide the panel here, so the player can try another before
  // this button closes it.
  CardButton(card, "Ok", "DRIVE", {0, 50}, kGreen, Hide(*game.SelectControllerPanel));
}

void BuildLoading(SceneObject& canvas, GamePlay& game) {
  SceneObject& loading = Filling(canvas, "Loading");
  AddImage(loading, kBackdrop);
  AddText(loading, "Text", "Loading…", 64.0f, {0.5f, 0.5f}, {1200, 100});
  loading.SetActive(false);
  game.Loading = &loading;
  // A full-size holder with a TouchBlocker and no picture of its own. It is separate from the
  // loading screen, so touches can be blocked without covering the view.
  SceneObject& blocker = Filling(canvas, "NoTouchPanel");
  blocker.AddComponent<TouchBlocker>();
  blocker.SetActive(false);
  game.NoTouchPanel = &blocker;
}

} // namespace

// Display text only: changing a key here changes no binding, so both have to be edited together.
// The literal lives as long as the program, so the pointer can be kept. Spaces make the two
// columns, which is why the gaps differ from line to line.
const char* DrivingPanels::KeysText() {
  return "KEYS                      CONTROLLER\n"
         "Up / Down    drive / brake     RT / LT\n"
         "Left / Right  steer              stick, d-pad\n"
         "R   forward / reverse          X\n"
         "Space   horn                    A\n"
         "Z / X   indicators              LB / RB\n"
         "V   hazard lights               Back\n"
         "L   headlights                  d-pad up\n"
         "O   doors                        d-pad down\n"
         "C   camera                       Y\n"
         "B   look back (held, inside)    right stick in\n"
         "Esc   pause / resume          B / Start";
}

// No builder reads a field that another one sets, so the calls do not depend on each other. Their
// order is the order in which the panels are added to the canvas, with the loading screen and the
// touch blocker last.
void DrivingPanels::Build(Scene& scene, SceneObject& canvas, GamePlay& game) {
  BuildStopNotice(canvas, game);
  BuildComplete(canvas, game);
  BuildFail(canvas, game);
  BuildRevive(canvas, game);
  BuildSmallPanels(canvas, game);
  BuildSelectController(canvas, game);
  BuildPause(scene, canvas, game);
  BuildLoading(canvas, game);
}

} // namespace citybus
