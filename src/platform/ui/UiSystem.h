#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiBatch.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/WidgetPlacement.h"

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace citybus {

class Button;
class Canvas;
class Graphic;
class Input;
class SceneObject;
class SteeringWheel;
class UiRenderer;
struct Touch;

// The interface: the canvases in the world, their layout on the screen, the touches on their
// controls and their drawing over the 3D view. Layout and touches work the same with no window;
// only Draw needs a GL context. Reached through Engine::Services().ui.
class UiSystem {
public:
  // Loads the font and paints the sprites (once per program). Throws std::runtime_error with a
  // one-line reason when the font is missing or unreadable.
  explicit UiSystem(const std::filesystem::path& fontPath = Font::kDefaultPath);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The screen in pixels, which layout, touches and drawing all refer to.
  void SetScreenSize(glm::ivec2 size);
  glm::ivec2 ScreenSize() const { return screen_; }

  // Pixels from the lower-left corner; none for a widget that is not on a canvas of this
  // interface, is inactive or destroyed.
  std::optional<UiRect> ScreenRect(const SceneObject& widget) const;
  // The object of the topmost active graphic that catches touches at the pixel, if any.
  SceneObject* TopmostTargetAt(glm::vec2 pixel) const;

  // Presses, drags and releases the controls under this frame's touches; once per frame, after
  // Input::BeginFrame. Each finger keeps the control it pressed until it is lifted.
  void RouteTouches(const Input& input);

  // Draws every canvas over what is on the drawable: its own shader and vertex array, blending
  // on, depth test off, viewport the whole drawable (the screen size is stretched onto it).
  // Without a current GL context it does nothing. Returns the triangles sent, all in one draw
  // call (0: nothing was drawn).
  std::size_t Draw(glm::ivec2 drawableSize);

  // Every widget object on the canvases in drawing order (later ones are on top).
  std::vector<WidgetPlacement> Placements() const;
  // This frame's quads, as Draw sends them.
  const UiBatch& BuildBatch();

  const Font& GetFont() const { return *font_; }
  const SpriteAtlas& Sprites() const { return *sprites_; }

  // The components' side.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void Forget(const Button& button);
  void Forget(const SteeringWheel& wheel);

private:
  struct Hit {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
  };
  struct Control {
    Button* button = nullptr;
    SteeringWheel* wheel = nullptr;
    bool operator==(const Control&) const = default;
  };
  struct Hold {
    int fingerId;
    Control control;
  };

  std::vector<Canvas*> SortedCanvases() const;
  WidgetPlacement CanvasPlacement(const Canvas& canvas) const;
  static WidgetPlacement PlaceChild(SceneObject& object, const WidgetPlacement& parent);
  static void CollectBelow(const WidgetPlacement& placed, std::vector<WidgetPlacement>& out);
  static std::optional<Hit> HitAt(const std::vector<WidgetPlacement>& placements, glm::vec2 p);
  static Control ControlFor(const std::vector<WidgetPlacement>& placements, const Hit& hit);
  Control ControlAt(glm::vec2 pixel) const;

  void Begin(const Touch& touch);
  void Follow(const Touch& touch);
  void Finish(int fingerId, glm::vec2 position, bool ended);
  Hold* HoldOf(int fingerId);

  std::shared_ptr<const Font> font_;
  std::shared_ptr<const SpriteAtlas> sprites_;
  UiPainter painter_;
  UiBatch batch_;
  std::unique_ptr<UiRenderer> renderer_;
  void* failedContext_ = nullptr;
  glm::ivec2 screen_{1280, 720};
  std::vector<Canvas*> canvases_;
  std::uint64_t nextSerial_ = 1;
  std::vector<Hold> holds_;
};

} // namespace citybus
