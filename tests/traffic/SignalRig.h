#pragma once

#include "traffic/SemaphorePeopleMY.h"
#include "traffic/SemaphoreSimulatorMY.h"
#include "traffic/SignalFlicker.h"
#include "traffic/TLGraphicsControlMY.h"

#include <memory>
#include <string>
#include <vector>

namespace citybus::testing {

// What a head shows: "R", "Y", "RY", "G", "G~" while its green flickers, "-" when dark.
inline std::string Shows(const TLGraphicsControlMY& lamp) {
  if (lamp.greenOn) {
    return lamp.flickerGreen ? "G~" : (lamp.redOn || lamp.yellowOn ? "G+" : "G");
  }
  std::string lit = std::string(lamp.redOn ? "R" : "") + (lamp.yellowOn ? "Y" : "");
  return lit.empty() ? "-" : lit;
}

// What a group of heads shows, or "mixed" when they disagree.
inline std::string Shows(const std::vector<TLGraphicsControlMY*>& lamps) {
  std::string shown;
  for (const TLGraphicsControlMY* lamp : lamps) {
    const std::string one = Shows(*lamp);
    if (!shown.empty() && one != shown) {
      return "mixed";
    }
    shown = one;
  }
  return shown;
}

// A crossroads without scene objects: its controller, car heads for each flow, a pair of
// pedestrian heads facing each other over each crossing (the first listed, its twin following),
// the crossings, and a flicker player on every listed head. Every head starts red, as the
// world leaves them.
struct CrossroadsRig {
  CrossroadsRig(int forwardLines, int leftRightLines) {
    for (int i = 0; i < forwardLines + leftRightLines; ++i) {
      const bool forward = i < forwardLines;
      TLGraphicsControlMY& car = Head();
      (forward ? controller.FWDlights : controller.LRlights).push_back(&car);
      Flicker(car, SignalFlicker::Role::CarLamp);
      TLGraphicsControlMY& walk = Head();
      TLGraphicsControlMY& across = Head();
      walk.twoSided = across.twoSided = true;
      walk.secondSide = &across;
      across.secondSide = &walk;
      (forward ? controller.FWDpeopleLight : controller.LRpeopleLight).push_back(&walk);
      Flicker(walk, SignalFlicker::Role::PedestrianLamp);
      zones.push_back(std::make_unique<SemaphorePeopleMY>());
      (forward ? controller.FWDpeopleZebra : controller.LRpeopleZebra)
          .push_back(zones.back().get());
    }
  }

  TLGraphicsControlMY& Head() {
    heads.push_back(std::make_unique<TLGraphicsControlMY>());
    heads.back()->redOn = true;
    return *heads.back();
  }
  void Flicker(TLGraphicsControlMY& lamp, SignalFlicker::Role role) {
    flickers.push_back(std::make_unique<SignalFlicker>());
    flickers.back()->lamp = &lamp;
    flickers.back()->controller = &controller;
    flickers.back()->role = role;
  }
  void Timings(float green, float yellow, float red, float people) {
    controller.greenTime = green;
    controller.yellowTime = yellow;
    controller.redTime = red;
    controller.peopleTime = people;
  }
  // Creation and the first frame, as the scene runs them.
  void Begin() {
    controller.Awake();
    controller.Start();
  }
  void Frame(float dt) {
    controller.Step(dt);
    for (auto& flicker : flickers) {
      flicker->Tick(dt);
    }
  }

  std::string CarsMay() const {
    std::string may;
    for (const auto* group : {&controller.FWDpeopleZebra, &controller.LRpeopleZebra}) {
      for (const SemaphorePeopleMY* zone : *group) {
        may += zone->CAR_CAN() ? (group == &controller.FWDpeopleZebra ? "F" : "L") : ".";
      }
    }
    return may;
  }
  std::string PeopleMay() const {
    std::string may;
    for (const auto& zone : zones) {
      may += zone->PEOPLE_CAN() ? "P" : ".";
    }
    return may;
  }
  // The listed pedestrian heads, or "split" when a twin across the street shows otherwise.
  std::string Walks() const {
    std::vector<TLGraphicsControlMY*> listed = controller.FWDpeopleLight;
    listed.insert(listed.end(), controller.LRpeopleLight.begin(), controller.LRpeopleLight.end());
    for (const TLGraphicsControlMY* walk : listed) {
      const TLGraphicsControlMY& twin = *walk->secondSide;
      if (twin.greenOn != walk->greenOn || twin.redOn != walk->redOn) {
        return "split";
      }
    }
    return Shows(listed);
  }
  std::string State() const {
    return "F " + Shows(controller.FWDlights) + " L " + Shows(controller.LRlights) + " walk " +
           Walks() + " cars " + CarsMay() + " people " + PeopleMay();
  }

  SemaphoreSimulatorMY controller;
  std::vector<std::unique_ptr<TLGraphicsControlMY>> heads;
  std::vector<std::unique_ptr<SemaphorePeopleMY>> zones;
  std::vector<std::unique_ptr<SignalFlicker>> flickers;
};

} // namespace citybus::testing
