/*
 * Turns the touches a UiSystem passes in into press, release and click callbacks, and writes the
 * matching tint into the target graphic. Press records the UiSystem as holder, SetFingerOver
 * changes only the look, and EndPress or Abandon ends the hold. Disabling the button or taking it
 * out of the world while pressed goes through EndPress without a click.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace citybus {

Button::~Button() {
  if (holder_ != nullptr) {
    holder_->Forget(*this);
  }
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable && pressed_) {
    EndPress(false);
  }
  ApplyTint();
}

Graphic* Button::Target() const {
  return targetGraphic != nullptr ? targetGraphic : Object().GetComponent<Graphic>();
}

void Button::ApplyTint() const {
  Graphic* target = Target();
  if (target == nullptr) {
    return;
  }
  if (!interactable_) {
    target->tint = disabledTint;
  } else if (pressed_ && fingerOver_) {
    target->tint = pressedTint;
  } else {
    target->tint = normalTint;
  }
}

void Button::OnLeaveWorld() {
  if (pressed_) {
    EndPress(false);
  }
}

void Button::Press(UiSystem& holder) {
  holder_ = &holder;
  pressed_ = true;
  fingerOver_ = true;
  ApplyTint();
  Call(onPress);
}

void Button::SetFingerOver(bool over) {
  fingerOver_ = over;
  ApplyTint();
}

void Button::EndPress(bool click) {
  if (holder_ != nullptr) {
    holder_->Forget(*this);
    holder_ = nullptr;
  }
  pressed_ = false;
  fingerOver_ = false;
  ApplyTint();
  // The hold is already cleared here, so a handler that asks IsPressed gets false. Release
  // handlers run before click handlers.
  Call(onRelease);
  if (click) {
    Call(onClick);
  }
}

void Button::Abandon() {
  holder_ = nullptr;
  pressed_ = false;
  fingerOver_ = false;
}

void Button::Call(const std::vector<std::function<void()>>& handlers) {
  // A copy: a handler may add or clear handlers of this very button.
  const std::vector<std::function<void()>> calls = handlers;
  for (const auto& call : calls) {
    if (call) {
      call();
    }
  }
}

} // namespace citybus
