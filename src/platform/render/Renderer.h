#pragma once

#include "platform/render/Bounds.h"
#include "platform/render/DepthBatches.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Mesh.h"
#include "platform/render/PostTarget.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderVariants.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/StatsOverlay.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

struct Frustum;

class Camera;
class Material;
class RenderWorld;

// Draws a RenderWorld with OpenGL 3.3: the sun's shadow map fitted to the main camera's view,
// then each enabled camera from low to high depth (lit meshes, then the sky behind them),
// then, when the quality asks, the edges smoothed by a pass over the picture (or multisampled).
// Each draw uses the lit shader built for just the features it needs (shadows, its nearest few
// local lights, texture, lightmap, glow, fog), and what lies beyond the view or wholly in the fog
// is skipped. Needs a current GL context for its whole life.
class Renderer {
public:
  // Throws std::runtime_error when GL lacks what is needed or a shader fails to build.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Into the window's framebuffer; with no enabled camera the screen is cleared to dark blue.
  void DrawWorld(RenderWorld& world, glm::ivec2 size, FrameStats& stats);
  void ClearScreen(glm::ivec2 size);
  // The state the interface layer draws in: the window's framebuffer, no depth test, no culling,
  // alpha blending, no program, no vertex array.
  void PrepareOverlay(glm::ivec2 size);
  void DrawStats(const FrameStats& stats, glm::ivec2 size);

private:
  struct DrawItem {
    const GpuMesh* gpu;
    SubMesh part;
    const Material* material;
    glm::mat4 model;
    glm::mat3 normalMatrix;
    Bounds bounds;
    glm::vec4 lightmapScaleOffset;
    int lightmapIndex;
    int layer;
    bool castShadows;
    bool receiveShadows;
    bool mirrored;
    bool batched = false;
    // A static batch's runs by square of the ground; those in view are drawn, in one call.
    const std::vector<StaticBatch::Part>* parts = nullptr;
    float distance = 0.0f;
    // Set per camera for an item with parts: its runs in view (a range of runs_).
    std::uint32_t firstRun = 0;
    std::uint32_t runCount = 0;
    // Set per camera: the program, and the local lights (a range of lightPicks_).
    ShaderProgram* program = nullptr;
    std::uint32_t firstLight = 0;
    std::uint32_t lightCount = 0;
    bool lightmapped = false;
  };
  struct SunSetup {
    glm::vec3 toSun{0.0f, 1.0f, 0.0f};
    glm::vec3 colour{0.0f};
    bool shadows = false;
    int taps = 1;
    glm::mat4 shadowMatrix{1.0f};
    float texel = 0.0f;
    float bias = 0.0f;
    float normalOffset = 0.0f;
  };
  // A local light as the shader takes it.
  struct LightData {
    glm::vec4 position;
    glm::vec4 colour;
    glm::vec4 direction;
    glm::vec4 cone;
  };

  void ClearBound(glm::ivec2 size);
  void BeginFrameState();
  void GatherItems(RenderWorld& world);
  void GatherLights(const RenderWorld& world);
  SunSetup PrepareSun(const RenderWorld& world, const Camera& main, glm::ivec2 size,
                      const QualityPreset& quality, FrameStats& stats);
  glm::mat4 FitShadow(const Camera& main, glm::ivec2 size, const glm::vec3& direction,
                      const QualityPreset& quality, float& side, float& depth) const;
  void DrawCamera(const RenderWorld& world, const Camera& camera, bool first, const SunSetup& sun,
                  glm::ivec2 size, const QualityPreset& quality, FrameStats& stats);
  void PickVisible(const RenderWorld& world, const Camera& camera, glm::ivec2 size,
                   float detailCullPixels);
  // The big static occluders in view into depth alone; says whether there were any.
  bool DrawOccluderDepth(const RenderWorld& world, const Camera& camera, glm::ivec2 size,
                         FrameStats& stats);
  static void Draw(const DepthBatches::Group& group, FrameStats& stats);
  void ChooseProgram(const RenderWorld& world, DrawItem& item, const SunSetup& sun,
                     const QualityPreset& quality);
  void PickLights(DrawItem& item, int most);
  void SetSceneUniforms(ShaderProgram& program, const RenderWorld& world, const Camera& camera,
                        const SunSetup& sun, glm::ivec2 size);
  void SetLights(ShaderProgram& program, const DrawItem& item);
  void SetMaterial(ShaderProgram& program, const Material* material);
  void BindLightmap(ShaderProgram& program, const RenderWorld& world, const DrawItem& item);
  // A software rasteriser draws what it was given only once it is flushed, on its own threads;
  // handed the frame in pieces (the shadow map, the occluders, every kDrawsPerPiece lit draws),
  // those threads draw one piece while this one prepares the next, instead of all of it at the
  // swap. A hardware driver is left to flush when it likes: a tiler would pay for every flush.
  static constexpr int kDrawsPerPiece = 40;
  void HandOver() const;
  void SmoothEdges(glm::ivec2 size);
  void DrawSky(const RenderWorld& world, const Camera& camera, glm::ivec2 size, FrameStats& stats);
  // Adds the item's parts in view to runs_, adjoining ones as one; false when none is.
  bool PickParts(DrawItem& item, const Frustum& frustum, const glm::vec3& eye, float fogFar,
                 float leastPixels, float fieldOfView, int height);
  void Draw(const DrawItem& item, FrameStats& stats) const;

  ShaderVariants lit_;
  ShaderProgram depth_;
  ShaderProgram prepass_;
  ShaderProgram sky_;
  ShaderProgram post_;
  GpuCache cache_;
  DepthBatches depthBatches_;
  ShadowMap shadowMap_;
  SceneTarget target_;
  PostTarget postTarget_;
  StatsOverlay statsOverlay_;
  unsigned emptyVertexArray_ = 0;
  int maxSamples_ = 1;
  bool handInPieces_ = false;
  std::vector<DrawItem> items_;
  std::vector<DrawItem*> visible_;
  std::vector<LightData> lights_;
  // Where each light reaches, for picking the lights of a draw.
  std::vector<glm::vec4> lightSpheres_;
  std::vector<std::uint32_t> lightPicks_;
  // Index counts and byte offsets of the static parts in view, as glMultiDrawElements takes them.
  std::vector<int> runCounts_;
  std::vector<const void*> runOffsets_;
  std::vector<std::pair<float, std::uint32_t>> lightRanking_;
  // The heights between which anything is drawn this frame.
  float sceneLow_ = 0.0f;
  float sceneHigh_ = 0.0f;
};

} // namespace citybus
