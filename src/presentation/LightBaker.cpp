/*
 * Turns surfaces, boxes and lights into one bitmap per look and lightmap. Bake checks the input,
 * then Rasterise flattens the triangles into one list of texels, with an owner table per lightmap
 * that leads from a texel's cell back to its place in that list. Worker threads light slices of
 * the list against a Scene that is complete before they start and is only read from then on. Once
 * they have joined, the colours are copied through the owner tables into bitmaps and spread a
 * little past the charts by Dilate.
 */
#include "presentation/LightBaker.h"

#include "presentation/HeightGrid.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace citybus {

namespace {

// Side of the ground squares LightBuckets sorts lights into. It affects speed only, since
// LampLight still tests the distance to each light it is handed.
constexpr float kLightCell = 16.0f;
// A lamp's light thins out with the square of the distance beyond this many metres.
constexpr float kLampNear = 5.0f;
// Each pass grows the charts by one texel, so light reaches two texels past their edges.
constexpr int kDilatePasses = 2;
// Caps a thread count the caller asks for as well as the machine's own.
constexpr int kMaxThreads = 4;
// Under a roof the sky is hidden by an underside that only the dark road beneath lights: it
// gives this share of the look's shade.
constexpr float kUndersideShade = 0.25f;

// One texel a triangle covers: where it is and which way it faces.
struct Texel {
  int lightmap;
  int x;
  // Counted from v = 0 upwards, so it is flipped when written with Bitmap::Set.
  int y;
  glm::vec3 position;
  glm::vec3 normal;
};

// Has to run before Rasterise, which uses the indices and the lightmap number without checking
// them. Uvs outside 0..1 pass: Rasterise just clips them to the map.
void Check(const LightBakeInput& input) {
  if (input.lightmapCount < 1 || input.resolution < 4 || input.resolution > 4096) {
    throw std::invalid_argument(
        fmt::format("a bake needs at least one lightmap of 4 to 4096 texels a side (got {} of {})",
                    input.lightmapCount, input.resolution));
  }
  for (std::size_t s = 0; s < input.surfaces.size(); ++s) {
    const BakeSurface& surface = input.surfaces[s];
    const std::size_t count = surface.positions.size();
    if (surface.lightmap < 0 || surface.lightmap >= input.lightmapCount) {
      throw std::invalid_argument(fmt::format("surface {} is on lightmap {} of {}", s,
                                              surface.lightmap, input.lightmapCount));
    }
    if (surface.normals.size() != count || surface.lightmapUvs.size() != count ||
        surface.indices.size() % 3 != 0 ||
        std::any_of(surface.indices.begin(), surface.indices.end(),
                    [count](std::uint32_t i) { return i >= count; })) {
      throw std::invalid_argument(fmt::format("surface {}: its lists do not agree", s));
    }
  }
}

// Texel centres inside each triangle, in lightmap uv space.
void Rasterise(const BakeSurface& surface, int resolution, std::vector<Texel>& texels,
               std::vector<std::int32_t>& owner) {
  const float size = static_cast<float>(resolution);
  for (std::size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
    const std::uint32_t ia = surface.indices[i];
    const std::uint32_t ib = surface.indices[i + 1];
    const std::uint32_t ic = surface.indices[i + 2];
    const glm::vec2 a = surface.lightmapUvs[ia] * size;
    const glm::vec2 b = surface.lightmapUvs[ib] * size;
    const glm::vec2 c = surface.lightmapUvs[ic] * size;
    // Twice the triangle's signed area. Dividing by it makes the weights of an inside point
    // positive for either winding. With a (0,0), b (4,0) and c (0,4) it is 16, and the centre
    // (0.5,0.5) gets wb = wc = 0.125 and wa = 0.75.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // A triangle with no area in uv space covers nothing and would make the weights divide by
    // zero.
    if (std::abs(area) < 1e-8f) {
      continue;
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(resolution - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(resolution - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        const float wb = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / area;
        const float wc = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
        const float wa = 1.0f - wb - wc;
        // The small tolerance keeps a centre lying right on an edge shared by two triangles from
        // being missed by both through rounding.
        if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) {
          continue;
        }
        const std::size_t cell = static_cast<std::size_t>(y) * resolution + x;
        // The first triangle to claim a texel keeps it, so overlaps and shared edges yield one
        // entry and surface order decides the winner.
        if (owner[cell] >= 0) {
          continue;
        }
        owner[cell] = static_cast<std::int32_t>(texels.size());
        const glm::vec3 position =
            wa * surface.positions[ia] + wb * surface.positions[ib] + wc * surface.positions[ic];
        glm::vec3 normal =
            wa * surface.normals[ia] + wb * surface.normals[ib] + wc * surface.normals[ic];
        // Opposed corner normals can cancel out to nothing, which cannot be normalised; such a
        // texel faces up.
        normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        texels.push_back({surface.lightmap, x, y, position, normal});
      }
    }
  }
}

// Lights sorted into square cells of the ground by the area they reach.
class LightBuckets {
public:
  // Lists a light in every cell its square of reach touches, so a lookup needs one cell only. A
  // light at x = 8 with range 16 spans -8 to 24, cells -1 to 1. The stored numbers index the list
  // passed in, so lamps and glows need separate buckets.
  template <class Light> void Insert(const std::vector<Light>& lights) {
    for (std::size_t i = 0; i < lights.size(); ++i) {
      const glm::vec3 p = Centre(lights[i]);
      const float reach = lights[i].range;
      for (int z = Cell(p.z - reach); z <= Cell(p.z + reach); ++z) {
        for (int x = Cell(p.x - reach); x <= Cell(p.x + reach); ++x) {
          cells_[Key(x, z)].push_back(static_cast<std::uint32_t>(i));
        }
      }
    }
  }
  // Null where no light reaches the cell. The list may hold lights out of range of the point
  // itself.
  const std::vector<std::uint32_t>* At(const glm::vec3& p) const {
    const auto found = cells_.find(Key(Cell(p.x), Cell(p.z)));
    return found == cells_.end() ? nullptr : &found->second;
  }

private:
  static glm::vec3 Centre(const BakeLamp& lamp) { return lamp.position; }
  static glm::vec3 Centre(const BakeGlow& glow) { return glow.centre; }
  // Floor, not a plain cast, which would put -1 and 1 in the same cell.
  static int Cell(float v) { return static_cast<int>(std::floor(v / kLightCell)); }
  static std::int64_t Key(int x, int z) {
    // Casting z to unsigned first stops a negative z from spreading its sign over x's half of the
    // key.
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
  }
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
};

// Smooth fade that is 1 at the light, 0.5625 at half the range and 0 from the range on. The range
// must not be zero; the callers skip such lights through their distance test.
float Falloff(float distance, float range) {
  const float t = std::max(0.0f, 1.0f - (distance * distance) / (range * range));
  return t * t;
}

struct Scene {
  const LightBakeInput& input;
  HeightGrid grid;
  LightBuckets lamps;
  LightBuckets glows;
  // Per lamp: whether a roof hangs over it.
  std::vector<bool> coveredLamps;
};

// The light lamps and glows give a texel at night, and the part of it from lamps under a roof,
// which also burn by day.
struct LampSums {
  glm::vec3 night{0.0f};
  glm::vec3 covered{0.0f};
};

LampSums LampLight(const Scene& scene, const Texel& texel) {
  LampSums sums;
  glm::vec3& sum = sums.night;
  // Lifted slightly off the surface, so distances and directions are not taken from the surface
  // itself.
  const glm::vec3 from = texel.position + texel.normal * 0.1f;
  if (const auto* near = scene.lamps.At(texel.position)) {
    for (std::uint32_t i : *near) {
      const BakeLamp& lamp = scene.input.lamps[i];
      const glm::vec3 toLamp = lamp.position - from;
      const float distance = glm::length(toLamp);
      // Also keeps the division below from a zero distance.
      if (distance >= lamp.range || distance < 1e-3f) {
        continue;
      }
      const float facing = glm::dot(texel.normal, toLamp / distance);
      // The cheap facing test comes first to spare the walk through the grid. The ray starts a
      // further cell out because the grid knows shapes only to a cell, and a wall's own box could
      // otherwise stand in the way.
      if (facing <= 0.0f ||
          scene.grid.Blocked(from + texel.normal * scene.grid.CellSize(), lamp.position)) {
        continue;
      }
      // One half at 5 metres and one fifth at 10, before the fade toward the range.
      const float spread = 1.0f / (1.0f + (distance * distance) / (kLampNear * kLampNear));
      const glm::vec3 light =
          lamp.colour * (lamp.intensity * facing * spread * Falloff(distance, lamp.range));
      sum += light;
      if (scene.coveredLamps[i]) {
        sums.covered += light;
      }
    }
  }
  if (const auto* near = scene.glows.At(texel.position)) {
    for (std::uint32_t i : *near) {
      const BakeGlow& glow = scene.input.glows[i];
      const glm::vec3 toGlow = glow.centre - from;
      const float distance = glm::length(toGlow);
      if (distance >= glow.range || distance < 1e-3f) {
        continue;
      }
      const glm::vec3 l = toGlow / distance;
      const float facing = glm::dot(texel.normal, l) * glm::dot(glow.normal, -l);
      if (facing <= 0.0f) {
        continue;
      }
      // Nearer than the glow is wide, the rectangle fills the view and no longer grows.
      const float spread = std::max(distance, 0.5f * std::max(glow.size.x, glow.size.y));
      // Glows join the night sum only, never the covered part. A 4 by 3 glow counts as at least 2
      // metres away, so with range 10 its falloff peaks at about 0.92.
      sum += glow.colour * (glow.intensity * facing * Falloff(spread, glow.range));
    }
  }
  return sums;
}

// Adding 0.5 before the cast rounds to nearest: light 1 at range 2 becomes 128. Light above the
// range is clipped to 255. The range must be above zero, which the callers ensure with a small
// minimum.
glm::u8vec4 Encode(glm::vec3 light, float range) {
  const glm::vec3 v = glm::clamp(light / range, 0.0f, 1.0f) * 255.0f + 0.5f;
  return {static_cast<std::uint8_t>(v.r), static_cast<std::uint8_t>(v.g),
          static_cast<std::uint8_t>(v.b), 255};
}

// Lights texels from begin up to, not including, end. Workers write only their own slots of the
// presized lists, so no lock is needed. The sky view and lamp sums do not depend on the look and
// are worked out once for the three.
void Light(const Scene& scene, const std::vector<Texel>& texels, std::size_t begin, std::size_t end,
           std::array<std::vector<glm::u8vec4>, 3>& out) {
  for (std::size_t i = begin; i < end; ++i) {
    const Texel& texel = texels[i];
    const SkyView view = scene.grid.View(texel.position, texel.normal);
    const float walls = std::max(0.0f, 1.0f - view.sky - view.roof);
    const LampSums lamps = LampLight(scene, texel);
    for (std::size_t look = 0; look < 3; ++look) {
      const BakeLookSettings& settings = scene.input.looks[look];
      // With sky 1, shade 0.5 and a view of 0.6 sky, 0.1 roof and 0.3 walls this gives 0.6 + 0.15
      // + 0.0125 = 0.7625.
      glm::vec3 light = settings.sky * view.sky + settings.shade * walls +
                        settings.shade * (kUndersideShade * view.roof);
      // One or the other, since the night sum already contains the covered lamps.
      light += settings.lamps ? lamps.night : lamps.covered * settings.coveredLamps;
      out[look][i] = Encode(light, std::max(settings.range, 1e-3f));
    }
  }
}

// Empty texels next to filled ones take their average, so filtering at chart edges is clean.
void Dilate(Bitmap& image, std::vector<bool>& filled) {
  const int size = image.Width();
  // New texels are marked in a copy, so they do not feed their neighbours within the same pass and
  // the result does not depend on scan order.
  std::vector<bool> next = filled;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (filled[static_cast<std::size_t>(y) * size + x]) {
        continue;
      }
      glm::vec3 sum(0.0f);
      int count = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size &&
              filled[static_cast<std::size_t>(ny) * size + nx]) {
            sum += glm::vec3(image.AtFromBottom(nx, ny));
            ++count;
          }
        }
      }
      if (count > 0) {
        const glm::vec3 mean = sum / static_cast<float>(count) + 0.5f;
        image.Set(x, size - 1 - y, glm::u8vec4(glm::u8vec3(mean), 255));
        next[static_cast<std::size_t>(y) * size + x] = true;
      }
    }
  }
  filled = std::move(next);
}

