#include "bus/BusTemplate.h"

#include "bus/BusPaint.h"
#include "bus/SimpleCarController.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace citybus {
namespace {

constexpr float kGroundClearance = 0.35f; // m from the road to the underside of the body

SceneObject& Child(SceneObject& parent, const std::string& name, glm::vec3 position = {}) {
  SceneObject& child = parent.GetScene().CreateObject(name, &parent);
  child.GetTransform().localPosition = position;
  return child;
}

void AddMesh(SceneObject& object, Mesh mesh, glm::vec4 colour, glm::vec3 emissive = {}) {
  auto material = std::make_shared<Material>(colour);
  material->emissive = emissive;
  object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), material);
}

SceneObject& BodyObject(SceneObject& root, const BusModel& m) {
  return Child(root, "Body", {0.0f, kGroundClearance + m.size.y / 2.0f, 0.0f});
}

// The painted shell and its glass.
void AddBodyVisuals(SceneObject& body, const BusModel& m) {
  AddMesh(body, MeshBuilder::BevelledBox(m.size, 0.12f), glm::vec4(m.colour, 1.0f));
  body.GetComponent<MeshRenderer>()->materials.front()->name = BusPaint::kMaterial;
  const glm::vec3 glass{m.size.x + 0.02f, m.size.y * 0.35f, m.size.z * 0.82f};
  AddMesh(Child(body, "Windows", {0.0f, m.size.y * 0.12f, -m.size.z * 0.05f}),
          MeshBuilder::Box(glass), glm::vec4(0.12f, 0.16f, 0.2f, 1.0f));
  const glm::vec3 windscreen{m.size.x * 0.9f, m.size.y * 0.45f, 0.04f};
  AddMesh(Child(body, "Windscreen", {0.0f, m.size.y * 0.08f, m.size.z / 2.0f + 0.01f}),
          MeshBuilder::Box(windscreen), glm::vec4(0.1f, 0.14f, 0.18f, 1.0f));
}

void BuildBody(SceneObject& root, const BusModel& m) {
  SceneObject& body = BodyObject(root, m);
  // Traffic brakes for this collider.
  body.SetTag("PlayerFollow");
  body.AddComponent<BoxCollider>(m.size);
  AddBodyVisuals(body, m);
}

void BuildLights(SceneObject& root, const BusModel& m) {
  SceneObject& lights = Child(root, "Lights");
  const float front = m.size.z / 2.0f + 0.02f;
  const float low = kGroundClearance + 0.45f;
  const float side = m.size.x / 2.0f - 0.3f;
  const struct {
    const char* name;
    float z;
    glm::vec3 colour;
  } groups[] = {{"HeadLights", front, {1.0f, 0.95f, 0.8f}},
                {"BrakeLights", -front, {1.0f, 0.05f, 0.02f}},
                {"ReverseLights", -front, {0.95f, 0.95f, 0.95f}},
                {"LeftLights", front, {1.0f, 0.55f, 0.0f}},
                {"RightLights", front, {1.0f, 0.55f, 0.0f}}};
  for (const auto& group : groups) {
    SceneObject& holder = Child(lights, group.name);
    const std::string name = group.name;
    const bool left = name == "LeftLights";
    const bool right = name == "RightLights";
    for (float x : {-side, side}) {
      if ((left && x > 0.0f) || (right && x < 0.0f)) {
        continue;
      }
      const float y = name == "ReverseLights" ? low + 0.25f : (left || right ? low + 0.35f : low);
      AddMesh(Child(holder, x < 0.0f ? "Left" : "Right", {x, y, group.z}),
              MeshBuilder::Box({0.3f, 0.18f, 0.04f}), glm::vec4(group.colour, 1.0f),
              group.colour * 2.0f);
    }
    // Shown means lit; only the headlights are ever switched on by the driver, and none at start.
    holder.SetActive(false);
  }
}

struct Corner {
  const char* collider;
  const char* model;
  // The top of the wheel's travel: the wheel centre when fully compressed.
  glm::vec3 at;
};

std::array<Corner, 4> Corners(const BusModel& m) {
  const float half = m.track / 2.0f;
  const float top = m.wheelRadius + m.suspensionDistance * 0.5f;
  return {{{"WheelColl_FR", "Wheel_FR", {half, top, m.frontAxle}},
           {"WheelColl_FL", "Wheel_FL", {-half, top, m.frontAxle}},
           {"WheelColl_BR", "Wheel_BR", {half, top, m.rearAxle}},
           {"WheelColl_BL", "Wheel_BL", {-half, top, m.rearAxle}}}};
}

