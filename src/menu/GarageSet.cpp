#include "menu/GarageSet.h"

#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "menu/GarageData.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PointLight.h"
#include "platform/render/SpotLight.h"
#include "presentation/OrbitFraming.h"
#include "presentation/PinchZoom.h"
#include "presentation/ShowroomLook.h"
#include "presentation/garageOrbit.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace citybus {
namespace {

// The studio: a round room whose wall curves into the floor, so no corner shows behind a bus.
constexpr float kRoomRadius = 40.0f;
constexpr float kCoveRadius = 5.0f;
constexpr float kWallHeight = 18.0f;
constexpr int kRoomSegments = 96;

// At the orbit's resting distance the camera stands this many times the bus's diagonal from
// the centre: the bus then fills well over half of a wide screen, short or long, low or tall,
// and keeps clear of its edges.
constexpr float kRestingDiagonals = 1.05f;
// In orbit units (see OrbitFraming): never so near that the camera's near plane cuts into the
// bus, never so far that it leaves the room.
constexpr float kNearest = 6.0f;
constexpr float kFarthest = 16.0f;
// Just below the orbit centre at the farthest, still above the floor.
constexpr float kLowestPitch = -2.0f;
// The camera eases in from here to the orbit's resting distance when the menu opens.
constexpr float kOpeningDistance = 12.0f;

// One point of a lathe profile: distance from the axis, height, and the normal in that plane.
struct ProfilePoint {
  float radius;
  float height;
  glm::vec2 normal;
};

// Sweeps the profile round the y axis. The normals point the way the profile's do (inwards
// for the room), and the triangles face that way.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments) {
  Mesh mesh;
  const auto ring = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    for (int j = 0; j <= segments; ++j) {
      const float angle = glm::two_pi<float>() * static_cast<float>(j) / segments;
      const glm::vec2 around{std::cos(angle), std::sin(angle)};
      mesh.positions.emplace_back(p.radius * around.x, p.height, p.radius * around.y);
      mesh.normals.push_back(
          glm::normalize(glm::vec3(p.normal.x * around.x, p.normal.y, p.normal.x * around.y)));
      mesh.uvs.emplace_back(static_cast<float>(j) / segments,
                            static_cast<float>(i) / static_cast<float>(profile.size() - 1));
    }
  }
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = i * ring + j;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + ring + 1;
      const std::uint32_t d = a + ring;
      mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
  }
  mesh.MarkChanged();
  return mesh;
}

std::vector<ProfilePoint> FloorProfile() {
  return {{0.0f, 0.0f, {0.0f, 1.0f}}, {kRoomRadius - kCoveRadius, 0.0f, {0.0f, 1.0f}}};
}

// A quarter circle from the floor's edge up into the wall, then the wall straight up.
std::vector<ProfilePoint> CycloramaProfile() {
  std::vector<ProfilePoint> profile;
  constexpr int kCoveSteps = 10;
  for (int k = 0; k <= kCoveSteps; ++k) {
    const float t = glm::half_pi<float>() * static_cast<float>(k) / kCoveSteps;
    profile.push_back({kRoomRadius - kCoveRadius + kCoveRadius * std::sin(t),
                       kCoveRadius - kCoveRadius * std::cos(t),
                       {-std::sin(t), std::cos(t)}});
  }
  profile.push_back({kRoomRadius, kWallHeight, {-1.0f, 0.0f}});
  return profile;
}

std::shared_ptr<Material> Paint(glm::vec3 colour, float specular = 0.15f, float shininess = 24.0f,
                                glm::vec3 glow = {}) {
  auto material = std::make_shared<Material>(glm::vec4(colour, 1.0f));
  material->specular = specular;
  material->shininess = shininess;
  material->emissive = glow;
  return material;
}

SceneObject& Part(Scene& scene, SceneObject& parent, const std::string& name, Mesh mesh,
                  std::shared_ptr<Material> material, glm::vec3 at = {}) {
  SceneObject& part = scene.CreateObject(name, &parent);
  part.GetTransform().localPosition = at;
  auto& renderer =
      part.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
  renderer.isStatic = true;
  return part;
}

