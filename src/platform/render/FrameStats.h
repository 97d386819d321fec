#pragma once

#include <cstdint>

namespace citybus {

// What one frame cost: the time from the previous frame's present to this one's, the time spent
// drawing it (until the swap), the game thread's CPU time for its own work between the two
// presents (input, behaviours, physics, timers: everything but the drawing), and the draw calls
// and triangles of every pass (shadows and the interface included).
struct FrameStats {
  double frameMs = 0.0;
  double renderMs = 0.0;
  int drawCalls = 0;
  std::int64_t triangles = 0;
  int cameras = 0;
  double gameCpuMs = 0.0;
  // Of the draw calls, those into the sun's shadow map and into the cameras' depth pre-pass.
  int shadowDrawCalls = 0;
  int prepassDrawCalls = 0;
  // Of the triangles, those of the same two passes.
  std::int64_t shadowTriangles = 0;
  std::int64_t prepassTriangles = 0;
};

} // namespace citybus
