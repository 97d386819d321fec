/*
 * Assembles a complete small scene in code: ground and two buildings with colliders, a bus, a
 * camera with a sun, and a canvas of widgets. Build runs one helper for each part, and they share
 * nothing but the Scene, in which they create their objects. Only the bus step reads from the
 * content folder. The widgets carry fixed names and a visible reaction to a press, which gives a
 * script something to look up and compare.
 */
#include "app/FixtureScene.h"

#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "driving/GamePlay.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"

#include <glm/gtc/quaternion.hpp>

namespace citybus {
namespace {

std::shared_ptr<Material> Colour(glm::vec3 colour) {
  return std::make_shared<Material>(glm::vec4(colour, 1.0f));
}

void BuildGround(Scene& scene) {
  SceneObject& ground = scene.CreateObject("Ground");
  ground.SetTag("Grounds");
  // A plain concrete pad, so the bus's shadow stands out on it.
  auto material = Colour({0.62f, 0.63f, 0.6f});
  auto& renderer = ground.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::Plane({200.0f, 200.0f})), material);
  renderer.isStatic = true;
  // The collider sits on a child so that it can be offset from the visible plane: 1 thick and
  // centred at -0.5, its top lies at y = 0, level with the ground.
  SceneObject& floor = scene.CreateObject("Floor", &ground);
  floor.GetTransform().localPosition = {0.0f, -0.5f, 0.0f};
  floor.AddComponent<BoxCollider>(glm::vec3(200.0f, 1.0f, 200.0f));
}

void BuildBuildings(Scene& scene) {
  const struct {
    glm::vec3 at;
    glm::vec3 size;
    glm::vec3 colour;
  } blocks[] = {{{-16.0f, 0.0f, 14.0f}, {12.0f, 18.0f, 12.0f}, {0.78f, 0.72f, 0.64f}},
                {{12.0f, 0.0f, 22.0f}, {14.0f, 26.0f, 10.0f}, {0.6f, 0.66f, 0.74f}}};
  int index = 0;
  for (const auto& block : blocks) {
    // The increment happens here, so the names are Building0 and Building1 while the texture below
    // gets 1 and 2 as its last argument.
    SceneObject& building = scene.CreateObject("Building" + std::to_string(index++));
    // The box is centred on its object, so it is raised by half its height to stand on the ground:
    // the first block, 18 high, is centred at y = 9.
    building.GetTransform().localPosition = block.at + glm::vec3(0.0f, block.size.y / 2.0f, 0.0f);
    auto material = Colour(block.colour);
    material->texture = ProceduralTextures::WindowGrid({}, static_cast<std::uint64_t>(index));
    material->textureScale = {3.0f, 5.0f};
    auto& renderer = building.AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(MeshBuilder::BevelledBox(block.size, 0.2f)), material);
    renderer.isStatic = true;
    // Takes the same size as the mesh, so the solid shape follows any change to the table above.
    building.AddComponent<BoxCollider>(block.size);
  }
}

void BuildBus(Scene& scene, const std::filesystem::path& contentDir) {
  const BusCatalogue catalogue = BusCatalogue::Load(contentDir);
  scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = catalogue.Records();
  scene.CreateObject("GamePlay").AddComponent<GamePlay>();
  SceneObject& bus = scene.CreateObject("Bus");
  bus.GetTransform().localPosition = {0.0f, 0.3f, 0.0f};
  // Takes the first model in the catalogue, so the catalogue must hold at least one.
  BusTemplate::Build(bus, catalogue.Models().front());
}

void BuildViewAndSun(Scene& scene) {
  SceneObject& camera = scene.CreateObject("Main Camera");
  const glm::vec3 eye{11.0f, 5.0f, -15.0f};
  const glm::vec3 target{0.0f, 1.8f, 0.0f};
  camera.GetTransform().localPosition = eye;
  // quatLookAtLH wants a unit direction that is not parallel to the up vector, and turns local +Z
  // towards it. Here target - eye is (-11, -3.2, 15), about 18.9 long, giving roughly (-0.58,
  // -0.17, 0.79). An eye placed straight above the target would leave the rotation undefined.
  camera.GetTransform().localRotation = glm::quatLookAtLH(glm::normalize(target - eye), {0, 1, 0});
  camera.AddComponent<Camera>().fieldOfView = 55.0f;

  SceneObject& sun = scene.CreateObject("Sun");
  // High in the sky from the camera's side, so the bus throws its shadow away from the view.
  sun.GetTransform().SetEulerAngles({38.0f, 25.0f, 0.0f});
  sun.AddComponent<DirectionalLight>();
}

