/*
 * Walks the junction sites under the world root, fits lamp units to each site's heads and adds
 * either a rotation manager or a crossroads controller, as the site asks. FitLine gathers what
 * belongs to one line into a FittedLine, and RunRotation or RunCrossroads hands those on to the
 * lists its controller works from. The same walk collects the heads, so that glass can be put
 * behind their lamps at the end. A LightManager on the junction marks it as done.
 */
#include "traffic/SignalSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "traffic/LightManager.h"
#include "traffic/SemaphorePeopleMY.h"
#include "traffic/SemaphoreSimulatorMY.h"
#include "traffic/SignalFlicker.h"
#include "traffic/SignalLampLink.h"
#include "traffic/SignalLenses.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignalManager.h"
#include "world/SignalJunctionSite.h"

namespace citybus {
namespace {

constexpr std::uint64_t kFlowSalt = 0x5167A15ull;

// One line's lamp units and crossing, fitted to the site's objects.
struct FittedLine {
  const SignalLine* site = nullptr;
  TLGraphicsControlMY* car = nullptr;
  // The first pedestrian head of the crossing; its twin across the street follows it.
  TLGraphicsControlMY* walk = nullptr;
  SemaphorePeopleMY* zone = nullptr;
};

// Adds the component only when the object lacks it, so one that the world already carries is
// reused and not doubled.
template <class T> T& Ensure(SceneObject& object) {
  T* found = object.GetComponent<T>();
  return found != nullptr ? *found : object.AddComponent<T>();
}

// A lamp unit on a head whose lamps are its children "<head>_red", "_yellow" and "_green",
// lit as the world left them.
TLGraphicsControlMY* FitHead(SceneObject* head) {
  if (head == nullptr) {
    return nullptr;
  }
  auto& lamp = Ensure<TLGraphicsControlMY>(*head);
  // Finds one lamp by name and takes its flag from the object's own active state. The two must
  // agree from the start, because Switch does nothing on a head whose flag already has the asked
  // value. A missing child gives null and off.
  const auto fit = [&](SceneObject*& object, bool& on, const char* colour) {
    object = head->FindChild(head->Name() + "_" + colour);
    on = object != nullptr && object->ActiveSelf();
  };
  fit(lamp.red, lamp.redOn, "red");
  fit(lamp.yellow, lamp.yellowOn, "yellow");
  fit(lamp.green, lamp.greenOn, "green");
  return &lamp;
}

FittedLine FitLine(const SignalLine& line, std::vector<TLGraphicsControlMY*>& heads) {
  FittedLine fitted;
  fitted.site = &line;
  fitted.car = FitHead(line.carHead);
  std::vector<TLGraphicsControlMY*> walks;
  for (SceneObject* head : line.pedestrianHeads) {
    if (TLGraphicsControlMY* lamp = FitHead(head); lamp != nullptr) {
      walks.push_back(lamp);
    }
  }
  // The heads at the two ends of a zebra face each other and show the same.
  if (walks.size() == 2) {
    // With any other number of heads none are linked, and only the first of them reaches the
    // controller.
    walks[0]->twoSided = walks[1]->twoSided = true;
    walks[0]->secondSide = walks[1];
    walks[1]->secondSide = walks[0];
  }
  fitted.walk = walks.empty() ? nullptr : walks.front();
  if (line.crossing != nullptr) {
    fitted.zone = &Ensure<SemaphorePeopleMY>(*line.crossing);
  }
  // This may add null, when the line has no car head; SignalLenses::Add skips such entries.
  heads.push_back(fitted.car);
  heads.insert(heads.end(), walks.begin(), walks.end());
  return fitted;
}

void RunRotation(SceneObject& junction, const std::vector<FittedLine>& lines) {
  auto& manager = junction.AddComponent<TrafficSignalManager>();
  for (const FittedLine& line : lines) {
    // The three lists grow in step, so one index means the same line in all of them. For that
    // reason a null car lamp is added too and not left out.
    manager.Signals.push_back(line.site->signal);
    manager.SignalsForTraffic.push_back(line.site->signalForTraffic);
    manager.TrafficSignalLights.push_back(line.car);
    // Every approach takes its turn across every zebra: cars may always cross, people never.
    if (line.zone != nullptr) {
      line.zone->CAR_CAN(true);
      line.zone->PEOPLE_CAN(false);
    }
  }
}

void Flickers(SemaphoreSimulatorMY& controller, const std::vector<TLGraphicsControlMY*>& lamps,
              SignalFlicker::Role role) {
  // The lists hold no nulls, since RunCrossroads tests each lamp before it adds it.
  for (TLGraphicsControlMY* lamp : lamps) {
    auto& flicker = Ensure<SignalFlicker>(lamp->Object());
    flicker.lamp = lamp;
    flicker.controller = &controller;
    flicker.role = role;
  }
}

void RunCrossroads(SceneObject& junction, const std::vector<FittedLine>& lines, bool lrFirst) {
  auto& controller = junction.AddComponent<SemaphoreSimulatorMY>();
  controller.greenTime = SignalSystem::kGreenSeconds;
  controller.yellowTime = SignalSystem::kYellowSeconds;
  controller.redTime = SignalSystem::kRedSeconds;
  controller.peopleTime = SignalSystem::kPeopleSeconds;
  controller.blockForward = lrFirst;
  auto& link = junction.AddComponent<SignalLampLink>();
  for (const FittedLine& line : lines) {
    const bool forward = line.site->forwardFlow;
    if (line.car != nullptr) {
      (forward ? controller.FWDlights : controller.LRlights).push_back(line.car);
    }
    if (line.walk != nullptr) {
      (forward ? controller.FWDpeopleLight : controller.LRpeopleLight).push_back(line.walk);
    }
    if (line.zone != nullptr) {
      (forward ? controller.FWDpeopleZebra : controller.LRpeopleZebra).push_back(line.zone);
    }
    // Added even when the line has no car lamp: SignalLampLink then holds both of its triggers
    // red.
    link.lines.push_back({line.car, line.site->signal, line.site->signalForTraffic});
  }
  // These calls come after the loop because they need the finished lists. A twin across the street
  // is in none of them and gets no flicker of its own; it follows the first head through Switch.
  Flickers(controller, controller.FWDlights, SignalFlicker::Role::CarLamp);
  Flickers(controller, controller.LRlights, SignalFlicker::Role::CarLamp);
  Flickers(controller, controller.FWDpeopleLight, SignalFlicker::Role::PedestrianLamp);
  Flickers(controller, controller.LRpeopleLight, SignalFlicker::Role::PedestrianLamp);
}

} // namespace

void SignalSystem::Attach(Scene& scene, SceneObject& worldRoot, std::uint32_t seed) {
  Random random(seed ^ kFlowSalt);
  SignalLenses lenses;
  int rotations = 0;
  int crossroads = 0;
  for (SignalJunctionSite* site : worldRoot.GetComponentsInChildren<SignalJunctionSite>(true)) {
    SceneObject& junction = site->Object();
    if (junction.GetComponent<LightManager>() != nullptr) {
      continue;
    }
    // Added before the fitting starts, so a second Attach on the same world skips this junction
    // and does not add a second controller.
    auto& shape = junction.AddComponent<LightManager>();
    shape.TCrossroad = site->lines.size() == 3;
    shape.standardCrossroad = site->lines.size() == 4;
    std::vector<TLGraphicsControlMY*> heads;
    std::vector<FittedLine> lines;
    for (const SignalLine& line : site->lines) {
      lines.push_back(FitLine(line, heads));
    }
    // Drawn for every junction fitted, though only a crossroads uses it. The random sequence thus
    // moves one step per junction, and changing one site's control does not alter which flow opens
    // first at the others.
    const bool lrFirst = random.Value() < 0.5f;
    if (site->control == SignalControl::Crossroads) {
      RunCrossroads(junction, lines, lrFirst);
      ++crossroads;
    } else if (site->control == SignalControl::LineRotation) {
      RunRotation(junction, lines);
      ++rotations;
    }
    lenses.Add(scene, junction, heads);
  }
  Log::For("traffic")->info("{}: signals on {} junctions ({} one line at a time, {} crossroads)",
                            worldRoot.Name(), rotations + crossroads, rotations, crossroads);
}

} // namespace citybus
