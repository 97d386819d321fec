#include "platform/input/SdlEventPump.h"

#include "platform/core/Engine.h"
#include "platform/services/Device.h"

#include <SDL.h>

namespace citybus {

void SdlEventPump::SampleInput() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      device_.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine_.SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine_.SetApplicationPaused(false);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        engine_.SetApplicationPaused(true);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED) {
        engine_.SetApplicationPaused(false);
      }
      break;
    default:
      break;
    }
  }
}

} // namespace citybus
