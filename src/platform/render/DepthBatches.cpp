/*
 * Merges the triangles of shadow-casting static batches into one position-only GL mesh per layer
 * and ground cell. Update does nothing while the version stays the same; otherwise it frees the
 * old groups, lets a CellSplitter sort each usable batch into a shared map of cells, and uploads
 * every cell as a Group. The CPU-side map lives only for that call.
 */
#include "platform/render/DepthBatches.h"

#include "platform/render/ShaderSources.h"

#include <cmath>
#include <epoxy/gl.h>
#include <map>
#include <tuple>

namespace citybus {

DepthBatches::~DepthBatches() {
  Free();
}

// Groups hold bare GL names and do not free themselves, so this is where their objects are
// deleted. Clearing the list keeps a second call from deleting the same names again.
void DepthBatches::Free() {
  for (Group& group : groups_) {
    glDeleteVertexArrays(1, &group.vertexArray);
    glDeleteBuffers(1, &group.vertexBuffer);
    glDeleteBuffers(1, &group.indexBuffer);
  }
  groups_.clear();
}

namespace {

struct Gathered {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  Bounds bounds;
};

using CellKey = std::tuple<int, int, int>;

// Cells are centred on multiples of kCellSize: cell 0 runs from -100 up to but not including 100,
// and 250 gives floor(1.25 + 0.5) = 1.
int CellOf(float metres) {
  return static_cast<int>(std::floor(metres / DepthBatches::kCellSize + 0.5f));
}

// One batch's triangles into the cells their middles fall in, each vertex copied once per cell.
class CellSplitter {
public:
  CellSplitter(std::map<CellKey, Gathered>& cells, const StaticBatch& batch)
      : cells_(cells), mesh_(*batch.mesh), layer_(batch.layer) {}

  // The batch's drawn triangles (its first submesh, as the renderer draws it).
  void Run() {
    const SubMesh part = mesh_.GetSubMesh(0);
    const std::uint32_t end = part.firstIndex + part.indexCount;
    for (std::uint32_t i = part.firstIndex; i + 2 < end; i += 3) {
      const std::uint32_t corner[3] = {mesh_.indices[i], mesh_.indices[i + 1],
                                       mesh_.indices[i + 2]};
      const glm::vec3 middle =
          (mesh_.positions[corner[0]] + mesh_.positions[corner[1]] + mesh_.positions[corner[2]]) /
          3.0f;
      // Height plays no part in the key. A triangle goes whole into the cell of its middle, so a
      // group's bounds can reach past the cell's edge.
      Cell& cell = CellAt({layer_, CellOf(middle.x), CellOf(middle.z)});
      for (const std::uint32_t index : corner) {
        cell.into->indices.push_back(Copied(cell, index));
      }
    }
  }

private:
  // One batch's view of a cell: remap takes the batch's vertex index to its index in the shared
  // cell, or -1 while not yet copied. It cannot outlive the batch, since the next mesh numbers its
  // vertices afresh.
  struct Cell {
    Gathered* into = nullptr;
    std::vector<std::int64_t> remap;
  };

  Cell& CellAt(const CellKey& key) {
    auto [it, made] = seen_.try_emplace(key);
    if (made) {
      // The pointer stays good while further cells are added, as std::map never moves its
      // elements.
      it->second.into = &cells_[key];
      it->second.remap.assign(mesh_.positions.size(), -1);
    }
    return it->second;
  }

  std::uint32_t Copied(Cell& cell, std::uint32_t index) {
    if (cell.remap[index] < 0) {
      // The size before the push is the index the new vertex is about to get.
      cell.remap[index] = static_cast<std::int64_t>(cell.into->positions.size());
      cell.into->positions.push_back(mesh_.positions[index]);
      cell.into->bounds.Add(mesh_.positions[index]);
    }
    return static_cast<std::uint32_t>(cell.remap[index]);
  }

  std::map<CellKey, Gathered>& cells_;
  const Mesh& mesh_;
  int layer_;
  std::map<CellKey, Cell> seen_;
};

} // namespace

void DepthBatches::Update(const std::vector<StaticBatch>& batches, std::uint64_t version) {
  if (version == version_) {
    return;
  }
  version_ = version;
  Free();
  std::map<CellKey, Gathered> gathered;
  for (const StaticBatch& batch : batches) {
    // The splitter follows mesh indices without checking them, so a mesh that reports a problem
    // must not reach it.
    if (!batch.castShadows || !batch.mesh || batch.bounds.Empty() || batch.mesh->Problem()) {
      continue;
    }
    CellSplitter(gathered, batch).Run();
  }
  for (auto& [key, g] : gathered) {
    if (g.indices.empty()) {
      continue;
    }
    Group group;
    group.layer = std::get<0>(key);
    group.bounds = g.bounds;
    group.indexCount = static_cast<std::uint32_t>(g.indices.size());
    glGenVertexArrays(1, &group.vertexArray);
    glGenBuffers(1, &group.vertexBuffer);
    glGenBuffers(1, &group.indexBuffer);
    // The vertex array must be bound first: it records the index buffer and the attribute layout
    // set below, and is unbound before anything else can alter it.
    glBindVertexArray(group.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, group.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.positions.size() * sizeof(glm::vec3)),
                 g.positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, group.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::kPositionSlot);
    glVertexAttribPointer(shaders::kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3),
                          nullptr);
    glBindVertexArray(0);
    groups_.push_back(group);
  }
}

} // namespace citybus
