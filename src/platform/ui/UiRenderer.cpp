/*
 * Draws a whole interface batch as one list of triangles, with one shader that handles plain
 * colour, sprites and glyphs by a mode carried in each vertex. Create checks the current GL
 * context, then Build compiles the program, describes the vertex layout and uploads both textures.
 * Render uploads the batch's vertices on each call and draws them in batch order, so later quads
 * blend over earlier ones. The context remembered at creation must be current whenever Render
 * runs.
 */
#include "platform/ui/UiRenderer.h"

#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"

#include <SDL_video.h>
#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>

namespace citybus {
namespace {

// Maps pixels with the origin at the lower left to clip space: on a 1280 by 720 screen, (640, 360)
// becomes (0, 0) and (1280, 720) becomes (1, 1). The mode is passed flat so that its kind and fill
// numbers are not interpolated.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
flat out vec3 vMode;
void main() {
  vUv = aUv;
  vColour = aColour;
  vLocal = aLocal;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fill: 1 from the left, 2 from the bottom, 3 clockwise from the top.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
flat in vec3 vMode;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
out vec4 fragColour;
const float kTau = 6.28318530718;
bool Shown() {
  int fill = int(vMode.y + 0.5);
  float amount = vMode.z;
  if (fill == 1) return vLocal.x <= amount;
  if (fill == 2) return vLocal.y <= amount;
  if (fill == 3) {
    vec2 d = vLocal - vec2(0.5);
    float turn = atan(d.x, d.y);
    if (turn < 0.0) turn += kTau;
    return turn <= amount * kTau;
  }
  return true;
}
void main() {
  if (!Shown()) discard;
  int kind = int(vMode.x + 0.5);
  vec4 colour = vColour;
  if (kind == 1) colour *= texture(uSprites, vUv);
  else if (kind == 2) colour.a *= texture(uGlyphs, vUv).r;
  if (colour.a <= 0.0) discard;
  fragColour = colour;
}
)";

// Returns 0 on failure, with the compiler's message in error and the shader object already
// deleted.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint MakeTexture(GLenum format, glm::ivec2 size, const void* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Pixel rows are taken as tightly packed. Under the default alignment of 4, a one-byte-per-pixel
  // row of 5 would be read as 8 bytes and the glyphs would come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, size.x, size.y, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Records the attribute in the bound vertex array together with the buffer bound to
// GL_ARRAY_BUFFER, so both must be bound first. The index must match a layout location in the
// vertex shader.
void Attribute(GLuint index, GLint components, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(UiBatch::Vertex),
                        reinterpret_cast<const void*>(offset));
}

} // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(const SpriteAtlas& sprites, const Font& font) {
  auto renderer = std::make_unique<UiRenderer>(Key{});
  // Set before Build, so that a renderer dropped halfway through can still delete the objects it
  // had made.
  renderer->context_ = SDL_GL_GetCurrentContext();
  if (renderer->context_ == nullptr || epoxy_gl_version() < 33 || !renderer->Build(sprites, font)) {
    return nullptr;
  }
  return renderer;
}

bool UiRenderer::Build(const SpriteAtlas& sprites, const Font& font) {
  std::string error;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  // Skipped when the vertex shader failed, which keeps that message in error; deleting shader 0
  // below then does nothing.
  const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  if (fragment == 0) {
    glDeleteShader(vertex);
    Log::For("ui")->error("interface shader does not compile: {}", error);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    Log::For("ui")->error("interface shader does not link");
    return false;
  }
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  glUseProgram(program_);
  // Samplers hold texture unit numbers, which must match the units Render binds. glUniform1i
  // writes to the program in use, hence the glUseProgram calls around it.
  glUniform1i(glGetUniformLocation(program_, "uSprites"), 0);
  glUniform1i(glGetUniformLocation(program_, "uGlyphs"), 1);
  glUseProgram(0);

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  Attribute(0, 2, offsetof(UiBatch::Vertex, position));
  Attribute(1, 2, offsetof(UiBatch::Vertex, uv));
  Attribute(2, 4, offsetof(UiBatch::Vertex, colour));
  Attribute(3, 2, offsetof(UiBatch::Vertex, local));
  Attribute(4, 3, offsetof(UiBatch::Vertex, mode));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  spriteTexture_ = MakeTexture(GL_RGBA, sprites.Size(), sprites.Pixels().data());
  glyphTexture_ = MakeTexture(GL_RED, font.AtlasSize(), font.AtlasPixels().data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

UiRenderer::~UiRenderer() {
  // Objects of a context that is gone went with it.
  if (context_ == nullptr || SDL_GL_GetCurrentContext() != context_) {
    return;
  }
  glDeleteTextures(1, &spriteTexture_);
  glDeleteTextures(1, &glyphTexture_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteProgram(program_);
}

void UiRenderer::Render(const UiBatch& batch, glm::ivec2 uiSize, glm::ivec2 drawableSize) {
  const auto& vertices = batch.Vertices();
  if (vertices.empty()) {
    return;
  }
  glViewport(0, 0, drawableSize.x, drawableSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that an opaque target stays opaque: a half-transparent quad
  // over alpha 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);

  glUseProgram(program_);
  // The layout size, not the drawable size, goes to the shader; the viewport does the stretching.
  // The floor of 1 avoids a division by zero there.
  glUniform2f(screenUniform_, static_cast<float>(std::max(1, uiSize.x)),
              static_cast<float>(std::max(1, uiSize.y)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiBatch::Vertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));

  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  // glClear obeys the depth mask too, so leaving it off would stop a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
}

} // namespace citybus