void BuildRoom(Scene& scene, SceneObject& models) {
  // Floor and wall share one paint, so the room reads as one seamless backdrop; a faint glow
  // stands for the wall lights, so the side away from the key light is not black.
  auto room = Paint({0.36f, 0.38f, 0.43f}, 0.05f, 8.0f, {0.08f, 0.085f, 0.1f});
  Part(scene, models, "Floor", Lathe(FloorProfile(), kRoomSegments), room);
  Part(scene, models, "Cyclorama", Lathe(CycloramaProfile(), kRoomSegments), room);
}

// A dark, glossy disc on a bright metal plinth whose edge shows as a ring round it, with a
// glowing strip at its foot.
void BuildTurntable(Scene& scene, SceneObject& models) {
  SceneObject& turntable = scene.CreateObject("Turntable", &models);
  constexpr float kPlinthHeight = 0.2f;
  constexpr float kTopThickness = GarageSet::kTurntableTop - kPlinthHeight;
  Part(scene, turntable, "Plinth",
       MeshBuilder::Cylinder(GarageSet::kTurntableRadius + 0.3f, kPlinthHeight, 72),
       Paint({0.82f, 0.84f, 0.88f}, 0.6f, 48.0f), {0.0f, kPlinthHeight / 2.0f, 0.0f});
  Part(scene, turntable, "Top",
       MeshBuilder::Cylinder(GarageSet::kTurntableRadius, kTopThickness, 72),
       Paint({0.09f, 0.09f, 0.11f}, 0.45f, 64.0f),
       {0.0f, kPlinthHeight + kTopThickness / 2.0f, 0.0f});
  Part(scene, turntable, "GlowStrip",
       MeshBuilder::Cylinder(GarageSet::kTurntableRadius + 0.34f, 0.04f, 72),
       Paint({0.1f, 0.3f, 0.45f}, 0.0f, 8.0f, {0.25f, 0.75f, 1.0f}), {0.0f, 0.05f, 0.0f});
}

glm::quat Facing(glm::vec3 from, glm::vec3 towards) {
  return glm::quatLookAtLH(glm::normalize(towards - from), glm::vec3(0.0f, 1.0f, 0.0f));
}

template <class Light>
Light& AddLocalLight(Scene& scene, SceneObject& parent, const std::string& name, glm::vec3 at,
                     glm::vec3 colour, float intensity, float range) {
  SceneObject& object = scene.CreateObject(name, &parent);
  object.GetTransform().localPosition = at;
  object.GetTransform().localRotation =
      Facing(at, {0.0f, GarageSet::kOrbitCentreHeight * 0.6f, 0.0f});
  auto& light = object.AddComponent<Light>();
  light.colour = colour;
  light.intensity = intensity;
  light.range = range;
  return light;
}

