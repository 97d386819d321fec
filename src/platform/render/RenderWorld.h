#pragma once

#include "platform/render/FrameStats.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Ray.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace citybus {

class Camera;
class DirectionalLight;
class LocalLight;
class MeshRenderer;

// Linear fog: none up to `start` metres from the camera, all fog colour from `end` on.
struct Fog {
  bool enabled = false;
  glm::vec3 colour{0.62f, 0.66f, 0.70f};
  float start = 60.0f;
  float end = 300.0f;
};

// The sky behind everything: a gradient from the horizon up to the zenith.
struct Sky {
  glm::vec3 horizon{0.70f, 0.80f, 0.90f};
  glm::vec3 zenith{0.22f, 0.45f, 0.80f};
};

// Everything the drawing uses: the renderers, cameras and lights that are in the world, and the
// scene-wide settings (ambient light, fog, sky, lightmaps). The program makes one and hands it to
// the engine (Services().render) and to the window; a test makes its own. Without a window it
// still keeps its lists and answers camera questions; only the drawing is skipped.
class RenderWorld {
public:
  RenderWorld() = default;
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;
  // Members still registered forget it, so they can leave safely later.
  ~RenderWorld();

  glm::vec3 ambientColour{0.35f, 0.37f, 0.42f};
  Fog fog;
  Sky sky;
  // A renderer's lightmapIndex picks one of these; an index outside the list means none.
  std::vector<std::shared_ptr<Texture>> lightmaps;

  // Components join and leave as they enter and leave the world.
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(DirectionalLight& light);
  void Remove(DirectionalLight& light);
  void Add(LocalLight& light);
  void Remove(LocalLight& light);

  const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<LocalLight*>& LocalLights() const { return localLights_; }
  // The first directional light to join that is still in the world, or nullptr.
  DirectionalLight* Sun() const;

  // Enabled cameras from low to high depth (equal depths: the order they joined).
  std::vector<Camera*> CamerasInDrawOrder() const;
  // The highest-depth enabled camera, or nullptr.
  Camera* MainCamera() const;

  // The size of the screen in pixels; the window sets it every frame.
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size);
  // Through the main camera: pixels from the lower-left corner, z the distance in front of it.
  // Without a main camera: (0, 0, 0), which reads as "not in front".
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // Through the main camera; without one, a ray from the origin along +z.
  Ray ScreenPointToRay(const glm::vec2& pixel) const;

  // The lights that matter most at a point, at most `count`: those whose reach comes nearest.
  std::vector<const LocalLight*> LightsNear(const glm::vec3& point, int count) const;

  // The quality the drawing follows (nullptr: the highest).
  void SetQuality(const QualitySettings* quality) { quality_ = quality; }
  QualityPreset Quality() const;

  // Merged static renderers, rebuilt on first use after a static renderer came, went, was
  // switched on or off, or was marked static after joining.
  const std::vector<StaticBatch>& StaticBatches();
  // New, and never seen in any other world, each time the static batches are made anew.
  std::uint64_t StaticVersion() const { return staticVersion_; }
  // Whether a renderer is drawn as part of a batch (after the batches were built).
  bool IsBatched(const MeshRenderer& renderer) const;
  // After a static renderer's mesh, materials or pose were changed in place.
  void MarkStaticChanged() { staticDirty_ = true; }

  // The statistics line: shown on screen while on; it is logged once a second too.
  void ToggleStats() { statsShown_ = !statsShown_; }
  bool StatsShown() const { return statsShown_; }
  const FrameStats& LastFrameStats() const { return lastStats_; }
  // The window reports each frame it drew.
  void RecordFrame(const FrameStats& stats);

private:
  template <class T> void Detach(std::vector<T*>& members);
  bool StaticSetChanged() const;

  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<DirectionalLight*> suns_;
  std::vector<LocalLight*> localLights_;
  std::vector<StaticBatch> batches_;
  // Sorted: the renderers inside the batches, and every static one the last build looked at.
  std::vector<const MeshRenderer*> batched_;
  std::vector<const MeshRenderer*> considered_;
  bool staticDirty_ = false;
  std::uint64_t staticVersion_ = 0;
  glm::ivec2 screenSize_{1920, 1080};
  const QualitySettings* quality_ = nullptr;
  bool statsShown_ = false;
  FrameStats lastStats_;
  double statsWindowMs_ = 0.0;
  int statsWindowFrames_ = 0;
};

} // namespace citybus
