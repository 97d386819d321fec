/*
 * Draws a RenderWorld with OpenGL. DrawWorld turns the world into a flat list of draw items and
 * light records, fills the sun's shadow map, then draws the cameras from low to high depth into a
 * multisampled target, a target for edge smoothing, or the window itself. For a camera, items are
 * culled, given their lights and a shader variant, sorted, and drawn over an optional depth
 * pre-pass, with the sky last. Items refer by index to the light and index-run lists, which are
 * refilled per camera, so picking and drawing must finish for one camera before the next begins.
 * GL state is shared by all passes, and a pass puts back what the following one relies on.
 */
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
#include "platform/render/ScreenSize.h"
#include "platform/render/ShaderSources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stdexcept>

namespace citybus {

namespace {

// Every picture is cleared to this colour, so it also shows where no camera's rectangle reaches.
constexpr glm::vec4 kNoCameraColour{0.09f, 0.13f, 0.20f, 1.0f};
// What a renderer without a material looks like.
const Material kPlainGrey{glm::vec4(0.7f, 0.7f, 0.7f, 1.0f)};
// Buildings this far beyond the shadowed area still throw their shadows into it.
constexpr float kCasterReach = 80.0f;
// How far the shadowed area's centre lies ahead of the main camera, as a share of its radius.
constexpr float kShadowLead = 0.6f;
// Moving casters smaller across than this many shadow-map texels are left out of the map.
constexpr float kThinnestCasterTexels = 1.5f;
// Depth bias in metres, and the surface push in shadow-map texels, against self-shadowing.
constexpr float kShadowBiasMetres = 0.03f;
constexpr float kShadowNormalTexels = 1.5f;
// Static casters spread this wide (a run of street blocks) are worth a depth pre-pass: in street
// canyons the blocks hide one another many times over, and the lit pass then shades each pixel
// once. Small scenes gain nothing from a second draw.
constexpr float kOccluderSpan = 60.0f;
// Blocks farther off than this cover too few pixels to repay the pre-pass their triangles cost.
constexpr float kOccluderReach = 250.0f;

// Checked before any shader is built, so an old driver gets one clear line.
void RequireGl() {
  // The version comes as ten times the major number plus the minor: 33 is 3.3, and a driver at 32
  // is reported as 3.2.
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    const int version = epoxy_gl_version();
    throw std::runtime_error(fmt::format("OpenGL 3.3 is needed; this driver offers {} {}.{}",
                                         epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES",
                                         version / 10, version % 10));
  }
}

// The first shader's name, once GL has been checked.
std::string AfterGlCheck(const char* name) {
  // Runs while the arguments for depth_ are evaluated, before that program is built. A check in
  // the constructor's body would come after all four programs.
  RequireGl();
  return name;
}

void BindTexture(int unit, unsigned name) {
  // The unit stays active afterwards, which is why PrepareOverlay goes back to unit 0.
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, name);
}

} // namespace

// Needs a current GL context, as shaders, the vertex array and the first shadow map are created
// here.
Renderer::Renderer()
    : depth_(AfterGlCheck("shadow depth"), shaders::kDepthVertex, shaders::kDepthFragment),
      prepass_("depth pre-pass", shaders::kPrepassVertex, shaders::kDepthFragment),
      sky_("sky", shaders::kSkyVertex, shaders::kSkyFragment),
      post_("smooth edges", shaders::kPostVertex, shaders::kPostFragment) {
  // The core profile refuses to draw without a vertex array bound, even for the sky and smoothing
  // triangles, which read no vertex buffer.
  glGenVertexArrays(1, &emptyVertexArray_);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null on an error; the driver then counts as hardware and no extra
  // flushes are made.
  handInPieces_ = name != nullptr && QualitySettings::IsSoftwareRenderer(name);
  // A real (if tiny) depth map from the start, so the shadow sampler never sees an empty one.
  shadowMap_.BeginPass(1);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The plainest variant, so a driver that cannot build the lit shader fails at once.
  lit_.Get(LitFeatures{});
  // A sampler's unit is stored in the program, so setting it once lasts for all later frames.
  post_.Use();
  post_.Set("uPicture", shaders::kPostUnit);
  glUseProgram(0);
}

Renderer::~Renderer() {
  // The context that made the vertex array must still be current here.
  glDeleteVertexArrays(1, &emptyVertexArray_);
}

void Renderer::ClearScreen(glm::ivec2 size) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ClearBound(size);
}

