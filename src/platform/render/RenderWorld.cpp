/*
 * Keeps the lists of renderers, cameras and lights that components enter and leave, and answers
 * the questions a frame asks of them: which cameras draw, which lights matter at a point, which
 * static meshes are merged. The lists hold plain pointers and own nothing, so a component has to
 * be removed before it dies. Static batches are built lazily: joins, departures and
 * MarkStaticChanged set a flag, and StaticBatches() rebuilds when it finds the flag or a changed
 * set.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/LocalLight.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <atomic>

namespace citybus {

namespace {

// Takes out each entry equal to the item and closes the gap without changing the order of the
// rest; an item that is not listed changes nothing.
template <class T> void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

constexpr double kStatsLogPeriodMs = 1000.0;

} // namespace

RenderWorld::~RenderWorld() {
  Detach(renderers_);
  Detach(cameras_);
  Detach(suns_);
  Detach(localLights_);
}

template <class T> void RenderWorld::Detach(std::vector<T*>& members) {
  for (T* member : members) {
    // With the pointer cleared, the component's later OnLeaveWorld finds no world and does not
    // call Remove on a destroyed one.
    static_cast<RenderComponent*>(member)->world_ = nullptr;
  }
  members.clear();
}

void RenderWorld::Add(MeshRenderer& renderer) {
  renderers_.push_back(&renderer);
  if (renderer.isStatic) {
    staticDirty_ = true;
  }
}

void RenderWorld::Remove(MeshRenderer& renderer) {
  Erase(renderers_, &renderer);
  // Even if no longer marked static: its pointer must not outlive it among the batched ones.
  if (renderer.isStatic || IsBatched(renderer)) {
    staticDirty_ = true;
  }
}

void RenderWorld::Add(Camera& camera) {
  cameras_.push_back(&camera);
}

void RenderWorld::Remove(Camera& camera) {
  Erase(cameras_, &camera);
}

void RenderWorld::Add(DirectionalLight& light) {
  if (!suns_.empty()) {
    Log::For("render")->warn("a second directional light \"{}\" joined; \"{}\" keeps shining",
                             light.Object().Name(), suns_.front()->Object().Name());
  }
  suns_.push_back(&light);
}

void RenderWorld::Remove(DirectionalLight& light) {
  Erase(suns_, &light);
}

void RenderWorld::Add(LocalLight& light) {
  localLights_.push_back(&light);
}

void RenderWorld::Remove(LocalLight& light) {
  Erase(localLights_, &light);
}

DirectionalLight* RenderWorld::Sun() const {
  // Suns stay in joining order, so when the first leaves, the next oldest takes over.
  return suns_.empty() ? nullptr : suns_.front();
}

std::vector<Camera*> RenderWorld::CamerasInDrawOrder() const {
  std::vector<Camera*> order;
  for (Camera* camera : cameras_) {
    if (camera->enabled) {
      order.push_back(camera);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return order;
}

Camera* RenderWorld::MainCamera() const {
  const std::vector<Camera*> order = CamerasInDrawOrder();
  // The last to draw lies on top. Among equal depths that is the camera that joined last, since
  // the sort is stable.
  return order.empty() ? nullptr : order.back();
}

void RenderWorld::SetScreenSize(glm::ivec2 size) {
  // A size of 0 x 720 becomes 1 x 720, so later divisions by a side never meet zero.
  screenSize_ = glm::max(size, glm::ivec2(1));
}

glm::vec3 RenderWorld::WorldToScreenPoint(const glm::vec3& world) const {
  const Camera* camera = MainCamera();
  return camera == nullptr ? glm::vec3(0.0f) : camera->WorldToScreenPoint(world, screenSize_);
}

Ray RenderWorld::ScreenPointToRay(const glm::vec2& pixel) const {
  const Camera* camera = MainCamera();
  return camera == nullptr ? Ray{} : camera->ScreenPointToRay(pixel, screenSize_);
}

std::vector<const LocalLight*> RenderWorld::LightsNear(const glm::vec3& point, int count) const {
  std::vector<std::pair<float, const LocalLight*>> ranked;
  for (const LocalLight* light : localLights_) {
    if (light->intensity > 0.0f && light->range > 0.0f) {
      // Ranks by distance to the edge of the light's reach, negative inside it. A lamp 30 m away
      // with range 25 scores 5 and beats one 10 m away with range 2, which scores 8.
      ranked.emplace_back(glm::distance(point, light->Position()) - light->range, light);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const LocalLight*> chosen;
  for (const auto& [gap, light] : ranked) {
    if (static_cast<int>(chosen.size()) >= count) {
      break;
    }
    chosen.push_back(light);
  }
  return chosen;
}

QualityPreset RenderWorld::Quality() const {
  return QualitySettings::PresetFor(quality_ ? quality_->Level() : QualitySettings::kHighest);
}

bool RenderWorld::StaticSetChanged() const {
  std::size_t statics = 0;
  for (const MeshRenderer* renderer : renderers_) {
    if (renderer->isStatic && renderer->Enabled()) {
      ++statics;
      // Any newcomer fails this search, which needs considered_ sorted. If all are found, the
      // count below reveals those that left or were switched off: with A, B and C considered and B
      // disabled, 2 is not 3.
      if (!std::binary_search(considered_.begin(), considered_.end(), renderer)) {
        return true;
      }
    }
  }
  return statics != considered_.size();
}

const std::vector<StaticBatch>& RenderWorld::StaticBatches() {
  if (!staticDirty_ && !StaticSetChanged()) {
    return batches_;
  }
  staticDirty_ = false;
  considered_.clear();
  for (const MeshRenderer* renderer : renderers_) {
    if (renderer->isStatic && renderer->Enabled()) {
      considered_.push_back(renderer);
    }
  }
  // Build sees the renderers in joining order; sorting by address waits until afterwards, as it
  // serves the binary searches alone.
  batches_ = StaticBatcher::Build(considered_);
  // Unique among all worlds, so a renderer that drew another world never mistakes this set.
  static std::atomic<std::uint64_t> versions{0};
  // Counting starts at 1, so version 0 means that this world has built no batches yet.
  staticVersion_ = ++versions;
  std::sort(considered_.begin(), considered_.end());
  batched_.clear();
  for (const StaticBatch& batch : batches_) {
    batched_.insert(batched_.end(), batch.members.begin(), batch.members.end());
  }
  std::sort(batched_.begin(), batched_.end());
  Log::For("render")->debug("{} static renderers merged into {} batches", batched_.size(),
                            batches_.size());
  return batches_;
}

bool RenderWorld::IsBatched(const MeshRenderer& renderer) const {
  return std::binary_search(batched_.begin(), batched_.end(), &renderer);
}

void RenderWorld::RecordFrame(const FrameStats& stats) {
  lastStats_ = stats;
  if (!statsShown_) {
    // Dropping the partial window while the statistics are hidden keeps old frames out of the
    // first average after they are shown again.
    statsWindowMs_ = 0.0;
    statsWindowFrames_ = 0;
    return;
  }
  statsWindowMs_ += stats.frameMs;
  ++statsWindowFrames_;
  // At 16 ms a frame the sum reaches 1008 ms after 63 frames and the line reports 16.00 ms. Draw
  // calls and triangles are those of the latest frame, not averages.
  if (statsWindowMs_ >= kStatsLogPeriodMs) {
    Log::For("render")->debug("{:.2f} ms a frame ({} frames), {} draw calls, {} triangles",
                              statsWindowMs_ / statsWindowFrames_, statsWindowFrames_,
                              stats.drawCalls, stats.triangles);
    statsWindowMs_ = 0.0;
    statsWindowFrames_ = 0;
  }
}

} // namespace citybus
