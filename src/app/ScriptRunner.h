#pragma once

#include "app/AutomationScript.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace citybus {

class Engine;
class Input;
class SceneObject;
class UiSystem;

// Plays an automation script at frame boundaries, through the same input and touch routing a
// player's fingers go through.
class ScriptRunner {
public:
  enum class Status { Running, Finished, Failed };
  // Writes the frame to file; returns what went wrong, or nothing when it was written.
  using Screenshot = std::function<std::string(const std::string& file)>;

  ScriptRunner(AutomationScript script, Engine& engine, Input& input, UiSystem& ui,
               Screenshot screenshot, std::ostream& out);

  // Called before every frame: runs commands until one has to wait for frames to pass.
  Status BeforeFrame();
  // "file:line: command: what went wrong".
  const std::string& Failure() const { return failure_; }

private:
  // Each returns false with failure_ set when the command does not hold.
  bool Run(const ScriptCommand& command);
  bool Wait(const ScriptCommand& command);
  bool Touch(const ScriptCommand& command);
  bool Widget(const ScriptCommand& command);
  bool Key(const ScriptCommand& command);
  bool Expect(const ScriptCommand& command);
  // A float matches within the tolerance; other types match exactly.
  bool ExpectPref(const std::string& key, const std::string& value, double within);
  void DumpUi();
  // Puts the world viewer's camera on a named viewpoint.
  bool View(const std::string& name);

  bool Fail(const std::string& problem);
  // The widget at path if a finger could touch it now; otherwise fails with the reason.
  std::optional<glm::vec2> TouchPoint(const std::string& path);
  glm::vec2 ScreenPoint(const std::string& x, const std::string& y);

  AutomationScript script_;
  Engine& engine_;
  Input& input_;
  UiSystem& ui_;
  Screenshot screenshot_;
  std::ostream& out_;
  std::size_t next_ = 0;
  const ScriptCommand* current_ = nullptr;
  std::string failure_;
  long long framesToWait_ = 0;
  double waitUntil_ = -1.0;
  std::optional<int> tapFingerToLift_;
  std::map<std::string, int> pressedWidgets_;
  int nextFinger_ = 100;
  bool quit_ = false;
};

} // namespace citybus
