#pragma once

#include "platform/render/ShaderProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace citybus {

// The features one draw of the lit shader needs.
struct LitFeatures {
  bool shadows = false;
  // 1 or 4 depth-map lookups (only with shadows).
  int shadowTaps = 1;
  // One of shaders::kLightBuckets.
  int lights = 0;
  bool texture = false;
  bool lightmap = false;
  bool emissive = false;
  bool emissiveMap = false;
  bool fog = false;

  std::uint32_t Key() const;
  // The #define lines that switch these features on.
  std::string Defines() const;
};

// A lit program per combination of features that something actually draws with, built the
// first time it is asked for and kept. Needs a current GL context for its whole life.
class ShaderVariants {
public:
  ShaderVariants() = default;
  ShaderVariants(const ShaderVariants&) = delete;
  ShaderVariants& operator=(const ShaderVariants&) = delete;

  // Throws std::runtime_error when the variant does not build (a programming error).
  ShaderProgram& Get(const LitFeatures& features);
  std::size_t Count() const { return programs_.size(); }
  // The smallest light bucket that holds `count` lights (the largest when none does).
  static int LightBucket(int count);

private:
  std::unordered_map<std::uint32_t, std::unique_ptr<ShaderProgram>> programs_;
};

} // namespace citybus
