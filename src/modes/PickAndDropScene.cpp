#include "modes/PickAndDropScene.h"

#include "bus/BusCatalogue.h"
#include "bus/BusLayout.h"
#include "bus/SimpleCarController.h"
#include "menu/MenuWidgets.h"
#include "modes/Bus_Passenger_Helper.h"
#include "modes/FuelPump.h"
#include "modes/MyPassengerSystem.h"
#include "modes/PassengerTicketSystem.h"
#include "modes/PassengerWaypoints.h"
#if __has_include("people/PersonModel.h")
#include "people/PersonModel.h"
#define CITYBUS_PERSON_MODEL 1
#endif
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "world/StationSite.h"
#include "world/WorldInfo.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace citybus {

SceneObject& PickAndDropScene::Build(Scene& scene, SceneObject* worldRoot, const LevelTable& table,
                                     const std::vector<BusModel>& buses, SceneObject& canvas,
                                     const Figure& figure) {
  SceneObject& modes = scene.CreateObject("Modes");
  SceneObject& holder = scene.CreateObject("PickAndDrop", &modes);
  auto& route = holder.AddComponent<MyPassengerSystem>();
  route.LevelsData = table.Rows();
  route.FitBusPaths = [buses](SimpleCarController& bus) {
    if (buses.empty()) {
      return;
    }
    const int index = std::clamp(bus.CarIndex, 0, static_cast<int>(buses.size()) - 1);
    PassengerWaypoints::Attach(bus, BusLayout::For(buses[static_cast<std::size_t>(index)]));
  };
  auto& tickets = holder.AddComponent<PassengerTicketSystem>();
  tickets.PerfectParkingReward = table.Parking().PerfectParkingReward;
  tickets.GoodParkingReward = table.Parking().GoodParkingReward;
  tickets.AverageParkingReward = table.Parking().AverageParkingReward;
  if (worldRoot != nullptr) {
    Stations(*worldRoot, route);
  }
  Walkers(scene, holder, route, figure);
  FuelControl(canvas);
  // The level set-up wakes it in pick and drop.
  holder.SetActive(false);
  return holder;
}

LevelTable::StationSpots PickAndDropScene::SpotsOf(const SceneObject* worldRoot) {
  LevelTable::StationSpots spots;
  const auto* info = worldRoot != nullptr ? worldRoot->GetComponent<WorldInfo>() : nullptr;
  if (info == nullptr) {
    return spots;
  }
  for (const SceneObject* station : info->stations) {
    if (const auto* site = station != nullptr ? station->GetComponent<StationSite>() : nullptr) {
      spots[site->id] = static_cast<int>(site->spots.size());
    }
  }
  return spots;
}

void PickAndDropScene::Stations(SceneObject& worldRoot, MyPassengerSystem& route) {
  const auto* info = worldRoot.GetComponent<WorldInfo>();
  if (info == nullptr) {
    return;
  }
  auto glow = std::make_shared<Material>(glm::vec4(0.5f, 0.38f, 0.05f, 1.0f));
  glow->name = "station_beam";
  glow->emissive = {1.0f, 0.78f, 0.2f};
  auto beam = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.3f, kBeamHeight, 10));
  for (SceneObject* station : info->stations) {
    const auto* site = station != nullptr ? station->GetComponent<StationSite>() : nullptr;
    if (site == nullptr) {
      continue;
    }
    route.stationsById[site->id] = station;
    // A column of light over the bay, seen over the roofs; it goes with the station when the
    // station is served.
    SceneObject& column = worldRoot.GetScene().CreateObject(site->id + "_Beam", station);
    column.GetTransform().localPosition = {0.0f, kBeamHeight / 2.0f, 0.0f};
    auto& renderer = column.AddComponent<MeshRenderer>(beam, glow);
    renderer.castShadows = false;
  }
}

void PickAndDropScene::Walkers(Scene& scene, SceneObject& holder, MyPassengerSystem& route,
                               const Figure& figure) {
  SceneObject& boarding = scene.CreateObject("Passengers", &holder);
  SceneObject& leaving = scene.CreateObject("DropPassengers", &holder);
  auto make = [&](SceneObject& parent, int i, const std::string& name, bool pickup) {
    SceneObject& walker = figure(scene, &parent, i, name + std::to_string(i));
    walker.AddComponent<PathMover>();
    auto& helper = walker.AddComponent<Bus_Passenger_Helper>();
    helper.isPickup = pickup;
    helper.ReachedInBus_event = [&helper] { helper.ReachedInBus(); };
    helper.ReachedInStation_event = [&helper] { helper.ReachedStation(); };
    walker.SetActive(false);
    return &walker;
  };
  for (int i = 0; i < kWalkers; ++i) {
    route.Passengers.push_back(make(boarding, i, "Passenger_", true));
    // The leaving one looks like the one who boarded.
    route.DropPassengers.push_back(make(leaving, i, "DropPassenger_", false));
  }
}

