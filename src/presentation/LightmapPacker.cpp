/*
 * Lays the triangles of each mesh out flat in shared square lightmaps and writes the lightmap uvs
 * that point there. Add splits a mesh into charts, flattens each onto its plane in world metres,
 * and has PlaceAll try the existing lightmaps in turn before it opens a new one. The shelves carry
 * the packing from one Add to the next, so the order in which meshes are added decides where they
 * land. Placing works on copies, and a mesh or shelf is changed only once all the charts have
 * found room. Surface is for afterwards, with the index Add returned.
 */
#include "presentation/LightmapPacker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace citybus {

namespace {

// Triangles that face the same way and share corners, in index-list order.
struct Chart {
  glm::vec3 normal;
  std::vector<std::size_t> triangles;
};

std::size_t Find(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) {
    // Points the entry at its grandparent, which shortens the path for later calls.
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

glm::vec3 FaceNormal(const Mesh& mesh, std::size_t triangle, const glm::mat4& toWorld) {
  const glm::vec3 a = glm::vec3(toWorld * glm::vec4(mesh.positions[mesh.indices[triangle * 3]], 1));
  const glm::vec3 b =
      glm::vec3(toWorld * glm::vec4(mesh.positions[mesh.indices[triangle * 3 + 1]], 1));
  const glm::vec3 c =
      glm::vec3(toWorld * glm::vec4(mesh.positions[mesh.indices[triangle * 3 + 2]], 1));
  const glm::vec3 n = glm::cross(b - a, c - a);
  // A triangle with no area gets straight up, as normalizing a zero vector would give NaNs that
  // spread into the chart's axes.
  return glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0, 1, 0);
}

std::vector<Chart> FindCharts(const Mesh& mesh, const glm::mat4& toWorld) {
  const std::size_t count = mesh.indices.size() / 3;
  std::vector<glm::vec3> normals(count);
  std::vector<std::size_t> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  // Corners meet where they stand in the same place (to the millimetre), whether or not the
  // mesh shares their vertices.
  std::map<std::tuple<long, long, long>, std::vector<std::size_t>> byVertex;
  for (std::size_t t = 0; t < count; ++t) {
    normals[t] = FaceNormal(mesh, t, toWorld);
    for (int k = 0; k < 3; ++k) {
      // Rounded in the mesh's own space, before toWorld: 1.0004 and 0.9996 both become 1000 and
      // meet.
      const glm::vec3 p = mesh.positions[mesh.indices[t * 3 + k]] * 1000.0f;
      byVertex[{std::lround(p.x), std::lround(p.y), std::lround(p.z)}].push_back(t);
    }
  }
  for (const auto& [vertex, triangles] : byVertex) {
    for (std::size_t i = 1; i < triangles.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        // Above 0.999 the faces differ by less than about 2.6 degrees. One shared corner is enough
        // to join two triangles, and joins add up, so two triangles of a chart need not touch each
        // other.
        if (glm::dot(normals[triangles[i]], normals[triangles[j]]) > 0.999f) {
          parent[Find(parent, triangles[i])] = Find(parent, triangles[j]);
        }
      }
    }
  }
  // Charts are numbered in the order of their first triangles, and that triangle's normal sets the
  // plane for the whole chart.
  std::map<std::size_t, std::size_t> chartOf;
  std::vector<Chart> charts;
  for (std::size_t t = 0; t < count; ++t) {
    const std::size_t root = Find(parent, t);
    auto [entry, made] = chartOf.try_emplace(root, charts.size());
    if (made) {
      charts.push_back({normals[t], {}});
    }
    charts[entry->second].triangles.push_back(t);
  }
  return charts;
}

