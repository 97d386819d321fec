#pragma once

#include "platform/core/Component.h"

#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class Graphic;
class UiSystem;

// A control pressed by touching its graphic. A click is a press and a release on the same
// button; a finger that slides off and is lifted elsewhere only releases it. While pressed it
// keeps its finger, so a pedal can be held while another finger steers.
class Button : public Component {
public:
  Button() = default;
  ~Button() override;

  // The graphic that shows the button's state and catches its touches; when null, the Graphic
  // on the button's own object.
  Graphic* targetGraphic = nullptr;
  glm::vec4 normalTint{1.0f};
  glm::vec4 pressedTint{0.72f, 0.72f, 0.72f, 1.0f};
  glm::vec4 disabledTint{0.75f, 0.75f, 0.75f, 0.5f};

  std::vector<std::function<void()>> onClick;
  std::vector<std::function<void()>> onPress;
  std::vector<std::function<void()>> onRelease;

  bool Interactable() const { return interactable_; }
  // A button made non-interactable while pressed is released at once, without a click.
  void SetInteractable(bool interactable);
  // Held down by a finger (whether or not the finger is still over it).
  bool IsPressed() const { return pressed_; }
  Graphic* Target() const;
  // Writes the tint for the button's state into its target graphic.
  void ApplyTint() const;

protected:
  void OnEnterWorld() override { ApplyTint(); }
  // Hidden or destroyed while held: it is released (without a click), so nothing stays held.
  void OnLeaveWorld() override;

private:
  friend class UiSystem;
  void Press(UiSystem& holder);
  // The finger is over the button (pressed look) or has slid off it.
  void SetFingerOver(bool over);
  void EndPress(bool click);
  // The holding interface goes away; no handlers run.
  void Abandon();
  static void Call(const std::vector<std::function<void()>>& handlers);

  UiSystem* holder_ = nullptr;
  bool interactable_ = true;
  bool pressed_ = false;
  bool fingerOver_ = false;
};

} // namespace citybus
