/*
 * Assembles the object tree of a bus from its model and layout, either to drive or just to look
 * at. Build adds the rigid body and controller first, because the later steps store pointers to
 * wheels, lights, cameras and doors in the controller. BuildLook makes the visible parts for both
 * kinds of bus and returns the few objects that FillLights and BuildCabin then connect.
 * BuildShowModel reuses the same wheel models and look but adds no controller or physics.
 * SetBodyColour works on either result through the name of the paint material.
 */
#include "bus/BusTemplate.h"

#include "bus/BusBodyModel.h"
#include "bus/BusDoorModel.h"
#include "bus/BusInteriorModel.h"
#include "bus/BusLampModel.h"
#include "bus/BusLayout.h"
#include "bus/BusParts.h"
#include "bus/SimpleCarController.h"
#include "bus/Speedometer.h"
#include "bus/SteeringWheelFollower.h"
#include "bus/WheelModelFollower.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace citybus {
namespace {

constexpr float kGroundClearance = BusLayout::kGroundClearance;

SceneObject& Child(SceneObject& parent, const std::string& name, glm::vec3 position = {}) {
  return BusParts::Child(parent, name, position);
}

// The object sits at the middle of the body, so a box of m.size centred on it has its underside
// exactly at the ground clearance. A body 3 m high is centred 1.5 m above that.
SceneObject& BodyObject(SceneObject& root, const BusModel& m) {
  return Child(root, "Body", {0.0f, kGroundClearance + m.size.y / 2.0f, 0.0f});
}

// Ties a physics wheel to its visible wheel: both are named and placed from the same entry.
struct Corner {
  const char* collider;
  const char* model;
  // The top of the wheel's travel: the wheel centre when fully compressed.
  glm::vec3 at;
};

std::array<Corner, 4> Corners(const BusModel& m) {
  const float half = m.track / 2.0f;
  // Half the travel above the resting height. With a radius of 0.5 and a travel of 0.3 the top is
  // 0.65; BuildWheelModel takes off 0.15 again, leaving the wheel centre at 0.5 and the tyre
  // touching y = 0. The two halves must change together.
  const float top = m.wheelRadius + m.suspensionDistance * 0.5f;
  return {{{"WheelColl_FR", "Wheel_FR", {half, top, m.frontAxle}},
           {"WheelColl_FL", "Wheel_FL", {-half, top, m.frontAxle}},
           {"WheelColl_BR", "Wheel_BR", {half, top, m.rearAxle}},
           {"WheelColl_BL", "Wheel_BL", {-half, top, m.rearAxle}}}};
}

// The axles between the front and the rear (an articulated bus's middle axle): free-rolling
// wheels that carry their share of the weight; the drive model steers, drives and brakes only
// the four corner wheels.
std::vector<Corner> MiddleCorners(const BusModel& m, const BusLayout& l) {
  const float half = m.track / 2.0f;
  const float top = m.wheelRadius + m.suspensionDistance * 0.5f;
  std::vector<Corner> corners;
  // Skips the first and last axle. Two axles give no middle wheels, three give one pair, and
  // writing i + 1 on the left keeps an empty list from wrapping below zero.
  for (std::size_t i = 1; i + 1 < l.axles.size(); ++i) {
    corners.push_back({"WheelColl_MR", "Wheel_MR", {half, top, l.axles[i]}});
    corners.push_back({"WheelColl_ML", "Wheel_ML", {-half, top, l.axles[i]}});
  }
  return corners;
}

// The visible wheel, standing where the wheel sits at rest on its spring.
Transform& BuildWheelModel(SceneObject& models, const Corner& corner, const BusModel& m) {
  SceneObject& model =
      Child(models, corner.model, corner.at - glm::vec3(0, m.suspensionDistance * 0.5f, 0));
  // The tyre lies on its side: the cylinder's axis becomes the axle.
  SceneObject& tyre = Child(model, "Tyre");
  // A quarter turn about z lays the cylinder's y axis along x, across the bus.
  tyre.GetTransform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  BusParts::Draw(tyre, MeshBuilder::Cylinder(m.wheelRadius, BusTemplate::kTyreWidth),
                 BusParts::Surface({0.08f, 0.08f, 0.09f}, 0.05f));
  SceneObject& hub = Child(model, "Hub", {0.0f, 0.0f, 0.0f});
  hub.GetTransform().localRotation = tyre.GetTransform().localRotation;
  // The hub is 0.02 wider than the tyre, so it stands 0.01 proud on each side and its end faces do
  // not coincide with the tyre's.
  BusParts::Draw(hub, MeshBuilder::Cylinder(m.wheelRadius * 0.55f, BusTemplate::kTyreWidth + 0.02f),
                 BusParts::Surface({0.7f, 0.7f, 0.72f}, 0.6f, 64.0f));
  return model.GetTransform();
}

PhysicsWheel& AddWheel(SceneObject& wheels, const Corner& corner, const BusModel& m) {
  auto& wheel = Child(wheels, corner.collider, corner.at).AddComponent<PhysicsWheel>();
  wheel.radius = m.wheelRadius;
  wheel.suspensionDistance = m.suspensionDistance;
  wheel.suspensionSpring = SuspensionSpring{m.spring, m.damper, 0.5f};
  wheel.mass = m.wheelMass;
  return wheel;
}

void BuildWheels(SceneObject& root, const BusModel& m, const BusLayout& l,
                 SimpleCarController& car) {
  SceneObject& wheels = Child(root, "Wheels");
  SceneObject& models = Child(root, "WheelModels");
  // These point at the controller's own fields, so the loop below fills them in. Both lists must
  // keep the order of Corners: front right, front left, back right, back left.
  const std::array<PhysicsWheel**, 4> physics{&car.WheelColl_FR, &car.WheelColl_FL,
                                              &car.WheelColl_BR, &car.WheelColl_BL};
  const std::array<Transform**, 4> visible{&car.Wheel_FR, &car.Wheel_FL, &car.Wheel_BR,
                                           &car.Wheel_BL};
  const std::array<Corner, 4> corners = Corners(m);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    *physics[i] = &AddWheel(wheels, corners[i], m);
    *visible[i] = &BuildWheelModel(models, corners[i], m);
  }
  for (const Corner& corner : MiddleCorners(m, l)) {
    // The controller has no field for these wheels, so a follower on each physics wheel is given
    // the visible wheel to move.
    PhysicsWheel& wheel = AddWheel(wheels, corner, m);
    wheel.Object().AddComponent<WheelModelFollower>().WheelTransform =
        &BuildWheelModel(models, corner, m);
  }
}