// Two directions across a plane facing `normal`.
std::pair<glm::vec3, glm::vec3> PlaneAxes(const glm::vec3& normal) {
  // The helper must not run along the normal, or the cross product would vanish. A wall facing (0,
  // 0, 1) gets u = (1, 0, 0) and v = (0, 1, 0).
  const glm::vec3 helper =
      std::abs(normal.y) > 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 u = glm::normalize(glm::cross(helper, normal));
  return {u, glm::cross(normal, u)};
}

} // namespace

LightmapPacker::LightmapPacker(int resolution, float texelsPerMetre, int padding)
    : resolution_(resolution), texelsPerMetre_(texelsPerMetre), padding_(padding) {
  if (resolution < 16 || texelsPerMetre <= 0.0f || padding < 0) {
    throw std::invalid_argument("a lightmap packer needs 16 or more texels and a positive scale");
  }
}

bool LightmapPacker::Place(Shelf& shelf, int width, int height, glm::ivec2& at) const {
  // Tested first, so a chart that passes is sure to fit the width of an empty row.
  if (width > resolution_ || height > resolution_) {
    return false;
  }
  // Opens a new row above the highest chart of this one: on 64 texels, a chart 20 wide does not
  // fit after rowX 50. The shelf keeps this step even if the height test then fails, so callers
  // must pass one they can throw away.
  if (shelf.rowX + width > resolution_) {
    shelf.rowY += shelf.rowHeight;
    shelf.rowX = 0;
    shelf.rowHeight = 0;
  }
  if (shelf.rowY + height > resolution_) {
    return false;
  }
  at = {shelf.rowX, shelf.rowY};
  shelf.rowX += width;
  shelf.rowHeight = std::max(shelf.rowHeight, height);
  return true;
}

bool LightmapPacker::PlaceAll(Shelf& shelf, const std::vector<glm::vec2>& extents,
                              const std::vector<std::size_t>& order, float scale,
                              std::vector<glm::ivec2>& corners) const {
  corners.assign(extents.size(), glm::ivec2(0));
  for (std::size_t c : order) {
    // Rounded up, plus one texel because the uvs start at a texel's middle, plus the padding on
    // both sides. For 3.2 m at 4 texels a metre and padding 2, 12.8 becomes 13, and 13 + 1 + 4 =
    // 18.
    const glm::ivec2 texels = glm::ivec2(glm::ceil(extents[c] * scale)) + 1 + 2 * padding_;
    if (!Place(shelf, texels.x, texels.y, corners[c])) {
      return false;
    }
  }
  return true;
}

