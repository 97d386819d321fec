/*
 * Builds a GL program from vertex and fragment source, and sets its uniforms by name. The
 * constructor compiles both stages and links them; a failure is logged with the driver's text and
 * thrown, after the GL objects made so far are deleted. Uniform locations are looked up on first
 * use and kept in locations_. The Set calls write to whichever program is current, so Use must
 * come first.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace citybus {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed character, so an empty log still gives a terminated string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    // The log has to be read before the shader is deleted, as it goes with it.
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    Log::For("render")->error("the {} shader of \"{}\" does not compile: {}", stageName, name, log);
    throw std::runtime_error("the " + stageName + " shader of \"" + name +
                             "\" does not compile: " + log);
  }
  return shader;
}

} // namespace

ShaderProgram::ShaderProgram(std::string name, const char* vertexSource, const char* fragmentSource)
    : name_(std::move(name)) {
  const GLuint vertex = Compile(name_, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // The vertex shader is still a bare handle here, so nothing else would free it when the
    // fragment stage throws.
    glDeleteShader(vertex);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion; GL frees them when the program itself is
  // deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(program_, true);
    // A constructor that throws never gets its destructor run, so the program must be deleted
    // here.
    glDeleteProgram(program_);
    program_ = 0;
    Log::For("render")->error("the shader \"{}\" does not link: {}", name_, log);
    throw std::runtime_error("the shader \"" + name_ + "\" does not link: " + log);
  }
}

ShaderProgram::~ShaderProgram() {
  if (program_ != 0) {
    glDeleteProgram(program_);
  }
}

void ShaderProgram::Use() const {
  glUseProgram(program_);
}

int ShaderProgram::Location(const char* uniform) {
  auto found = locations_.find(uniform);
  if (found == locations_.end()) {
    // A name the linked program does not use gives -1, which is cached too; glUniform calls
    // silently ignore that location, so setting an absent uniform does nothing.
    found = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
  }
  return found->second;
}

void ShaderProgram::Set(const char* uniform, int value) {
  glUniform1i(Location(uniform), value);
}

void ShaderProgram::Set(const char* uniform, float value) {
  glUniform1f(Location(uniform), value);
}

void ShaderProgram::Set(const char* uniform, const glm::vec2& value) {
  glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}

void ShaderProgram::Set(const char* uniform, const glm::vec3& value) {
  glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}

void ShaderProgram::Set(const char* uniform, const glm::vec4& value) {
  glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}

void ShaderProgram::Set(const char* uniform, const glm::mat3& value) {
  // GL_FALSE means no transpose: glm stores matrices by column, as GL expects.
  glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::Set(const char* uniform, const glm::mat4& value) {
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::SetArray(const char* uniform, const glm::vec4* values, int count) {
  // With a count of zero, values may point at nothing, so values[0] must not be touched; the
  // uniform keeps its earlier contents.
  if (count > 0) {
    glUniform4fv(Location(uniform), count, glm::value_ptr(values[0]));
  }
}

} // namespace citybus
