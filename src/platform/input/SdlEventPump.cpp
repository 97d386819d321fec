/*
 * Drains SDL's event queue on each SampleInput call and turns what it finds into calls on Input,
 * Device and Engine. Handle sorts the events: quitting, pausing and window changes work without an
 * Input, while the rest need one. Keyboard keys and controller buttons meet in SyncKey, which
 * reports a key just when its combined state changes; mouse and touch both end up as numbered
 * fingers in pixels from the lower-left. The held state kept here must stay in step with what
 * Input was told, so pausing releases it through LetGoOfEverything.
 */
#include "platform/input/SdlEventPump.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/Device.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <cmath>

namespace citybus {

SdlEventPump::SdlEventPump(Engine& engine, Device& device) : engine_(engine), device_(device) {
  auto log = Log::For("input");
  // Each subsystem is started on its own, so one that fails does not take the others with it.
  // subsystems_ keeps the flags that succeeded, and the destructor quits exactly those, because
  // SDL counts the starts and quits of a subsystem.
  for (const auto& [flag, what] : {std::pair{SDL_INIT_EVENTS, "events"},
                                   std::pair{SDL_INIT_GAMECONTROLLER, "game controllers"},
                                   std::pair{SDL_INIT_SENSOR, "sensors"}}) {
    if (SDL_InitSubSystem(flag) == 0) {
      subsystems_ |= flag;
    } else {
      log->warn("no {} ({}); playing without them", what, SDL_GetError());
    }
  }
  OpenAccelerometer();
}

SdlEventPump::~SdlEventPump() {
  // Controllers and the sensor are closed while their subsystems are still running; quitting first
  // would leave these handles pointing at devices SDL has already shut down.
  for (const auto& [id, controller] : controllers_) {
    SDL_GameControllerClose(controller);
  }
  if (accelerometer_ != nullptr) {
    SDL_SensorClose(accelerometer_);
  }
  for (const Uint32 flag : {SDL_INIT_SENSOR, SDL_INIT_GAMECONTROLLER, SDL_INIT_EVENTS}) {
    if ((subsystems_ & flag) != 0) {
      SDL_QuitSubSystem(flag);
    }
  }
}

// Takes the first accelerometer that opens and moves on past one that does not. The index i is
// just a position in the device list; sensor events carry the instance id, so that is what is kept
// for HandleSensor to compare.
void SdlEventPump::OpenAccelerometer() {
  if ((subsystems_ & SDL_INIT_SENSOR) == 0) {
    return;
  }
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      accelerometer_ = SDL_SensorOpen(i);
      if (accelerometer_ != nullptr) {
        accelerometerId_ = SDL_SensorGetInstanceID(accelerometer_);
        Log::For("input")->info("accelerometer: {}", SDL_SensorGetName(accelerometer_));
        return;
      }
    }
  }
  Log::For("input")->debug("no accelerometer; Q and E lean the device");
}

void SdlEventPump::SampleInput() {
  Input* input = engine_.Services().input;
  if (input == nullptr && !reportedNoInput_) {
    reportedNoInput_ = true;
    Log::For("input")->warn("no input service; keys and touches are not read");
  }
  // Tried again each frame until a positive size has been found, since there may be no current GL
  // window yet. Later changes arrive as window events.
  if (!sized_) {
    SizeFromWindow(input);
  }
  SDL_Event event;
  // The queue is emptied even when input is null, so quitting, pausing and resizing still get
  // through.
  while (SDL_PollEvent(&event) != 0) {
    Handle(event, input);
  }
  if (input == nullptr) {
    return;
  }
  // Comes after the events, so the lean follows the Q and E state of this frame and not of the one
  // before.
  if (accelerometer_ == nullptr) {
    FeedTilt(*input);
  }
  input->BeginFrame();
  if (UiSystem* ui = engine_.Services().ui) {
    ui->RouteTouches(*input);
  }
}

