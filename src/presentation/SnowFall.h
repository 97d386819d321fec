#pragma once

#include "platform/core/Behaviour.h"
#include "presentation/LookData.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace citybus {

class Material;
class MeshRenderer;

// Flakes drifting down in a box round the main camera, moved on the CPU after every frame's
// moves: a flake that leaves the box comes back in on the other side, so the camera always
// stands in falling snow wherever it goes. Each flake is a small square facing the camera.
class SnowFall : public Behaviour {
public:
  // Builds the flakes' renderer on `object`, whose transform should stay at the origin.
  static SnowFall& AddTo(SceneObject& object, const Snowfall& settings,
                         std::shared_ptr<Material> material, std::uint64_t seed = 1);

  void LateUpdate() override;

  // Where each flake is now, in world space.
  const std::vector<glm::vec3>& Flakes() const { return world_; }
  const Snowfall& Settings() const { return settings_; }

private:
  void Rebuild(const glm::vec3& eye, const glm::vec3& right, const glm::vec3& up);

  Snowfall settings_;
  MeshRenderer* renderer_ = nullptr;
  // Each flake's own place in the endless, repeating field of snow, and its sway.
  std::vector<glm::vec3> field_;
  std::vector<float> phase_;
  std::vector<glm::vec3> world_;
  float time_ = 0.0f;
};

} // namespace citybus
