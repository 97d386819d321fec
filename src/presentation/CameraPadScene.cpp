/*
 * Builds the pad from code and the bus catalogue: ground, tunnel, sun, one bus, its cameras, a map
 * and the key controls. Build runs in order of need, since later steps take references to what
 * earlier ones made: the bus must stand in place and carry its controller before the cameras, the
 * map and the controls are tied to it. The helpers add objects to the scene they are given and
 * keep no state of their own. In these coordinates y is up and the tunnel lies ahead along z.
 */
#include "presentation/CameraPadScene.h"

#include "boot/SavedKeys.h"
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraPadControls.h"
#include "presentation/DrivingCameras.h"
#include "presentation/Minimap.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace citybus {
namespace {

// `at` is the centre, so a box stands on the ground when its y is half its height. The collider is
// a plain box of the full size, without the bevel; with solid false the box is only seen.
void Box(Scene& scene, const std::string& name, glm::vec3 at, glm::vec3 size, glm::vec3 colour,
         bool solid = true) {
  SceneObject& box = scene.CreateObject(name);
  box.GetTransform().localPosition = at;
  auto material = std::make_shared<Material>(glm::vec4(colour, 1.0f));
  auto& renderer = box.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::BevelledBox(size, 0.1f)), material);
  renderer.isStatic = true;
  if (solid) {
    box.AddComponent<BoxCollider>(size);
  }
}

void BuildGround(Scene& scene) {
  SceneObject& ground = scene.CreateObject("Ground");
  ground.SetTag("Grounds");
  auto asphalt = std::make_shared<Material>(glm::vec4(0.95f, 0.95f, 0.96f, 1.0f));
  asphalt->texture = ProceduralTextures::Asphalt(256, 3);
  asphalt->textureScale = {40.0f, 40.0f};
  ground
      .AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({400.0f, 400.0f})),
                                  asphalt)
      .isStatic = true;
  // The visible plane gets no collider, so this slab is what carries the bus. Centred at -0.5 and
  // 1 thick, it has its top at y 0, level with the plane.
  SceneObject& floor = scene.CreateObject("Floor", &ground);
  floor.GetTransform().localPosition = {0.0f, -0.5f, 0.0f};
  floor.AddComponent<BoxCollider>(glm::vec3(400.0f, 1.0f, 400.0f));
  // A kerb and a shelter on the door side, so the station views have something to show.
  Box(scene, "Kerb", {4.2f, 0.08f, 0.0f}, {1.2f, 0.16f, 40.0f}, {0.75f, 0.74f, 0.7f});
  Box(scene, "Shelter", {6.0f, 1.3f, -9.0f}, {1.2f, 2.6f, 4.0f}, {0.35f, 0.55f, 0.65f});
}

// A short tunnel ahead: two walls and a roof, a "TunnelIn" volume at each end.
void BuildTunnel(Scene& scene) {
  const float z0 = 60.0f;
  const float length = 40.0f;
  const glm::vec3 stone{0.5f, 0.48f, 0.45f};
  // The walls reach from y 0 to 6 and the roof fills 6 to 7, resting on them. The inner wall faces
  // at x -6.5 and 6.5 leave 13 m between them.
  Box(scene, "TunnelWallL", {-7.0f, 3.0f, z0 + length / 2.0f}, {1.0f, 6.0f, length}, stone);
  Box(scene, "TunnelWallR", {7.0f, 3.0f, z0 + length / 2.0f}, {1.0f, 6.0f, length}, stone);
  Box(scene, "TunnelRoof", {0.0f, 6.5f, z0 + length / 2.0f}, {15.0f, 1.0f, length}, stone);
  int index = 0;
  // The gates stand 2 m outside the two mouths, at z 58 and 102, so one is met just before
  // entering and the other just after leaving, whichever way the bus drives.
  for (float z : {z0 - 2.0f, z0 + length + 2.0f}) {
    SceneObject& gate = scene.CreateObject("TunnelIn" + std::to_string(index++));
    gate.SetTag("TunnelIn");
    gate.GetTransform().localPosition = {0.0f, 3.0f, z};
    // At 14 m this is wider than the gap between the walls, and it reaches from y -3 to 9, so a
    // pass through the tunnel cannot miss it. The final true makes it a trigger, which does not
    // stop the bus.
    gate.AddComponent<BoxCollider>(glm::vec3(14.0f, 12.0f, 1.0f), glm::vec3(0.0f), true);
  }
}

