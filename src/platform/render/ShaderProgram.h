#pragma once

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace citybus {

// A linked GL program. Needs a current GL context for its whole life.
class ShaderProgram {
public:
  // Compiles and links; on failure logs the GL info log naming the shader and throws
  // std::runtime_error.
  ShaderProgram(std::string name, const char* vertexSource, const char* fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void Use() const;
  unsigned Handle() const { return program_; }
  const std::string& Name() const { return name_; }

  // A uniform the shader does not use is ignored, as GL does.
  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, const glm::vec2& value);
  void Set(const char* uniform, const glm::vec3& value);
  void Set(const char* uniform, const glm::vec4& value);
  void Set(const char* uniform, const glm::mat3& value);
  void Set(const char* uniform, const glm::mat4& value);
  void SetArray(const char* uniform, const glm::vec4* values, int count);

private:
  int Location(const char* uniform);

  std::string name_;
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

} // namespace citybus
