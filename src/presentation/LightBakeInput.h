#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// Triangles in world space that share one lightmap; lightmap uvs run 0..1 across it.
struct BakeSurface {
  int lightmap = 0;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> lightmapUvs;
  std::vector<std::uint32_t> indices;
};

// Something that hides the sky and the lamps: a building, a shelter's roof. Axis-aligned.
struct BakeBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// A street lamp's bulb: light all round, fading to nothing at `range` metres.
struct BakeLamp {
  glm::vec3 position{0.0f};
  glm::vec3 colour{1.0f, 0.8f, 0.55f};
  float intensity = 1.0f;
  float range = 16.0f;
};

// A glowing rectangle on a wall, upright: a row of lit windows, a shop front. It lights what
// lies in front of it (along `normal`, horizontal).
struct BakeGlow {
  glm::vec3 centre{0.0f};
  glm::vec3 normal{0.0f, 0.0f, -1.0f};
  // Width along the wall and height, metres.
  glm::vec2 size{4.0f, 3.0f};
  glm::vec3 colour{1.0f, 0.85f, 0.6f};
  float intensity = 1.0f;
  float range = 10.0f;
};

// How one look turns light into lightmap texels. Open sky gives `sky`, a fully hidden one
// `shade`; at night the lamps and glows are added on top. In a look without them, lamps under a
// roof (a tunnel's strips, which burn by day too) still add `coveredLamps` of their night light.
// The texel stores light / range, and the look's materials are `range` times brighter, so a texel
// can light up to `range` times the ambient light.
struct BakeLookSettings {
  glm::vec3 sky{1.0f};
  glm::vec3 shade{0.5f};
  bool lamps = false;
  float range = 1.0f;
  float coveredLamps = 0.0f;
};

// Everything the baker reads, as plain data: the lightmapped surfaces, what hides the sky, the
// night's light sources and the three looks' settings (day, night, snow).
struct LightBakeInput {
  int lightmapCount = 1;
  // Texels along each side of every lightmap.
  int resolution = 256;
  std::vector<BakeSurface> surfaces;
  std::vector<BakeBox> boxes;
  std::vector<BakeLamp> lamps;
  std::vector<BakeGlow> glows;
  std::array<BakeLookSettings, 3> looks;
};

} // namespace citybus
