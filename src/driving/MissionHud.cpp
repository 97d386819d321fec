/*
 * Builds the challenge panel and the rule notice as two separate widgets under one canvas, both
 * hidden at first. Build returns pointers to the parts that change, and Wire passes the panel's
 * parts to the mode's controller. The notice is not among them, so the caller of Build takes it
 * from Built.
 */
#include "driving/MissionHud.h"

#include "menu/MenuWidgets.h"
#include "modes/ChallengeModeController.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace citybus {
namespace {

using namespace MenuWidgets;

constexpr glm::vec4 kHud{0.06f, 0.08f, 0.12f, 0.78f};
constexpr glm::vec4 kWarning{0.62f, 0.1f, 0.08f, 0.9f};
constexpr glm::vec2 kPanelSize{600.0f, 250.0f};

// A caption whose first child shows the figure.
Label& Figure(SceneObject& panel, const std::string& name, const std::string& caption) {
  // The figure is a child of its caption, so one SetActive on the caption shows or hides both.
  Label& label = AddText(panel, name, caption, 26.0f, {0.0f, 1.0f}, {560, 30}, {20, -88});
  label.alignment = Label::Alignment::Left;
  Label& value = AddText(label.Object(), "Value", "", 54.0f, {0.0f, 0.0f}, {400, 60}, {0, -60});
  value.alignment = Label::Alignment::Left;
  value.colour = kGold;
  label.Object().SetActive(false);
  return label;
}

} // namespace

MissionHud::Built MissionHud::Build(SceneObject& gamePlayCanvas) {
  Built built;
  SceneObject& panel =
      Widget(gamePlayCanvas, "ChallengePanel", {0.0f, 1.0f}, kPanelSize, {20, -200});
  // The panel is display only; with this off, its backdrop doesn't catch touches meant for what
  // lies beneath.
  AddImage(panel, kHud, "panel").raycastTarget = false;
  built.panel = &panel;
  Label& mission = AddText(panel, "MissionText", "", 30.0f, {0.0f, 1.0f}, {560, 76}, {20, -10});
  mission.alignment = Label::Alignment::Left;
  mission.wrap = true;
  built.missionText = &mission;
  // Both captions get the same place and size, so only one may be shown at a time or they overlap.
  built.timerText = &Figure(panel, "TimerText", "MISSION TIME");
  built.distanceText = &Figure(panel, "DistanceText", "DISTANCE (km)");
  Label& condition = AddText(panel, "ConditionText", "", 30.0f, {0.0f, 0.0f}, {560, 44}, {20, 10});
  condition.alignment = Label::Alignment::Left;
  built.conditionText = &condition;
  panel.SetActive(false);

  SceneObject& notice = Widget(gamePlayCanvas, "RuleNotice", {0.5f, 0.0f}, {700, 80}, {0, 400});
  AddImage(notice, kWarning, "panel").raycastTarget = false;
  built.notice = &AddText(notice, "Text", "", 40.0f, {0.5f, 0.5f}, {680, 70});
  notice.SetActive(false);
  return built;
}

void MissionHud::Wire(const Built& hud, ChallengeModeController& controller) {
  controller.ChallengePanel = hud.panel;
  controller.MissionText = hud.missionText;
  // The controller receives the captions, not the figures; the number to update is each caption's
  // first child.
  controller.timerText = hud.timerText;
  controller.distanceText = hud.distanceText;
  controller.ConditionText = hud.conditionText;
}

} // namespace citybus
