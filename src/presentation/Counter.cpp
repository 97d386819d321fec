/*
 * Steps a number kept in the label's own text, with no counter field beside it. Enabling the
 * object writes the start value and counts once straight away; later steps come from outside calls
 * to CounterFunction, and the last one hides the object and unlocks the button.
 */
#include "presentation/Counter.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <charconv>

namespace citybus {

void Counter::OnEnable() {
  if (auto* label = Object().GetComponent<Label>(); label != nullptr) {
    label->text = kStart;
  }
  // The first step is taken here, so the 5 turns into 4 at once.
  CounterFunction();
}

void Counter::OnDisable() {
  if (auto* label = Object().GetComponent<Label>(); label != nullptr) {
    label->text = kStart;
  }
}

void Counter::CounterFunction() {
  auto* label = Object().GetComponent<Label>();
  if (label == nullptr) {
    return;
  }
  int shown = 0;
  const char* begin = label->text.data();
  const auto [end, error] = std::from_chars(begin, begin + label->text.size(), shown);
  // from_chars stops at the first character it cannot use, so "3s" yields 3 but fails the end
  // check.
  if (error != std::errc() || end != begin + label->text.size()) {
    // A count that cannot be read must not keep the panel shut.
    Log::For("presentation")
        ->warn("{}: counter reads \"{}\", not a number; unlocking Close", Object().Path(),
               label->text);
    shown = 0;
  }
  // A 2 becomes 1; a 1, a 0 or unreadable text ends the count.
  if (shown >= 2) {
    label->text = std::to_string(shown - 1);
    return;
  }
  Object().SetActive(false);
  SceneObject* parent = Object().Parent();
  SceneObject* close = parent != nullptr ? parent->FindChild("Close") : nullptr;
  Button* button = close != nullptr ? close->GetComponent<Button>() : nullptr;
  if (button == nullptr) {
    Log::For("presentation")
        ->error("{}: no sibling \"Close\" with a button to unlock", Object().Path());
    return;
  }
  button->SetInteractable(true);
}

} // namespace citybus
