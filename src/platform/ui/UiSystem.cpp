/*
 * Lays out widgets in screen pixels, routes fingers to buttons and wheels, and gathers the quads
 * for drawing. Layout is not cached: Placements walks the canvases anew for each batch and each
 * touch lookup, so a change made by a handler counts at once. The same list, parents before
 * children, serves both sides: it is painted from its start and searched for touches from its end.
 * A finger that presses a control leaves a Hold, through which its later moves and its release
 * reach that control. Draw makes the renderer for the current GL context when it first needs one.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/UiRenderer.h"

#include <SDL_video.h>
#include <algorithm>
#include <cmath>

namespace citybus {
namespace {

// The finger's direction round a wheel means nothing this close to its centre (a fraction of
// the wheel's radius).
constexpr float kWheelHubFraction = 0.15f;

// Turns drawing clockwise by `degrees` about `point` (y up).
glm::mat3 TurnAbout(glm::vec2 point, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r);
  const float s = std::sin(r);
  const glm::mat3 to(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, point.x, point.y, 1.0f);
  // glm takes columns, so this sends (0, 1) to (s, c): at 90 degrees up becomes right, which is
  // clockwise. The product below applies from first, moving the point to the origin, and to last,
  // moving it back.
  const glm::mat3 turn(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
  const glm::mat3 from(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -point.x, -point.y, 1.0f);
  return to * turn * from;
}

bool Alive(const Component* component) {
  return component != nullptr && !component->IsDead() && component->InWorld();
}

} // namespace

// The painter keeps references to the font and atlas, so font_ and sprites_ must be declared
// before painter_ and stay unchanged for the life of the system.
UiSystem::UiSystem(const std::filesystem::path& fontPath)
    : font_(Font::Shared(fontPath)), sprites_(SpriteAtlas::Shared()), painter_(*font_, *sprites_) {}

// Held controls are released and canvases lose their pointer back, since either may outlive this
// system.
UiSystem::~UiSystem() {
  for (const Hold& hold : holds_) {
    if (hold.control.button != nullptr) {
      hold.control.button->Abandon();
    }
    if (hold.control.wheel != nullptr) {
      hold.control.wheel->Abandon();
    }
  }
  for (Canvas* canvas : canvases_) {
    canvas->system_ = nullptr;
  }
}

void UiSystem::SetScreenSize(glm::ivec2 size) {
  screen_ = glm::max(size, glm::ivec2(1));
}

// Adding a canvas twice changes nothing, and adding one that belongs to another system moves it
// here, so a canvas is listed by one system at a time.
void UiSystem::AddCanvas(Canvas& canvas) {
  if (canvas.system_ == this) {
    return;
  }
  if (canvas.system_ != nullptr) {
    canvas.system_->RemoveCanvas(canvas);
  }
  canvas.system_ = this;
  // Serial 0 means not yet numbered. A canvas that is removed and added again keeps its number,
  // and so its place among canvases of equal sortOrder.
  if (canvas.serial_ == 0) {
    canvas.serial_ = nextSerial_++;
  }
  canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
  if (canvas.system_ == this) {
    canvas.system_ = nullptr;
  }
}

// Drops the hold without calling back into the button. Later moves and the release of that finger
// then find no hold and are ignored.
void UiSystem::Forget(const Button& button) {
  std::erase_if(holds_, [&](const Hold& h) { return h.control.button == &button; });
}

void UiSystem::Forget(const SteeringWheel& wheel) {
  std::erase_if(holds_, [&](const Hold& h) { return h.control.wheel == &wheel; });
}

// Layout.

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> sorted = canvases_;
  // std::sort does not keep equal elements in order, so the serial breaks ties; otherwise canvases
  // with the same sortOrder could swap places between calls.
  std::sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial_ < b->serial_;
  });
  return sorted;
}

WidgetPlacement UiSystem::CanvasPlacement(const Canvas& canvas) const {
  WidgetPlacement placed;
  placed.object = &canvas.Object();
  placed.rect = UiRect{glm::vec2(0.0f), glm::vec2(screen_)};
  placed.scale = glm::vec2(canvas.ScaleFor(screen_));
  return placed;
}

// Works from the parent's finished placement, so slide and scale pass down the tree. With a parent
// scale of 2, a local position of (10, 0) slides the widget 20 pixels to the right. The slide
// comes before the pivot is taken, so the widget is scaled and turned about where it has moved to.
WidgetPlacement UiSystem::PlaceChild(SceneObject& object, const WidgetPlacement& parent) {
  WidgetPlacement placed;
  placed.object = &object;
  const RectTransform* layout = object.GetComponent<RectTransform>();
  UiRect rect = layout != nullptr ? layout->PlaceIn(parent.rect, parent.scale) : parent.rect;
  // The object's local position slides it (and its children) by that many reference pixels,
  // x right and y up, so animations can move panels on and off the screen.
  const glm::vec2 slide = glm::vec2(object.GetTransform().localPosition) * parent.scale;
  rect = UiRect{rect.min + slide, rect.max + slide};
  const glm::vec2 pivot = layout != nullptr ? layout->PivotPoint(rect) : rect.Centre();
  // The object's scale grows or shrinks it about its pivot, children included.
  const glm::vec2 scale = glm::abs(glm::vec2(object.GetTransform().localScale));
  // With the pivot at 100 and a scale of 0.5, edges at 80 and 120 move to 90 and 110. The absolute
  // value above keeps min below max when the object's scale is negative.
  rect = UiRect{pivot + (rect.min - pivot) * scale, pivot + (rect.max - pivot) * scale};
  placed.rect = rect;
  placed.scale = parent.scale * scale;
  placed.transform = parent.transform;
  if (layout != nullptr && layout->rotation != 0.0f) {
    // The widget's own turn applies first and its parents' turns after it. The rectangle itself
    // stays upright, so a turn changes the drawing but not the area that takes touches.
    placed.transform = parent.transform * TurnAbout(pivot, layout->rotation);
  }
  return placed;
}

// Adds a widget before its children, which puts children on top. Skipping a child leaves out
// everything below it as well.
void UiSystem::CollectBelow(const WidgetPlacement& placed, std::vector<WidgetPlacement>& out) {
  out.push_back(placed);
  for (const Transform* child : placed.object->GetTransform().Children()) {
    SceneObject& object = child->Object();
    // A canvas inside a canvas is laid out and drawn as a canvas of its own.
    if (object.IsDead() || !object.ActiveSelf() || object.GetComponent<Canvas>() != nullptr) {
      continue;
    }
    CollectBelow(PlaceChild(object, placed), out);
  }
}

std::vector<WidgetPlacement> UiSystem::Placements() const {
  std::vector<WidgetPlacement> placements;
  for (const Canvas* canvas : SortedCanvases()) {
    if (Alive(canvas) && canvas->Object().ActiveInHierarchy()) {
      CollectBelow(CanvasPlacement(*canvas), placements);
    }
  }
  return placements;
}

std::optional<UiRect> UiSystem::ScreenRect(const SceneObject& widget) const {
  if (widget.IsDead() || !widget.ActiveInHierarchy()) {
    return std::nullopt;
  }
  std::vector<SceneObject*> chain; // from the widget up to, not including, its canvas
  const SceneObject* at = &widget;
  const Canvas* canvas = nullptr;
  // Stops at the nearest canvas, testing the widget itself first; a canvas therefore has an empty
  // chain and gets the whole screen.
  while (at != nullptr && (canvas = at->GetComponent<Canvas>()) == nullptr) {
    chain.push_back(const_cast<SceneObject*>(at));
    at = at->Parent();
  }
  if (canvas == nullptr || canvas->system_ != this) {
    return std::nullopt;
  }
  WidgetPlacement placed = CanvasPlacement(*canvas);
  // Replays the layout from the canvas down, because each placement needs its parent's. Only the
  // ancestors are placed, not the whole canvas.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    placed = PlaceChild(**it, placed);
  }
  return placed.rect;
}

// Touches.

std::optional<UiSystem::Hit> UiSystem::HitAt(const std::vector<WidgetPlacement>& placements,
                                             glm::vec2 p) {
  // Runs against the drawing order, both here and over the components below, so the first match is
  // the one on top. A graphic with raycastTarget off lets the touch through to what lies beneath.
  for (auto placed = placements.rbegin(); placed != placements.rend(); ++placed) {
    if (!placed->rect.Contains(p)) {
      continue;
    }
    const auto& components = placed->object->Components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
      auto* graphic = dynamic_cast<Graphic*>(it->get());
      if (Alive(graphic) && graphic->raycastTarget) {
        return Hit{placed->object, graphic};
      }
    }
  }
  return std::nullopt;
}

UiSystem::Control UiSystem::ControlFor(const std::vector<WidgetPlacement>& placements,
                                       const Hit& hit) {
  // A button that names this graphic as its target has it, wherever the button sits.
  for (const WidgetPlacement& placed : placements) {
    for (const auto& component : placed.object->Components()) {
      auto* button = dynamic_cast<Button*>(component.get());
      if (Alive(button) && button->targetGraphic == hit.graphic) {
        return Control{button, nullptr};
      }
    }
  }
  // Otherwise the nearest control at or above the hit object takes the touch, a button before a
  // wheel on the same object. The canvas object is still checked itself before the climb ends. An
  // empty result means the graphic blocks the touch without using it.
  for (SceneObject* at = hit.object; at != nullptr; at = at->Parent()) {
    if (auto* button = at->GetComponent<Button>(); Alive(button)) {
      return Control{button, nullptr};
    }
    if (auto* wheel = at->GetComponent<SteeringWheel>(); Alive(wheel)) {
      return Control{nullptr, wheel};
    }
    if (at->GetComponent<Canvas>() != nullptr) {
      break;
    }
  }
  return Control{};
}

UiSystem::Control UiSystem::ControlAt(glm::vec2 pixel) const {
  const std::vector<WidgetPlacement> placements = Placements();
  const std::optional<Hit> hit = HitAt(placements, pixel);
  return hit ? ControlFor(placements, *hit) : Control{};
}

SceneObject* UiSystem::TopmostTargetAt(glm::vec2 pixel) const {
  const std::optional<Hit> hit = HitAt(Placements(), pixel);
  return hit ? hit->object : nullptr;
}

// The pointer leads into holds_ and goes stale when a hold is added or erased, so callers copy the
// control out before they call handlers.
UiSystem::Hold* UiSystem::HoldOf(int fingerId) {
  const auto found = std::find_if(holds_.begin(), holds_.end(),
                                  [&](const Hold& h) { return h.fingerId == fingerId; });
  return found == holds_.end() ? nullptr : &*found;
}

void UiSystem::RouteTouches(const Input& input) {
  // A copy: handlers may change what is on screen, but not this frame's touches.
  const std::vector<Touch> touches = input.Touches();
  for (const Touch& touch : touches) {
    switch (touch.phase) {
    case TouchPhase::Began:
      Begin(touch);
      break;
    case TouchPhase::Moved:
      Follow(touch);
      break;
    case TouchPhase::Stationary:
      break;
    case TouchPhase::Ended:
      Finish(touch.fingerId, touch.position, true);
      break;
    case TouchPhase::Cancelled:
      Finish(touch.fingerId, touch.position, false);
      break;
    }
  }
}

void UiSystem::Begin(const Touch& touch) {
  if (HoldOf(touch.fingerId) != nullptr) {
    Finish(touch.fingerId, touch.position, false); // its end was never seen
  }
  const Control control = ControlAt(touch.position);
  if (Button* button = control.button) {
    // A disabled button, or one another finger holds, swallows the touch.
    if (button->Interactable() && !button->IsPressed()) {
      // Recorded before Press, so that a Forget called during the press finds the hold and removes
      // it.
      holds_.push_back(Hold{touch.fingerId, control});
      button->Press(*this);
    }
  } else if (SteeringWheel* wheel = control.wheel) {
    if (!wheel->IsHeld() && wheel->IsActiveAndEnabled()) {
      holds_.push_back(Hold{touch.fingerId, control});
      wheel->Grab(*this, touch.position);
    }
  }
}

void UiSystem::Follow(const Touch& touch) {
  const Hold* hold = HoldOf(touch.fingerId);
  if (hold == nullptr) {
    return;
  }
  const Control control = hold->control;
  if (control.button != nullptr) {
    // Sliding off the button clears the state and sliding back sets it again; the hold lasts in
    // both cases.
    control.button->SetFingerOver(ControlAt(touch.position) == control);
  } else if (const std::optional<UiRect> rect = ScreenRect(control.wheel->Object())) {
    const glm::vec2 size = rect->Size();
    // The hub radius comes from the shorter side: a wheel of 200 by 160 pixels gives 0.15 * 0.5 *
    // 160 = 12 pixels.
    control.wheel->Drag(touch.position, rect->Centre(),
                        kWheelHubFraction * 0.5f * std::min(size.x, size.y));
  }
}

void UiSystem::Finish(int fingerId, glm::vec2 position, bool ended) {
  const Hold* hold = HoldOf(fingerId);
  if (hold == nullptr) {
    return;
  }
  const Control control = hold->control;
  // Erased before the callbacks, so a handler already sees the finger as free.
  std::erase_if(holds_, [&](const Hold& h) { return h.fingerId == fingerId; });
  if (Button* button = control.button) {
    // A click needs the finger lifted over the button it pressed.
    const bool click = ended && button->Interactable() && ControlAt(position) == control;
    button->EndPress(click);
  } else {
    // Holds are made only with a button or a wheel set, so without a button the wheel is not null.
    control.wheel->LetGo();
  }
}

// Drawing.

const UiBatch& UiSystem::BuildBatch() {
  batch_.Clear();
  const std::vector<WidgetPlacement> placements = Placements();
  // Tints first: a button may colour a graphic drawn before it.
  for (const WidgetPlacement& placed : placements) {
    for (const auto& component : placed.object->Components()) {
      if (const auto* button = dynamic_cast<const Button*>(component.get()); Alive(button)) {
        button->ApplyTint();
      }
    }
  }
  for (const WidgetPlacement& placed : placements) {
    painter_.Paint(placed, batch_);
  }
  return batch_;
}

std::size_t UiSystem::Draw(glm::ivec2 drawableSize) {
  if (drawableSize.x <= 0 || drawableSize.y <= 0) {
    return 0;
  }
  void* context = SDL_GL_GetCurrentContext();
  if (context == nullptr) {
    return 0; // headless: laid out and touched, never drawn
  }
  if (renderer_ == nullptr || !renderer_->MadeFor(context)) {
    // A context that failed once is not tried again, which avoids a compile attempt and a log line
    // on each frame.
    if (context == failedContext_) {
      return 0;
    }
    // On a change of context the old renderer is destroyed here; its destructor leaves GL alone,
    // as its own context is no longer current.
    renderer_ = UiRenderer::Create(*sprites_, *font_);
    if (renderer_ == nullptr) {
      failedContext_ = context;
      Log::For("ui")->error("the interface cannot be drawn on this GL context; it is hidden");
      return 0;
    }
  }
  const UiBatch& batch = BuildBatch();
  renderer_->Render(batch, screen_, drawableSize);
  // The batch is a plain triangle list, so three vertices make one triangle.
  return batch.Vertices().size() / 3;
}

} // namespace citybus
