#pragma once

#include "platform/render/FrameStats.h"
#include "platform/render/ShaderProgram.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace citybus {

// The statistics line in the top-left corner, in a plain built-in font. Needs a current GL
// context for its whole life.
class StatsOverlay {
public:
  StatsOverlay();
  ~StatsOverlay();
  StatsOverlay(const StatsOverlay&) = delete;
  StatsOverlay& operator=(const StatsOverlay&) = delete;

  static std::string Line(const FrameStats& stats);
  // Draws over whatever is in the window's framebuffer, with blending on.
  void Draw(const FrameStats& stats, glm::ivec2 screen);

private:
  void Fill(const std::vector<float>& triangles, const glm::vec4& colour);

  ShaderProgram program_;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
};

} // namespace citybus
