/*
 * Assembles the pick-and-drop objects once and wires them together by pointer and callback,
 * leaving the running game to the components it creates. Build makes the controller object, fills
 * its route from the level table, then hands that route to Stations and Walkers, which register
 * what they find or create in it. FuelControl works apart from the route and hangs its parts on
 * the canvas, so switching the controller object off does not touch them. SpotsOf builds nothing:
 * it reads the same station list to tell how many spots a station id has.
 */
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
#include "people/PersonModel.h"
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
#include <memory>

namespace citybus {

SceneObject& PickAndDropScene::Build(Scene& scene, SceneObject* worldRoot, const LevelTable& table,
                                     const std::vector<BusModel>& buses, SceneObject& canvas,
                                     const Figure& figure) {
  SceneObject& modes = scene.CreateObject("Modes");
  SceneObject& holder = scene.CreateObject("PickAndDrop", &modes);
  auto& route = holder.AddComponent<MyPassengerSystem>();
  route.LevelsData = table.Rows();
  // The list is captured by value because the callback is stored in the route and can run after
  // Build's reference argument has gone.
  route.FitBusPaths = [buses](SimpleCarController& bus) {
    if (buses.empty()) {
      return;
    }
    // The empty check above keeps the upper bound from being -1, for which std::clamp is
    // undefined. With five buses a CarIndex of 7 becomes 4 and one of -2 becomes 0.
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
      // Null entries and objects without a StationSite are skipped; if two stations share an id,
      // the later one's count stands.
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
  // One material and one mesh serve all the columns, so a change to either shows on every beam.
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
    // Half the height, 30 of 60, stands a column centred on its origin with its foot at the
    // station's own level.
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
    // Both callbacks are stored in the helper they refer to, so the reference holds as long as the
    // component stays where it is.
    helper.ReachedInBus_event = [&helper] { helper.ReachedInBus(); };
    helper.ReachedInStation_event = [&helper] { helper.ReachedStation(); };
    walker.SetActive(false);
    return &walker;
  };
  for (int i = 0; i < kWalkers; ++i) {
    // The two lists are filled in step, so Passengers[i] and DropPassengers[i] share variant i;
    // adding to one alone would break the pairing.
    route.Passengers.push_back(make(boarding, i, "Passenger_", true));
    // The leaving one looks like the one who boarded.
    route.DropPassengers.push_back(make(leaving, i, "DropPassenger_", false));
  }
}

void PickAndDropScene::FuelControl(SceneObject& canvas) {
  using namespace MenuWidgets;
  // The behaviour sits on its own zero-sized widget beside the panel, so hiding the panel does not
  // switch the behaviour off.
  SceneObject& pump = Widget(canvas, "FuelPump", {0.0f, 0.0f}, {0, 0});
  auto& behaviour = pump.AddComponent<FuelPump>();
  SceneObject& panel = Widget(canvas, "FuelPanel", {0.5f, 0.0f}, {520, 260}, {0, 140});
  AddImage(panel, {0.06f, 0.08f, 0.12f, 0.78f}, "panel").raycastTarget = false;
  AddText(panel, "Caption", "HOLD TO FILL UP", 30.0f, {0.5f, 1.0f}, {480, 44}, {0, -14});
  SceneObject& gauge = Widget(panel, "FuelGauge", {0.5f, 1.0f}, {460, 30}, {0, -70});
  auto& bar = gauge.AddComponent<Slider>();
  bar.fillColour = {0.95f, 0.7f, 0.15f, 1.0f};
  // The behaviour holds plain pointers to the bar, the button and the panel, so these must live as
  // long as it uses them.
  behaviour.gauge = &bar;
  behaviour.fuelButton =
      &AddButton(panel, "Fuel", "FUEL", {0.5f, 0.0f}, {300, 110}, {0, 20}, kGold);
  behaviour.panel = &panel;
  panel.SetActive(false);
}

PickAndDropScene::Figure PickAndDropScene::People() {
  return
      [](Scene& scene, SceneObject* parent, int variant, const std::string& name) -> SceneObject& {
        return PersonModel::Build(scene, parent, variant, name);
      };
}

} // namespace citybus
