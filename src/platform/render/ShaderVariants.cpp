/*
 * Turns the features a draw needs into a compiled lit shader. LitFeatures packs itself into a key,
 * under which ShaderVariants looks for a program; on a miss it puts the #define lines before the
 * shared sources, builds the program and keeps it. Key and defines must cover the same features,
 * or differing shaders would share one entry.
 */
#include "platform/render/ShaderVariants.h"

#include "platform/core/Log.h"
#include "platform/render/ShaderSources.h"

#include <fmt/format.h>

namespace citybus {

std::uint32_t LitFeatures::Key() const {
  // Lights fill bits 0 to 7, taps 8 to 15, flags 16 to 21. Settings that leave the source
  // unchanged, such as taps without shadows, count as off. Four lights, shadows with four taps and
  // a texture give 0x30404.
  const int taps = shadows ? shadowTaps : 0;
  return static_cast<std::uint32_t>(lights) | static_cast<std::uint32_t>(taps) << 8 |
         (shadows ? 1u : 0u) << 16 | (texture ? 1u : 0u) << 17 | (lightmap ? 1u : 0u) << 18 |
         (emissive ? 1u : 0u) << 19 | (emissive && emissiveMap ? 1u : 0u) << 20 |
         (fog ? 1u : 0u) << 21;
}

std::string LitFeatures::Defines() const {
  std::string text = "#version 330 core\n";
  text += fmt::format("#define LIGHTS {}\n", lights);
  if (shadows) {
    text += fmt::format("#define SHADOWS 1\n#define SHADOW_TAPS {}\n", shadowTaps);
  }
  const std::pair<bool, const char*> flags[] = {{texture, "TEXTURE"},
                                                {lightmap, "LIGHTMAP"},
                                                {emissive, "EMISSIVE"},
                                                {emissive && emissiveMap, "EMISSIVE_MAP"},
                                                {fog, "FOG"}};
  for (const auto& [on, name] : flags) {
    if (on) {
      text += fmt::format("#define {} 1\n", name);
    }
  }
  return text;
}

int ShaderVariants::LightBucket(int count) {
  // The buckets rise, so the first fit is the smallest: 5 lights take 8, and 20 fall through to
  // 16.
  for (int bucket : shaders::kLightBuckets) {
    if (count <= bucket) {
      return bucket;
    }
  }
  return shaders::kMaxLocalLights;
}

ShaderProgram& ShaderVariants::Get(const LitFeatures& features) {
  const std::uint32_t key = features.Key();
  auto found = programs_.find(key);
  if (found != programs_.end()) {
    return *found->second;
  }
  const std::string head = features.Defines();
  const std::string vertex = head + shaders::kLitVertex;
  const std::string fragment = head + shaders::kSrgbStep + shaders::kLitFragment;
  auto program = std::make_unique<ShaderProgram>(fmt::format("lit {:06x}", key), vertex.c_str(),
                                                 fragment.c_str());
  program->Use();
  program->Set("uTexture", shaders::kTextureUnit);
  program->Set("uEmissiveMap", shaders::kEmissiveUnit);
  program->Set("uLightmap", shaders::kLightmapUnit);
  program->Set("uShadowMap", shaders::kShadowUnit);
  Log::For("render")->debug("built the lit shader {:06x} ({} so far)", key, programs_.size() + 1);
  // The map owns programs through pointers, so references handed out earlier survive its growth.
  return *programs_.emplace(key, std::move(program)).first->second;
}

} // namespace citybus
