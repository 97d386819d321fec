#include "traffic/TrafficVehicleMeshes.h"

#include "bus/BusMeshes.h"
#include "platform/render/MeshBuilder.h"
#include "traffic/TrafficVehicleShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace citybus {
namespace {

constexpr int kSwatches = static_cast<int>(Swatch::Count);
// Below this the greenhouse has no height at a station.
constexpr float kFlat = 0.01f;
// Steeper than this (rise over run) a top face is a screen, not roof.
constexpr float kScreenSlope = 0.35f;

constexpr std::array<glm::u8vec4, kSwatches> kSwatchColours{{
    {22, 22, 24, 255},    // tyre
    {178, 180, 186, 255}, // rim
    {70, 72, 76, 255},    // hub
    {16, 16, 18, 255},    // trim
    {205, 208, 214, 255}, // chrome
    {236, 236, 230, 255}, // front plate
    {240, 200, 30, 255},  // rear plate
    {70, 72, 76, 255},    // clear lens, unlit
    {95, 12, 10, 255},    // red lens, unlit
    {120, 70, 12, 255},   // amber lens, unlit
    {8, 8, 10, 255},      // wheel well
    {30, 31, 34, 255},    // grille
    {228, 228, 222, 255}, // box body
    {40, 52, 80, 255},    // rider's jacket
    {45, 55, 75, 255},    // rider's jeans
    {200, 150, 120, 255}, // skin
    {250, 230, 150, 255}, // taxi sign
    {255, 246, 222, 255}, // lit head lamp
    {150, 14, 8, 255},    // lit tail lamp
    {255, 24, 12, 255},   // lit brake lamp
    {255, 232, 120, 255}, // lit taxi sign
}};

glm::vec2 SwatchUv(Swatch swatch) {
  return {(static_cast<float>(swatch) + 0.5f) / kSwatches, 0.5f};
}

// Appends the quad a-b-c-d with a flat normal, wound to face along `facing`.
void Quad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 facing) {
  glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  if (glm::length(n) < 1e-7f) {
    return; // no area
  }
  if (glm::dot(n, facing) < 0.0f) {
    std::swap(b, d);
    n = -n;
  }
  n = glm::normalize(n);
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  for (const glm::vec3& p : {a, b, c, d}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back({0.0f, 0.0f});
  }
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// One cross-section of the body at a station along it.
struct Station {
  float z;
  float half;      // lower body's half width at its bottom
  float shoulder;  // at its top
  float lowTop;    // top of the lower body
  float glassHalf; // greenhouse's half width at the belt
  float roofHalf;  // at the roof
  float top;       // top of the greenhouse (the belt where there is none)
};

std::vector<Station> Stations(const TrafficVehicleShape& s) {
  std::vector<float> zs;
  for (const glm::vec2& p : s.outline) {
    zs.push_back(p.x);
  }
  // Stations where the outline crosses the belt, so the glass meets the bonnet and the boot
  // instead of overhanging them.
  for (std::size_t i = 1; i < s.outline.size(); ++i) {
    const glm::vec2 a = s.outline[i - 1];
    const glm::vec2 b = s.outline[i];
    if ((a.y - s.belt) * (b.y - s.belt) < 0.0f) {
      zs.push_back(a.x + (b.x - a.x) * (s.belt - a.y) / (b.y - a.y));
    }
  }
  // Stations where the side glass starts and ends, so the windows end cleanly.
  for (float z : {s.sideGlass.x, s.sideGlass.y}) {
    if (z > s.outline.front().x && z < s.outline.back().x) {
      zs.push_back(z);
    }
  }
  std::sort(zs.begin(), zs.end());
  zs.erase(
      std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }),
      zs.end());
  std::vector<Station> stations;
  for (float z : zs) {
    Station st;
    st.z = z;
    st.half = TrafficVehicleMeshes::HalfWidthAt(s, z);
    st.shoulder = st.half - 0.04f;
    const float y = s.TopAt(z);
    st.lowTop = std::min(y, s.belt);
    st.top = std::max(y, s.belt);
    st.glassHalf = st.shoulder - 0.02f;
    st.roofHalf = st.top - s.belt > kFlat ? st.glassHalf - s.roofInset : st.glassHalf;
    stations.push_back(st);
  }
  return stations;
}

bool HasGreenhouse(const Station& st, float belt) {
  return st.top - belt > kFlat;
}

