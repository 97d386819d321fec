/*
 * Plays an automation script against the running game by feeding fingers, keys and tilt into the
 * input and checking the scenes, widgets and saved preferences. BeforeFrame is called once a
 * frame: it finishes pending waits and taps, then runs commands until one needs frames to pass,
 * one fails, or the script ends. Run picks the handler by verb, and the handlers leave their waits
 * in framesToWait_, waitUntil_ and tapFingerToLift_. A failure goes through Fail, whose message
 * stops the script for good.
 */
#include "app/ScriptRunner.h"

#include "app/WorldViewer.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <charconv>
#include <cmath>

namespace citybus {
namespace {

// Accepts only text that is a finite number as a whole: "0.5" passes, while "0.5s", an empty
// string, "inf" and "nan" give nullopt.
std::optional<double> Number(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

const Label* FindLabel(const SceneObject& object) {
  if (const Label* label = object.GetComponent<Label>()) {
    return label;
  }
  return object.GetComponentInChildren<Label>(true);
}

} // namespace

ScriptRunner::ScriptRunner(AutomationScript script, Engine& engine, Input& input, UiSystem& ui,
                           Screenshot screenshot, std::ostream& out)
    : script_(std::move(script)), engine_(engine), input_(input), ui_(ui),
      screenshot_(std::move(screenshot)), out_(out) {}

// Returns false so that a handler can write return Fail(...). It reads current_, so it may only be
// called while a command is running. A message looks like "name:12: tap Canvas/Play: no such
// widget".
bool ScriptRunner::Fail(const std::string& problem) {
  failure_ = script_.Name() + ":" + std::to_string(current_->line) + ": " + current_->verb;
  for (const std::string& arg : current_->args) {
    failure_ += " " + arg;
  }
  failure_ += ": " + problem;
  return false;
}

ScriptRunner::Status ScriptRunner::BeforeFrame() {
  if (!failure_.empty()) {
    return Status::Failed;
  }
  // A tap lifts its finger one frame after it went down, then gives the lift a frame.
  if (tapFingerToLift_) {
    // A tap run before frame N puts the finger down for N, lifts it before N + 1, and lets the
    // next command run before N + 2.
    input_.FeedFingerUp(*tapFingerToLift_);
    tapFingerToLift_.reset();
    framesToWait_ = 1;
  }
  if (framesToWait_ > 0) {
    --framesToWait_;
    return Status::Running;
  }
  if (waitUntil_ >= 0.0) {
    // The small margin keeps a rounding error in the summed times from costing an extra frame. A
    // negative waitUntil_ means that no wait is pending.
    if (engine_.GetClock().UnscaledTime() + 1e-9 < waitUntil_) {
      return Status::Running;
    }
    waitUntil_ = -1.0;
  }
  // Commands that ask for no wait run one after another before the same frame.
  while (next_ < script_.Commands().size() && !quit_) {
    current_ = &script_.Commands()[next_++];
    if (!Run(*current_)) {
      return Status::Failed;
    }
    if (framesToWait_ > 0 || waitUntil_ >= 0.0 || tapFingerToLift_) {
      if (framesToWait_ > 0) {
        // The frame about to run counts as the first one waited for. With "frames 3" before frame
        // N, the count drops to 2 here and the next command runs before N + 3. "frames 0" does not
        // stop the loop, but "wait 0" still takes one frame.
        --framesToWait_;
      }
      return Status::Running;
    }
  }
  return Status::Finished;
}

// The handlers index most arguments without checking how many there are, so each command must
// arrive with the arguments its verb needs.
bool ScriptRunner::Run(const ScriptCommand& command) {
  const std::string& verb = command.verb;
  if (verb == "wait" || verb == "frames") {
    return Wait(command);
  }
  if (verb == "tap" || verb == "press" || verb == "release") {
    return Widget(command);
  }
  if (verb == "touch") {
    return Touch(command);
  }
  if (verb == "key") {
    return Key(command);
  }
  if (verb == "tilt") {
    const auto x = Number(command.args[0]);
    if (!x) {
      return Fail("not a number");
    }
    input_.FeedAcceleration({static_cast<float>(*x), -1.0f, 0.0f});
    return true;
  }
  if (verb == "expect") {
    return Expect(command);
  }
  if (verb == "focus") {
    // As when the window loses focus or the app goes to the background, and comes back.
    engine_.SetApplicationPaused(command.args[0] == "lost");
    return true;
  }
  if (verb == "dump-ui") {
    DumpUi();
    return true;
  }
  if (verb == "view") {
    return View(command.args[0]);
  }
  if (verb == "screenshot") {
    const std::string problem = screenshot_(command.args[0]);
    // The callback returns an empty string on success and the problem otherwise.
    return problem.empty() || Fail(problem);
  }
  // Reached by any verb not handled above, so a new verb must be added before this line or it will
  // end the script.
  quit_ = true; // "quit"
  return true;
}

bool ScriptRunner::View(const std::string& name) {
  const Scene* scene = engine_.Scenes().ActiveScene();
  WorldViewer* viewer = scene != nullptr ? scene->FindObjectOfType<WorldViewer>() : nullptr;
  if (viewer == nullptr) {
    return Fail("no world viewer in this scene (use --scene City or --scene Highway)");
  }
  return viewer->JumpTo(name) || Fail("no viewpoint named \"" + name + "\"");
}

bool ScriptRunner::Wait(const ScriptCommand& command) {
  const auto amount = Number(command.args[0]);
  if (!amount || *amount < 0) {
    return Fail("expected a number ≥ 0");
  }
  if (command.verb == "frames") {
    // Fractions are cut off: 2.7 waits two frames, and 0.5 none.
    framesToWait_ = static_cast<long long>(*amount);
  } else {
    waitUntil_ = engine_.GetClock().UnscaledTime() + *amount;
  }
  return true;
}

// Returns the widget's centre if a real finger there would reach it. Each nullopt return has
// already called Fail with the reason, so callers must not report it again.
std::optional<glm::vec2> ScriptRunner::TouchPoint(const std::string& path) {
  SceneObject* widget = engine_.Scenes().Find(path);
  if (widget == nullptr) {
    Fail("no such widget");
    return std::nullopt;
  }
  if (!widget->ActiveInHierarchy()) {
    Fail("the widget is inactive");
    return std::nullopt;
  }
  // Only a widget with its own Button is held to this; others go on to the hit test.
  if (const Button* button = widget->GetComponent<Button>();
      button != nullptr && !button->Interactable()) {
    Fail("the button is not interactable");
    return std::nullopt;
  }
  const std::optional<UiRect> rect = ui_.ScreenRect(*widget);
  if (!rect) {
    Fail("the widget is not on a canvas");
    return std::nullopt;
  }
  const glm::vec2 centre = rect->Centre();
  SceneObject* top = ui_.TopmostTargetAt(centre);
  // The object hit may lie below the widget in the tree, as a picture on a button does. One
  // outside it covers the widget.
  if (top == nullptr || !top->GetTransform().IsChildOf(widget->GetTransform())) {
    Fail(top == nullptr ? "nothing catches a touch there"
                        : "the widget is covered by " + top->Path());
    return std::nullopt;
  }
  return centre;
}

bool ScriptRunner::Widget(const ScriptCommand& command) {
  const std::string& path = command.args[0];
  if (command.verb == "release") {
    // Found by the path as written in the press command, so both must use the same spelling.
    // Whether the widget is still visible does not matter, and the finger lifts even if its panel
    // has closed.
    auto held = pressedWidgets_.find(path);
    if (held == pressedWidgets_.end()) {
      return Fail("the widget is not pressed");
    }
    input_.FeedFingerUp(held->second);
    pressedWidgets_.erase(held);
    framesToWait_ = 1;
    return true;
  }
  const std::optional<glm::vec2> point = TouchPoint(path);
  if (!point) {
    return false;
  }
  // A fresh finger for each tap or press lets several widgets be held at once.
  const int finger = nextFinger_++;
  input_.FeedFingerDown(finger, *point);
  if (command.verb == "tap") {
    tapFingerToLift_ = finger;
  } else {
    pressedWidgets_[path] = finger;
    framesToWait_ = 1;
  }
  return true;
}

glm::vec2 ScriptRunner::ScreenPoint(const std::string& x, const std::string& y) {
  const glm::vec2 size = ui_.ScreenSize();
  // Touch has already checked that both texts are numbers, so the fallback of 0 is not used there.
  // On a 1920 by 1080 screen, 0.5 and 0.25 give the point (960, 810).
  const float fx = static_cast<float>(Number(x).value_or(0.0));
  const float fy = static_cast<float>(Number(y).value_or(0.0));
  // Scripts measure from the top-left corner; the input counts from the lower-left.
  return {fx * size.x, (1.0f - fy) * size.y};
}

bool ScriptRunner::Touch(const ScriptCommand& command) {
  const std::string& action = command.args[0];
  const auto id = Number(command.args[1]);
  if (!id || *id != std::floor(*id)) {
    return Fail("the finger id must be a whole number");
  }
  const int finger = static_cast<int>(*id);
  // Lifting needs no position, so it returns before the coordinates are read. Touch sets no wait,
  // so fingers can go down together in one frame; a script that wants frames between steps must
  // ask for them.
  if (action == "up") {
    input_.FeedFingerUp(finger);
    return true;
  }
  if (!Number(command.args[2]) || !Number(command.args[3])) {
    return Fail("X and Y must be numbers from 0 to 1");
  }
  const glm::vec2 point = ScreenPoint(command.args[2], command.args[3]);
  if (action == "down") {
    input_.FeedFingerDown(finger, point);
  } else {
    input_.FeedFingerMove(finger, point);
  }
  return true;
}

bool ScriptRunner::Key(const ScriptCommand& command) {
  const SDL_Scancode key = SDL_GetScancodeFromName(command.args[1].c_str());
  if (key == SDL_SCANCODE_UNKNOWN) {
    return Fail("unknown key name");
  }
  input_.FeedKey(key, command.args[0] == "down");
  return true;
}

bool ScriptRunner::Expect(const ScriptCommand& command) {
  const std::string& what = command.args[0];
  if (what == "scene") {
    const Scene* active = engine_.Scenes().ActiveScene();
    // With no active scene the index is -1, which a script can also expect.
    const int index = active == nullptr ? -1 : active->BuildIndex();
    if (!Number(command.args[1]) || index != static_cast<int>(*Number(command.args[1]))) {
      return Fail("the active scene is " + std::to_string(index));
    }
    return true;
  }
  if (what == "pref") {
    const std::optional<double> within =
        command.args.size() > 3 ? Number(command.args[3]) : std::optional<double>(1e-4);
    if (!within) {
      return Fail("the tolerance is not a number");
    }
    return ExpectPref(command.args[1], command.args[2], *within);
  }
  SceneObject* object = engine_.Scenes().Find(command.args[1]);
  if (what == "active" || what == "inactive") {
    // A missing object counts as not active, so "expect inactive" passes for it while "expect
    // active" fails.
    const bool active = object != nullptr && object->ActiveInHierarchy();
    if (active != (what == "active")) {
      return Fail(object == nullptr ? "no such object"
                  : active          ? "it is active"
                                    : "it is inactive");
    }
    return true;
  }
  if (what == "interactable" || what == "locked") {
    const Button* button = object == nullptr ? nullptr : object->GetComponent<Button>();
    if (button == nullptr) {
      return Fail("no button there");
    }
    if (button->Interactable() != (what == "interactable")) {
      return Fail(button->Interactable() ? "it is interactable" : "it is locked");
    }
    return true;
  }
  if (what == "state") {
    // The animator there plays (or, for a one-shot clip, has played) this state.
    const Animator* animator = object == nullptr ? nullptr : object->GetComponent<Animator>();
    if (animator == nullptr) {
      return Fail("no animator there");
    }
    if (animator->CurrentState() != command.args[2]) {
      return Fail("its state is \"" + animator->CurrentState() + "\"");
    }
    return true;
  }
  // "text"
  const Label* label = object == nullptr ? nullptr : FindLabel(*object);
  if (label == nullptr) {
    return Fail("no label there");
  }
  if (label->text != command.args[2]) {
    return Fail("the text is \"" + label->text + "\"");
  }
  return true;
}

bool ScriptRunner::ExpectPref(const std::string& key, const std::string& value, double within) {
  const PreferenceStore& prefs = *engine_.Services().prefs;
  // Goes through the saved entries instead of reading the key directly, so that a key that was
  // never saved is told apart from one holding a default.
  for (const PreferenceStore::Entry& entry : prefs.Entries()) {
    if (entry.key != key) {
      continue;
    }
    bool same = entry.text == value;
    // Only floats are compared by distance: 0.70005 matches 0.7 within the usual 0.0001. Other
    // types must match as text, so a whole number 1 does not match "1.0".
    if (entry.type == PreferenceStore::Type::Float && Number(value)) {
      same = std::abs(prefs.GetFloat(key) - *Number(value)) <= within;
    }
    return same || Fail("it holds " + entry.text);
  }
  return Fail("the key is not saved");
}

// Writes one tab-separated line per UI object: path, active state, button state and text, with the
// persistent scene first. Unlike "expect text", it shows only a label on the object itself; a
// child's label appears on the child's own line.
void ScriptRunner::DumpUi() {
  std::vector<Scene*> scenes = {&engine_.Scenes().PersistentScene()};
  if (engine_.Scenes().ActiveScene() != nullptr) {
    scenes.push_back(engine_.Scenes().ActiveScene());
  }
  for (Scene* scene : scenes) {
    for (SceneObject* root : scene->RootObjects()) {
      for (SceneObject* object : root->Subtree()) {
        if (object->GetComponent<RectTransform>() == nullptr) {
          continue;
        }
        const Button* button = object->GetComponent<Button>();
        const Label* label = object->GetComponent<Label>();
        out_ << object->Path() << '\t' << (object->ActiveInHierarchy() ? "active" : "inactive")
             << '\t'
             << (button == nullptr        ? "-"
                 : button->Interactable() ? "interactable"
                                          : "locked")
             << '\t' << (label == nullptr ? "" : label->text) << '\n';
      }
    }
  }
}

} // namespace citybus