void SdlEventPump::Handle(const SDL_Event& event, Input* input) {
  // The events in this first switch are handled with or without an Input. The null check after it
  // lets the handlers of the second switch take Input by reference.
  switch (event.type) {
  case SDL_QUIT:
  case SDL_APP_TERMINATING:
    device_.Quit();
    return;
  case SDL_APP_WILLENTERBACKGROUND:
    Pause(true, input);
    return;
  case SDL_APP_DIDENTERFOREGROUND:
    Pause(false, input);
    return;
  case SDL_WINDOWEVENT:
    HandleWindow(event.window, input);
    return;
  default:
    break;
  }
  if (input == nullptr) {
    return;
  }
  switch (event.type) {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    HandleKey(event.key, *input);
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
  case SDL_MOUSEMOTION:
  case SDL_MOUSEWHEEL:
    HandleMouse(event, *input);
    break;
  case SDL_FINGERDOWN:
  case SDL_FINGERMOTION:
  case SDL_FINGERUP:
    HandleFinger(event.tfinger, *input);
    break;
  case SDL_CONTROLLERDEVICEADDED:
  case SDL_CONTROLLERDEVICEREMOVED:
  case SDL_CONTROLLERAXISMOTION:
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP:
    HandleController(event, *input);
    break;
  case SDL_SENSORUPDATE:
    HandleSensor(event.sensor, *input);
    break;
  default:
    break;
  }
}

void SdlEventPump::HandleWindow(const SDL_WindowEvent& event, Input* input) {
  switch (event.event) {
  case SDL_WINDOWEVENT_FOCUS_LOST:
  case SDL_WINDOWEVENT_MINIMIZED:
    Pause(true, input);
    break;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
  case SDL_WINDOWEVENT_RESTORED:
    Pause(false, input);
    break;
  case SDL_WINDOWEVENT_SIZE_CHANGED: {
    // The event gives the size in window points, while Input and the interface work in pixels. On
    // a display scaled by 2, an 800 by 600 window has a drawable of 1600 by 1200, and the GL query
    // below replaces the first pair with the second.
    glm::ivec2 size(event.data1, event.data2);
    SDL_Window* window =
        SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetWindowFromID(event.windowID) : nullptr;
    if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0) {
      SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    }
    SetScreenSize(size, input);
    break;
  }
  default:
    break;
  }
}

void SdlEventPump::HandleMouse(const SDL_Event& event, Input& input) {
  switch (event.type) {
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    const SDL_MouseButtonEvent& button = event.button;
    // Touches arrive as fingers; SDL's mouse copies of them would press twice.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
      return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      mouseDown_ = true;
      input.FeedFingerDown(kMouseFinger, FromWindow(button.windowID, button.x, button.y, input));
    } else if (mouseDown_) {
      mouseDown_ = false;
      input.FeedFingerMove(kMouseFinger, FromWindow(button.windowID, button.x, button.y, input));
      input.FeedFingerUp(kMouseFinger);
    }
    return;
  }
  case SDL_MOUSEMOTION:
    if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
      input.FeedFingerMove(
          kMouseFinger, FromWindow(event.motion.windowID, event.motion.x, event.motion.y, input));
    }
    return;
  case SDL_MOUSEWHEEL: {
    if (event.wheel.which == SDL_TOUCH_MOUSEID) {
      return;
    }
    const float steps = event.wheel.preciseY;
    // SDL marks a wheel as flipped when the system reverses its direction; negating the value
    // gives back the unreversed one.
    input.FeedWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
    return;
  }
  default:
    return;
  }
}

void SdlEventPump::HandleFinger(const SDL_TouchFingerEvent& event, Input& input) {
  if (event.touchId == SDL_MOUSE_TOUCHID) {
    return; // the mouse, already seen as finger -1
  }
  const glm::vec2 screen(input.ScreenSize());
  // SDL gives fingers as fractions from the top-left, so y is turned over. On a 1000 by 2000
  // screen, (0.25, 0.1) becomes (250, 1800).
  const glm::vec2 at(event.x * screen.x, (1.0f - event.y) * screen.y);
  const auto key = std::pair{event.touchId, event.fingerId};
  if (event.type == SDL_FINGERDOWN) {
    input.FeedFingerDown(FingerFor(event.touchId, event.fingerId), at);
    return;
  }
  // Fingers dropped by LetGoOfEverything are missing here too, so whatever a finger still on the
  // glass does after a pause is ignored until it touches down again.
  const auto found = fingers_.find(key);
  if (found == fingers_.end()) {
    return; // went down before we were listening
  }
  input.FeedFingerMove(found->second, at);
  if (event.type == SDL_FINGERUP) {
    input.FeedFingerUp(found->second);
    fingers_.erase(found);
  }
}

