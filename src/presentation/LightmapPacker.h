#pragma once

#include "platform/render/Mesh.h"
#include "presentation/LightBakeInput.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Gives meshes lightmap uvs: each flat, connected run of triangles becomes a chart laid out at
// a fixed number of texels per metre, turned to lie along its longer side, and a mesh's charts,
// highest first, are packed in rows into the first square lightmap they all fit on, a new one
// when none has room.
class LightmapPacker {
public:
  LightmapPacker(int resolution, float texelsPerMetre, int padding = 2);

  // Rewrites the mesh's lightmap uvs (splitting vertices that two charts share) for a mesh
  // placed by `toWorld`, and says which lightmap it now reads.
  int Add(Mesh& mesh, const glm::mat4& toWorld);

  int LightmapCount() const { return static_cast<int>(shelves_.size()); }
  int Resolution() const { return resolution_; }

  // The mesh's triangles in world space, for the baker.
  static BakeSurface Surface(const Mesh& mesh, const glm::mat4& toWorld, int lightmap);

private:
  // Where the next chart goes on one lightmap: charts are laid left to right in rows (shelves)
  // as high as their highest chart, rows bottom to top.
  struct Shelf {
    int rowX = 0;
    int rowY = 0;
    int rowHeight = 0;
  };
  // A free place on the lightmap for a w x h texel rectangle (its lower-left corner).
  bool Place(Shelf& shelf, int width, int height, glm::ivec2& at) const;
  // Places the charts in `order`; false when they do not all fit.
  bool PlaceAll(Shelf& shelf, const std::vector<glm::vec2>& extents,
                const std::vector<std::size_t>& order, float scale,
                std::vector<glm::ivec2>& corners) const;

  int resolution_;
  float texelsPerMetre_;
  int padding_;
  // One a lightmap, the first made empty.
  std::vector<Shelf> shelves_{Shelf{}};
};

} // namespace citybus
