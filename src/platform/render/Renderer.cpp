#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Frustum.h"
#include "platform/render/LocalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShaderSources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stdexcept>

namespace citybus {

namespace {

constexpr glm::vec4 kNoCameraColour{0.09f, 0.13f, 0.20f, 1.0f};
// What a renderer without a material looks like.
const Material kPlainGrey{glm::vec4(0.7f, 0.7f, 0.7f, 1.0f)};
// Buildings this far beyond the shadowed area still throw their shadows into it.
constexpr float kCasterReach = 80.0f;
// How far the shadowed area's centre lies ahead of the main camera, as a share of its radius.
constexpr float kShadowLead = 0.6f;
// Depth bias in metres, and the surface push in shadow-map texels, against self-shadowing.
constexpr float kShadowBiasMetres = 0.03f;
constexpr float kShadowNormalTexels = 1.5f;

// Checked before any shader is built, so an old driver gets one clear line.
void RequireGl() {
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    const int version = epoxy_gl_version();
    throw std::runtime_error(fmt::format("OpenGL 3.3 is needed; this driver offers {} {}.{}",
                                         epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES",
                                         version / 10, version % 10));
  }
}

// The first shader's name, once GL has been checked.
std::string AfterGlCheck(const char* name) {
  RequireGl();
  return name;
}

unsigned MakeWhiteTexture() {
  unsigned name = 0;
  const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

void BindTexture(int unit, unsigned name) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, name);
}

} // namespace

Renderer::Renderer()
    : lit_(AfterGlCheck("lit"), shaders::kLitVertex, shaders::kLitFragment),
      depth_("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment),
      sky_("sky", shaders::kSkyVertex, shaders::kSkyFragment) {
  glGenVertexArrays(1, &emptyVertexArray_);
  whiteTexture_ = MakeWhiteTexture();
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  // A real (if tiny) depth map from the start, so the shadow sampler never sees an empty one.
  shadowMap_.BeginPass(1);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lit_.Use();
  lit_.Set("uTexture", shaders::kTextureUnit);
  lit_.Set("uEmissiveMap", shaders::kEmissiveUnit);
  lit_.Set("uLightmap", shaders::kLightmapUnit);
  lit_.Set("uShadowMap", shaders::kShadowUnit);
  glUseProgram(0);
}

Renderer::~Renderer() {
  glDeleteTextures(1, &whiteTexture_);
  glDeleteVertexArrays(1, &emptyVertexArray_);
}

void Renderer::ClearScreen(glm::ivec2 size) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ClearBound(size);
}

