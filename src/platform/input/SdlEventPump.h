#pragma once

#include "platform/core/FrameHooks.h"

namespace citybus {

class Device;
class Engine;

// Drains SDL's events at the start of a frame: quitting, and the app going to the background
// or coming back (which behaviours hear as OnApplicationPause).
class SdlEventPump : public FrameInput {
public:
  SdlEventPump(Engine& engine, Device& device) : engine_(engine), device_(device) {}
  void SampleInput() override;

private:
  Engine& engine_;
  Device& device_;
};

} // namespace citybus
