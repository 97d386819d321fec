#pragma once

#include "platform/render/Mesh.h"
#include "presentation/LightBakeInput.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Gives meshes lightmap uvs: each flat, connected run of triangles becomes a chart laid out at
// a fixed number of texels per metre, and the charts are packed in rows into square lightmaps,
// a new one when the last is full.
class LightmapPacker {
public:
  LightmapPacker(int resolution, float texelsPerMetre, int padding = 2);

  // Rewrites the mesh's lightmap uvs (splitting vertices that two charts share) for a mesh
  // placed by `toWorld`, and says which lightmap it now reads.
  int Add(Mesh& mesh, const glm::mat4& toWorld);

  int LightmapCount() const { return lightmap_ + 1; }
  int Resolution() const { return resolution_; }

  // The mesh's triangles in world space, for the baker.
  static BakeSurface Surface(const Mesh& mesh, const glm::mat4& toWorld, int lightmap);

private:
  struct State {
    int lightmap;
    int rowX;
    int rowY;
    int rowHeight;
  };
  // A free place on the current lightmap for a w x h texel rectangle (its lower-left corner).
  bool Place(int width, int height, glm::ivec2& at);
  bool PlaceAll(const std::vector<glm::vec2>& extents, float scale,
                std::vector<glm::ivec2>& corners);

  int resolution_;
  float texelsPerMetre_;
  int padding_;
  int lightmap_ = 0;
  int rowX_ = 0;
  int rowY_ = 0;
  int rowHeight_ = 0;
};

} // namespace citybus
