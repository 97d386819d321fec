/*
 * Simulates snow on the CPU and rebuilds one mesh of camera-facing squares each frame. AddTo
 * scatters the flakes from a seed, LateUpdate lets them fall and sway in field_, and Rebuild wraps
 * them into a box around the camera, filling both the mesh and world_. The positions in field_ are
 * never wrapped themselves; only the drawn copies are.
 */
#include "presentation/SnowFall.h"

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace citybus {

namespace {

// Steps a linear congruential generator and keeps its top 24 bits, which a float holds exactly, so
// the result lies in [0, 1) and never rounds up to 1.
float Unit(std::uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
}

// v wrapped into [-half, half).
float Wrap(float v, float half) {
  // For example, 13 with a half of 10 becomes 13 - 20 * floor(23 / 20) = -7.
  const float span = 2.0f * half;
  return v - span * std::floor((v + half) / span);
}

} // namespace

SnowFall& SnowFall::AddTo(SceneObject& object, const Snowfall& settings,
                          std::shared_ptr<Material> material, std::uint64_t seed) {
  auto& renderer = object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(), std::move(material));
  renderer.castShadows = false;
  renderer.receiveShadows = false;
  auto& snow = object.AddComponent<SnowFall>();
  snow.settings_ = settings;
  snow.renderer_ = &renderer;
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (int i = 0; i < settings.flakes; ++i) {
    snow.field_.emplace_back((Unit(state) * 2.0f - 1.0f) * settings.radius,
                             Unit(state) * settings.height,
                             (Unit(state) * 2.0f - 1.0f) * settings.radius);
    snow.phase_.push_back(Unit(state) * glm::two_pi<float>());
  }
  return snow;
}

void SnowFall::LateUpdate() {
  const RenderWorld* world = GetEngine().Services().render;
  const Camera* camera = world != nullptr ? world->MainCamera() : nullptr;
  if (camera == nullptr || renderer_ == nullptr) {
    return;
  }
  const float dt = static_cast<float>(GameClock().DeltaTime());
  time_ += dt;
  for (std::size_t i = 0; i < field_.size(); ++i) {
    // Heavier flakes fall a little faster; all sway in the wind.
    const float fall = settings_.speed * (0.75f + 0.5f * std::sin(phase_[i] * 3.0f) * 0.5f + 0.25f);
    field_[i].y -= fall * dt;
    field_[i].x += 0.35f * std::sin(time_ * 0.9f + phase_[i]) * dt;
    field_[i].z += 0.25f * std::cos(time_ * 0.7f + phase_[i] * 1.3f) * dt;
  }
  const Transform& view = camera->GetTransform();
  Rebuild(view.Position(), view.Right(), view.Up());
}

void SnowFall::Rebuild(const glm::vec3& eye, const glm::vec3& right, const glm::vec3& up) {
  Mesh& mesh = *renderer_->mesh;
  mesh.positions.clear();
  mesh.normals.clear();
  mesh.indices.clear();
  world_.clear();
  const float r = settings_.radius;
  // Half the height, as Wrap expects. The centre sits 0.2 of the full height above the eye, so the
  // box reaches from 0.3 below it to 0.7 above.
  const float h = settings_.height * 0.5f;
  // The box is centred a little above the eye, so flakes fall past it and onto the ground.
  const glm::vec3 centre = eye + glm::vec3(0.0f, h * 0.4f, 0.0f);
  // Half-diagonals of the square: size is half a side when right and up are unit vectors.
  const glm::vec3 a = (right + up) * settings_.size;
  const glm::vec3 b = (right - up) * settings_.size;
  const glm::vec3 facing = -glm::normalize(glm::cross(right, up));
  for (const glm::vec3& f : field_) {
    // The centre is taken off before wrapping and added back after, so a flake holds its world
    // place as the camera moves and jumps by a whole box only on crossing an edge.
    const glm::vec3 p = centre + glm::vec3(Wrap(f.x - centre.x, r), Wrap(f.y - centre.y, h),
                                           Wrap(f.z - centre.z, r));
    world_.push_back(p);
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {p - a, p - b, p + a, p + b});
    mesh.normals.insert(mesh.normals.end(), {facing, facing, facing, facing});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh.MarkChanged();
}

} // namespace citybus