// A key light from above the camera's left, a cool fill from its right, a warm rim light
// behind the bus and a soft light overhead. The camera starts at the -z side of the turntable.
void BuildLights(Scene& scene, SceneObject& models) {
  SceneObject& lights = scene.CreateObject("Lights", &models);
  SceneObject& key = scene.CreateObject("KeyLight", &lights);
  key.GetTransform().localRotation = Facing({-8.0f, 12.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
  auto& sun = key.AddComponent<DirectionalLight>();
  sun.colour = {1.0f, 0.96f, 0.9f};
  sun.intensity = 0.85f;
  AddLocalLight<SpotLight>(scene, lights, "FillLight", {11.0f, 5.0f, -9.0f}, {0.7f, 0.8f, 1.0f},
                           0.7f, 32.0f)
      .spotAngle = 70.0f;
  AddLocalLight<SpotLight>(scene, lights, "RimLight", {-5.0f, 9.0f, 12.0f}, {1.0f, 0.85f, 0.65f},
                           1.1f, 30.0f)
      .spotAngle = 60.0f;
  AddLocalLight<PointLight>(scene, lights, "TopLight", {0.0f, 10.0f, 0.0f}, {0.95f, 0.95f, 1.0f},
                            0.4f, 18.0f);
}

void AddLook(SceneObject& models, GarageSet::Built& built) {
  auto& look = models.AddComponent<ShowroomLook>();
  look.ambientColour = {0.26f, 0.28f, 0.33f};
  // The sky above the wall and the haze at the room's far side are the wall's own shade, so
  // the room has no visible top edge from a high camera.
  look.sky = Sky{{0.3f, 0.32f, 0.37f}, {0.14f, 0.15f, 0.19f}};
  look.fog = Fog{true, {0.3f, 0.32f, 0.37f}, 35.0f, 110.0f};
  built.look = &look;
}

void BuildBuses(Scene& scene, const BusCatalogue& catalogue, const GarageData& data,
                GarageSet::Built& built) {
  SceneObject& holder = scene.CreateObject("BusesHolder");
  holder.GetTransform().localPosition = {0.0f, GarageSet::kTurntableTop, 0.0f};
  holder.GetTransform().SetLocalEulerAngles({0.0f, GarageSet::kShowYaw, 0.0f});
  built.busesHolder = &holder;
  for (std::size_t i = 0; i < catalogue.Count(); ++i) {
    BusModel model = catalogue.Models()[i];
    model.colour = data.Buses()[i].ShownColour();
    SceneObject& bus = scene.CreateObject(model.name, &holder);
    BusTemplate::BuildShowModel(bus, model);
    bus.SetActive(false);
    built.displayModels.push_back(&bus);
  }
}

// Metres per orbit unit while the bus shows, from its resting distance.
float FramingUnit(const BusModel& model) {
  return kRestingDiagonals * glm::length(model.size) / garageOrbit::kStartDistance;
}

void BuildCamera(Scene& scene, const BusCatalogue& catalogue, GarageSet::Built& built) {
  SceneObject& rig = scene.CreateObject("CameraRig");
  rig.GetTransform().localPosition = {0.0f, GarageSet::kOrbitCentreHeight, 0.0f};
  auto& framing = rig.AddComponent<OrbitFraming>();
  for (std::size_t i = 0; i < catalogue.Count(); ++i) {
    framing.subjects.push_back({built.displayModels[i], FramingUnit(catalogue.Models()[i])});
  }
  // Until a bus shows, the first bus's size.
  rig.GetTransform().localScale = glm::vec3(framing.subjects.front().unit);
  SceneObject& view = scene.CreateObject("Main Camera", &rig);
  auto& camera = view.AddComponent<Camera>();
  camera.fieldOfView = GarageSet::kFieldOfView;
  camera.nearClip = 0.3f;
  camera.farClip = 300.0f;
  auto& zoom = view.AddComponent<PinchZoom>();
  auto& orbit = view.AddComponent<garageOrbit>();
  orbit.target = &rig.GetTransform();
  orbit.touchZoom = &zoom;
  orbit.distance = kOpeningDistance;
  orbit.distanceMin = kNearest;
  orbit.distanceMax = kFarthest;
  orbit.yMinLimit = kLowestPitch;
  // Until the orbit's first frame places it, the camera stands where that frame will put it.
  const glm::quat start = Transform::FromEuler({garageOrbit::kStartPitch, 0.0f, 0.0f});
  view.GetTransform().localRotation = start;
  view.GetTransform().localPosition = start * glm::vec3(0.0f, 0.0f, -kOpeningDistance);
  built.cameraRig = &rig;
  built.camera = &camera;
  built.orbit = &orbit;
  built.pinchZoom = &zoom;
  framing.camera = &camera;
  // At the resting distance a bus spans about this much of a whole 16:9 screen.
  framing.fill = {0.64f, 0.57f};
  // Zoomed out as far as it goes, the camera stays well inside the floor.
  framing.orbit = &orbit;
  framing.farthestMetres = kRoomRadius - kCoveRadius - 3.0f;
  built.framing = &framing;
}

} // namespace

GarageSet::Built GarageSet::Build(Scene& scene, const BusCatalogue& catalogue,
                                  const GarageData& data) {
  Built built;
  SceneObject& models = scene.CreateObject("Models");
  built.models = &models;
  AddLook(models, built);
  BuildRoom(scene, models);
  BuildTurntable(scene, models);
  BuildLights(scene, models);
  BuildBuses(scene, catalogue, data, built);
  BuildCamera(scene, catalogue, built);
  return built;
}

} // namespace citybus