// Everything seen of the bus, shared by the drivable bus and the show model.
struct Look {
  SceneObject* doors = nullptr;
  SceneObject* lights = nullptr;
  BusInteriorModel::Built interior;
};

Look BuildLook(SceneObject& root, SceneObject& body, const BusModel& m, const BusLayout& layout) {
  // The set goes out of scope at the end of this function; the materials live on through the
  // shared pointers passed to the parts.
  const BusPaints paints = BusPaints::For(m);
  BusBodyModel::Build(root, body, layout, paints);
  Look look;
  look.doors = &BusDoorModel::Build(root, layout, paints);
  look.lights = &BusLampModel::Build(root, layout, paints);
  look.interior =
      BusInteriorModel::Build(root, layout, paints, BusInteriorModel::DialMax(m.MaxSpeed));
  return look;
}

Camera& AddCamera(SceneObject& object, float depth, float fieldOfView) {
  auto& camera = object.AddComponent<Camera>();
  camera.depth = depth;
  camera.fieldOfView = fieldOfView;
  // A near plane of 5 cm keeps surfaces close to the eye, such as the dashboard, from being cut
  // away.
  camera.nearClip = 0.05f;
  // Shown by the camera switch or a station stop; hidden until then.
  object.SetActive(false);
  return camera;
}

// Station views of the door side: by the front door, along the side, and from ahead.
void BuildPickCams(SceneObject& root, const BusLayout& l, SimpleCarController& car) {
  SceneObject& pickCams = Child(root, "PickCams");
  const float side = l.width / 2.0f;
  // The layout must have at least one door, since both front() and back() are read. With a width
  // of 2.5 the side is at 1.25, which puts the first eye at x = 5.75, on the right of the bus.
  const Span& door = l.doors.front();
  const struct {
    glm::vec3 eye;
    glm::vec3 look;
  } views[] = {{{side + 4.5f, 2.0f, door.front + 4.0f}, {side, 1.4f, door.Centre() - 0.5f}},
               {{side + 7.5f, 3.4f, l.rear + 1.0f}, {side, 1.3f, l.doors.back().Centre() + 1.0f}},
               {{side + 3.0f, 4.5f, l.front + 6.0f}, {side - 0.3f, 1.2f, 0.0f}}};
  int index = 0;
  for (const auto& view : views) {
    SceneObject& cam = Child(pickCams, "PickCam" + std::to_string(index++), view.eye);
    // The look direction must have a length and must not run parallel to up. Each eye stands at
    // least 3.3 m further out in x than its target, which ensures both.
    cam.GetTransform().localRotation =
        glm::quatLookAtLH(glm::normalize(view.look - view.eye), glm::vec3(0.0f, 1.0f, 0.0f));
    AddCamera(cam, BusTemplate::kPickCamDepth, 50.0f);
    // Stored in the order of the views, so position in the list and number in the name agree.
    car.PickCams.push_back(&cam.GetTransform());
  }
}

