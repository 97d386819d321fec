#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace citybus {

// A mesh's copy in GL buffers.
struct GpuMesh {
  unsigned vertexArray = 0;
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
};

// GL copies of meshes and textures, made on first use, remade when the source changes and freed
// once the source is gone. Needs a current GL context for its whole life.
class GpuCache {
public:
  GpuCache() = default;
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;
  ~GpuCache();

  // nullptr for a mesh that cannot be drawn (why is logged once).
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  unsigned Get(const std::shared_ptr<Texture>& texture);
  // Frees the copies of sources nobody holds any more.
  void ReleaseUnused();

  std::size_t MeshCount() const { return meshes_.size(); }
  std::size_t TextureCount() const { return textures_.size(); }

private:
  static constexpr std::uint64_t kNeverUploaded = ~std::uint64_t{0};
  struct MeshEntry {
    GpuMesh gpu;
    std::uint64_t version = kNeverUploaded;
    bool unusable = false;
    std::weak_ptr<Mesh> source;
  };
  struct TextureEntry {
    unsigned name = 0;
    std::uint64_t version = kNeverUploaded;
    std::weak_ptr<Texture> source;
  };

  static void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Upload(const Texture& texture, unsigned name);
  static void Free(GpuMesh& gpu);

  std::unordered_map<std::uint64_t, MeshEntry> meshes_;
  std::unordered_map<std::uint64_t, TextureEntry> textures_;
};

} // namespace citybus
