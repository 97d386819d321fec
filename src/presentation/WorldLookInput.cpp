/*
 * Collects plain data for the weather looks from a world's colliders, info and renderers. Boxes
 * turns solid colliders into axis-aligned boxes, through AddCollider and Bounds, which cut up the
 * badly fitting ones. From adds the lamps and lit areas of the root's WorldInfo, then AddKinds
 * records materials by address. That makes the result useful only while those materials exist.
 */
#include "presentation/WorldLookInput.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "world/WorldInfo.h"
#include "world/WorldPalette.h"
#include "world/WorldSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

namespace citybus {
namespace {

// Ground slabs lie under the streets: they hide nothing. Tunnel roofs are tagged as ground too,
// so that no collision with them counts, but they hang over the road: a ground solid whose
// underside is this high over the ground hides the sky.
constexpr const char* kGroundTag = "Grounds";
constexpr float kHangingGround = 1.5f;
// A turned box whose axis-aligned bounds are this much bigger than its footprint is cut up.
constexpr float kLooseBounds = 1.2f;
constexpr int kMostPieces = 64;

BakeBox Bounds(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size) {
  // Inverted infinities let the first corner set both ends.
  BakeBox box{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sign{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                         (corner & 4) ? 0.5f : -0.5f};
    const glm::vec3 at = glm::vec3(toWorld * glm::vec4(centre + sign * size, 1.0f));
    box.min = glm::min(box.min, at);
    box.max = glm::max(box.max, at);
  }
  return box;
}

float Footprint(const BakeBox& box) {
  return (box.max.x - box.min.x) * (box.max.z - box.min.z);
}

// A 20 by 1 wall turned 45 degrees has bounds about 14.8 on a side, some 220 in area against a
// footprint of 20, so it is cut. Square to the axes it fits its bounds and goes in whole.
void AddCollider(const BoxCollider& collider, std::vector<BakeBox>& boxes) {
  const glm::mat4 toWorld = collider.Object().GetTransform().LocalToWorld();
  const BakeBox whole = Bounds(toWorld, collider.center, collider.size);
  const float footprint = collider.size.x * collider.size.z;
  if (footprint <= 0.0f || Footprint(whole) <= footprint * kLooseBounds) {
    boxes.push_back(whole);
    return;
  }
  // Cut along the longer side into pieces about as long as the box is thick.
  const bool alongX = collider.size.x > collider.size.z;
  const float length = alongX ? collider.size.x : collider.size.z;
  // The 0.5 floor limits the cuts in very thin walls: 10 long and 0.1 thick gives 10 pieces, not
  // 50.
  const float thickness = std::max(alongX ? collider.size.z : collider.size.x, 0.5f);
  const int pieces =
      std::clamp(static_cast<int>(std::ceil(length / (2.0f * thickness))), 1, kMostPieces);
  glm::vec3 pieceSize = collider.size;
  (alongX ? pieceSize.x : pieceSize.z) = length / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    // Piece centres as fractions of the length from the middle: four pieces give -0.375, -0.125,
    // 0.125 and 0.375.
    const float offset = (static_cast<float>(i) + 0.5f) / static_cast<float>(pieces) - 0.5f;
    glm::vec3 centre = collider.center;
    (alongX ? centre.x : centre.z) += offset * length;
    boxes.push_back(Bounds(toWorld, centre, pieceSize));
  }
}

void AddKinds(const SceneObject& worldRoot, std::uint32_t seed, LookInput& input) {
  for (const MeshRenderer* renderer : worldRoot.GetComponentsInChildren<MeshRenderer>(true)) {
    const WorldSurface* surface = renderer->Object().GetComponent<WorldSurface>();
    if (surface == nullptr) {
      continue;
    }
    for (const std::shared_ptr<Material>& material : renderer->materials) {
      if (material == nullptr) {
        continue;
      }
      // A material shared by several surfaces keeps the kind of the last one visited.
      input.kinds[material.get()] = std::string(SurfaceKindName(surface->kind));
      for (int style = 0; style < WorldPalette::kFacades; ++style) {
        // Facade styles are told by exact name, "facade0" upwards; a facade material with another
        // name gets a kind but no window grid.
        if (surface->kind == SurfaceKind::Facade &&
            material->name == "facade" + std::to_string(style)) {
          input.windowGrids[material.get()] = {WorldPalette::FacadeStyleOf(style),
                                               WorldPalette::FacadeLightsSeed(seed, style)};
        }
      }
    }
  }
}

} // namespace

std::vector<BakeBox> WorldLookInput::Boxes(const SceneObject& worldRoot) {
  std::vector<BakeBox> boxes;
  for (const BoxCollider* collider : worldRoot.GetComponentsInChildren<BoxCollider>(true)) {
    if (collider->isTrigger) {
      continue;
    }
    if (collider->Object().Tag() != kGroundTag) {
      AddCollider(*collider, boxes);
      continue;
    }
    // Ground is cut first and each piece judged alone. The test is on world height, so it counts
    // on streets lying near y = 0: an underside at 5 stays, one at 0 goes.
    std::vector<BakeBox> ground;
    AddCollider(*collider, ground);
    std::copy_if(ground.begin(), ground.end(), std::back_inserter(boxes),
                 [](const BakeBox& box) { return box.min.y > kHangingGround; });
  }
  return boxes;
}

LookInput WorldLookInput::From(const SceneObject& worldRoot, std::uint32_t seed) {
  LookInput input;
  input.buildings = Boxes(worldRoot);
  // Without a WorldInfo on the root itself, lamps and lit areas stay empty; boxes and kinds are
  // still gathered.
  if (const WorldInfo* info = worldRoot.GetComponent<WorldInfo>(); info != nullptr) {
    for (const LampPlan& lamp : info->lights.lamps) {
      input.lamps.push_back(lamp.head);
    }
    for (const LitArea& area : info->lights.litAreas) {
      input.litAreas.push_back({area.centre, area.normal, area.size, area.shopfront});
    }
  }
  AddKinds(worldRoot, seed, input);
  return input;
}

} // namespace citybus
