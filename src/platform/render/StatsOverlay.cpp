/*
 * Turns a frame's timings and counts into a line of text and draws it as flat-coloured triangles
 * over a translucent panel. Draw builds both shapes on the CPU, then hands each to Fill, which
 * overwrites the one shared vertex buffer and draws at once. The constructor stores the vertex
 * layout in the vertex array, so Draw only has to bind that array and the program.
 */
#include "platform/render/StatsOverlay.h"

#include "platform/render/ShaderSources.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace citybus {

namespace {

constexpr float kScale = 2.0f;
constexpr float kMargin = 8.0f;

// Two triangles a quad, positions only.
void AddQuad(std::vector<float>& out, float x0, float y0, float x1, float y1) {
  out.insert(out.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
}

} // namespace

StatsOverlay::StatsOverlay() : program_("stats", shaders::kFlatVertex, shaders::kFlatFragment) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

StatsOverlay::~StatsOverlay() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

std::string StatsOverlay::Line(const FrameStats& stats) {
  return fmt::format("{:.1f} ms ({:.1f} drawing)  {} draw calls  {} triangles", stats.frameMs,
                     stats.renderMs, stats.drawCalls, stats.triangles);
}

void StatsOverlay::Draw(const FrameStats& stats, glm::ivec2 screen) {
  std::string text = Line(stats);
  // stb_easy_font writes 4 vertices of 16 bytes per quad, x and y first.
  std::vector<char> buffer(text.size() * 270 + 1024);
  const int quads = stb_easy_font_print(0.0f, 0.0f, text.data(), nullptr, buffer.data(),
                                        static_cast<int>(buffer.size()));
  std::vector<float> glyphs;
  for (int q = 0; q < quads; ++q) {
    // Corners 0 and 2 lie opposite each other and a vertex is four floats long, so indices 0, 1
    // and 8, 9 span the whole quad. A corner x of 10 lands at 8 + 10 * 2 = 28.
    const auto* corners = reinterpret_cast<const float*>(buffer.data() + q * 64);
    const float x0 = kMargin + corners[0] * kScale;
    const float y0 = kMargin + corners[1] * kScale;
    const float x1 = kMargin + corners[8] * kScale;
    const float y1 = kMargin + corners[9] * kScale;
    AddQuad(glyphs, x0, y0, x1, y1);
  }
  const float width = static_cast<float>(stb_easy_font_width(text.data())) * kScale;
  const float height = static_cast<float>(stb_easy_font_height(text.data())) * kScale;
  std::vector<float> panel;
  AddQuad(panel, kMargin * 0.5f, kMargin * 0.5f, kMargin * 1.5f + width, kMargin * 1.5f + height);

  program_.Use();
  program_.Set("uScreen", glm::vec2(screen));
  glBindVertexArray(vertexArray_);
  // Panel first, so that the glyphs blend on top of it.
  Fill(panel, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
  Fill(glyphs, glm::vec4(1.0f, 1.0f, 0.85f, 1.0f));
  glBindVertexArray(0);
  glUseProgram(0);
}

void StatsOverlay::Fill(const std::vector<float>& triangles, const glm::vec4& colour) {
  program_.Set("uColour", colour);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(float)),
               triangles.data(), GL_STREAM_DRAW);
  // Two floats make a vertex, so a quad's 12 floats draw as 6 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size() / 2));
}

} // namespace citybus
