#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace citybus {

class Material;
class MeshRenderer;

// A dome over the main camera, inside its far plane, that carries a sky painted in a texture
// (the night's moon and stars). It follows the camera after every frame's moves; without a
// material it hides and the renderer's gradient sky shows instead.
class SkyDome : public Behaviour {
public:
  // The dome's radius as a share of the main camera's far plane.
  static constexpr float kFarShare = 0.9f;
  // The dome closes below the camera too, so its rim never shows from a high view (and the
  // texture's wrap at the rim, where its bottom row meets its top, stays out of sight).
  static constexpr float kBelowHorizonDegrees = 90.0f;

  // Builds the dome's renderer on `object` (hidden until a material is set).
  static SkyDome& AddTo(SceneObject& object);

  void SetMaterial(std::shared_ptr<Material> material);
  const std::shared_ptr<Material>& CurrentMaterial() const { return material_; }

  void LateUpdate() override;

  // A unit dome seen from inside: u runs round from +z towards +x, v from straight down (0) to
  // the zenith (1).
  static Mesh DomeMesh(int segments = 48, int rings = 24);

private:
  MeshRenderer* renderer_ = nullptr;
  std::shared_ptr<Material> material_;
};

} // namespace citybus
