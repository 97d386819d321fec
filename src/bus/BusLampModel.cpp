/*
 * Places the lamps of a bus from its layout and builds them twice: as dark lenses in housings that
 * stay visible, and as glowing copies sorted into switchable groups. Lamps is the single table
 * behind both passes, so a lamp added there gets its housing and dark lens at once, and its lit
 * copy if its group is one Build creates. Showing or hiding a group object is what switches its
 * lamps.
 */
#include "bus/BusLampModel.h"

#include "bus/BusMeshes.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpotLight.h"

#include <string>
#include <vector>

namespace citybus {
namespace {

struct Lamp {
  std::string group;
  std::string name;
  glm::vec3 at;   // centre of the lens face
  glm::vec3 size; // of the lens block
  glm::vec3 colour;
};

// Build tells the glass colours apart by the green and blue channels, so a changed shade must stay
// on its side of the 0.1 limits there.
const glm::vec3 kWhite{1.0f, 0.96f, 0.86f};
const glm::vec3 kRed{1.0f, 0.06f, 0.03f};
const glm::vec3 kAmber{1.0f, 0.55f, 0.05f};

std::vector<Lamp> Lamps(const BusLayout& l) {
  // Lens blocks are 4 cm deep and centred 12 mm outside the face, so 8 mm is sunk into the body
  // and no gap shows.
  const float front = l.front + 0.012f;
  const float rear = l.rear - 0.012f;
  const float head = l.width / 2.0f - l.cornerRadius - 0.32f;
  const float corner = l.width / 2.0f - l.cornerRadius - 0.04f;
  const float low = l.bottom + 0.38f;
  const glm::vec3 face{0.32f, 0.15f, 0.04f};
  const glm::vec3 small{0.12f, 0.12f, 0.04f};
  const glm::vec3 cluster{0.16f, 0.2f, 0.04f};
  std::vector<Lamp> lamps;
  for (float side : {-1.0f, 1.0f}) {
    const std::string name = side < 0.0f ? "Left" : "Right";
    lamps.push_back({"HeadLights", name, {side * head, low, front}, face, kWhite});
    lamps.push_back({"HeadLights",
                     "Tail" + name,
                     {side * corner, l.bottom + 1.05f, rear},
                     cluster,
                     kRed * 0.55f});
    lamps.push_back({"BrakeLights", name, {side * corner, l.bottom + 0.8f, rear}, cluster, kRed});
    lamps.push_back(
        {"ReverseLights", name, {side * corner, l.bottom + 0.55f, rear}, cluster, kWhite});
    const std::string indicators = side < 0.0f ? "LeftLights" : "RightLights";
    lamps.push_back({indicators, "Front", {side * corner, low, front}, small, kAmber});
    lamps.push_back({indicators, "Rear", {side * corner, l.bottom + 1.3f, rear}, cluster, kAmber});
    lamps.push_back({indicators,
                     "Side",
                     {side * (l.width / 2.0f + 0.012f), l.bottom + 1.0f, l.axles.front()},
                     {0.04f, 0.07f, 0.16f},
                     kAmber});
  }
  return lamps;
}

Mesh Lens(const Lamp& lamp, float grow) {
  return BusMeshes::Block(lamp.at, lamp.size * grow, 0.015f);
}

void AddBeam(SceneObject& group, const Lamp& lamp) {
  // The beam hangs under the group, so it goes dark when the group is hidden. From a lamp 0.73 m
  // above the road, 5 degrees down meets the ground about 8.3 m ahead.
  SceneObject& beam = BusParts::Child(group, "Beam" + lamp.name, lamp.at);
  // Slightly down, to light the road ahead.
  beam.GetTransform().SetLocalEulerAngles({5.0f, 0.0f, 0.0f});
  auto& light = beam.AddComponent<SpotLight>();
  light.colour = kWhite;
  light.intensity = 2.5f;
  light.range = 40.0f;
  light.spotAngle = 55.0f;
}

} // namespace

SceneObject& BusLampModel::Build(SceneObject& bus, const BusLayout& l, const BusPaints& p) {
  SceneObject& lights = BusParts::Child(bus, "Lights");
  Mesh housings;
  // Unlit lenses keep a shade of their colour, with no glow: clear, red and amber glass.
  struct Glass {
    const char* name;
    glm::vec3 tint;
    Mesh mesh;
  };
  // The order matters: the loop below picks 0 for clear, 1 for red and 2 for amber.
  Glass glass[] = {{"Lenses", {0.3f, 0.3f, 0.3f}, {}},
                   {"LensesRed", {0.32f, 0.05f, 0.04f}, {}},
                   {"LensesAmber", {0.36f, 0.22f, 0.05f}, {}}};
  for (const Lamp& lamp : Lamps(l)) {
    BusMeshes::Add(
        housings,
        BusMeshes::Block(lamp.at, lamp.size * 1.25f + glm::vec3(0.0f, 0.0f, -0.015f), 0.02f));
    // Red is tested first because its blue is below 0.1 too. Amber passes on with green 0.55 and
    // is caught by blue 0.05; white, with blue 0.86, stays clear.
    const bool red = lamp.colour.g < 0.1f;
    const bool amber = !red && lamp.colour.b < 0.1f;
    BusMeshes::Add(glass[red ? 1 : (amber ? 2 : 0)].mesh, Lens(lamp, 1.02f));
  }
  BusParts::Draw(BusParts::Child(lights, "Housings"), std::move(housings), p.metal);
  for (Glass& g : glass) {
    BusParts::Draw(BusParts::Child(lights, g.name), std::move(g.mesh),
                   BusParts::Surface(g.tint, 0.8f, 80.0f));
  }
  for (const char* name :
       {"HeadLights", "BrakeLights", "ReverseLights", "LeftLights", "RightLights"}) {
    SceneObject& group = BusParts::Child(lights, name);
    // Names are compared as text, so a group in the table but not in the list above would never
    // light.
    for (const Lamp& lamp : Lamps(l)) {
      if (lamp.group != name) {
        continue;
      }
      auto lit = BusParts::Surface(lamp.colour, 0.8f, 80.0f);
      // The tail lamps' colour is scaled by 0.55, so they glow at 1.21 in red against 2.2 for the
      // brake lamps.
      lit->emissive = lamp.colour * kGlow;
      // A shade larger than the dark lens, so the lit one covers it.
      BusParts::Draw(BusParts::Child(group, lamp.name), Lens(lamp, 1.08f), lit);
      // Tail lamps share the group so they switch with the head lamps, but the prefix test keeps
      // them from casting a beam.
      if (lamp.group == "HeadLights" && lamp.name.rfind("Tail", 0) != 0) {
        AddBeam(group, lamp);
      }
    }
    // Shown means lit; none is at the start.
    group.SetActive(false);
  }
  return lights;
}

} // namespace citybus
