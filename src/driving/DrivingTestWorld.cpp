/*
 * Builds two simple worlds out of boxes and planes, placing each thing relative to its parent.
 * Build fills the city root through the makers, lays a bare road under the highway root, and
 * switches both off once they are complete. Drawing and collision are separate: Paint gives an
 * object its look, and whatever the bus should hit or trigger gets its own box collider.
 */
#include "driving/DrivingTestWorld.h"

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"

#include <memory>
#include <string>

namespace citybus {
namespace {

// The slab is centred at z = 100, so it runs from -200 to 400 and ends exactly where the highway's
// road does.
constexpr float kGroundSize = 600.0f;

// The position is local to the parent, so parts of a station or finish are given as offsets from
// it.
SceneObject& Child(SceneObject& parent, const std::string& name, glm::vec3 at) {
  SceneObject& child = parent.GetScene().CreateObject(name, &parent);
  child.GetTransform().localPosition = at;
  return child;
}

void Paint(SceneObject& object, Mesh mesh, glm::vec3 colour) {
  auto& renderer = object.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(std::move(mesh)), std::make_shared<Material>(glm::vec4(colour, 1)));
  // Marked static, so a painted object is expected to stay where it was built.
  renderer.isStatic = true;
}

// The ground the wheels roll on: one slab with no seams to catch on, tagged "Grounds", so
// touching it is never a crash.
void BuildGround(SceneObject& root, glm::vec3 colour) {
  SceneObject& ground = Child(root, "Ground", {0.0f, 0.0f, 0.0f});
  // The slab is 1 high and sits half of that below zero, which puts its top at y = 0, level with
  // the drawn surface.
  SceneObject& slab = Child(ground, "Slab", {0.0f, -0.5f, 100.0f});
  slab.SetTag("Grounds");
  slab.AddComponent<BoxCollider>(glm::vec3(kGroundSize, 1.0f, kGroundSize));
  SceneObject& grass = Child(ground, "Surface", {0.0f, 0.0f, 100.0f});
  Paint(grass, MeshBuilder::Plane({kGroundSize, kGroundSize}), colour);
}

void BuildRoad(SceneObject& root, float width, float fromZ, float toZ) {
  // The road lies 0.01 above the grass and the dashes another 0.01 above the road, so the flat
  // surfaces do not flicker through each other.
  SceneObject& road = Child(root, "Road", {0.0f, 0.01f, (fromZ + toZ) / 2.0f});
  Paint(road, MeshBuilder::Plane({width, toZ - fromZ}), {0.22f, 0.23f, 0.25f});
  // Dashes are 5 long and start every 12. Their z is a world value, so the road's middle is
  // subtracted to make it local: in the city, from -60 to 205, the middle is 72.5 and the first
  // dash at -55 becomes -127.5.
  for (float z = fromZ + 5.0f; z < toZ; z += 12.0f) {
    Paint(Child(road, "Dash", {0.0f, 0.01f, z - (fromZ + toZ) / 2.0f}),
          MeshBuilder::Plane({0.2f, 5.0f}), {0.9f, 0.9f, 0.85f});
  }
}

void BuildStation(SceneObject& city) {
  SceneObject& stations = Child(city, "Stations", {});
  // The station's pose is the perfect stop of the bus; its trigger covers the bay.
  SceneObject& station = Child(stations, "BusStation1", DrivingTestWorld::kStation);
  station.SetTag("BusStation");
  // The box is raised by half its height to stand on the ground. Round the stop at x = 2, z = 60
  // it covers x from -1 to 5 and z from 51 to 69, more than the painted bay.
  station.AddComponent<BoxCollider>(glm::vec3(6.0f, 3.0f, 18.0f), glm::vec3(0.0f, 1.5f, 0.0f),
                                    true);
  Paint(Child(station, "Bay", {0.0f, 0.015f, 0.0f}), MeshBuilder::Plane({3.2f, 13.0f}),
        {0.75f, 0.6f, 0.1f});
  // The shelter's near side is at x = 6.7, just clear of the road edge at 6, so a bus in the bay
  // does not touch this solid box.
  SceneObject& shelter =
      Child(stations, "Shelter", DrivingTestWorld::kStation + glm::vec3(5.5f, 1.3f, 0.0f));
  Paint(shelter, MeshBuilder::BevelledBox({1.6f, 2.6f, 5.0f}, 0.08f), {0.35f, 0.55f, 0.75f});
  shelter.AddComponent<BoxCollider>(glm::vec3(1.6f, 2.6f, 5.0f));
}

// A parking finish across the road past the station.
void BuildFinish(SceneObject& city) {
  SceneObject& finish = Child(city, "ParkingFinish",
                              {DrivingTestWorld::kStation.x, 0.0f, DrivingTestWorld::kFinishZ});
  finish.SetTag("FinishPoint");
  finish.AddComponent<BoxCollider>(glm::vec3(12.0f, 3.0f, 2.0f), glm::vec3(0.0f, 1.5f, 0.0f), true);
  Paint(Child(finish, "Line", {0.0f, 0.015f, 0.0f}), MeshBuilder::Plane({12.0f, 0.6f}),
        {0.95f, 0.95f, 0.95f});
}

void BuildWall(SceneObject& city) {
  SceneObject& wall = Child(city, "Wall", {0.0f, 1.5f, DrivingTestWorld::kWallZ});
  Paint(wall, MeshBuilder::BevelledBox({16.0f, 3.0f, 1.0f}, 0.05f), {0.7f, 0.35f, 0.25f});
  // A solid box, not a trigger, and 2 wider than the road on each side, so a bus on the road
  // cannot pass it.
  wall.AddComponent<BoxCollider>(glm::vec3(16.0f, 3.0f, 1.0f));
}

void BuildBuildings(SceneObject& city) {
  for (int i = 0; i < 8; ++i) {
    const float z = 15.0f + static_cast<float>(i) * 24.0f;
    for (const float x : {-18.0f, 22.0f}) {
      // The term (i * 7) % 5 runs 0, 2, 4, 1, 3, giving heights of 12, 20, 28, 16 and 24 before
      // repeating, so neighbours differ yet each build is the same.
      const glm::vec3 size{10.0f, 12.0f + static_cast<float>((i * 7) % 5) * 4.0f, 16.0f};
      SceneObject& block = Child(city, "Building", {x, size.y / 2.0f, z});
      auto material = std::make_shared<Material>(
          glm::vec4(0.62f + 0.04f * static_cast<float>(i % 3), 0.6f, 0.56f, 1.0f));
      material->texture = ProceduralTextures::WindowGrid({}, static_cast<std::uint64_t>(i + 1));
      material->textureScale = {3.0f, 4.0f};
      auto& renderer = block.AddComponent<MeshRenderer>(
          std::make_shared<Mesh>(MeshBuilder::BevelledBox(size, 0.2f)), material);
      renderer.isStatic = true;
      block.AddComponent<BoxCollider>(size);
    }
  }
}

void BuildPoses(SceneObject& city) {
  Child(city, "FreeRunSpawnPoint", DrivingTestWorld::kFreeRunStart);
  SceneObject& poses = Child(city, "LevelsPositions", {});
  for (int i = 0; i < 15; ++i) {
    const int entry = i + 1;
    // Entry 13 is odd but faces the wall, while 14 is even and faces the station. The integer i /
    // 2 moves a pair of entries back together: entry 13 has i = 12, so it starts 3 behind the wall
    // start, at z = 167.
    const bool wall = (entry % 2 == 0 && entry <= 12) || entry == 13;
    // A little apart, so each level's pose is its own.
    const glm::vec3 at = (wall ? DrivingTestWorld::kWallStart : DrivingTestWorld::kStationStart) +
                         glm::vec3(0.0f, 0.0f, -0.5f * static_cast<float>(i / 2));
    Child(poses, "Level" + std::to_string(i + 1), at);
  }
}

} // namespace

DrivingTestWorld::Roots DrivingTestWorld::Build(Scene& scene) {
  SceneObject& city = scene.CreateObject("City");
  BuildGround(city, {0.38f, 0.5f, 0.3f});
  BuildRoad(city, 12.0f, -60.0f, 205.0f);
  BuildStation(city);
  BuildFinish(city);
  BuildWall(city);
  BuildBuildings(city);
  BuildPoses(city);
  city.SetActive(false);

  SceneObject& highway = scene.CreateObject("Highway");
  BuildGround(highway, {0.45f, 0.5f, 0.32f});
  BuildRoad(highway, 16.0f, -60.0f, 400.0f);
  Child(highway, "HighwaySpawnPoint", kHighwayStart);
  highway.SetActive(false);
  return {&city, &highway};
}

} // namespace citybus