int LightmapPacker::Add(Mesh& mesh, const glm::mat4& toWorld) {
  const std::vector<Chart> charts = FindCharts(mesh, toWorld);
  Mesh out = mesh;
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.lightmapUvs.clear();
  // Each chart's vertices, flattened onto its plane, in metres.
  std::vector<std::vector<glm::vec2>> flats;
  std::vector<glm::vec2> lows;
  std::vector<glm::vec2> extents;
  for (const Chart& chart : charts) {
    const auto [u, v] = PlaneAxes(chart.normal);
    // One map for each chart: a vertex is shared within a chart but copied for the next, where it
    // needs another lightmap uv.
    std::map<std::uint32_t, std::uint32_t> remap;
    std::vector<glm::vec2> flat;
    glm::vec2 low(1e30f);
    glm::vec2 high(-1e30f);
    for (std::size_t t : chart.triangles) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t source = mesh.indices[t * 3 + k];
        auto [entry, made] =
            remap.try_emplace(source, static_cast<std::uint32_t>(out.positions.size()));
        if (made) {
          out.positions.push_back(mesh.positions[source]);
          out.normals.push_back(mesh.normals[source]);
          if (!mesh.uvs.empty()) {
            out.uvs.push_back(mesh.uvs[source]);
          }
          const glm::vec3 world = glm::vec3(toWorld * glm::vec4(mesh.positions[source], 1.0f));
          // Grows in step with out.positions, so the uvs appended at the end line up with the
          // vertices.
          flat.emplace_back(glm::dot(world, u), glm::dot(world, v));
          low = glm::min(low, flat.back());
          high = glm::max(high, flat.back());
        }
        out.indices[t * 3 + k] = entry->second;
      }
    }
    // Lying along its longer side, a long thin chart (a kerb, a rail) makes a low row.
    if (high.y - low.y > high.x - low.x) {
      for (glm::vec2& p : flat) {
        p = {p.y, p.x};
      }
      low = {low.y, low.x};
      high = {high.y, high.x};
    }
    flats.push_back(std::move(flat));
    lows.push_back(low);
    extents.push_back(high - low);
  }
  // All of a mesh's charts share its one lightmap: the first with room for them all, else a
  // fresh one, at a coarser scale if even a whole lightmap is too small.
  std::vector<std::size_t> order(charts.size());
  std::iota(order.begin(), order.end(), 0);
  // Highest first, so that a row's first chart sets its height. Equal heights keep their chart
  // order, so the same mesh gets the same uvs, and with them the same cache key.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return extents[a].y > extents[b].y; });
  std::vector<glm::ivec2> corners;
  float scale = texelsPerMetre_;
  int lightmap = -1;
  for (std::size_t m = 0; m < shelves_.size() && lightmap < 0; ++m) {
    // A copy, so a lightmap that turns out too full stays as it was. A mesh without triangles fits
    // at once and gets lightmap 0.
    Shelf shelf = shelves_[m];
    if (PlaceAll(shelf, extents, order, scale, corners)) {
      shelves_[m] = shelf;
      lightmap = static_cast<int>(m);
    }
  }
  if (lightmap < 0) {
    Shelf shelf;
    // Each try starts on an empty shelf at half the last scale: 4, 2, 1 texels a metre and so on.
    // Giving up throws before the mesh or the shelves have changed.
    while (!PlaceAll(shelf = Shelf{}, extents, order, scale, corners)) {
      scale *= 0.5f;
      if (scale < 1e-3f) {
        throw std::invalid_argument("a mesh has more charts than one lightmap can hold");
      }
    }
    // The first lightmap is made empty: a mesh too big for it still goes there.
    const Shelf& last = shelves_.back();
    if (shelves_.size() == 1 && last.rowX == 0 && last.rowY == 0 && last.rowHeight == 0) {
      shelves_.back() = shelf;
    } else {
      shelves_.push_back(shelf);
    }
    lightmap = static_cast<int>(shelves_.size()) - 1;
  }
  const float size = static_cast<float>(resolution_);
  for (std::size_t c = 0; c < charts.size(); ++c) {
    for (const glm::vec2& p : flats[c]) {
      // From the chart's low corner to its place, past the padding, to the middle of a texel: at
      // corner 18 with padding 2 the chart starts at 20.5, which is 0.3203125 on 64 texels.
      const glm::vec2 texel =
          (p - lows[c]) * scale + glm::vec2(corners[c]) + static_cast<float>(padding_) + 0.5f;
      out.lightmapUvs.push_back(texel / size);
    }
  }
  out.MarkChanged();
  mesh = std::move(out);
  return lightmap;
}

BakeSurface LightmapPacker::Surface(const Mesh& mesh, const glm::mat4& toWorld, int lightmap) {
  BakeSurface surface;
  surface.lightmap = lightmap;
  // The inverse transpose keeps normals at right angles to their faces when the transform
  // stretches one axis more than another; toWorld has to be invertible for it.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    surface.positions.push_back(glm::vec3(toWorld * glm::vec4(mesh.positions[i], 1.0f)));
    surface.normals.push_back(glm::normalize(normalMatrix * mesh.normals[i]));
  }
  // A mesh without lightmap uvs is baked by its ordinary ones.
  surface.lightmapUvs = mesh.lightmapUvs.empty() ? mesh.uvs : mesh.lightmapUvs;
  surface.indices = mesh.indices;
  return surface;
}

} // namespace citybus
