/*
 * Builds the garage's upgrade widgets from a table in which each entry pairs a name and caption
 * with a list to fill and a method to call on the controller. Build creates the controller first,
 * then the titled panel, then runs BuildRow for each entry in table order. BuildRow places the
 * row, gives its step slots to the controller and wires the button. From then on a click goes
 * straight to the controller, which is returned to the caller.
 */
#include "menu/UpgradePanel.h"

#include "menu/BusUpgradationUIController.h"
#include "menu/MenuWidgets.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

namespace citybus {
namespace {

using namespace MenuWidgets;

constexpr glm::vec2 kPanelSize{640.0f, 520.0f};
constexpr float kTitleHeight = 76.0f;
constexpr glm::vec2 kRowSize{600.0f, 104.0f};
constexpr glm::vec2 kStepSize{72.0f, 40.0f};
constexpr float kStepGap = 10.0f;
constexpr float kButtonSize = 96.0f;
constexpr glm::vec4 kSlot{0.17f, 0.2f, 0.26f, 1.0f};
constexpr glm::vec4 kMark{0.35f, 0.9f, 0.45f, 1.0f};

// The two member pointers let one BuildRow serve every row: steps names the controller list that
// receives the slots, upgrade the method the button calls.
struct Row {
  const char* name;
  const char* caption;
  std::vector<SceneObject*> BusUpgradationUIController::*steps;
  void (BusUpgradationUIController::*upgrade)();
};

constexpr Row kRows[] = {{"Torque", "Engine", &BusUpgradationUIController::EngineSpeedLevelImages,
                          &BusUpgradationUIController::UpGradeEngineTorque},
                         {"Brake", "Brakes", &BusUpgradationUIController::BrakeLevelImages,
                          &BusUpgradationUIController::UpGradeBrake},
                         {"Handling", "Handling", &BusUpgradationUIController::HandlingLevelImages,
                          &BusUpgradationUIController::UpGradeBusHandling},
                         {"Speed", "Top speed", &BusUpgradationUIController::SpeedLevelImages,
                          &BusUpgradationUIController::UpGradeBusSpeed}};

std::vector<SceneObject*> BuildSteps(SceneObject& row) {
  std::vector<SceneObject*> steps;
  for (int i = 0; i < UpgradePanel::kSteps; ++i) {
    // Steps advance by 82, a width plus a gap: step 0 sits at 10 and step 4 at 338.
    const glm::vec2 at{10.0f + static_cast<float>(i) * (kStepSize.x + kStepGap), 10.0f};
    SceneObject& step = Widget(row, "Step" + std::to_string(i), {0.0f, 0.0f}, kStepSize, at);
    AddImage(step, kSlot, "panel").raycastTarget = false;
    SceneObject& mark = Filling(step, "Mark", 5.0f);
    AddImage(mark, kMark, "panel").raycastTarget = false;
    mark.SetActive(false);
    steps.push_back(&step);
  }
  return steps;
}

void BuildRow(SceneObject& panel, const Row& row, int index, BusUpgradationUIController& rows,
              const std::function<void()>& onUpgradeClick) {
  // Rows hang below the title: row 0 starts at -76 and row 3 at -388, so the last ends at -492,
  // inside the panel's 520.
  const float top = -kTitleHeight - static_cast<float>(index) * kRowSize.y;
  SceneObject& widget = Widget(panel, row.name, {0.5f, 1.0f}, kRowSize, {0.0f, top});
  Label& caption =
      AddText(widget, "Caption", row.caption, 34.0f, {0.0f, 1.0f}, {420.0f, 44.0f}, {10.0f, -2.0f});
  caption.alignment = Label::Alignment::Left;
  // Replaces the whole list; a slot's index in it is its step number.
  rows.*row.steps = BuildSteps(widget);

  Button& button = AddButton(widget, "Upgrade", "+", {1.0f, 0.5f}, glm::vec2(kButtonSize),
                             {-10.0f, 0.0f}, kGreen);
  if (SceneObject* text = button.Object().FindChild("Text")) {
    text->GetComponent<Label>()->fontSize = 72.0f;
  }
  // The click handler keeps this address, so the controller must live as long as the button can be
  // clicked.
  BusUpgradationUIController* controller = &rows;
  OnClick(button, [controller, upgrade = row.upgrade] { (controller->*upgrade)(); });
  // Calling an empty std::function throws, so one is never bound.
  if (onUpgradeClick) {
    OnClick(button, onUpgradeClick);
  }
}

} // namespace

BusUpgradationUIController& UpgradePanel::Build(Scene& scene, SceneObject& parent,
                                                std::function<void()> onUpgradeClick) {
  auto& rows =
      scene.CreateObject("BusUpgradationUIController").AddComponent<BusUpgradationUIController>();
  SceneObject& panel = Widget(parent, "UpgradePanel", {1.0f, 0.5f}, kPanelSize);
  AddImage(panel, kPanel, "panel");
  Label& title =
      AddText(panel, "Title", "UPGRADES", 44.0f, {0.5f, 1.0f}, {600.0f, 64.0f}, {0.0f, -8.0f});
  title.colour = kGold;
  int index = 0;
  for (const Row& row : kRows) {
    BuildRow(panel, row, index++, rows, onUpgradeClick);
  }
  return rows;
}

} // namespace citybus