Camera* SetView(Scene& scene, const std::string& name, glm::vec3 eye, glm::vec3 look) {
  SceneObject& object = scene.CreateObject(name);
  object.GetTransform().localPosition = eye;
  // The eye and the point looked at must differ, or normalize divides by zero, and neither may be
  // straight above the other, where the up vector no longer settles the roll.
  object.GetTransform().localRotation =
      glm::quatLookAtLH(glm::normalize(look - eye), glm::vec3(0.0f, 1.0f, 0.0f));
  auto& camera = object.AddComponent<Camera>();
  // Higher than the follow view's 1 and the orbit view's 2.
  camera.depth = 20.0f;
  camera.fieldOfView = 45.0f;
  // Stays off until CameraPadControls picks this view.
  camera.enabled = false;
  return &camera;
}

// The map in the top-right corner: the pad's street, a cross street past the tunnel, and the
// way to a stop down the cross street.
void BuildMinimap(Scene& scene, Transform& bus) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& map = scene.CreateObject("Minimap", &canvas);
  map.AddComponent<RectTransform>().SetCorner({1.0f, 1.0f}, {320.0f, 320.0f}, {-30.0f, -30.0f});
  auto& minimap = map.AddComponent<Minimap>();
  minimap.bus = &bus;
  // Points are x and z on the ground. The route runs up the first road to z 40, along the second
  // to x 60, then up the third to the target at z 80.
  minimap.input.roads = {{{0.0f, -200.0f}, {0.0f, 200.0f}},
                         {{-150.0f, 40.0f}, {150.0f, 40.0f}},
                         {{60.0f, 40.0f}, {60.0f, 120.0f}, {0.0f, 150.0f}}};
  minimap.input.route = {{0.0f, 0.0f}, {0.0f, 40.0f}, {60.0f, 40.0f}, {60.0f, 80.0f}};
  minimap.input.target = glm::vec2(60.0f, 80.0f);
}

} // namespace

void CameraPadScene::Build(Scene& scene, const std::filesystem::path& contentDir) {
  const BusCatalogue catalogue = BusCatalogue::Load(contentDir);
  PreferenceStore* prefs = scene.GetEngine().Services().prefs;
  int index = prefs != nullptr ? prefs->GetInt(SavedKeys::SelectedVehicle) : 0;
  // A stored number may be negative or come from a longer catalogue, so it is checked before it
  // indexes Models() below.
  if (index < 0 || index >= static_cast<int>(catalogue.Count())) {
    Log::For("camera")->warn("pad: bus {} is not in the catalogue; showing bus 0", index);
    index = 0;
  }
  scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = catalogue.Records();
  scene.CreateObject("GamePlay").AddComponent<GamePlay>();
  BuildGround(scene);
  BuildTunnel(scene);
  SceneObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({40.0f, 35.0f, 0.0f});
  sun.AddComponent<DirectionalLight>();

  const BusModel& model = catalogue.Models()[static_cast<std::size_t>(index)];
  SceneObject& bus = scene.CreateObject("Bus");
  bus.GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
  // This call gives the bus its SimpleCarController, which the next line dereferences without a
  // check, so it has to come first.
  BusTemplate::Build(bus, model);
  auto& car = *bus.GetComponent<SimpleCarController>();

  SceneObject& mainCam = scene.CreateObject("MainCam");
  auto& follow = mainCam.AddComponent<Camera>();
  follow.depth = 1.0f;
  SceneObject& orbitCam = scene.CreateObject("OrbitCam");
  auto& orbit = orbitCam.AddComponent<Camera>();
  orbit.depth = 2.0f;
  // Needs the bus placed and built: the rigs snap to it, and its body collider sets the camera
  // distances.
  DrivingCameras::Attach(mainCam, orbitCam, car);
  BuildMinimap(scene, bus.GetTransform());

  auto& controls = scene.CreateObject("PadControls").AddComponent<CameraPadControls>();
  controls.bus = &car;
  controls.follow = &follow;
  controls.orbit = &orbit;
  controls.busCount = static_cast<int>(catalogue.Count());
  // For a 12 m bus half is 6: FrontRight stands at z 18 and looks at z 1.2, RearLeft uses -18 and
  // -1.2, and SideRight stands 21 m out. A longer bus is therefore seen from farther off.
  const float half = model.size.z / 2.0f;
  const float up = model.size.y * 0.45f;
  // This order is the order in which the view key reaches them, after the station views.
  controls.setViews = {
      SetView(scene, "FrontRight", {9.0f, 3.2f, half + 12.0f}, {0.0f, up, half * 0.2f}),
      SetView(scene, "SideRight", {15.0f + half, 2.0f, 0.0f}, {0.0f, up + 0.1f, 0.0f}),
      SetView(scene, "RearLeft", {-9.0f, 4.0f, -half - 12.0f}, {0.0f, up, -half * 0.2f})};
}

} // namespace citybus