void Renderer::ClearBound(glm::ivec2 size) {
  // glClear obeys the scissor box and the colour and depth masks, so all of them are opened first;
  // otherwise part of the old picture or depth could survive.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(kNoCameraColour.r, kNoCameraColour.g, kNoCameraColour.b, kNoCameraColour.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Leaves the state for flat, blended drawing over the finished window: no depth test, no culling,
// counter-clockwise fronts and no program or vertex array bound. BeginFrameState undoes this for
// the next world.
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
  // Sets the state in full rather than trusting what was left behind: PrepareOverlay, for one,
  // leaves blending on and the depth test and culling off.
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
  // Sorted by depth, so the front camera is the background and the back one is the main camera,
  // the one the shadow map is fitted to.
  const std::vector<Camera*> cameras = world.CamerasInDrawOrder();
  if (cameras.empty()) {
    ClearScreen(size);
    return;
  }
  const QualityPreset quality = world.Quality();
  // Must come before PrepareSun, which draws these items as casters and uses the scene's height
  // range gathered with them.
  GatherItems(world);
  // GatherItems has already brought the batches up to date, so the version read here belongs to
  // them whichever argument is evaluated first.
  depthBatches_.Update(world.StaticBatches(), world.StaticVersion());
  GatherLights(world);
  cache_.ReleaseUnused();
  BeginFrameState();
  // The shadow pass ends with the window's framebuffer bound, so the picture's own target has to
  // be bound after it.
  const SunSetup sun = PrepareSun(world, *cameras.back(), size, quality, stats);

  const int samples = std::min(quality.msaaSamples, maxSamples_);
  // A target that cannot be bound makes the choice fall through: from multisampling to the
  // smoothing pass if the preset asks for it, and from there to drawing straight into the window.
  const bool multisampled = samples > 1 && target_.Bind(size, samples);
  const bool smoothed = !multisampled && quality.smoothEdges && postTarget_.Bind(size);
  if (!multisampled && !smoothed) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ClearBound(size);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    DrawCamera(world, *cameras[i], i == 0, sun, size, quality, stats);
  }
  // The last camera's scissor box would otherwise still clip the copy to the window.
  glDisable(GL_SCISSOR_TEST);
  if (multisampled) {
    target_.ResolveToWindow();
  }
  if (smoothed) {
    // The pass is a single triangle, hence one draw call and one triangle in the statistics.
    SmoothEdges(size);
    ++stats.drawCalls;
    ++stats.triangles;
  }
  stats.cameras = static_cast<int>(cameras.size());
}

// Flattens the world into items_, one per static batch and one per submesh of the other enabled
// renderers. The items keep pointers to meshes, materials and batch parts, so they are good for
// this frame and are rebuilt in the next.
void Renderer::GatherItems(RenderWorld& world) {
  items_.clear();
  for (const StaticBatch& batch : world.StaticBatches()) {
    if (const GpuMesh* gpu = cache_.Get(batch.mesh)) {
      // A batch is drawn with an identity model matrix and an unchanged lightmap transform, its
      // vertices being in world space already. Its list of parts lets PickVisible drop pieces of
      // it.
      items_.push_back(DrawItem{gpu, batch.mesh->GetSubMesh(0), batch.material.get(),
                                glm::mat4(1.0f), glm::mat3(1.0f), batch.bounds,
                                glm::vec4(1.0f, 1.0f, 0.0f, 0.0f), batch.lightmapIndex, batch.layer,
                                batch.castShadows, batch.receiveShadows, false, true,
                                batch.parts.empty() ? nullptr : &batch.parts});
    }
  }
  for (const MeshRenderer* renderer : world.Renderers()) {
    // A batched renderer is already drawn by its batch; letting it through would draw it twice.
    if (!renderer->Enabled() || !renderer->mesh || world.IsBatched(*renderer)) {
      continue;
    }
    const GpuMesh* gpu = cache_.Get(renderer->mesh);
    if (gpu == nullptr) {
      continue;
    }
    const glm::mat4 model = renderer->GetTransform().LocalToWorld();
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretch x by 2 and the
    // slope (1, -1, 0) becomes (2, -1, 0); its normal (1, 1, 0) becomes (0.5, 1, 0), and their dot
    // product is still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const Bounds bounds = renderer->mesh->LocalBounds().Transformed(model);
    // A negative determinant means the triangles' winding is flipped. Scale (-1, 1, 1) gives -1
    // and is mirrored; (-1, -1, 1) gives 1 and is not.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    // The submeshes share the bounds of the whole mesh, so they are culled, ranked and lit by the
    // same box.
    for (std::size_t s = 0; s < renderer->mesh->SubMeshCount(); ++s) {
      items_.push_back(DrawItem{gpu, renderer->mesh->GetSubMesh(s), renderer->MaterialFor(s), model,
                                normalMatrix, bounds, renderer->lightmapScaleOffset,
                                renderer->lightmapIndex, renderer->Object().Layer(),
                                renderer->castShadows, renderer->receiveShadows, mirrored});
    }
  }
  Bounds all;
  for (const DrawItem& item : items_) {
    all.Add(item.bounds);
  }
  // FitShadow cuts the view to this range of heights. With nothing to draw, both ends are 0.
  sceneLow_ = all.Empty() ? 0.0f : all.min.y;
  sceneHigh_ = all.Empty() ? 0.0f : all.max.y;
}

