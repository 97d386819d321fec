/*
 * Exercises a garage's upgrade rows through simulated finger taps and direct controller calls,
 * comparing the level saved for a bus with the marks on screen. The fixture connects preferences,
 * input and UI to an engine and registers scene 1, whose builder runs when Open loads it. A test
 * therefore writes the preferences it wants at the start, calls Open, then presses or switches bus
 * and reads the result back. Levels are read straight from the store and marks from the scene
 * objects, so a row that saves without redrawing, or redraws without saving, fails.
 */
#include "menu/BusUpgradationUIController.h"

#include "boot/SavedKeys.h"
#include "menu/UpgradePanel.h"
#include "platform/core/Engine.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace citybus {
namespace {

// One upgrade row: its object, its saved key and the controller's step list.
struct Row {
  // Also the row object's name in the scene, so the lookups build their paths from it.
  const char* name;
  std::string (*key)(int bus);
  // A pointer to member lets one loop read the four differently named lists, as rows->*row.steps.
  std::vector<SceneObject*> BusUpgradationUIController::*steps;
};

// The order matters: later tests pick rows by index, such as kRows[1] for the brake.
constexpr Row kRows[] = {
    {"Torque", &SavedKeys::TorqueLevel, &BusUpgradationUIController::EngineSpeedLevelImages},
    {"Brake", &SavedKeys::Brake, &BusUpgradationUIController::BrakeLevelImages},
    {"Handling", &SavedKeys::Handling, &BusUpgradationUIController::HandlingLevelImages},
    {"Speed", &SavedKeys::Speed, &BusUpgradationUIController::SpeedLevelImages},
};

// The garage's upgrade panel on a menu canvas, where the garage places it, with clicks going
// through the headless touch routing.
class BusUpgradationUIControllerTest : public ::testing::Test {
protected:
  // Registering just stores the builder. It reads startShown when the scene loads, which lets Open
  // choose the garage's state afterwards. The engine gets plain pointers here, while the fixture
  // keeps ownership.
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().input = &input;
    engine.Services().ui = &ui;
    engine.SetFrameInput(&headless);
    SetScreen({1920, 1080});
    engine.Scenes().Register(1, "_MainMenu", [this](Scene& scene) {
      SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      garage = &scene.CreateObject("GaragePanel", &canvas);
      garage->AddComponent<RectTransform>().Stretch();
      SceneObject& holder = scene.CreateObject("Upgrades", garage);
      holder.AddComponent<RectTransform>().SetCorner({1.0f, 0.5f}, {660, 560}, {-40, 60});
      rows = &UpgradePanel::Build(scene, holder, [this] { ++clickSounds; });
      // The garage is switched off after the panel is built, so even a closed garage holds a
      // complete set of rows.
      garage->SetActive(startShown);
    });
  }
  // The flag must be set before LoadScene, because the scene builder reads it.
  void Open(bool shown = true) {
    startShown = shown;
    engine.Scenes().LoadScene(1);
    Frame();
  }
  void Frame() { engine.RunFrame(1.0 / 60.0); }
  // Input and UI hold the size separately. Press takes a point from the UI and feeds it to the
  // input, so the two must agree or taps would land elsewhere.
  void SetScreen(glm::ivec2 size) {
    input.SetScreenSize(size);
    ui.SetScreenSize(size);
  }
  // An empty path gives the panel itself.
  SceneObject& Find(const std::string& path) const {
    const std::string panel = "Canvas/GaragePanel/Upgrades/UpgradePanel";
    SceneObject* found = engine.Scenes().Find(path.empty() ? panel : panel + "/" + path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  // A tap on the row's Upgrade button.
  void Press(const Row& row) {
    // The point is worked out anew for each press, so it follows the current screen size. Down and
    // up share finger id 5 and get a frame each, so the routing sees a press and then a release.
    const glm::vec2 at = ui.ScreenRect(Find(std::string(row.name) + "/Upgrade"))->Centre();
    input.FeedFingerDown(5, at);
    Frame();
    input.FeedFingerUp(5);
    Frame();
  }
  // How many of the row's steps show their mark, and whether they are the first ones.
  int MarksShown(const Row& row) const {
    int shown = 0;
    for (int i = 0; i < UpgradePanel::kSteps; ++i) {
      const SceneObject& mark = Find(std::string(row.name) + "/Step" + std::to_string(i) + "/Mark");
      if (mark.ActiveSelf()) {
        // While the marks have no gap, the count equals the index. With marks on steps 0 and 2,
        // the count is still 1 at i = 2 and the check fails.
        EXPECT_EQ(shown, i) << row.name << ": a gap before step " << i;
        ++shown;
      }
    }
    return shown;
  }
  // A key that was never written counts as level 0, so this can't tell an untouched bus from a
  // saved 0.
  int Level(const Row& row, int bus) const { return prefs->GetInt(row.key(bus), 0); }

  // Members are destroyed in reverse order, so the engine goes before the preferences, input and
  // UI it points to.
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Input input;
  UiSystem ui;
  Engine engine;
  // Takes a reference to the engine, so it must be declared after it.
  HeadlessInput headless{engine};
  SceneObject* garage = nullptr;
  BusUpgradationUIController* rows = nullptr;
  int clickSounds = 0;
  bool startShown = true;
};

TEST_F(BusUpgradationUIControllerTest, EachRowHasFiveStepsWithTheirMarksInOrder) {
  Open();
  for (const Row& row : kRows) {
    const std::vector<SceneObject*>& steps = rows->*row.steps;
    ASSERT_EQ(steps.size(), 5u) << row.name;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(steps[i], &Find(std::string(row.name) + "/Step" + std::to_string(i)));
      // The mark has to be the first child of its step, not merely a child of that name.
      EXPECT_EQ(&steps[i]->GetTransform().Children().front()->Object(),
                &Find(std::string(row.name) + "/Step" + std::to_string(i) + "/Mark"));
    }
    EXPECT_FALSE(Find(std::string(row.name) + "/Caption").GetComponent<Label>()->text.empty());
    EXPECT_EQ(MarksShown(row), 0) << "a new bus has no upgrades";
  }
}

TEST_F(BusUpgradationUIControllerTest, PublishedFromTheStartEvenWhileTheGarageIsClosed) {
  Open(false);
  EXPECT_EQ(BusUpgradationUIController::Instance, rows);
  // The static pointer must not outlive the scene that owns the controller.
  engine.Scenes().UnloadAll();
  EXPECT_EQ(BusUpgradationUIController::Instance, nullptr);
}

TEST_F(BusUpgradationUIControllerTest, PressesRaiseOneLevelUpToFiveAndShowTheMarks) {
  prefs->SetInt(SavedKeys::SelectedVehicle, 1);
  Open();
  int presses = 0;
  for (const Row& row : kRows) {
    for (int press = 1; press <= 6; ++press) {
      Press(row);
      ++presses;
      const int expected = std::min(press, 5); // a sixth press changes nothing
      EXPECT_EQ(Level(row, 1), expected) << row.name << " press " << press;
      EXPECT_EQ(MarksShown(row), expected) << row.name << " press " << press;
      // The counter runs on across rows: after the third press on the second row it stands at 6 +
      // 3 = 9.
      EXPECT_EQ(clickSounds, presses) << "every press clicks, even at the top";
    }
    for (const Row& other : kRows) {
      // Rows already finished stand at 5 and are skipped. A row still waiting for its turn must be
      // at 0, so a stray raise to 1 is caught.
      if (&other != &row && Level(other, 1) < 5) {
        EXPECT_EQ(Level(other, 1), 0) << row.name << " raised " << other.name;
      }
    }
  }
}

TEST_F(BusUpgradationUIControllerTest, TheOperationsWorkOnTheSelectedBusOnly) {
  using Upgrade = void (*)(BusUpgradationUIController&);
  // Lambdas without captures convert to plain function pointers, which lets the table hold them.
  const std::pair<Upgrade, const Row*> cases[] = {
      {[](BusUpgradationUIController& c) { c.UpGradeEngineTorque(); }, &kRows[0]},
      {[](BusUpgradationUIController& c) { c.UpGradeBrake(); }, &kRows[1]},
      {[](BusUpgradationUIController& c) { c.UpGradeBusHandling(); }, &kRows[2]},
      {[](BusUpgradationUIController& c) { c.UpGradeBusSpeed(); }, &kRows[3]}};
  prefs->SetInt(SavedKeys::SelectedVehicle, 2);
  prefs->SetInt(SavedKeys::Brake(0), 1);
  Open();
  for (const auto& [upgrade, row] : cases) {
    // The level changes behind the controller's back with no frame in between. An operation
    // working from a remembered 0 would save 1 instead of 5.
    prefs->SetInt(row->key(2), 4);
    upgrade(*rows);
    EXPECT_EQ(Level(*row, 2), 5) << row->name << ": a fifth level from 4";
    // No frame has run since the call, so the operation itself has to refresh the marks.
    EXPECT_EQ(MarksShown(*row), 5) << row->name;
    for (int bus : {0, 1, 3}) {
      // Bus 0 keeps the brake level of 1 saved before opening; the other unselected levels stay 0.
      EXPECT_EQ(Level(*row, bus), row->key == &SavedKeys::Brake && bus == 0 ? 1 : 0)
          << row->name << " of bus " << bus;
    }
  }
  // Level would report 0 either way, so the key itself is checked to show that nothing was
  // written.
  EXPECT_FALSE(prefs->HasKey(SavedKeys::TorqueLevel(1)));
}

TEST_F(BusUpgradationUIControllerTest, ALockedBusCanBeUpgradedAndKeepsItsLevels) {
  prefs->SetInt(SavedKeys::SelectedVehicle, 3);
  // An absent key reads as locked through the default, which confirms the starting condition.
  ASSERT_NE(prefs->GetString(SavedKeys::Vehicle(3), SavedKeys::Locked), SavedKeys::Unlocked);
  Open();
  Press(kRows[1]);
  Press(kRows[1]);
  EXPECT_EQ(Level(kRows[1], 3), 2);
  // Buying changes the vehicle's own key, while the brake level lives under another and must
  // survive.
  prefs->SetString(SavedKeys::Vehicle(3), SavedKeys::Unlocked); // bought later
  Frame();
  EXPECT_EQ(Level(kRows[1], 3), 2);
  EXPECT_EQ(MarksShown(kRows[1]), 2);
}

TEST_F(BusUpgradationUIControllerTest, TheRowsFollowTheShownBus) {
  prefs->SetInt(SavedKeys::Speed(0), 3);
  prefs->SetInt(SavedKeys::Speed(1), 1);
  prefs->SetInt(SavedKeys::Handling(1), 9); // beyond the top: every mark, nothing more
  Open(false);
  garage->SetActive(true);
  // No frame runs after the garage is shown, so the marks must already be right at this point.
  EXPECT_EQ(MarksShown(kRows[3]), 3) << "the garage opens on bus 0";

  prefs->SetInt(SavedKeys::SelectedVehicle, 1); // the player browses to bus 1
  Frame();
  EXPECT_EQ(MarksShown(kRows[3]), 1);
  EXPECT_EQ(MarksShown(kRows[2]), 5);
  Press(kRows[2]);
  // The saved 9 is left as it is, not cut down to 5.
  EXPECT_EQ(Level(kRows[2], 1), 9) << "above the top a press changes nothing";

  prefs->SetInt(SavedKeys::SelectedVehicle, 0);
  Frame();
  EXPECT_EQ(MarksShown(kRows[3]), 3);
  // The five marks shown for bus 1 have to be hidden again, not just left from the last bus.
  EXPECT_EQ(MarksShown(kRows[2]), 0);
}

TEST_F(BusUpgradationUIControllerTest, ThePanelFitsOnWideAndSquarerScreens) {
  Open();
  for (const glm::ivec2 screen : {glm::ivec2(1920, 1080), glm::ivec2(1024, 768),
                                  glm::ivec2(2400, 1080), glm::ivec2(1280, 960)}) {
    // Neither a reload nor a frame follows, so the rectangles must come from the new size
    // directly.
    SetScreen(screen);
    const UiRect panel = *ui.ScreenRect(Find(""));
    EXPECT_GE(panel.min.x, 0.0f) << screen.x << "x" << screen.y;
    EXPECT_LE(panel.max.x, static_cast<float>(screen.x));
    EXPECT_GE(panel.min.y, 0.0f);
    EXPECT_LE(panel.max.y, static_cast<float>(screen.y));
    EXPECT_GT(panel.min.x, screen.x * 0.5f) << "on the right side";
    for (const Row& row : kRows) {
      const UiRect area = *ui.ScreenRect(Find(row.name));
      const UiRect button = *ui.ScreenRect(Find(std::string(row.name) + "/Upgrade"));
      const UiRect last = *ui.ScreenRect(Find(std::string(row.name) + "/Step4"));
      for (const UiRect& part : {area, button, last}) {
        EXPECT_GE(part.min.x, panel.min.x) << row.name;
        EXPECT_LE(part.max.x, panel.max.x) << row.name;
        EXPECT_GE(part.min.y, panel.min.y) << row.name;
        EXPECT_LE(part.max.y, panel.max.y) << row.name;
      }
      EXPECT_LT(last.max.x, button.min.x) << row.name << ": the steps stop short of the button";
      // Captions stay readable: at least 18 screen pixels high.
      const float scale = ui.ScreenRect(Find(""))->Size().y / 520.0f;
      // With a scale of 0.75, for example, a caption needs a fontSize of at least 24.
      EXPECT_GE(Find(std::string(row.name) + "/Caption").GetComponent<Label>()->fontSize * scale,
                18.0f);
    }
  }
}

} // namespace
} // namespace citybus