// The map is ordered by SDL's ids and not by our numbers, so the scan starts over each time a
// number proves taken. With 0 and 2 in use, the first pass rejects 0, the second finds 1 free, and
// the new finger is 1. Numbers start at 0 and so never meet kMouseFinger.
int SdlEventPump::FingerFor(SDL_TouchID touch, SDL_FingerID finger) {
  const auto key = std::pair{touch, finger};
  if (const auto found = fingers_.find(key); found != fingers_.end()) {
    return found->second;
  }
  // The lowest number no finger on the screen has, as phones number their fingers.
  int id = 0;
  for (bool taken = true; taken;) {
    taken = false;
    for (const auto& [k, used] : fingers_) {
      if (used == id) {
        taken = true;
        ++id;
        break;
      }
    }
  }
  fingers_.emplace(key, id);
  return id;
}

void SdlEventPump::HandleKey(const SDL_KeyboardEvent& event, Input& input) {
  if (event.repeat != 0) {
    return;
  }
  const SDL_Scancode key = event.keysym.scancode;
  // The scancode indexes the bitsets, whose set and test throw when the position is out of range.
  if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) {
    return;
  }
  keyboard_.set(key, event.type == SDL_KEYDOWN);
  SyncKey(input, key);
}

void SdlEventPump::HandleController(const SDL_Event& event, Input& input) {
  auto log = Log::For("input");
  switch (event.type) {
  case SDL_CONTROLLERDEVICEADDED: {
    SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
    if (controller == nullptr) {
      log->warn("a game controller was plugged in but cannot be opened ({})", SDL_GetError());
      return;
    }
    // For an added device, which is a place in the device list; in the other controller events it
    // is the instance id. The map is keyed by the instance id so that those events find their
    // controller.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!controllers_.emplace(id, controller).second) {
      // SDL counts opens of the same controller, so this close undoes just the extra one and the
      // handle in the map stays usable.
      SDL_GameControllerClose(controller); // already open
      return;
    }
    const char* name = SDL_GameControllerName(controller);
    log->info("game controller connected: {}", name != nullptr ? name : "unnamed");
    return;
  }
  case SDL_CONTROLLERDEVICEREMOVED:
    if (const auto found = controllers_.find(event.cdevice.which); found != controllers_.end()) {
      SDL_GameControllerClose(found->second);
      controllers_.erase(found);
      log->info("game controller disconnected");
    }
    pads_.Remove(event.cdevice.which);
    break;
  case SDL_CONTROLLERAXISMOTION:
    pads_.Axis(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
               event.caxis.value);
    break;
  default:
    pads_.Button(event.cbutton.which, static_cast<SDL_GameControllerButton>(event.cbutton.button),
                 event.type == SDL_CONTROLLERBUTTONDOWN);
    break;
  }
  // A button, an axis or an unplugged controller may change several keys at once, so all the keys
  // controllers can stand for are compared again; SyncKey stays silent about those that did not
  // change.
  for (const SDL_Scancode key : GamepadKeys::kKeys) {
    SyncKey(input, key);
  }
}

// At rest with its y axis up, a device reports about (0, 9.81, 0), which is fed as (0, -1, 0).
// Events from sensors other than the one opened are ignored.
void SdlEventPump::HandleSensor(const SDL_SensorEvent& event, Input& input) {
  if (accelerometer_ == nullptr || event.which != accelerometerId_) {
    return;
  }
  // SDL reports the push against gravity in m/s^2; the game reads gravity's pull in g.
  input.FeedAcceleration(-glm::vec3(event.data[0], event.data[1], event.data[2]) /
                         SDL_STANDARD_GRAVITY);
}