void Renderer::GatherLights(const RenderWorld& world) {
  // lights_ and lightSpheres_ are filled in step: index i means the same light in both, which
  // PickLights and SetLights depend on.
  lights_.clear();
  lightSpheres_.clear();
  for (const LocalLight* light : world.LocalLights()) {
    if (light->intensity <= 0.0f || light->range <= 0.0f) {
      continue;
    }
    // The cone angle is the full opening. At 60 degrees the half is 30, the outer cosine 0.866,
    // and the inner one, at 24 degrees, 0.914. The clamp keeps the half between 0.5 and 89.5
    // degrees, so its cosine stays above zero.
    const float half = glm::radians(std::clamp(light->ConeAngle(), 1.0f, 179.0f) * 0.5f);
    // The rim of a cone softens over its outer fifth.
    lights_.push_back(
        LightData{glm::vec4(light->Position(), light->range),
                  glm::vec4(light->colour * light->intensity, light->IsSpot() ? 1.0f : 0.0f),
                  glm::vec4(light->Direction(), std::cos(half)),
                  glm::vec4(std::cos(half * 0.8f), 0.0f, 0.0f, 0.0f)});
    lightSpheres_.push_back(glm::vec4(light->Position(), light->range));
  }
}

glm::mat4 Renderer::FitShadow(const Camera& main, glm::ivec2 size, const glm::vec3& direction,
                              const QualityPreset& quality, float& side, float& depth) const {
  // Fits the sun's view to what the main camera can see within the shadow distance. Besides the
  // matrix it hands back the width and depth of the covered box in metres, from which PrepareSun
  // derives its biases.
  const glm::ivec4 rect = main.PixelRect(size);
  const glm::mat4 projection =
      main.ProjectionMatrix(static_cast<float>(rect.z) / static_cast<float>(rect.w));
  const glm::mat4 inverse = glm::inverse(projection * main.ViewMatrix());
  // The near distance is kept above zero and the far one at least 1% beyond it, so the slice has
  // some depth and the clamp's lower bound cannot pass its upper. With a far clip of 40 m, a
  // shadow distance of 50 m is cut to 40.
  const float nearDepth = std::max(main.nearClip, 1e-4f);
  const float farDepth = std::clamp(quality.shadowDistance, nearDepth * 1.01f,
                                    std::max(main.farClip, nearDepth * 1.01f));
  // Only the part of the view where something stands needs shadows; the heights of this
  // frame's meshes bound it, a little above the ground at least.
  const std::vector<glm::vec3> slice = ShadowMap::ViewSlice(
      inverse, projection, nearDepth, farDepth, sceneLow_ - 0.5f, sceneHigh_ + 0.5f);
  if (!slice.empty()) {
    return ShadowMap::FitPoints(direction, slice, kCasterReach, quality.shadowMapSize, side, depth);
  }
  // Nothing in view to shadow: a circle ahead of the camera, as good as any.
  const float radius = quality.shadowDistance * 0.5f;
  const Transform& view = main.GetTransform();
  // Flattened to the ground, so looking up or down does not move the area off it. A camera looking
  // almost straight down has no usable heading, and the circle then stays centred on its own
  // position.
  glm::vec3 ahead = view.Forward();
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 0.1f ? glm::normalize(ahead) : glm::vec3(0.0f);
  // For a shadow distance of 110 m the radius is 55 and the centre lies 33 m ahead, covering 22 m
  // behind the camera to 88 m in front; side is 110 and depth 190.
  side = 2.0f * radius;
  depth = side + kCasterReach;
  return ShadowMap::FitLight(direction, view.Position() + ahead * (radius * kShadowLead), radius,
                             kCasterReach, quality.shadowMapSize);
}