void PickAndDropScene::FuelControl(SceneObject& canvas) {
  using namespace MenuWidgets;
  SceneObject& pump = Widget(canvas, "FuelPump", {0.0f, 0.0f}, {0, 0});
  auto& behaviour = pump.AddComponent<FuelPump>();
  SceneObject& panel = Widget(canvas, "FuelPanel", {0.5f, 0.0f}, {520, 260}, {0, 140});
  AddImage(panel, {0.06f, 0.08f, 0.12f, 0.78f}, "panel").raycastTarget = false;
  AddText(panel, "Caption", "HOLD TO FILL UP", 30.0f, {0.5f, 1.0f}, {480, 44}, {0, -14});
  SceneObject& gauge = Widget(panel, "FuelGauge", {0.5f, 1.0f}, {460, 30}, {0, -70});
  auto& bar = gauge.AddComponent<Slider>();
  bar.fillColour = {0.95f, 0.7f, 0.15f, 1.0f};
  behaviour.gauge = &bar;
  behaviour.fuelButton =
      &AddButton(panel, "Fuel", "FUEL", {0.5f, 0.0f}, {300, 110}, {0, 20}, kGold);
  behaviour.panel = &panel;
  panel.SetActive(false);
}

#ifndef CITYBUS_PERSON_MODEL
namespace {

// A plain walker for builds without the people's figures: a body and a head in one of a few
// coats, with the three states the route plays.
SceneObject& PlainFigure(Scene& scene, SceneObject* parent, int variant, const std::string& name) {
  static const glm::vec3 kCoats[] = {{0.7f, 0.2f, 0.2f}, {0.2f, 0.35f, 0.7f}, {0.25f, 0.55f, 0.3f},
                                     {0.8f, 0.6f, 0.2f}, {0.4f, 0.4f, 0.45f}, {0.55f, 0.3f, 0.6f}};
  SceneObject& root = scene.CreateObject(name, parent);
  SceneObject& body = scene.CreateObject("Body", &root);
  body.GetTransform().localPosition = {0.0f, 0.85f, 0.0f};
  const glm::vec3 coat = kCoats[static_cast<std::size_t>(variant) % std::size(kCoats)];
  body.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Capsule(0.2f, 1.2f, 10, 3)),
                                  std::make_shared<Material>(glm::vec4(coat, 1.0f)));
  SceneObject& head = scene.CreateObject("Head", &root);
  head.GetTransform().localPosition = {0.0f, 1.62f, 0.0f};
  head.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Sphere(0.12f, 10, 8)),
                                  std::make_shared<Material>(glm::vec4(0.85f, 0.66f, 0.52f, 1)));
  auto& animator = root.AddComponent<Animator>();
  AnimationClip walk(0.8f, true);
  walk.Position("Body", {{0.0f, {0, 0.85f, 0}},
                         {0.2f, {0, 0.9f, 0}},
                         {0.4f, {0, 0.85f, 0}},
                         {0.6f, {0, 0.9f, 0}},
                         {0.8f, {0, 0.85f, 0}}});
  animator.AddState("Walk", walk);
  AnimationClip idle(3.0f, true);
  idle.Position("Body", {{0.0f, {0, 0.85f, 0}}, {1.5f, {0, 0.87f, 0}}, {3.0f, {0, 0.85f, 0}}});
  animator.AddState("Idle", idle);
  AnimationClip sitting(0.1f);
  sitting.Position("Body", {{0.0f, {0, 0.55f, -0.2f}}, {0.1f, {0, 0.55f, -0.2f}}});
  sitting.Position("Head", {{0.0f, {0, 1.3f, -0.2f}}, {0.1f, {0, 1.3f, -0.2f}}});
  animator.AddState("Sitting (1)", sitting);
  return root;
}

} // namespace
#endif

PickAndDropScene::Figure PickAndDropScene::People() {
  return
      [](Scene& scene, SceneObject* parent, int variant, const std::string& name) -> SceneObject& {
#ifdef CITYBUS_PERSON_MODEL
        return PersonModel::Build(scene, parent, variant, name);
#else
        return PlainFigure(scene, parent, variant, name);
#endif
      };
}

} // namespace citybus