// Ground bounds of the surfaces in the order HeightGrid takes: min x, min z, max x, max z. All
// zero when there are no positions.
glm::vec4 Area(const LightBakeInput& input) {
  glm::vec4 area(0.0f);
  bool first = true;
  for (const BakeSurface& surface : input.surfaces) {
    for (const glm::vec3& p : surface.positions) {
      if (first) {
        area = glm::vec4(p.x, p.z, p.x, p.z);
        first = false;
      }
      area = glm::vec4(std::min(area.x, p.x), std::min(area.y, p.z), std::max(area.z, p.x),
                       std::max(area.w, p.z));
    }
  }
  return area;
}

} // namespace

BakedLightmaps LightBaker::Bake(const LightBakeInput& input, int threads) {
  Check(input);
  const int size = input.resolution;
  std::vector<Texel> texels;
  // One table per lightmap, shared by the surfaces on it; -1 marks a texel no triangle covers.
  std::vector<std::vector<std::int32_t>> owners(
      static_cast<std::size_t>(input.lightmapCount),
      std::vector<std::int32_t>(static_cast<std::size_t>(size) * size, -1));
  for (const BakeSurface& surface : input.surfaces) {
    Rasterise(surface, size, texels, owners[static_cast<std::size_t>(surface.lightmap)]);
  }
  Scene scene{input, HeightGrid(input.boxes, Area(input)), {}, {}, {}};
  for (const BakeLamp& lamp : input.lamps) {
    scene.coveredLamps.push_back(scene.grid.Covered(lamp.position));
  }
  scene.lamps.Insert(input.lamps);
  scene.glows.Insert(input.glows);

  std::array<std::vector<glm::u8vec4>, 3> lit;
  for (auto& look : lit) {
    look.resize(texels.size());
  }
  // hardware_concurrency may return 0, which the clamp raises to one worker. The count does not
  // alter the result, as texels are lit independently.
  const int workers =
      std::clamp(threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency()), 1,
                 kMaxThreads);
  std::vector<std::thread> pool;
  // Rounded up so no texel is left over: 5 texels among 4 workers go 2, 2, 1 and 0, the min calls
  // below leaving the last range empty.
  const std::size_t share = (texels.size() + workers - 1) / workers;
  for (int w = 0; w < workers; ++w) {
    const std::size_t begin = std::min(texels.size(), w * share);
    const std::size_t end = std::min(texels.size(), begin + share);
    pool.emplace_back([&, begin, end] { Light(scene, texels, begin, end, lit); });
  }
  // The workers hold references to scene, texels and lit, so they must finish before lit is read
  // or this function returns.
  for (std::thread& worker : pool) {
    worker.join();
  }

  BakedLightmaps baked;
  for (std::size_t look = 0; look < 3; ++look) {
    for (int m = 0; m < input.lightmapCount; ++m) {
      // Uncovered texels start as the look's open-sky light.
      const BakeLookSettings& settings = input.looks[look];
      Bitmap image(size, size, Encode(settings.sky, std::max(settings.range, 1e-3f)));
      std::vector<bool> filled(static_cast<std::size_t>(size) * size, false);
      const auto& owner = owners[static_cast<std::size_t>(m)];
      for (std::size_t cell = 0; cell < owner.size(); ++cell) {
        if (owner[cell] >= 0) {
          const int x = static_cast<int>(cell % size);
          const int y = static_cast<int>(cell / size);
          image.Set(x, size - 1 - y, lit[look][static_cast<std::size_t>(owner[cell])]);
          filled[cell] = true;
        }
      }
      // Runs after the covered texels are in place, since the averages are read from the image
      // itself.
      for (int pass = 0; pass < kDilatePasses; ++pass) {
        Dilate(image, filled);
      }
      baked.looks[look].push_back(std::move(image));
    }
  }
  return baked;
}

} // namespace citybus
