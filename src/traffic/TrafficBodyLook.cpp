/*
 * Builds a simple vehicle from basic solids under a Model object and fills a TrafficLook with the
 * parts that others need to move or switch. The tuning's name selects the taxi, van and lorry
 * forms, while its sizes place the body and wheels. Head and brake lamps each hang under a group
 * object, so a whole set is shown or hidden by one SetActive. The looping engine source sits on
 * the root itself and is already playing when Build returns.
 */
#include "traffic/TrafficBodyLook.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/TrafficTuning.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace citybus {

namespace {

constexpr std::array<glm::vec3, 8> kPaints{{{0.75f, 0.08f, 0.08f},
                                            {0.1f, 0.25f, 0.65f},
                                            {0.85f, 0.85f, 0.82f},
                                            {0.12f, 0.12f, 0.13f},
                                            {0.2f, 0.5f, 0.25f},
                                            {0.55f, 0.55f, 0.58f},
                                            {0.9f, 0.45f, 0.1f},
                                            {0.35f, 0.15f, 0.45f}}};

std::shared_ptr<Material> Paint(glm::vec3 colour, float specular = 0.5f) {
  auto material = std::make_shared<Material>(glm::vec4(colour, 1.0f));
  material->specular = specular;
  return material;
}

// The emissive part carries the full colour, and the base is kept to 0.4 of it.
std::shared_ptr<Material> Lamp(glm::vec3 colour) {
  auto material = std::make_shared<Material>(glm::vec4(colour * 0.4f, 1.0f));
  material->emissive = colour;
  return material;
}

SceneObject& Part(SceneObject& parent, const std::string& name, const Mesh& mesh,
                  const std::shared_ptr<Material>& material, glm::vec3 at) {
  SceneObject& object = parent.GetScene().CreateObject(name, &parent);
  object.GetTransform().localPosition = at;
  // Each part gets its own copy of the mesh, so the caller may pass a temporary or use one mesh
  // for several parts. The material is shared, not copied.
  object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(mesh), material);
  return object;
}

glm::vec3 Colour(const TrafficTuning& t, std::uint32_t variant) {
  if (t.name == "Taxi") {
    return {0.95f, 0.75f, 0.05f};
  }
  // The remainder keeps any variant within the table: 10 % 8 gives 2, the off-white.
  return kPaints[variant % kPaints.size()];
}

} // namespace

