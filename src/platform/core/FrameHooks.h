#pragma once

namespace citybus {

// The systems the frame calls at fixed points, set by the program; a missing one is skipped.

// Step 1: SDL events, or a script's, become this frame's input.
class FrameInput {
public:
  virtual ~FrameInput() = default;
  virtual void SampleInput() = 0;
};

// Step 4: one physics step, then the contact reports gathered during it.
class PhysicsStepper {
public:
  virtual ~PhysicsStepper() = default;
  virtual void Step(float fixedDeltaTime) = 0;
  virtual void DispatchReports() = 0;
};

// Step 8: draw and present.
class FramePresenter {
public:
  virtual ~FramePresenter() = default;
  virtual void Present() = 0;
};

} // namespace citybus