// A key is held while the keyboard or a controller holds it, and fed_ remembers what Input was
// last told. If both hold a key and one lets go, nothing is sent; the release goes out when the
// second lets go.
void SdlEventPump::SyncKey(Input& input, SDL_Scancode key) {
  const bool held = keyboard_.test(key) || pads_.Held(key);
  if (held != fed_.test(key)) {
    fed_.set(key, held);
    input.FeedKey(key, held);
  }
}

void SdlEventPump::FeedTilt(Input& input) const {
  // Q and E together cancel out to 0. With E alone x is 0.4 and y is -sqrt(1 - 0.16), about
  // -0.917, so the vector keeps length 1.
  const float x = (keyboard_.test(SDL_SCANCODE_E) ? kKeyTilt : 0.0f) -
                  (keyboard_.test(SDL_SCANCODE_Q) ? kKeyTilt : 0.0f);
  // Still one g in all, the rest of it straight down.
  input.FeedAcceleration(glm::vec3(x, -std::sqrt(1.0f - x * x), 0.0f));
}

// Everything is let go before the engine is told to pause. Resuming restores nothing: a key held
// throughout must be pressed anew, since HandleKey drops repeats.
void SdlEventPump::Pause(bool paused, Input* input) {
  if (paused && input != nullptr) {
    LetGoOfEverything(*input);
  }
  engine_.SetApplicationPaused(paused);
}

void SdlEventPump::LetGoOfEverything(Input& input) {
  // Nothing stays held while the game cannot hear it being let go.
  if (mouseDown_) {
    mouseDown_ = false;
    input.FeedFingerUp(kMouseFinger, true);
  }
  for (const auto& [key, id] : fingers_) {
    input.FeedFingerUp(id, true);
  }
  fingers_.clear();
  keyboard_.reset();
  pads_.Clear();
  // keyboard_ and pads_ have been cleared by now, so SyncKey finds each key still marked in fed_
  // no longer held and sends its release. Testing fed_ first skips keys Input does not believe are
  // down.
  for (std::size_t key = 0; key < fed_.size(); ++key) {
    if (fed_.test(key)) {
      SyncKey(input, static_cast<SDL_Scancode>(key));
    }
  }
}

void SdlEventPump::SetScreenSize(glm::ivec2 size, Input* input) {
  // A window can report an empty size; the last good one is kept, so FromWindow and HandleFinger
  // do not scale by zero because of it.
  if (size.x <= 0 || size.y <= 0) {
    return;
  }
  sized_ = true;
  if (input != nullptr) {
    input->SetScreenSize(size);
  }
  if (UiSystem* ui = engine_.Services().ui) {
    ui->SetScreenSize(size);
  }
}

void SdlEventPump::SizeFromWindow(Input* input) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return;
  }
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    SetScreenSize(size, input);
  }
}

glm::vec2 SdlEventPump::FromWindow(Uint32 windowId, int x, int y, const Input& input) const {
  const glm::vec2 screen(input.ScreenSize());
  // If the window cannot be found or has no size, it is taken to be as large as the screen, which
  // makes the scale below 1.
  glm::vec2 window = screen;
  if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) != 0 && windowId != 0
                          ? SDL_GetWindowFromID(windowId)
                          : nullptr) {
    glm::ivec2 size(0);
    SDL_GetWindowSize(w, &size.x, &size.y);
    if (size.x > 0 && size.y > 0) {
      window = glm::vec2(size);
    }
  }
  // The middle of the pixel, so the top row is still on the screen.
  const glm::vec2 fromTopLeft(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  // With an 800 by 600 window and a 1600 by 1200 screen, a click at (0, 0) has its middle at (0.5,
  // 0.5) and lands on (1, 1199).
  return glm::vec2(fromTopLeft.x * screen.x / window.x,
                   screen.y - fromTopLeft.y * screen.y / window.y);
}

} // namespace citybus