// The visible wheel, standing where the wheel sits at rest on its spring.
Transform& BuildWheelModel(SceneObject& models, const Corner& corner, const BusModel& m) {
  SceneObject& model =
      Child(models, corner.model, corner.at - glm::vec3(0, m.suspensionDistance * 0.5f, 0));
  // The tyre lies on its side: the cylinder's axis becomes the axle.
  SceneObject& tyre = Child(model, "Tyre");
  tyre.GetTransform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  AddMesh(tyre, MeshBuilder::Cylinder(m.wheelRadius, BusTemplate::kTyreWidth),
          {0.08f, 0.08f, 0.09f, 1.0f});
  SceneObject& hub = Child(model, "Hub", {0.0f, 0.0f, 0.0f});
  hub.GetTransform().localRotation = tyre.GetTransform().localRotation;
  AddMesh(hub, MeshBuilder::Cylinder(m.wheelRadius * 0.55f, BusTemplate::kTyreWidth + 0.02f),
          {0.7f, 0.7f, 0.72f, 1.0f});
  return model.GetTransform();
}

void BuildWheels(SceneObject& root, const BusModel& m, SimpleCarController& car) {
  SceneObject& wheels = Child(root, "Wheels");
  SceneObject& models = Child(root, "WheelModels");
  const std::array<PhysicsWheel**, 4> physics{&car.WheelColl_FR, &car.WheelColl_FL,
                                              &car.WheelColl_BR, &car.WheelColl_BL};
  const std::array<Transform**, 4> visible{&car.Wheel_FR, &car.Wheel_FL, &car.Wheel_BR,
                                           &car.Wheel_BL};
  const std::array<Corner, 4> corners = Corners(m);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    auto& wheel = Child(wheels, corners[i].collider, corners[i].at).AddComponent<PhysicsWheel>();
    wheel.radius = m.wheelRadius;
    wheel.suspensionDistance = m.suspensionDistance;
    wheel.suspensionSpring = SuspensionSpring{m.spring, m.damper, 0.5f};
    wheel.mass = m.wheelMass;
    *physics[i] = &wheel;
    *visible[i] = &BuildWheelModel(models, corners[i], m);
  }
}

void BuildCabin(SceneObject& root, const BusModel& m, SimpleCarController& car) {
  const float front = m.size.z / 2.0f;
  SceneObject& steering =
      Child(root, "Steering", {-m.size.x / 2.0f + 0.6f, kGroundClearance + 1.2f, front - 0.8f});
  steering.GetTransform().SetLocalEulerAngles({-50.0f, 0.0f, 0.0f});
  car.Steering = &steering.GetTransform();
  Child(root, "HoodCam", {-m.size.x / 2.0f + 0.6f, kGroundClearance + 1.9f, front - 0.9f});
  SceneObject& pickCams = Child(root, "PickCams");
  Child(pickCams, "PickCam", {m.size.x / 2.0f + 4.0f, 3.0f, front - 1.0f});
  Child(root, "Doors", {m.size.x / 2.0f, kGroundClearance + 1.0f, front - 1.2f});
  // What an overtaking vehicle watches for.
  auto& overtake = Child(root, "OvertakeCollider", {0.0f, kGroundClearance + 1.0f, 0.0f})
                       .AddComponent<BoxCollider>(glm::vec3(m.size.x + 2.0f, 2.0f, m.size.z + 6.0f),
                                                  glm::vec3(0.0f), true);
  (void)overtake;
}

} // namespace

Template BusTemplate::Make(const BusModel& model) {
  return Template{model.name, [model](SceneObject& root) { Build(root, model); }};
}

void BusTemplate::Build(SceneObject& root, const BusModel& m) {
  root.SetTag("Player");
  auto& body = root.AddComponent<RigidBody>();
  body.mass = m.mass;
  BuildBody(root, m);
  SceneObject& com = Child(root, "COM", m.centreOfMass);
  auto& car = root.AddComponent<SimpleCarController>();
  car.COM = &com.GetTransform();
  car.MaxSteerAngle = m.MaxSteerAngle;
  car.MotorForce = m.MotorForce;
  car.TurnForce = m.TurnForce;
  car.BackToNormalTurnForce = m.BackToNormalTurnForce;
  car.Drag = m.Drag;
  car.MaxSpeed = m.MaxSpeed;
  body.centerOfMassMarker = car.COM;
  BuildWheels(root, m, car);
  BuildLights(root, m);
  BuildCabin(root, m, car);
}

void BusTemplate::BuildShowModel(SceneObject& root, const BusModel& m) {
  AddBodyVisuals(BodyObject(root, m), m);
  SceneObject& models = Child(root, "WheelModels");
  for (const Corner& corner : Corners(m)) {
    BuildWheelModel(models, corner, m);
  }
  BuildLights(root, m);
}

} // namespace citybus
