#include "menu/ChallengeSelectionPanel.h"

#include "menu/AnimationCompleted.h"
#include "menu/ChallengeUIContoller.h"
#include "menu/MenuWidgets.h"
#include "menu/PanelAnimation.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <string>

namespace citybus {
namespace {

using namespace MenuWidgets;

constexpr float kHeaderHeight = 110.0f; // title and back control
constexpr float kSideMargin = 60.0f;
constexpr float kBottomMargin = 30.0f;
constexpr glm::vec2 kCardSize{440.0f, 190.0f};
constexpr float kBarThickness = 16.0f;
constexpr float kPadlockSize = 64.0f;
// Far enough right to be off even a very wide screen.
constexpr float kSlide = 2400.0f;
constexpr glm::vec4 kSlot{0.17f, 0.2f, 0.26f, 1.0f};

// How a card of each weather looks: its tint, the colour of its text and its caption.
struct WeatherLook {
  glm::vec4 card;
  glm::vec4 text;
  glm::vec4 coin; // a gold coin would vanish on the yellow day card
  const char* caption;
};
constexpr WeatherLook kLooks[] = {
    {{0.98f, 0.8f, 0.3f, 1.0f}, {0.25f, 0.14f, 0.02f, 1.0f}, {0.86f, 0.42f, 0.04f, 1.0f}, "Day"},
    {{0.1f, 0.16f, 0.42f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, kGold, "Night"},
    {{0.8f, 0.92f, 0.98f, 1.0f}, {0.08f, 0.2f, 0.32f, 1.0f}, {0.95f, 0.68f, 0.1f, 1.0f}, "Snow"}};

// Where the cards go: along the rows, left to right then right to left, so each card sits next
// to the one before it. Rows beyond three shrink every card so the list still fits.
struct Path {
  int rows;
  float cardScale;

  int Row(int index) const { return index / ChallengeSelectionPanel::kColumns; }
  int Column(int index) const {
    const int along = index % ChallengeSelectionPanel::kColumns;
    return Row(index) % 2 == 0 ? along : ChallengeSelectionPanel::kColumns - 1 - along;
  }
  // The card's centre as a fraction of the card area, y up.
  glm::vec2 Centre(int index) const {
    return {(static_cast<float>(Column(index)) + 0.5f) / ChallengeSelectionPanel::kColumns,
            1.0f - (static_cast<float>(Row(index)) + 0.5f) / static_cast<float>(rows)};
  }
  glm::vec2 CardSize() const { return kCardSize * cardScale; }
};

Path PathFor(std::size_t missions) {
  const int rows = std::max(1, static_cast<int>((missions + ChallengeSelectionPanel::kColumns - 1) /
                                                ChallengeSelectionPanel::kColumns));
  return {rows, std::min(1.0f, 3.0f / static_cast<float>(rows))};
}

SceneObject& Child(SceneObject& parent, const std::string& name) {
  return parent.GetScene().CreateObject(name, &parent);
}

SceneObject& BuildPanel(Scene& scene, SceneObject& canvas) {
  SceneObject& panel = scene.CreateObject(ChallengeSelectionPanel::kName, &canvas);
  auto& layout = panel.AddComponent<RectTransform>();
  layout.Stretch();
  layout.sizeDelta = {0.0f, -ChallengeSelectionPanel::kTopBarHeight};
  layout.anchoredPosition = {0.0f, -ChallengeSelectionPanel::kTopBarHeight * 0.5f};
  AddImage(panel, kPanel);
  Label& title =
      AddText(panel, "Title", "Free Mode", 64.0f, {0.5f, 1.0f}, {900.0f, 96.0f}, {0.0f, -8.0f});
  title.colour = kGold;
  return panel;
}

void BuildBack(SceneObject& panel, const ChallengePanelHooks& hooks) {
  Button& back = AddButton(panel, "Back", "", {0.0f, 1.0f}, {110.0f, 96.0f}, {24.0f, -8.0f}, kBlue,
                           "arrow_left");
  if (hooks.onClick) {
    OnClick(back, hooks.onClick);
  }
  if (hooks.onBack) {
    OnClick(back, hooks.onBack);
  }
}

// Where a point of the card area, given as fractions of it, lies on the panel: the anchor at
// the same fraction of the whole panel, moved by the margins around the area.
glm::vec2 MarginShift(glm::vec2 fraction) {
  return {kSideMargin * (1.0f - 2.0f * fraction.x),
          kBottomMargin - fraction.y * (kBottomMargin + kHeaderHeight)};
}

// Lays a widget over the card area's rectangle from `low` to `high` (fractions of the area),
// grown by `grow` reference pixels.
void PlaceInCardArea(RectTransform& layout, glm::vec2 low, glm::vec2 high, glm::vec2 grow) {
  layout.anchorMin = low;
  layout.anchorMax = high;
  layout.pivot = glm::vec2(0.5f);
  layout.sizeDelta = MarginShift(high) - MarginShift(low) + grow;
  layout.anchoredPosition = (MarginShift(low) + MarginShift(high)) * 0.5f;
}

// A bar spanning the gap between cards k and k + 1, filling from card k towards card k + 1:
// along a row, or down to the next row at the path's turns.
Image& BuildBar(SceneObject& panel, const Path& path, int from) {
  const glm::vec2 a = path.Centre(from);
  const glm::vec2 b = path.Centre(from + 1);
  const bool turn = path.Row(from) != path.Row(from + 1);
  SceneObject& bar = Child(panel, "Bar" + std::to_string(from + 1));
  auto& layout = bar.AddComponent<RectTransform>();
  PlaceInCardArea(layout, glm::min(a, b), glm::max(a, b),
                  turn ? glm::vec2(kBarThickness, -path.CardSize().y)
                       : glm::vec2(-path.CardSize().x, kBarThickness));
  // Turned half round, a bar fills from its right or top end instead.
  layout.rotation = (turn || b.x < a.x) ? 180.0f : 0.0f;
  AddImage(bar, kSlot, "panel").raycastTarget = false;

  SceneObject& fill = Child(bar, "Fill");
  fill.AddComponent<RectTransform>().Stretch();
  Image& image = AddImage(fill, kGold, "panel");
  image.raycastTarget = false;
  image.fillMethod = turn ? Image::FillMethod::Vertical : Image::FillMethod::Horizontal;
  image.fillAmount = 0.0f;
  return image;
}

Label& CardText(SceneObject& card, const std::string& name, const std::string& text, float fontSize,
                glm::vec2 anchor, glm::vec2 size, glm::vec2 offset, glm::vec4 colour) {
  Label& label = AddText(card, name, text, fontSize, anchor, size, offset);
  label.colour = colour;
  return label;
}

void BuildReward(SceneObject& card, int reward, const WeatherLook& look) {
  SceneObject& row = Widget(card, "Reward", {1.0f, 0.0f}, {270.0f, 52.0f}, {-16.0f, 10.0f});
  AddImage(Widget(row, "Coin", {0.0f, 0.5f}, glm::vec2(46.0f)), look.coin, "coin").raycastTarget =
      false;
  Label& amount = CardText(row, "Amount", std::to_string(reward), 38.0f, {0.0f, 0.5f},
                           {214.0f, 52.0f}, {56.0f, 0.0f}, look.text);
  amount.alignment = Label::Alignment::Left;
}

// Card k + 1: a button showing the number, the weather, what to do and the reward, under its
// lock cover.
SceneObject& BuildCard(SceneObject& panel, const Path& path, int index, const Mission& mission,
                       const ChallengePanelHooks& hooks) {
  const int number = index + 1;
  const WeatherLook& look = kLooks[ChallengeWeather(number)];
  SceneObject& card = Child(panel, "Challenge" + std::to_string(number));
  PlaceInCardArea(card.AddComponent<RectTransform>(), path.Centre(index), path.Centre(index),
                  kCardSize);
  card.GetTransform().localScale = glm::vec3(path.cardScale);
  AddImage(card, look.card, "panel");

  CardText(card, "Number", std::to_string(number), 112.0f, {0.0f, 0.5f}, {130.0f, 130.0f},
           {14.0f, 16.0f}, look.text);
  CardText(card, "Weather", look.caption, 26.0f, {0.0f, 0.0f}, {130.0f, 36.0f}, {14.0f, 12.0f},
           look.text);
  Label& description = CardText(card, "Description", DescribeMission(mission), 28.0f, {1.0f, 1.0f},
                                {270.0f, 116.0f}, {-16.0f, -12.0f}, look.text);
  description.alignment = Label::Alignment::Left;
  description.wrap = true;
  BuildReward(card, mission.Reward, look);

  auto& button = card.AddComponent<Button>();
  if (hooks.onClick) {
    OnClick(button, hooks.onClick);
  }
  if (hooks.onChallenge) {
    OnClick(button, [onChallenge = hooks.onChallenge, number] { onChallenge(number); });
  }
  // Made last, so it lies over the card and takes its touches. Its padlock sits in the corner,
  // leaving the task readable through the cover.
  Button& lock = AddLock(card, "", kPadlockSize);
  if (SceneObject* padlock = lock.Object().FindChild("Padlock")) {
    padlock->GetComponent<RectTransform>()->SetCorner({1.0f, 0.0f}, glm::vec2(kPadlockSize),
                                                      {-14.0f, 12.0f});
  }
  if (hooks.onLockedClick) {
    OnClick(lock, hooks.onLockedClick);
  }
  return lock.Object();
}

void AddAnimations(SceneObject& panel) {
  AnimationClip open = PanelAnimation::SlideIn({kSlide, 0.0f}, "DisableNoTouch");
  open.Event(0.0f, "PlayShuffleCard").Event(open.length, "StopShuffleCard");
  const AnimationClip close = PanelAnimation::SlideOut({kSlide, 0.0f}, "BackCallMethod");
  PanelAnimation::Add(panel, ChallengeSelectionPanel::kOpenState, open,
                      ChallengeSelectionPanel::kCloseState, close);
  panel.AddComponent<AnimationCompleted>();
}

} // namespace

ChallengeUIContoller& ChallengeSelectionPanel::Build(Scene& scene, SceneObject& canvas,
                                                     const std::vector<Mission>& missions,
                                                     const ChallengePanelHooks& hooks) {
  SceneObject& panel = BuildPanel(scene, canvas);
  BuildBack(panel, hooks);
  const Path path = PathFor(missions.size());
  const int count = static_cast<int>(missions.size());
  std::vector<Image*> fills;
  for (int i = 0; i + 1 < count; ++i) {
    fills.push_back(&BuildBar(panel, path, i));
  }
  std::vector<SceneObject*> locks;
  for (int i = 0; i < count; ++i) {
    locks.push_back(&BuildCard(panel, path, i, missions[static_cast<std::size_t>(i)], hooks));
  }
  AddAnimations(panel);
  return panel.AddComponent<ChallengeUIContoller>(std::move(locks), std::move(fills));
}

} // namespace citybus