// The anchor is a point in the parent from (0, 0) to (1, 1), and callers give offsets that point
// inward from it: (-40, -40) at (1, 1) but (40, 40) at (0, 0). A centred widget uses (0.5, 0.5)
// with no offset.
SceneObject& Widget(Scene& scene, SceneObject& parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 size, glm::vec2 offset) {
  SceneObject& widget = scene.CreateObject(name, &parent);
  widget.AddComponent<RectTransform>().SetCorner(anchor, size, offset);
  return widget;
}

void BuildWidgets(Scene& scene) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto& label =
      Widget(scene, canvas, "Title", {0.0f, 1.0f}, {900, 90}, {40, -30}).AddComponent<Label>();
  label.text = "Fixture: route 1";
  label.fontSize = 64.0f;
  label.alignment = Label::Alignment::Left;
  label.colour = {1.0f, 1.0f, 1.0f, 1.0f};

  auto& dial =
      Widget(scene, canvas, "Fuel", {1.0f, 1.0f}, {200, 200}, {-40, -40}).AddComponent<Image>();
  dial.sprite = "circle";
  dial.colour = {0.1f, 0.85f, 0.3f, 1.0f};
  dial.fillMethod = Image::FillMethod::Radial;
  // Shows a quarter of the circle, so a radial fill is plainly different from a whole image.
  dial.fillAmount = 0.25f;

  SceneObject& horn = Widget(scene, canvas, "Horn", {0.0f, 0.0f}, {300, 140}, {40, 40});
  auto& panel = horn.AddComponent<Image>();
  panel.sprite = "panel";
  panel.colour = {0.85f, 0.15f, 0.15f, 1.0f};
  auto& button = horn.AddComponent<Button>();
  // The caption is a child of the horn with the same size and centre, so it moves along with the
  // button and covers all of it.
  auto& caption =
      Widget(scene, horn, "Text", {0.5f, 0.5f}, {300, 140}, {0, 0}).AddComponent<Label>();
  caption.text = "Horn";
  caption.fontSize = 56.0f;
  // The title counts the presses, so a script can see the button work.
  // The count is shared: the button calls copies of its handlers.
  auto presses = std::make_shared<int>(0);
  // label refers to the Label component itself, so the captured reference outlives this function
  // but not the Title object; Title must exist for as long as Horn can be pressed. The count is
  // raised before it is shown, so the first press reads "Horn pressed 1".
  button.onClick.push_back(
      [&label, presses] { label.text = "Horn pressed " + std::to_string(++*presses); });

  // A panel that waits hidden, as pause and result panels do.
  SceneObject& paused = Widget(scene, canvas, "Paused", {0.5f, 0.5f}, {600, 200}, {0, 0});
  paused.AddComponent<Image>().sprite = "panel";
  // Hides the object after its image has been added, so it is complete and only needs activating
  // to appear.
  paused.SetActive(false);

  SceneObject& wheel = Widget(scene, canvas, "SteeringWheel", {1.0f, 0.0f}, {360, 360}, {-40, 40});
  auto& wheelImage = wheel.AddComponent<Image>();
  wheelImage.sprite = "steering_wheel";
  wheelImage.colour = {0.92f, 0.92f, 0.95f, 1.0f};
  wheel.AddComponent<SteeringWheel>();
}

} // namespace

void FixtureScene::Build(Scene& scene, const std::filesystem::path& contentDir) {
  BuildGround(scene);
  BuildBuildings(scene);
  BuildBus(scene, contentDir);
  BuildViewAndSun(scene);
  BuildWidgets(scene);
}

} // namespace citybus