Renderer::SunSetup Renderer::PrepareSun(const RenderWorld& world, const Camera& main,
                                        glm::ivec2 size, const QualityPreset& quality,
                                        FrameStats& stats) {
  SunSetup sun;
  const DirectionalLight* light = world.Sun();
  // A sun without strength leaves the defaults in place; one without shadows still passes on its
  // direction and colour below.
  if (light == nullptr || light->intensity <= 0.0f) {
    return sun;
  }
  const glm::vec3 direction = light->Direction();
  sun.toSun = -direction;
  sun.colour = light->colour * light->intensity;
  if (!quality.shadows || !light->shadows || quality.shadowMapSize <= 0) {
    return sun;
  }
  const int mapSize = quality.shadowMapSize;
  float side = 0.0f;
  float depth = 0.0f;
  sun.shadowMatrix = FitShadow(main, size, direction, quality, side, depth);
  sun.shadows = true;
  sun.taps = quality.shadowTaps;
  sun.texel = 1.0f / static_cast<float>(mapSize);
  // Converts metres to the map's 0 to 1 depth range: 0.03 m in a box 190 m deep is about 0.00016.
  sun.bias = kShadowBiasMetres / depth;
  // A length in metres that grows with the texels: 110 m across 2048 texels, times 1.5, is about
  // 0.08 m.
  sun.normalOffset = kShadowNormalTexels * side / static_cast<float>(mapSize);

  shadowMap_.BeginPass(mapSize);
  // Draw adds to the frame's totals, so the shadow pass's share is taken as the difference at the
  // end.
  const std::int64_t trianglesBefore = stats.triangles;
  depth_.Use();
  depth_.Set("uLightViewProjection", sun.shadowMatrix);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the casters' depth away from the light, more so on surfaces steep to it, so that lit
  // faces do not shadow themselves.
  glPolygonOffset(1.5f, 3.0f);
  const Frustum frustum = Frustum::FromMatrix(sun.shadowMatrix);
  // The static casters merged, then the moving ones one by one, but for those too thin to
  // darken a texel of the map.
  const float thinnest = kThinnestCasterTexels * side / static_cast<float>(mapSize);
  // The merged groups are in world space and share this identity matrix; the loop over single
  // items then replaces it item by item.
  depth_.Set("uModel", glm::mat4(1.0f));
  for (const DepthBatches::Group& group : depthBatches_.Groups()) {
    if (frustum.Intersects(group.bounds)) {
      Draw(group, stats);
      ++stats.shadowDrawCalls;
    }
  }
  for (const DrawItem& item : items_) {
    // Batched items are left out because static casters were drawn as groups just above. The size
    // compared is the box's diagonal, so a long thin pole still counts as large.
    if (item.castShadows && !item.batched && frustum.Intersects(item.bounds) &&
        glm::length(item.bounds.Size()) >= thinnest) {
      depth_.Set("uModel", item.model);
      glFrontFace(item.mirrored ? GL_CCW : GL_CW);
      Draw(item, stats);
      ++stats.shadowDrawCalls;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // A mirrored last caster may have left the winding reversed, which the camera passes do not
  // expect.
  glFrontFace(GL_CW);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats.shadowTriangles += stats.triangles - trianglesBefore;
  HandOver();
  return sun;
}

void Renderer::PickVisible(const RenderWorld& world, const Camera& camera, glm::ivec2 size,
                           float detailCullPixels) {
  const Frustum frustum = Frustum::FromMatrix(camera.ViewProjection(size));
  const glm::vec3 eye = camera.GetTransform().Position();
  const int height = camera.PixelRect(size).w;
  // Past the fog's end everything is fog colour, not worth drawing; only a glow shines through.
  const float fogFar = world.fog.enabled ? std::max(world.fog.end, world.fog.start) : -1.0f;
  // The run lists belong to one camera: firstRun in an item points into them and means nothing
  // after this clear. The shadow pass is not affected, as it draws no item that has parts.
  visible_.clear();
  runCounts_.clear();
  runOffsets_.clear();
  for (DrawItem& item : items_) {
    // The culling mask has one bit per layer: a mask of 8 shows layer 3 and nothing else.
    if (((camera.cullingMask >> item.layer) & 1u) == 0 || !frustum.Intersects(item.bounds)) {
      continue;
    }
    const bool glows = item.material != nullptr && item.material->emissive != glm::vec3(0.0f);
    if (fogFar >= 0.0f && !glows && !item.bounds.Empty()) {
      // Measures to the nearest point of the box. A camera inside it gets distance 0, so a large
      // mesh around the viewer is not lost to the fog.
      const glm::vec3 nearest = glm::clamp(eye, item.bounds.min, item.bounds.max);
      if (glm::distance(eye, nearest) > fogFar) {
        continue;
      }
    }
    // What is a speck is left out: a moving or one-off object by its own size, the world's own
    // batches by the size of their pieces, part by part.
    const float leastPixels = (glows ? 0.5f : 1.0f) * detailCullPixels;
    if (!item.batched && detailCullPixels > 0.0f &&
        ScreenPixelsAcross(item.bounds, eye, camera.fieldOfView, height) < leastPixels) {
      continue;
    }
    // A glowing batch passes -1 as the fog distance, which switches that test off in PickParts. A
    // batch with no part left is dropped whole.
    if (item.parts != nullptr && !PickParts(item, frustum, eye, glows ? -1.0f : fogFar, leastPixels,
                                            camera.fieldOfView, height)) {
      continue;
    }
    // To the centre of the box, used for sorting from near to far; an item with empty bounds
    // counts as distance 0.
    item.distance = glm::distance(eye, item.bounds.Empty() ? eye : item.bounds.Centre());
    visible_.push_back(&item);
  }
}

// Picks the visible parts of one batch and appends them to the shared lists as runs of indices,
// joining neighbours so that fewer ranges reach the driver. Parts of 300 indices at 0, 600 at 300
// and 90 at 1200 become two runs: 900 at 0 and 90 at 1200.
bool Renderer::PickParts(DrawItem& item, const Frustum& frustum, const glm::vec3& eye, float fogFar,
                         float leastPixels, float fieldOfView, int height) {
  // A piece size of 0, also used when there is no material, turns the speck test off for this
  // batch.
  const float pieceSize = item.material != nullptr ? item.material->pieceSize : 0.0f;
  item.firstRun = static_cast<std::uint32_t>(runCounts_.size());
  item.runCount = 0;
  std::uint32_t runEnd = 0;
  for (const StaticBatch::Part& part : *item.parts) {
    if (!frustum.Intersects(part.bounds)) {
      continue;
    }
    const float distance = glm::distance(eye, glm::clamp(eye, part.bounds.min, part.bounds.max));
    if ((fogFar >= 0.0f && distance > fogFar) ||
        (pieceSize > 0.0f && leastPixels > 0.0f &&
         PixelsAcrossAt(pieceSize, distance, fieldOfView, height) < leastPixels)) {
      continue;
    }
    // The check on runCount keeps the first part from being joined to the last run of the batch
    // picked before it.
    if (item.runCount > 0 && runEnd == part.range.firstIndex) {
      runCounts_.back() += static_cast<int>(part.range.indexCount);
    } else {
      runCounts_.push_back(static_cast<int>(part.range.indexCount));
      // GL wants byte offsets into the index buffer, in the form of pointers: index 1200 at 4
      // bytes each is offset 4800.
      runOffsets_.push_back(reinterpret_cast<const void*>(std::size_t(part.range.firstIndex) *
                                                          sizeof(std::uint32_t)));
      ++item.runCount;
    }
    runEnd = part.range.firstIndex + part.range.indexCount;
  }
  return item.runCount > 0;
}

// Appends the chosen light indices to lightPicks_ and notes in the item where they start and how
// many there are, so the items share one list without storage of their own.
void Renderer::PickLights(DrawItem& item, int most) {
  item.firstLight = static_cast<std::uint32_t>(lightPicks_.size());
  item.lightCount = 0;
  if (most <= 0 || lights_.empty()) {
    return;
  }
  lightRanking_.clear();
  // Without bounds the gap counts as 0 for all lights, so those with the longest range win.
  const bool everywhere = item.bounds.Empty();
  for (std::uint32_t i = 0; i < lightSpheres_.size(); ++i) {
    const glm::vec3 centre(lightSpheres_[i]);
    const float range = lightSpheres_[i].w;
    // How far the light is from the nearest point of the mesh's box: beyond its range it adds
    // nothing anywhere on the mesh.
    const float gap =
        everywhere ? 0.0f
                   : glm::distance(centre, glm::clamp(centre, item.bounds.min, item.bounds.max));
    if (gap <= range) {
      // Lower is better. A light 2 m from the box with range 10 scores -8 and goes ahead of one
      // touching it with range 5, at -5. Equal scores fall back to the lower index, so the choice
      // does not flicker.
      lightRanking_.emplace_back(gap - range, i);
    }
  }
  const auto count = std::min<std::size_t>(lightRanking_.size(), static_cast<std::size_t>(most));
  // Puts the best few in order and leaves the rest unsorted, as they are not read.
  std::partial_sort(lightRanking_.begin(),
                    lightRanking_.begin() + static_cast<std::ptrdiff_t>(count),
                    lightRanking_.end());
  for (std::size_t i = 0; i < count; ++i) {
    lightPicks_.push_back(lightRanking_[i].second);
  }
  item.lightCount = static_cast<std::uint32_t>(count);
}

void Renderer::ChooseProgram(const RenderWorld& world, DrawItem& item, const SunSetup& sun,
                             const QualityPreset& quality) {
  // Has to come first, because the variant depends on the number of lights found. The cap by
  // kMaxLocalLights keeps SetLights inside its fixed arrays.
  PickLights(item, std::min(quality.maxLocalLights, shaders::kMaxLocalLights));
  const Material& m = item.material != nullptr ? *item.material : kPlainGrey;
  // Settles here whether the index is in the list and the entry is set; BindLightmap then uses the
  // index without checking again.
  item.lightmapped = item.lightmapIndex >= 0 &&
                     item.lightmapIndex < static_cast<int>(world.lightmaps.size()) &&
                     world.lightmaps[static_cast<std::size_t>(item.lightmapIndex)];
  LitFeatures features;
  features.shadows = sun.shadows && item.receiveShadows;
  features.shadowTaps = sun.taps;
  // Variants are built for groups of light counts, while the exact number goes to the shader as
  // uLightCount.
  features.lights = ShaderVariants::LightBucket(static_cast<int>(item.lightCount));
  features.texture = static_cast<bool>(m.texture);
  features.lightmap = item.lightmapped;
  features.emissive = m.emissive != glm::vec3(0.0f);
  features.emissiveMap = static_cast<bool>(m.emissiveMap);
  features.fog = world.fog.enabled;
  // Kept as a pointer until the item is drawn, so variants built for later items must not move
  // this one.
  item.program = &lit_.Get(features);
}

// Draws one camera's view into its rectangle of the bound target: pick, choose programs, sort,
// depth pre-pass, lit pass, sky. Expects the state that BeginFrameState sets, and restores the
// winding and depth function for the next camera.
void Renderer::DrawCamera(const RenderWorld& world, const Camera& camera, bool first,
                          const SunSetup& sun, glm::ivec2 size, const QualityPreset& quality,
                          FrameStats& stats) {
  const glm::ivec4 rect = camera.PixelRect(size);
  glViewport(rect.x, rect.y, rect.z, rect.w);
  // The viewport does not limit glClear; the scissor box does, so a small inset camera clears
  // depth in its own rectangle alone.
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.x, rect.y, rect.z, rect.w);
  // The first camera starts on the target DrawWorld has just cleared. Later ones drop the depth
  // but keep the colours, and so draw over the earlier picture.
  if (!first) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  PickVisible(world, camera, size, quality.detailCullPixels);
  // Emptied once per camera and not per item, since the items' firstLight values index into the
  // whole list.
  lightPicks_.clear();
  for (DrawItem* item : visible_) {
    ChooseProgram(world, *item, sun, quality);
  }
  // Grouped by program, then material, for fewer state changes; near to far within a group so
  // hidden pixels are rejected early.
  std::sort(visible_.begin(), visible_.end(), [](const DrawItem* a, const DrawItem* b) {
    // std::less gives unrelated pointers a consistent order, which a plain < does not promise and
    // the sort requires.
    if (a->program != b->program) {
      return std::less<const ShaderProgram*>()(a->program, b->program);
    }
    return a->material != b->material ? std::less<const Material*>()(a->material, b->material)
                                      : a->distance < b->distance;
  });
  // Where the occluders' depth is already in, the lit pass draws what lies at that depth.
  glDepthFunc(DrawOccluderDepth(world, camera, size, stats) ? GL_LEQUAL : GL_LESS);
  HandOver();
  ShaderProgram* program = nullptr;
  const Material* current = nullptr;
  int sinceHandOver = 0;
  for (const DrawItem* item : visible_) {
    // Starting from null, the first item counts as a new program. That also gets its material set
    // when the material is itself null, meaning plain grey.
    const bool newProgram = item->program != program;
    if (newProgram) {
      program = item->program;
      program->Use();
      SetSceneUniforms(*program, world, camera, sun, size);
    }
    // Uniforms belong to a program, so after a switch the material must be sent again even if it
    // has not changed.
    if (newProgram || item->material != current) {
      current = item->material;
      SetMaterial(*program, current);
    }
    program->Set("uModel", item->model);
    program->Set("uNormalMatrix", item->normalMatrix);
    SetLights(*program, *item);
    BindLightmap(*program, world, *item);
    glFrontFace(item->mirrored ? GL_CCW : GL_CW);
    Draw(*item, stats);
    // On a software renderer the work is handed over every kDrawsPerPiece draws, so it can start
    // on the early ones while later ones are still being issued.
    if (++sinceHandOver == kDrawsPerPiece) {
      HandOver();
      sinceHandOver = 0;
    }
  }
  glFrontFace(GL_CW);
  glDepthFunc(GL_LESS);
  // A later camera normally leaves the sky out, as it would cover the earlier cameras' picture
  // wherever it drew nothing itself.
  if (first || camera.alwaysDrawSky) {
    DrawSky(world, camera, size, stats);
  }
}

// Lays down the depth of large static groups near the camera, without colour, and returns whether
// it drew any. The caller must then accept equal depths in the lit pass.
bool Renderer::DrawOccluderDepth(const RenderWorld& world, const Camera& camera, glm::ivec2 size,
                                 FrameStats& stats) {
  const Frustum frustum = Frustum::FromMatrix(camera.ViewProjection(size));
  const glm::vec3 eye = camera.GetTransform().Position();
  bool any = false;
  for (const DepthBatches::Group& group : depthBatches_.Groups()) {
    const glm::vec3 extent = group.bounds.max - group.bounds.min;
    const glm::vec3 nearest = glm::clamp(eye, group.bounds.min, group.bounds.max);
    // Judged by the longer ground side, so a block 40 m by 70 m qualifies and a tower 50 m by 50 m
    // does not, however tall it is.
    if (((camera.cullingMask >> group.layer) & 1u) == 0 ||
        std::max(extent.x, extent.z) < kOccluderSpan ||
        glm::distance(eye, nearest) > kOccluderReach || !frustum.Intersects(group.bounds)) {
      continue;
    }
    // The state is switched at the first group that qualifies, so a view without occluders changes
    // none and needs no clean-up.
    if (!any) {
      any = true;
      prepass_.Use();
      prepass_.Set("uViewProjection", camera.ViewProjection(size));
      prepass_.Set("uModel", glm::mat4(1.0f));
      prepass_.Set("uEye", eye);
      // What lies wholly in the fog is not drawn lit (see PickVisible), so neither is its depth.
      prepass_.Set("uReach", world.fog.enabled ? std::max(world.fog.end, world.fog.start) : -1.0f);
      glEnable(GL_CLIP_DISTANCE0);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      // Pushed a hair back, so the lit pass's own depths always meet or beat these.
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 2.0f);
    }
    // Draw also counts these in the frame's totals; the pre-pass figures are a share of those and
    // not an addition.
    Draw(group, stats);
    ++stats.prepassDrawCalls;
    stats.prepassTriangles += group.indexCount / 3;
  }
  if (any) {
    // The colour mask matters most here: left closed, the lit pass would draw nothing visible.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CLIP_DISTANCE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  return any;
}

void Renderer::SetSceneUniforms(ShaderProgram& program, const RenderWorld& world,
                                const Camera& camera, const SunSetup& sun, glm::ivec2 size) {
  // Sent again whenever the program changes, because each program stores its own uniform values.
  program.Set("uViewProjection", camera.ViewProjection(size));
  program.Set("uCameraPosition", camera.GetTransform().Position());
  program.Set("uAmbient", world.ambientColour);
  program.Set("uToSun", sun.toSun);
  program.Set("uSunColour", sun.colour);
  program.Set("uShadowMatrix", sun.shadowMatrix);
  program.Set("uShadowTexel", sun.texel);
  program.Set("uShadowBias", sun.bias);
  program.Set("uShadowNormalOffset", sun.normalOffset);
  // Bound even when the sun casts no shadows; the one-texel map from the constructor guarantees
  // there is a texture to bind.
  BindTexture(shaders::kShadowUnit, shadowMap_.DepthTexture());
  program.Set("uFogColour", world.fog.colour);
  program.Set("uFogRange", glm::vec2(world.fog.start, world.fog.end));
}

void Renderer::SetLights(ShaderProgram& program, const DrawItem& item) {
  if (item.lightCount == 0) {
    return; // a variant without local lights has no such uniforms
  }
  std::array<glm::vec4, shaders::kMaxLocalLights> position{};
  std::array<glm::vec4, shaders::kMaxLocalLights> colour{};
  std::array<glm::vec4, shaders::kMaxLocalLights> direction{};
  std::array<glm::vec4, shaders::kMaxLocalLights> cone{};
  for (std::uint32_t i = 0; i < item.lightCount; ++i) {
    // Two steps of indexing: the item's slice of lightPicks_ gives the light's number, and that
    // number selects its record in lights_.
    const LightData& light = lights_[lightPicks_[item.firstLight + i]];
    position[i] = light.position;
    colour[i] = light.colour;
    direction[i] = light.direction;
    cone[i] = light.cone;
  }
  const int count = static_cast<int>(item.lightCount);
  // Only the first count entries are sent, so whatever the shader's arrays hold beyond them must
  // be ignored by way of uLightCount.
  program.Set("uLightCount", count);
  program.SetArray("uLightPosition", position.data(), count);
  program.SetArray("uLightColour", colour.data(), count);
  program.SetArray("uLightDirection", direction.data(), count);
  program.SetArray("uLightCone", cone.data(), count);
}

void Renderer::SetMaterial(ShaderProgram& program, const Material* material) {
  const Material& m = material != nullptr ? *material : kPlainGrey;
  program.Set("uBaseColour", m.baseColour);
  program.Set("uTextureTransform", glm::vec4(m.textureScale, m.textureOffset));
  program.Set("uEmissive", m.emissive);
  program.Set("uSpecular", m.specular);
  // Values below 1 are raised to 1, so a material with shininess 0 is drawn as if it had 1.
  program.Set("uShininess", std::max(m.shininess, 1.0f));
  // Without a texture the old binding stays in place, which does no harm: ChooseProgram has picked
  // a variant built without one.
  if (m.texture) {
    BindTexture(shaders::kTextureUnit, cache_.Get(m.texture));
  }
  if (m.emissiveMap) {
    BindTexture(shaders::kEmissiveUnit, cache_.Get(m.emissiveMap));
  }
}

void Renderer::BindLightmap(ShaderProgram& program, const RenderWorld& world,
                            const DrawItem& item) {
  // Decided per item in ChooseProgram, which also picked a variant that reads the lightmap; other
  // items leave the unit as it was.
  if (item.lightmapped) {
    program.Set("uLightmapTransform", item.lightmapScaleOffset);
    BindTexture(shaders::kLightmapUnit,
                cache_.Get(world.lightmaps[static_cast<std::size_t>(item.lightmapIndex)]));
  }
}

void Renderer::HandOver() const {
  if (handInPieces_) {
    // glFlush submits the queued commands without waiting for them to finish.
    glFlush();
  }
}

void Renderer::SmoothEdges(glm::ivec2 size) {
  // The smoothing target must no longer be the one drawn to, since its colours are read as a
  // texture here.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  post_.Use();
  // The step from one pixel to the next in texture coordinates: 1/1280 and 1/720 for a 1280 x 720
  // window.
  post_.Set("uTexel",
            glm::vec2(1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y)));
  BindTexture(shaders::kPostUnit, postTarget_.ColourTexture());
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

// Runs after the camera's meshes, so hidden sky pixels are rejected by the depth test instead of
// being shaded. It expects the camera's viewport and scissor box to be set still.
void Renderer::DrawSky(const RenderWorld& world, const Camera& camera, glm::ivec2 size,
                       FrameStats& stats) {
  sky_.Use();
  // The inverse leads from screen positions back to world space, which gives the sky its viewing
  // direction at each pixel.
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
  // Needed beyond this pass: with depth writes off, the next camera's glClear would leave the old
  // depth in place.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::Draw(const DepthBatches::Group& group, FrameStats& stats) {
  glBindVertexArray(group.vertexArray);
  // The null pointer is an offset of 0 into the index buffer recorded in the vertex array: a group
  // is drawn whole.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(group.indexCount), GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += group.indexCount / 3;
}

void Renderer::Draw(const DrawItem& item, FrameStats& stats) const {
  glBindVertexArray(item.gpu->vertexArray);
  ++stats.drawCalls;
  // Set by PickParts for batches with visible parts. Items without runs take the plain call below,
  // which covers their whole submesh.
  if (item.runCount > 0) {
    static_assert(sizeof(GLsizei) == sizeof(int));
    // All runs go out in one call and count as one draw. The pointers lead into lists that
    // PickVisible must not refill before this point.
    glMultiDrawElements(GL_TRIANGLES, &runCounts_[item.firstRun], GL_UNSIGNED_INT,
                        &runOffsets_[item.firstRun], static_cast<GLsizei>(item.runCount));
    for (std::uint32_t r = 0; r < item.runCount; ++r) {
      // Runs of 900 and 90 indices add 300 and 30 triangles.
      stats.triangles += runCounts_[item.firstRun + r] / 3;
    }
    return;
  }
  glDrawElements(
      GL_TRIANGLES, static_cast<GLsizei>(item.part.indexCount), GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(std::size_t(item.part.firstIndex) * sizeof(std::uint32_t)));
  stats.triangles += item.part.indexCount / 3;
}

} // namespace citybus
