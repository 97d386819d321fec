#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEventPump.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <cmath>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace citybus::testing {

// An engine with an interface, an Input and the real SDL pump fed by synthetic SDL events; the
// test builds the scene it needs. The screen is 1920 x 1080, the canvas's own size.
class UiFixture : public ::testing::Test {
protected:
  static constexpr glm::ivec2 kScreen{1920, 1080};
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    engine.Services().input = &input;
    engine.Services().ui = &ui;
    engine.Services().device = &device;
    pump.emplace(engine, device);
    engine.SetFrameInput(&*pump);
    SetScreen(kScreen);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  // Builds scene 0 and runs its first frame.
  void Build(std::function<void(Scene&)> build) {
    engine.Scenes().Register(0, "Ui", std::move(build));
    engine.Scenes().LoadScene(0);
    Frame();
  }
  void Frame() { engine.RunFrame(kFrame); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Frame();
    }
  }
  void SetScreen(glm::ivec2 size) {
    input.SetScreenSize(size);
    ui.SetScreenSize(size);
  }

  static SceneObject& MakeCanvas(Scene& scene, const char* name = "Canvas", int sortOrder = 0) {
    SceneObject& object = scene.CreateObject(name);
    object.AddComponent<Canvas>().sortOrder = sortOrder;
    return object;
  }
  // A widget of a fixed size anchored at a point of its parent (pivot at the same point).
  static SceneObject& MakeWidget(Scene& scene, SceneObject& parent, const char* name,
                                 glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0, 0}) {
    SceneObject& object = scene.CreateObject(name, &parent);
    object.AddComponent<RectTransform>().SetCorner(anchor, size, offset);
    return object;
  }

public:
  // An image with a button that counts its presses, releases and clicks. The counts live as
  // long as the fixture, since a button still held when the scene unloads is released then.
  struct Counted {
    Button* button = nullptr;
    int presses = 0;
    int releases = 0;
    int clicks = 0;
  };

protected:
  Counted& MakeButton(SceneObject& widget) {
    Counted& counts = counted.emplace_back();
    widget.AddComponent<Image>().sprite = "panel";
    counts.button = &widget.AddComponent<Button>();
    counts.button->onPress.push_back([&counts] { ++counts.presses; });
    counts.button->onRelease.push_back([&counts] { ++counts.releases; });
    counts.button->onClick.push_back([&counts] { ++counts.clicks; });
    return counts;
  }

  glm::vec2 CentreOf(const SceneObject& widget) const {
    const std::optional<UiRect> rect = ui.ScreenRect(widget);
    EXPECT_TRUE(rect.has_value()) << widget.Path() << " has no rectangle";
    return rect ? rect->Centre() : glm::vec2(-1.0f);
  }

  // Synthetic SDL events, positions given in pixels from the lower-left corner.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  glm::ivec2 ToWindow(glm::vec2 pixel) const {
    const glm::ivec2 screen = input.ScreenSize();
    return glm::ivec2(static_cast<int>(std::floor(pixel.x)),
                      static_cast<int>(std::floor(static_cast<float>(screen.y) - pixel.y)));
  }
  void MouseButton(bool down, glm::vec2 pixel, Uint8 button = SDL_BUTTON_LEFT) const {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = ToWindow(pixel).x;
    event.button.y = ToWindow(pixel).y;
    Push(event);
  }
  void MouseDown(glm::vec2 pixel) const { MouseButton(true, pixel); }
  void MouseUp(glm::vec2 pixel) const { MouseButton(false, pixel); }
  void MouseMove(glm::vec2 pixel) const {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = ToWindow(pixel).x;
    event.motion.y = ToWindow(pixel).y;
    Push(event);
  }
  void Finger(Uint32 type, SDL_FingerID finger, glm::vec2 pixel) const {
    const glm::vec2 screen(input.ScreenSize());
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = finger;
    event.tfinger.x = pixel.x / screen.x;
    event.tfinger.y = 1.0f - pixel.y / screen.y;
    event.tfinger.pressure = 1.0f;
    Push(event);
  }
  void FingerDown(SDL_FingerID finger, glm::vec2 pixel) const {
    Finger(SDL_FINGERDOWN, finger, pixel);
  }
  void FingerMove(SDL_FingerID finger, glm::vec2 pixel) const {
    Finger(SDL_FINGERMOTION, finger, pixel);
  }
  void FingerUp(SDL_FingerID finger, glm::vec2 pixel) const { Finger(SDL_FINGERUP, finger, pixel); }
  static void Window(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
  }

  UiSystem ui;
  Input input;
  std::deque<Counted> counted;
  Device device{DeviceOptions{std::nullopt, false, "1.0", "games.citybus.test"},
                [](const std::string&) { return true; }};
  Engine engine;
  std::optional<SdlEventPump> pump;
};

} // namespace citybus::testing