void Renderer::ClearBound(glm::ivec2 size) {
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(kNoCameraColour.r, kNoCameraColour.g, kNoCameraColour.b, kNoCameraColour.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::PrepareOverlay(glm::ivec2 size) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

void Renderer::DrawStats(const FrameStats& stats, glm::ivec2 size) {
  statsOverlay_.Draw(stats, size);
}

void Renderer::BeginFrameState() {
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind clockwise as seen from the front in this left-handed world.
  glFrontFace(GL_CW);
}

void Renderer::DrawWorld(RenderWorld& world, glm::ivec2 size, FrameStats& stats) {
  const std::vector<Camera*> cameras = world.CamerasInDrawOrder();
  if (cameras.empty()) {
    ClearScreen(size);
    return;
  }
  const QualityPreset quality = world.Quality();
  GatherItems(world);
  cache_.ReleaseUnused();
  BeginFrameState();
  const SunSetup sun = PrepareSun(world, *cameras.back(), quality, stats);

  const int samples = std::min(quality.msaaSamples, maxSamples_);
  const bool multisampled = samples > 1 && target_.Bind(size, samples);
  if (!multisampled) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ClearBound(size);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    DrawCamera(world, *cameras[i], i == 0, sun, size, quality, stats);
  }
  glDisable(GL_SCISSOR_TEST);
  if (multisampled) {
    target_.ResolveToWindow();
  }
  stats.cameras = static_cast<int>(cameras.size());
}

void Renderer::GatherItems(RenderWorld& world) {
  items_.clear();
  for (const StaticBatch& batch : world.StaticBatches()) {
    if (const GpuMesh* gpu = cache_.Get(batch.mesh)) {
      items_.push_back(DrawItem{gpu, batch.mesh->GetSubMesh(0), batch.material.get(),
                                glm::mat4(1.0f), glm::mat3(1.0f), batch.bounds,
                                glm::vec4(1.0f, 1.0f, 0.0f, 0.0f), batch.lightmapIndex, batch.layer,
                                batch.castShadows, batch.receiveShadows, false});
    }
  }
  for (const MeshRenderer* renderer : world.Renderers()) {
    if (!renderer->Enabled() || !renderer->mesh || world.IsBatched(*renderer)) {
      continue;
    }
    const GpuMesh* gpu = cache_.Get(renderer->mesh);
    if (gpu == nullptr) {
      continue;
    }
    const glm::mat4 model = renderer->GetTransform().LocalToWorld();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const Bounds bounds = renderer->mesh->LocalBounds().Transformed(model);
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (std::size_t s = 0; s < renderer->mesh->SubMeshCount(); ++s) {
      items_.push_back(DrawItem{gpu, renderer->mesh->GetSubMesh(s), renderer->MaterialFor(s), model,
                                normalMatrix, bounds, renderer->lightmapScaleOffset,
                                renderer->lightmapIndex, renderer->Object().Layer(),
                                renderer->castShadows, renderer->receiveShadows, mirrored});
    }
  }
}

Renderer::SunSetup Renderer::PrepareSun(const RenderWorld& world, const Camera& main,
                                        const QualityPreset& quality, FrameStats& stats) {
  SunSetup sun;
  const DirectionalLight* light = world.Sun();
  if (light == nullptr || light->intensity <= 0.0f) {
    return sun;
  }
  const glm::vec3 direction = light->Direction();
  sun.toSun = -direction;
  sun.colour = light->colour * light->intensity;
  if (!quality.shadows || !light->shadows || quality.shadowMapSize <= 0) {
    return sun;
  }
  const int size = quality.shadowMapSize;
  const float radius = quality.shadowDistance * 0.5f;
  // The shadowed area runs ahead of the main camera along the ground, however steeply it looks
  // down, so what is under and just behind the camera keeps its shadows too.
  const Transform& view = main.GetTransform();
  glm::vec3 ahead = view.Forward();
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 0.1f ? glm::normalize(ahead) : glm::vec3(0.0f);
  const glm::vec3 centre = view.Position() + ahead * (radius * kShadowLead);
  sun.shadowMatrix = ShadowMap::FitLight(direction, centre, radius, kCasterReach, size);
  sun.shadows = true;
  sun.texel = 1.0f / static_cast<float>(size);
  sun.bias = kShadowBiasMetres / (2.0f * radius + kCasterReach);
  sun.normalOffset = kShadowNormalTexels * 2.0f * radius / static_cast<float>(size);

  shadowMap_.BeginPass(size);
  depth_.Use();
  depth_.Set("uLightViewProjection", sun.shadowMatrix);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  const Frustum frustum = Frustum::FromMatrix(sun.shadowMatrix);
  for (const DrawItem& item : items_) {
    if (item.castShadows && frustum.Intersects(item.bounds)) {
      depth_.Set("uModel", item.model);
      glFrontFace(item.mirrored ? GL_CCW : GL_CW);
      Draw(item, stats);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glFrontFace(GL_CW);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return sun;
}

void Renderer::DrawCamera(const RenderWorld& world, const Camera& camera, bool first,
                          const SunSetup& sun, glm::ivec2 size, const QualityPreset& quality,
                          FrameStats& stats) {
  const glm::ivec4 rect = camera.PixelRect(size);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  if (!first) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Frustum frustum = Frustum::FromMatrix(camera.ViewProjection(size));
  const glm::vec3 eye = camera.GetTransform().Position();
  visible_.clear();
  for (DrawItem& item : items_) {
    if (((camera.cullingMask >> item.layer) & 1u) != 0 && frustum.Intersects(item.bounds)) {
      item.distance = glm::distance(eye, item.bounds.Empty() ? eye : item.bounds.Centre());
      visible_.push_back(&item);
    }
  }
  // Grouped by material for fewer state changes, near to far within a group so hidden pixels
  // are rejected early.
  std::sort(visible_.begin(), visible_.end(), [](const DrawItem* a, const DrawItem* b) {
    return a->material != b->material ? std::less<const Material*>()(a->material, b->material)
                                      : a->distance < b->distance;
  });
  lit_.Use();
  SetSceneUniforms(world, camera, sun, size, quality);
  const Material* current = nullptr;
  bool materialSet = false;
  for (const DrawItem* item : visible_) {
    if (!materialSet || item->material != current) {
      materialSet = true;
      current = item->material;
      SetMaterial(current);
    }
    lit_.Set("uModel", item->model);
    lit_.Set("uNormalMatrix", item->normalMatrix);
    lit_.Set("uShadows", sun.shadows && item->receiveShadows ? 1 : 0);
    BindLightmap(world, *item);
    glFrontFace(item->mirrored ? GL_CCW : GL_CW);
    Draw(*item, stats);
  }
  glFrontFace(GL_CW);
  if (first || camera.alwaysDrawSky) {
    DrawSky(world, camera, size, stats);
  }
}

void Renderer::SetSceneUniforms(const RenderWorld& world, const Camera& camera, const SunSetup& sun,
                                glm::ivec2 size, const QualityPreset& quality) {
  const glm::vec3 eye = camera.GetTransform().Position();
  lit_.Set("uViewProjection", camera.ViewProjection(size));
  lit_.Set("uCameraPosition", eye);
  lit_.Set("uAmbient", world.ambientColour);
  lit_.Set("uToSun", sun.toSun);
  lit_.Set("uSunColour", sun.colour);
  lit_.Set("uShadowMatrix", sun.shadowMatrix);
  lit_.Set("uShadowTexel", sun.texel);
  lit_.Set("uShadowBias", sun.bias);
  lit_.Set("uShadowNormalOffset", sun.normalOffset);
  BindTexture(shaders::kShadowUnit, shadowMap_.DepthTexture());

  const int most = std::min(quality.maxLocalLights, shaders::kMaxLocalLights);
  const std::vector<const LocalLight*> lights = world.LightsNear(eye, most);
  std::array<glm::vec4, shaders::kMaxLocalLights> position{};
  std::array<glm::vec4, shaders::kMaxLocalLights> colour{};
  std::array<glm::vec4, shaders::kMaxLocalLights> direction{};
  std::array<glm::vec4, shaders::kMaxLocalLights> cone{};
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const LocalLight& light = *lights[i];
    const float half = glm::radians(std::clamp(light.ConeAngle(), 1.0f, 179.0f) * 0.5f);
    position[i] = glm::vec4(light.Position(), light.range);
    colour[i] = glm::vec4(light.colour * light.intensity, light.IsSpot() ? 1.0f : 0.0f);
    direction[i] = glm::vec4(light.Direction(), std::cos(half));
    // The rim softens over the outer fifth of the cone.
    cone[i] = glm::vec4(std::cos(half * 0.8f), 0.0f, 0.0f, 0.0f);
  }
  const int count = static_cast<int>(lights.size());
  lit_.Set("uLightCount", count);
  lit_.SetArray("uLightPosition", position.data(), count);
  lit_.SetArray("uLightColour", colour.data(), count);
  lit_.SetArray("uLightDirection", direction.data(), count);
  lit_.SetArray("uLightCone", cone.data(), count);

  lit_.Set("uFog", world.fog.enabled ? 1 : 0);
  lit_.Set("uFogColour", world.fog.colour);
  lit_.Set("uFogRange", glm::vec2(world.fog.start, world.fog.end));
}

void Renderer::SetMaterial(const Material* material) {
  const Material& m = material != nullptr ? *material : kPlainGrey;
  lit_.Set("uBaseColour", m.baseColour);
  lit_.Set("uTextureTransform", glm::vec4(m.textureScale, m.textureOffset));
  lit_.Set("uEmissive", m.emissive);
  lit_.Set("uSpecular", m.specular);
  lit_.Set("uShininess", std::max(m.shininess, 1.0f));
  lit_.Set("uHasTexture", m.texture ? 1 : 0);
  BindTexture(shaders::kTextureUnit, m.texture ? cache_.Get(m.texture) : whiteTexture_);
  lit_.Set("uHasEmissiveMap", m.emissiveMap ? 1 : 0);
  BindTexture(shaders::kEmissiveUnit, m.emissiveMap ? cache_.Get(m.emissiveMap) : whiteTexture_);
}

void Renderer::BindLightmap(const RenderWorld& world, const DrawItem& item) {
  const bool has = item.lightmapIndex >= 0 &&
                   item.lightmapIndex < static_cast<int>(world.lightmaps.size()) &&
                   world.lightmaps[static_cast<std::size_t>(item.lightmapIndex)];
  lit_.Set("uHasLightmap", has ? 1 : 0);
  if (has) {
    lit_.Set("uLightmapTransform", item.lightmapScaleOffset);
    BindTexture(shaders::kLightmapUnit,
                cache_.Get(world.lightmaps[static_cast<std::size_t>(item.lightmapIndex)]));
  }
}

void Renderer::DrawSky(const RenderWorld& world, const Camera& camera, glm::ivec2 size,
                       FrameStats& stats) {
  sky_.Use();
  sky_.Set("uInverseViewProjection", glm::inverse(camera.ViewProjection(size)));
  sky_.Set("uHorizon", world.sky.horizon);
  sky_.Set("uZenith", world.sky.zenith);
  sky_.Set("uFog", world.fog.enabled ? 1 : 0);
  sky_.Set("uFogColour", world.fog.colour);
  // At the far plane, only where nothing was drawn.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::Draw(const DrawItem& item, FrameStats& stats) {
  glBindVertexArray(item.gpu->vertexArray);
  glDrawElements(
      GL_TRIANGLES, static_cast<GLsizei>(item.part.indexCount), GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(std::size_t(item.part.firstIndex) * sizeof(std::uint32_t)));
  ++stats.drawCalls;
  stats.triangles += item.part.indexCount / 3;
}

} // namespace citybus
