/*
 * Assembles the settings card in code and wires its controls to the SettingContoller it returns.
 * Build creates the panel inactive, adds the controller, then the rows, the schemes and the close
 * control; the helpers store each bar and option in the controller's fields as they make it. A
 * press runs the click hook first and then calls the controller by control name, by traffic step
 * or by scheme index, while the close control only runs the hooks. The hooks are copied into the
 * handlers, so the caller's struct need not outlive the call.
 */
#include "menu/SettingsPanel.h"

#include "menu/AnimationCompleted.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelAnimation.h"
#include "menu/SettingContoller.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <array>
#include <string>

namespace citybus {
namespace {

using namespace MenuWidgets;

// Reference pixels within the 1500 x 900 card: the rows down the left, the schemes on the
// right under the close control.
constexpr float kMargin = 40.0f;
// The seven rows just fit the 900 high card: the last starts at 140 + 6 * 104 = 764 and ends at
// 856.
constexpr float kRowsTop = 140.0f;
constexpr float kRowPitch = 104.0f;
constexpr glm::vec2 kRowSize{1000.0f, 92.0f};
constexpr float kCaptionWidth = 260.0f;
constexpr glm::vec2 kStepSize{96.0f, 84.0f};
// Measured from the row's left edge, minus covers 280 to 376, the slot 400 to 880 and plus 904 to
// 1000, which is the full row width. Changing one size means moving its neighbours.
constexpr float kDownAt = 280.0f;
constexpr float kSlotAt = 400.0f;
constexpr glm::vec2 kSlotSize{480.0f, 44.0f};
constexpr float kUpAt = 904.0f;
// With the margin of 40 this column starts at x 1090, clear of the rows that end at 1040. Its top
// lies 160 below the card's top, under the close control that ends at 130.
constexpr glm::vec2 kControlsSize{370.0f, 700.0f};
constexpr glm::vec2 kOptionSize{370.0f, 170.0f};
// The three options start at 90, 290 and 490, and the last ends at 660, inside the column's 700.
constexpr float kOptionsTop = 90.0f;
constexpr float kOptionPitch = 200.0f;
constexpr glm::vec2 kCloseSize{150.0f, 110.0f};

constexpr glm::vec4 kSlot{0.02f, 0.03f, 0.06f, 0.95f};
constexpr glm::vec4 kStepColour{0.2f, 0.26f, 0.38f, 1.0f};
constexpr glm::vec4 kCloseColour{0.78f, 0.2f, 0.2f, 1.0f};
constexpr glm::vec4 kInk{0.05f, 0.06f, 0.1f, 1.0f};
constexpr glm::vec4 kRingColour{1.0f, 1.0f, 1.0f, 0.55f};

// A row of the card: what it is called, what its bar shows and how it is moved.
struct Row {
  const char* name;
  const char* caption;
  // Names the controller field that receives this row's bar, so one table can fill several fields.
  Image* SettingContoller::*bar;
  const char* down;
  const char* up;
  glm::vec4 colour;
};

// An unset hook is skipped, because calling an empty std::function throws.
void Call(const std::function<void()>& call) {
  if (call) {
    call();
  }
}

// Covers inactive children too, so decoration that is shown later still does not take presses.
void NotATarget(SceneObject& object) {
  for (auto* graphic : object.GetComponentsInChildren<Graphic>(true)) {
    graphic->raycastTarget = false;
  }
}

Button& StepButton(SceneObject& row, const char* name, const char* caption, float x) {
  Button& button = AddButton(row, name, caption, {0.0f, 0.5f}, kStepSize, {x, 0.0f}, kStepColour);
  // The sign is enlarged through the button's child named Text; a button without that child is
  // left as made.
  if (SceneObject* text = button.Object().FindChild("Text")) {
    text->GetComponent<Label>()->fontSize = 64.0f;
  }
  return button;
}

Image& AddBar(SceneObject& row, glm::vec4 colour) {
  SceneObject& slot = Widget(row, "Slot", {0.0f, 0.5f}, kSlotSize, {kSlotAt, 0.0f});
  AddImage(slot, kSlot, "panel");
  Image& bar = AddImage(Filling(slot, "Bar", 5.0f), colour, "panel");
  bar.fillMethod = Image::FillMethod::Horizontal;
  // The bar starts empty; setting the real level is left to the controller.
  bar.fillAmount = 0.0f;
  NotATarget(slot);
  return bar;
}

SceneObject& AddRow(SceneObject& panel, const Row& row, int index) {
  // Rows are placed downwards from the top edge, hence the negative offset: index 2 gives 140 +
  // 208 = 348 and a y of -348.
  const float top = kRowsTop + static_cast<float>(index) * kRowPitch;
  SceneObject& object = Widget(panel, row.name, {0.0f, 1.0f}, kRowSize, {kMargin, -top});
  Label& caption =
      AddText(object, "Caption", row.caption, 40.0f, {0.0f, 0.5f}, {kCaptionWidth, kRowSize.y});
  caption.alignment = Label::Alignment::Left;
  return object;
}

// Press starts the hold and release ends it, also when the finger slid off first.
void AddHoldRow(SceneObject& panel, SettingContoller& controller, const Row& row, int index,
                const SettingsPanelHooks& hooks) {
  SceneObject& object = AddRow(panel, row, index);
  // The member pointer picks the field, so the Music row sets musicVolLevelImages.
  controller.*row.bar = &AddBar(object, row.colour);
  struct Step {
    const char* name;
    const char* caption;
    float x;
  };
  for (const Step& step : {Step{row.down, "\u2013", kDownAt}, Step{row.up, "+", kUpAt}}) {
    Button& button = StepButton(object, step.name, step.caption, step.x);
    // The handlers own a copy of the name. It is how the controller tells which bar to move and in
    // which direction, so it has to match a name the controller knows.
    const std::string control = step.name;
    SettingContoller* target = &controller;
    button.onPress.push_back([target, control, click = hooks.onClick] {
      Call(click);
      target->VolBtnPressed(control);
    });
    // Release sends the same name as the press, so the controller can tell which hold has ended.
    // It makes no click sound.
    button.onRelease.push_back([target, control] { target->VolBtnUpPressed(control); });
  }
}

// Traffic moves one step per click instead of while held, so it has no release handler and calls a
// separate controller method for each direction.
void AddTrafficRow(SceneObject& panel, SettingContoller& controller, int index,
                   const SettingsPanelHooks& hooks) {
  const Row row{"Traffic",      "Traffic",     &SettingContoller::traficOpcityVolLevelImages,
                "TrafficMinus", "TrafficPlus", kGreen};
  SceneObject& object = AddRow(panel, row, index);
  controller.*row.bar = &AddBar(object, row.colour);
  SettingContoller* target = &controller;
  OnClick(StepButton(object, row.down, "\u2013", kDownAt), [target, click = hooks.onClick] {
    Call(click);
    target->TrafficOpacity_minus();
  });
  OnClick(StepButton(object, row.up, "+", kUpAt), [target, click = hooks.onClick] {
    Call(click);
    target->TrafficOpacity_plus();
  });
}

// A scheme option: its first child is the mark shown while it is the chosen one, a gold dot
// with a tick, sitting in a ring that stays to show it can be chosen.
SceneObject& AddOption(SceneObject& controls, const char* name, const char* caption, int index) {
  const float top = kOptionsTop + static_cast<float>(index) * kOptionPitch;
  SceneObject& option = Widget(controls, name, {0.5f, 1.0f}, kOptionSize, {0.0f, -top});
  AddImage(option, kBlue, "panel");
  option.AddComponent<Button>();
  const glm::vec2 markSize(96.0f);
  // The mark has to be made before the ring and the text, because the controller takes an option's
  // first child as its mark.
  SceneObject& mark = Widget(option, "Selected", {0.0f, 0.5f}, markSize, {28.0f, 0.0f});
  AddImage(mark, kGold, "circle");
  AddText(mark, "Tick", "\u2713", 60.0f, {0.5f, 0.5f}, markSize).colour = kInk;
  SceneObject& ring = Widget(option, "Ring", {0.0f, 0.5f}, markSize, {28.0f, 0.0f});
  AddImage(ring, kRingColour, "ring");
  NotATarget(mark);
  NotATarget(ring);
  // The text starts at 140, past the mark that ends at 28 + 96 = 124, and its width of 220 stops
  // 10 short of the option's edge.
  Label& text = AddText(option, "Text", caption, 48.0f, {0.0f, 0.5f},
                        {kOptionSize.x - 150.0f, kOptionSize.y}, {140.0f, 0.0f});
  text.alignment = Label::Alignment::Left;
  return option;
}

void AddControls(SceneObject& panel, SettingContoller& controller,
                 const SettingsPanelHooks& hooks) {
  SceneObject& controls =
      Widget(panel, "Controls", {1.0f, 0.0f}, kControlsSize, {-kMargin, kMargin});
  AddText(controls, "Caption", "Controls", 44.0f, {0.5f, 1.0f}, {kControlsSize.x, 70.0f});
  // The position is the scheme index: Paddle is 0, Steering 1 and Tilt 2. Reordering the entries
  // would change which scheme each option selects.
  const std::array<std::pair<const char*, const char*>, 3> options{
      {{"Paddle", "Buttons"}, {"Steering", "Wheel"}, {"Tilt", "Tilt"}}};
  SettingContoller* target = &controller;
  for (int k = 0; k < static_cast<int>(options.size()); ++k) {
    SceneObject& option = AddOption(controls, options[k].first, options[k].second, k);
    // Added in the same order as k, so contoleSelectionBtns[k] is the option whose press sends k.
    controller.contoleSelectionBtns.push_back(&option);
    OnClick(*option.GetComponent<Button>(), [target, k, click = hooks.onClick] {
      Call(click);
      target->SelectContollerType(k);
    });
  }
}

void AddClose(SceneObject& panel, const SettingsPanelHooks& hooks) {
  Button& close =
      AddButton(panel, "Close", "X", {1.0f, 1.0f}, kCloseSize, {-24.0f, -20.0f}, kCloseColour);
  OnClick(close, [click = hooks.onClick, back = hooks.onClose] {
    // Hiding the panel is left to the back hook; nothing here does it.
    Call(click);
    Call(back);
  });
}

} // namespace

SettingContoller& SettingsPanel::Build(Scene& scene, SceneObject& canvas,
                                       const SettingsPanelHooks& hooks) {
  SceneObject& panel = scene.CreateObject(kName, &canvas);
  // Kept inactive while it is put together, so that in a running scene the controller wakes
  // with all its bars in place.
  panel.SetActive(false);
  panel.AddComponent<RectTransform>().SetCorner({0.5f, 0.5f}, kSize);
  AddImage(panel, kPanel, "panel");
  AddText(panel, "Title", "Settings", 64.0f, {0.5f, 1.0f}, {600.0f, 100.0f}, {0.0f, -20.0f});

  // The controller has to exist before the rows, since they write their bars into it.
  auto& controller = panel.AddComponent<SettingContoller>();
  const std::array<Row, 6> holdRows{
      {{"Music", "Music", &SettingContoller::musicVolLevelImages, "musicDown", "musicUp", kBlue},
       {"Ambient", "Ambience", &SettingContoller::envirnomentVolLevelImages, "envirDown", "envirUp",
        kBlue},
       {"Engine", "Engine", &SettingContoller::engineVolLevelImages, "engineDown", "engineUp",
        kBlue},
       {"BusFx", "Bus sounds", &SettingContoller::busFXVolLevelImages, "busFxDown", "busFxUp",
        kBlue},
       {"Buttons", "Clicks", &SettingContoller::buttonVolLevelImages, "buttonFxDown", "buttonFxUp",
        kBlue},
       {"Steering", "Steering", &SettingContoller::sensitivityLevelImages, "SteeringSenDown",
        "SteeringSenUp", kOrange}}};
  // A row's place in the table is its place on the card, and traffic takes the next free index, 6.
  for (int i = 0; i < static_cast<int>(holdRows.size()); ++i) {
    AddHoldRow(panel, controller, holdRows[static_cast<std::size_t>(i)], i, hooks);
  }
  AddTrafficRow(panel, controller, static_cast<int>(holdRows.size()), hooks);
  AddControls(panel, controller, hooks);
  AddClose(panel, hooks);

  PanelAnimation::Add(panel, kOpenState, PanelAnimation::SlideIn({0.0f, -200.0f}, "DisableNoTouch"),
                      kCloseState, PanelAnimation::SlideOut({0.0f, -200.0f}, "BackCallMethod"));
  // After the animator: it hooks the animation's end events up to the menu's controller.
  panel.AddComponent<AnimationCompleted>();
  panel.SetActive(true);
  return controller;
}

} // namespace citybus
