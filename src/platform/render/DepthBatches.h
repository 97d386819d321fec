#pragma once

#include "platform/render/Bounds.h"
#include "platform/render/StaticBatcher.h"

#include <cstdint>
#include <vector>

namespace citybus {

// The static shadow casters merged, whatever their material, into a few position-only meshes
// (one per layer and ground cell, split triangle by triangle), for the passes that need depth
// alone: the sun's shadow map and the cameras' depth pre-pass. A city of a hundred material batches
// then costs a handful of draws in each. Holds GL buffers (no copy of the vertices on the CPU
// side); needs a current GL context for its whole life.
class DepthBatches {
public:
  struct Group {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::uint32_t indexCount = 0;
    Bounds bounds;
    int layer = 0;
  };

  DepthBatches() = default;
  DepthBatches(const DepthBatches&) = delete;
  DepthBatches& operator=(const DepthBatches&) = delete;
  ~DepthBatches();

  // Remade from the batches when their set has changed (a new version).
  void Update(const std::vector<StaticBatch>& batches, std::uint64_t version);
  const std::vector<Group>& Groups() const { return groups_; }

  // Which group a triangle falls into: its batch's layer and the ground cell of its middle, so
  // a group covers one cell however far its batches spread.
  static constexpr float kCellSize = 200.0f;

private:
  void Free();

  std::vector<Group> groups_;
  std::uint64_t version_ = ~std::uint64_t{0};
};

} // namespace citybus
