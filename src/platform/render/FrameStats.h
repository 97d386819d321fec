#pragma once

#include <cstdint>

namespace citybus {

// What one frame cost: the time since the previous frame was shown, the time spent drawing it
// (until the swap), and the draw calls and triangles of every pass (shadows included).
struct FrameStats {
  double frameMs = 0.0;
  double renderMs = 0.0;
  int drawCalls = 0;
  std::int64_t triangles = 0;
  int cameras = 0;
};

} // namespace citybus
