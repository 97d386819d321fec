/*
 * Keeps one GL copy per mesh and texture, found by the source's id. Each Get compares the stored
 * version with the source's and uploads only when they differ. Entries hold weak pointers, so the
 * cache never keeps a source alive; ReleaseUnused must be called to free the copies of those that
 * have gone, and the destructor frees whatever remains.
 */
#include "platform/render/GpuCache.h"

#include "platform/core/Log.h"
#include "platform/render/ShaderSources.h"

#include <epoxy/gl.h>
#include <vector>

namespace citybus {

namespace {

// Position 3, normal 3, uv 2 and lightmap uv 2; the vertex list and the attribute offsets in
// Upload must agree with it.
constexpr int kFloatsPerVertex = 10;

} // namespace

GpuCache::~GpuCache() {
  for (auto& [id, entry] : meshes_) {
    Free(entry.gpu);
  }
  for (auto& [id, entry] : textures_) {
    glDeleteTextures(1, &entry.name);
  }
}

// The returned pointer stays valid as other meshes are added, because unordered_map does not move
// its elements, but not once ReleaseUnused erases the entry.
const GpuMesh* GpuCache::Get(const std::shared_ptr<Mesh>& mesh) {
  MeshEntry& entry = meshes_[mesh->Id()];
  if (entry.source.expired()) {
    entry.source = mesh;
  }
  if (entry.version != mesh->Version()) {
    // Stored before the mesh is checked, so a bad mesh is logged once per version and not on every
    // frame. A later version is checked again and can make the entry usable.
    entry.version = mesh->Version();
    if (const auto problem = mesh->Problem()) {
      Log::For("render")->error("a mesh of {} vertices cannot be drawn: {}", mesh->positions.size(),
                                *problem);
      entry.unusable = true;
    } else {
      entry.unusable = false;
      Upload(*mesh, entry.gpu);
    }
  }
  return entry.unusable ? nullptr : &entry.gpu;
}

unsigned GpuCache::Get(const std::shared_ptr<Texture>& texture) {
  TextureEntry& entry = textures_[texture->Id()];
  if (entry.source.expired()) {
    entry.source = texture;
  }
  if (entry.name == 0) {
    glGenTextures(1, &entry.name);
  }
  if (entry.version != texture->Version()) {
    entry.version = texture->Version();
    if (texture->Pixels().Empty()) {
      Log::For("render")->error("texture {} has no pixels left to upload", texture->Id());
    } else {
      Upload(*texture, entry.name);
      // Comes after Upload, which still reads the pixels.
      texture->Uploaded();
    }
  }
  return entry.name;
}

void GpuCache::ReleaseUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second.gpu);
      // erase returns the next entry, so only the other branch steps the iterator.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Interleaves the mesh into one vertex buffer. Uvs may be missing and become zero, and missing
// lightmap uvs repeat the ordinary ones, but normals are read for every position and must be
// there.
void GpuCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * kFloatsPerVertex);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i];
    const glm::vec2 lightmapUv = mesh.lightmapUvs.empty() ? uv : mesh.lightmapUvs[i];
    const glm::vec3& p = mesh.positions[i];
    const glm::vec3& n = mesh.normals[i];
    vertices.insert(vertices.end(),
                    {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, lightmapUv.x, lightmapUv.y});
  }
  // GL names are made only on the first upload; later versions refill the same buffers, so the
  // names in the entry stay the same.
  if (gpu.vertexArray == 0) {
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // The stride is 40 bytes; the uv, at float 6, starts at byte 24 and the lightmap uv, at float 8,
  // at byte 32.
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  auto attribute = [&](int slot, int size, int offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  attribute(shaders::kPositionSlot, 3, 0);
  attribute(shaders::kNormalSlot, 3, 3);
  attribute(shaders::kUvSlot, 2, 6);
  attribute(shaders::kLightmapUvSlot, 2, 8);
  glBindVertexArray(0);
}

void GpuCache::Upload(const Texture& texture, unsigned name) {
  const Bitmap& image = texture.Pixels();
  // GL's first row is the bottom one, an image's the top one.
  std::vector<std::uint8_t> rows(image.Bytes().size());
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 4;
  for (int y = 0; y < image.Height(); ++y) {
    // Copies row y to its mirrored place: in an image 4 rows high, row 0 goes to row 3 and row 1
    // to row 2.
    std::copy_n(image.Bytes().begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                rows.begin() + static_cast<std::ptrdiff_t>((image.Height() - 1 - y) * rowBytes));
  }
  // The upload borrows the active unit, which may hold a texture a pass is drawing with (the
  // shadow map's): it gets its texture back afterwards.
  GLint held = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &held);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With the sRGB format the GPU turns colours into linear light as it samples them; other data
  // must come back unchanged. Alpha is linear in both.
  const GLint format = texture.HoldsColours() ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, format, image.Width(), image.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rows.data());
  const GLint wrap = texture.Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (texture.Smooth()) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    // A filter without mipmaps has to be set here: GL's default expects them, and a texture
    // lacking them would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(held));
}

// A zero vertex array means nothing was uploaded, as for a mesh that was never drawable. Resetting
// the names lets a repeated call pass harmlessly.
void GpuCache::Free(GpuMesh& gpu) {
  if (gpu.vertexArray != 0) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
  }
  gpu = GpuMesh{};
}

} // namespace citybus
