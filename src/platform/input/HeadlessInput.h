#pragma once

#include "platform/core/FrameHooks.h"

namespace citybus {

class Engine;

// The input step of a run without a window: whatever a script fed becomes this frame's input
// and goes through the same touch routing as a player's fingers.
class HeadlessInput : public FrameInput {
public:
  explicit HeadlessInput(Engine& engine) : engine_(engine) {}
  void SampleInput() override;

private:
  Engine& engine_;
};

} // namespace citybus