TrafficLook TrafficLook::Build(SceneObject& root, const TrafficTuning& t, bool bike,
                               std::uint32_t variant) {
  TrafficLook look;
  Scene& scene = root.GetScene();
  SceneObject& model = scene.CreateObject("Model", &root);
  const glm::vec3 s = t.bodySize;
  // The underside of the body, a little below the wheel centres: a radius of 0.35 gives 0.315.
  const float floor = t.wheelRadius * 0.9f;
  const auto paint = Paint(Colour(t, variant));
  const auto glass = Paint({0.08f, 0.1f, 0.14f}, 0.9f);
  if (bike) {
    Part(model, "Frame", MeshBuilder::Box({0.2f, 0.35f, s.z * 0.7f}), paint, {0, floor + 0.25f, 0});
    Part(model, "Tank", MeshBuilder::BevelledBox({0.34f, 0.25f, 0.6f}, 0.06f), paint,
         {0, floor + 0.5f, 0.2f});
    Part(model, "Rider", MeshBuilder::Capsule(0.2f, 0.7f, 8, 3), Paint({0.2f, 0.22f, 0.3f}),
         {0, floor + 0.95f, -0.15f});
    Part(model, "Helmet", MeshBuilder::Sphere(0.15f, 10, 8), paint, {0, floor + 1.45f, -0.05f});
  } else {
    const float lower = s.y * 0.5f;
    Part(model, "Body", MeshBuilder::BevelledBox({s.x, lower, s.z}, 0.08f), paint,
         {0, floor + lower / 2.0f, 0});
    const float cabinLength =
        t.name == "Lorry" ? 1.8f : (t.name == "Van" ? s.z * 0.8f : s.z * 0.55f);
    const float cabinZ = t.name == "Lorry" ? s.z / 2.0f - 0.95f : (t.name == "Van" ? 0.35f : -0.1f);
    // What is left of the full height above the lower body. With a height of 1.5 and a floor at
    // 0.3, the lower body takes 0.75 and the cabin 0.45. The floor must stay below half the
    // height, or this turns negative.
    const float cabinHeight = s.y - floor - lower;
    Part(model, "Cabin", MeshBuilder::BevelledBox({s.x - 0.12f, cabinHeight, cabinLength}, 0.1f),
         t.name == "Van" || t.name == "Lorry" ? paint : glass,
         {0, floor + lower + cabinHeight / 2.0f, cabinZ});
    if (t.name == "Lorry") {
      // The box starts at the very rear and stops 2 short of the front. On a lorry 8 long it runs
      // from -4 to 2 and the cabin from 2.15 to 3.95, which leaves a gap of 0.15 between them.
      Part(model, "Box", MeshBuilder::Box({s.x, s.y - floor - 0.1f, s.z - 2.0f}),
           Paint({0.88f, 0.88f, 0.86f}, 0.2f), {0, floor + (s.y - floor) / 2.0f, -1.0f});
    }
    if (t.name == "Taxi") {
      Part(model, "Sign", MeshBuilder::Box({0.5f, 0.16f, 0.2f}), Lamp({1.0f, 0.9f, 0.5f}),
           {0, s.y + 0.08f, -0.1f});
    }
  }
  // Lamps: head lamps always there (lit by the looks at night), brake lamps lit while braking.
  const float lampY = floor + (bike ? 0.45f : s.y * 0.3f);
  SceneObject& heads = scene.CreateObject("HeadLights", &model);
  SceneObject& brakes = scene.CreateObject("BrakeLights", &model);
  const auto head = Lamp({1.0f, 0.95f, 0.8f});
  const auto brake = Lamp({1.0f, 0.05f, 0.03f});
  const Mesh lens = MeshBuilder::Box({bike ? 0.14f : 0.3f, 0.12f, 0.05f});
  // The lens is 0.3 wide, so its outer edge ends 0.1 inside the body's side. A bike has a single
  // lamp on its centre line.
  const float side = bike ? 0.0f : s.x / 2.0f - 0.25f;
  for (float x : bike ? std::vector<float>{0.0f} : std::vector<float>{-side, side}) {
    // The lens is 0.05 deep and centred 0.01 beyond the body's end, so 0.035 of it stands out and
    // is not buried in the paint.
    Part(heads, "Head", lens, head, {x, lampY, s.z / 2.0f + 0.01f});
    Part(brakes, "Brake", lens, brake, {x, lampY, -s.z / 2.0f - 0.01f});
  }
  brakes.SetActive(false);
  // The look points at objects owned by the scene, so it must not be used after the vehicle is
  // destroyed.
  look.headLights = &heads;
  look.brakeLights = &brakes;
  // Wheels: a tyre and hub turned to roll about the pivot's x axis.
  const Mesh tyre = MeshBuilder::Cylinder(t.wheelRadius, bike ? 0.12f : 0.22f, 14);
  // The hub is 0.02 wider than the tyre and so shows 0.01 on each side; with equal widths the end
  // faces would coincide.
  const Mesh hub = MeshBuilder::Cylinder(t.wheelRadius * 0.55f, bike ? 0.14f : 0.24f, 10);
  const auto rubber = Paint({0.05f, 0.05f, 0.05f}, 0.05f);
  const auto metal = Paint({0.7f, 0.7f, 0.72f}, 0.8f);
  // The turn is given to the tyre and hub and not to the pivot, whose own rotation stays free for
  // rolling and steering.
  const glm::quat onSide = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  const float half = bike ? 0.0f : t.track / 2.0f;
  const std::array<glm::vec3, 4> at{{{-half, t.wheelRadius, t.wheelbase / 2.0f},
                                     {half, t.wheelRadius, t.wheelbase / 2.0f},
                                     {-half, t.wheelRadius, -t.wheelbase / 2.0f},
                                     {half, t.wheelRadius, -t.wheelbase / 2.0f}}};
  for (std::size_t i = 0; i < 4; ++i) {
    // With half at 0, wheels 1 and 3 would fall exactly on 0 and 2. They are left out and their
    // slots stay null.
    if (bike && (i == 1 || i == 3)) {
      continue;
    }
    SceneObject& pivot = scene.CreateObject("Wheel_" + std::to_string(i), &model);
    pivot.GetTransform().localPosition = at[i];
    Part(pivot, "Tyre", tyre, rubber, {0, 0, 0}).GetTransform().localRotation = onSide;
    Part(pivot, "Hub", hub, metal, {0, 0, 0}).GetTransform().localRotation = onSide;
    look.wheels[i] = &pivot.GetTransform();
  }
  auto& engine = root.AddComponent<AudioSource>(ClipLibrary::Get("EngineExterior"), true);
  engine.spatialBlend = 1.0f;
  engine.minDistance = 4.0f;
  engine.maxDistance = 80.0f;
  engine.pitch = 1.6f;
  engine.Play();
  look.engine = &engine;
  return look;
}

} // namespace citybus