void LowerSegment(const TrafficVehicleShape& s, const Station& a, const Station& b, Mesh& paint) {
  const float bottom = s.clearance;
  for (float side : {-1.0f, 1.0f}) {
    Quad(paint, {side * a.half, bottom, a.z}, {side * b.half, bottom, b.z},
         {side * b.shoulder, b.lowTop, b.z}, {side * a.shoulder, a.lowTop, a.z},
         {side, 0.0f, 0.0f});
  }
  Quad(paint, {-a.shoulder, a.lowTop, a.z}, {-b.shoulder, b.lowTop, b.z},
       {b.shoulder, b.lowTop, b.z}, {a.shoulder, a.lowTop, a.z}, {0.0f, 1.0f, 0.0f});
}

constexpr float kPillarRadius = 0.045f;

// An edge post of paint between a screen and the side window, sunk by its radius so it stands
// no higher than the roof.
void Pillar(Mesh& paint, glm::vec3 from, glm::vec3 to) {
  const glm::vec3 down{0.0f, kPillarRadius, 0.0f};
  BusMeshes::Add(paint, BusMeshes::Bar(from - down, to - down, kPillarRadius, 6));
}

void UpperSegment(const TrafficVehicleShape& s, const Station& a, const Station& b,
                  VehicleBodyMeshes& out) {
  if (!HasGreenhouse(a, s.belt) && !HasGreenhouse(b, s.belt)) {
    return;
  }
  const float middle = (a.z + b.z) / 2.0f;
  const bool sideGlass = middle > s.sideGlass.x && middle < s.sideGlass.y;
  for (float side : {-1.0f, 1.0f}) {
    Quad(sideGlass ? out.glass : out.paint, {side * a.glassHalf, s.belt, a.z},
         {side * b.glassHalf, s.belt, b.z}, {side * b.roofHalf, b.top, b.z},
         {side * a.roofHalf, a.top, a.z}, {side, 0.0f, 0.0f});
  }
  const float slope = std::abs(b.top - a.top) / std::max(b.z - a.z, 1e-3f);
  const bool screen = slope > kScreenSlope;
  Quad(screen ? out.glass : out.paint, {-a.roofHalf, a.top, a.z}, {-b.roofHalf, b.top, b.z},
       {b.roofHalf, b.top, b.z}, {a.roofHalf, a.top, a.z}, {0.0f, 1.0f, 0.0f});
  if (screen) {
    for (float side : {-1.0f, 1.0f}) {
      Pillar(out.paint, {side * a.roofHalf, a.top, a.z}, {side * b.roofHalf, b.top, b.z});
    }
  }
}

void EndCaps(const TrafficVehicleShape& s, const Station& st, float facing, Mesh& paint) {
  const glm::vec3 towards{0.0f, 0.0f, facing};
  Quad(paint, {-st.half, s.clearance, st.z}, {-st.shoulder, st.lowTop, st.z},
       {st.shoulder, st.lowTop, st.z}, {st.half, s.clearance, st.z}, towards);
  if (HasGreenhouse(st, s.belt)) {
    Quad(paint, {-st.glassHalf, s.belt, st.z}, {-st.roofHalf, st.top, st.z},
         {st.roofHalf, st.top, st.z}, {st.glassHalf, s.belt, st.z}, towards);
  }
}

// Posts between the side windows, standing on the slope of the glass.
void SidePillars(const TrafficVehicleShape& s, Mesh& paint) {
  for (float z : s.pillars) {
    const float top = s.TopAt(z);
    const float glass = TrafficVehicleMeshes::HalfWidthAt(s, z) - 0.06f;
    for (float side : {-1.0f, 1.0f}) {
      Pillar(paint, {side * (glass + 0.01f), s.belt, z},
             {side * (glass - s.roofInset + 0.01f), top, z});
    }
  }
}

} // namespace

std::shared_ptr<Texture> TrafficVehicleMeshes::Palette() {
  // One for every vehicle, so the renderer uploads it once.
  static const std::shared_ptr<Texture> palette = [] {
    Bitmap pixels(kSwatches, 1);
    for (int i = 0; i < kSwatches; ++i) {
      pixels.Set(i, 0, kSwatchColours[static_cast<std::size_t>(i)]);
    }
    return std::make_shared<Texture>(std::move(pixels), TextureWrap::Clamp, false);
  }();
  return palette;
}

Mesh TrafficVehicleMeshes::Tinted(Mesh mesh, Swatch swatch) {
  mesh.uvs.assign(mesh.positions.size(), SwatchUv(swatch));
  mesh.MarkChanged();
  return mesh;
}