void BuildCabin(SceneObject& root, const BusModel& m, const BusLayout& l, const Look& look,
                SimpleCarController& car) {
  // The drive model turns this marker; the visible wheel on its column follows it.
  SceneObject& steering = Child(root, "Steering", l.steeringCentre);
  car.Steering = &steering.GetTransform();
  look.interior.wheel->Object().AddComponent<SteeringWheelFollower>().Steering = car.Steering;
  auto& speedometer = look.interior.needle->Object().AddComponent<Speedometer>();
  speedometer.car = &car;
  // The same call sized the dial in BuildLook, so needle and dial share one scale.
  speedometer.dialMax = BusInteriorModel::DialMax(m.MaxSpeed);

  SceneObject& hood = Child(root, "HoodCam", l.driverEye);
  // Looking ahead and a little down, over the dashboard to the road.
  hood.GetTransform().SetLocalEulerAngles({14.0f, 0.0f, 0.0f});
  AddCamera(hood, BusTemplate::kHoodCamDepth, 68.0f);
  car.HoodCam = &hood;
  BuildPickCams(root, l, car);
  car.DoorAnimator = &BusDoorModel::AddAnimator(*look.doors, l, m.index);
  // What an overtaking vehicle watches for; the free mode switches it on.
  SceneObject& overtake = Child(root, "OvertakeCollider", {0.0f, kGroundClearance + 1.0f, 0.0f});
  // Reaches 1 m past the body on each side and 3 m past each end. It is 2 m high and centred 1 m
  // above the clearance, so it starts level with the body's underside.
  overtake.AddComponent<BoxCollider>(glm::vec3(m.size.x + 2.0f, 2.0f, m.size.z + 6.0f),
                                     glm::vec3(0.0f), true);
  overtake.SetActive(false);
  car.OvertakeCollider = &overtake;
}

void FillLights(const SceneObject& lights, SimpleCarController& car) {
  // The names are an agreement with BusLampModel: renaming a group there means changing it here
  // too.
  car.HeadLights = lights.FindChild("HeadLights");
  car.BrakeLights = lights.FindChild("BrakeLights");
  car.ReverseLights = lights.FindChild("ReverseLights");
  car.LeftLights = lights.FindChild("LeftLights");
  car.RightLights = lights.FindChild("RightLights");
}

} // namespace

Template BusTemplate::Make(const BusModel& model) {
  // The model is captured by value, so the template can be copied long after the caller's model is
  // gone.
  return Template{model.name, [model](SceneObject& root) { Build(root, model); }};
}

void BusTemplate::Build(SceneObject& root, const BusModel& m) {
  root.SetTag("Player");
  auto& body = root.AddComponent<RigidBody>();
  body.mass = m.mass;
  SceneObject& shell = BodyObject(root, m);
  // Traffic brakes for this collider.
  shell.SetTag("PlayerFollow");
  shell.AddComponent<BoxCollider>(m.size);
  SceneObject& com = Child(root, "COM", m.centreOfMass);
  // Must exist before BuildWheels, FillLights and BuildCabin, which all write into it. Its COM is
  // set before the rigid body takes it as the centre of mass marker.
  auto& car = root.AddComponent<SimpleCarController>();
  car.COM = &com.GetTransform();
  car.MaxSteerAngle = m.MaxSteerAngle;
  car.MotorForce = m.MotorForce;
  car.TurnForce = m.TurnForce;
  car.BackToNormalTurnForce = m.BackToNormalTurnForce;
  car.Drag = m.Drag;
  car.MaxSpeed = m.MaxSpeed;
  car.CarIndex = m.index;
  body.centerOfMassMarker = car.COM;
  // Worked out once and passed on, so wheels, shell, doors and cameras agree on the same
  // measurements.
  const BusLayout layout = BusLayout::For(m);
  BuildWheels(root, m, layout, car);
  const Look look = BuildLook(root, shell, m, layout);
  FillLights(*look.lights, car);
  BuildCabin(root, m, layout, look, car);
}

void BusTemplate::BuildShowModel(SceneObject& root, const BusModel& m) {
  SceneObject& body = BodyObject(root, m);
  SceneObject& models = Child(root, "WheelModels");
  const BusLayout layout = BusLayout::For(m);
  for (const Corner& corner : Corners(m)) {
    BuildWheelModel(models, corner, m);
  }
  for (const Corner& corner : MiddleCorners(m, layout)) {
    BuildWheelModel(models, corner, m);
  }
  // The returned parts are dropped, as there is no controller to connect them to.
  BuildLook(root, body, m, layout);
}

void BusTemplate::SetBodyColour(SceneObject& root, glm::vec3 colour) {
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
    for (const std::shared_ptr<Material>& material : renderer->materials) {
      if (material != nullptr && material->name == BusParts::kPaintName) {
        // Changes the material in place, so every part sharing it follows at once. Meeting the
        // same material again through another renderer just writes the same colour. The alpha is
        // carried over because the caller supplies only a colour.
        material->baseColour = glm::vec4(colour, material->baseColour.a);
      }
    }
  }
}

} // namespace citybus