void TrafficVehicleMeshes::AddTinted(Mesh& into, Mesh mesh, Swatch swatch) {
  BusMeshes::Add(into, Tinted(std::move(mesh), swatch));
}

float TrafficVehicleMeshes::HalfWidthAt(const TrafficVehicleShape& s, float z) {
  const float half = s.size.x / 2.0f;
  if (s.outline.empty()) {
    return half;
  }
  // Rounded off over the last 0.3 m at each end.
  const float fromEnd = std::min(z - s.outline.front().x, s.outline.back().x - z);
  const float t = std::clamp(fromEnd / 0.3f, 0.0f, 1.0f);
  return half * (0.93f + 0.07f * std::sqrt(t));
}

float TrafficVehicleMeshes::SideAt(const TrafficVehicleShape& s, float z, float y) {
  const float half = HalfWidthAt(s, z);
  const float shoulder = half - 0.04f;
  const float top = std::max(s.TopAt(z), s.belt);
  if (y <= s.belt) {
    const float t =
        std::clamp((y - s.clearance) / std::max(s.belt - s.clearance, 1e-3f), 0.0f, 1.0f);
    return half + (shoulder - half) * t;
  }
  const float glass = shoulder - 0.02f;
  const float roof = top - s.belt > kFlat ? glass - s.roofInset : glass;
  const float t = std::clamp((y - s.belt) / std::max(top - s.belt, 1e-3f), 0.0f, 1.0f);
  return glass + (roof - glass) * t;
}

void TrafficVehicleMeshes::Loft(const TrafficVehicleShape& s, VehicleBodyMeshes& out) {
  const std::vector<Station> stations = Stations(s);
  if (stations.size() < 2) {
    return;
  }
  for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
    LowerSegment(s, stations[i], stations[i + 1], out.paint);
    UpperSegment(s, stations[i], stations[i + 1], out);
  }
  EndCaps(s, stations.front(), -1.0f, out.paint);
  EndCaps(s, stations.back(), 1.0f, out.paint);
  SidePillars(s, out.paint);
  out.paint.MarkChanged();
  out.glass.MarkChanged();
}

Mesh TrafficVehicleMeshes::Wheel(float radius, float width, bool twin) {
  Mesh wheel;
  // The cylinders stand on y; turned a quarter about z they lie on the axle.
  const glm::mat4 lying = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0.0f, 0.0f, 1.0f});
  const int tyres = twin ? 2 : 1;
  const float each = twin ? width * 0.48f : width;
  for (int i = 0; i < tyres; ++i) {
    const float x = twin ? (i == 0 ? -1.0f : 1.0f) * width * 0.26f : 0.0f;
    const glm::mat4 at = glm::translate(glm::mat4(1.0f), {x, 0.0f, 0.0f}) * lying;
    wheel.Append(Tinted(MeshBuilder::Cylinder(radius, each, 20), Swatch::Tyre), at);
    wheel.Append(Tinted(MeshBuilder::Cylinder(radius * 0.64f, each + 0.012f, 14), Swatch::Rim), at);
  }
  wheel.Append(Tinted(MeshBuilder::Cylinder(radius * 0.22f, width + 0.03f, 8), Swatch::Hub), lying);
  // Five dark slots through the rims, so a turning wheel is seen to turn.
  for (int i = 0; i < 5; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
    const glm::vec3 at{0.0f, radius * 0.43f * std::cos(angle), radius * 0.43f * std::sin(angle)};
    const glm::quat turn = glm::angleAxis(-angle, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 slot{width + 0.016f, radius * 0.2f, radius * 0.1f};
    wheel.Append(Tinted(MeshBuilder::Box(slot), Swatch::Well),
                 glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(turn));
  }
  wheel.MarkChanged();
  return wheel;
}

Mesh TrafficVehicleMeshes::Joined(const std::vector<const Mesh*>& parts) {
  Mesh joined;
  for (const Mesh* part : parts) {
    // Append counts what it adds into the last run.
    joined.submeshes.push_back({static_cast<std::uint32_t>(joined.indices.size()), 0});
    Mesh withUvs = *part;
    withUvs.uvs.resize(withUvs.positions.size(), glm::vec2(0.0f));
    joined.Append(withUvs, glm::mat4(1.0f));
  }
  joined.MarkChanged();
  return joined;
}

} // namespace citybus
