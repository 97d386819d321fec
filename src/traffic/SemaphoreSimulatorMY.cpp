/*
 * Steps two flows of traffic through their signal phases using timers and the flags yellowOn,
 * timeBreak and timePeople. blockForward picks the open flow, and OpenLights, OpenZebras and
 * OpenFlow all read it. Timers alone do not close the cycle: once StepGreen or StepPeople has
 * started a flicker, the machine waits for YELLOW_ON or ResetSemaphore to be called. Awake fills
 * the timers, so the durations must be set before it.
 */
#include "traffic/SemaphoreSimulatorMY.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "traffic/SemaphorePeopleMY.h"
#include "traffic/TLGraphicsControlMY.h"

namespace citybus {
namespace {

constexpr float kFlickerSeconds = 4.0f;
constexpr float kFlickerPeriod = 0.5f;

// Scene lists may hold gaps; a missing lamp or crossing is passed over.
template <class T, class Call> void Each(const std::vector<T*>& items, Call call) {
  for (T* item : items) {
    if (item != nullptr) {
      call(*item);
    }
  }
}

void ShowGreen(const std::vector<TLGraphicsControlMY*>& lamps) {
  Each(lamps, [](TLGraphicsControlMY& lamp) {
    lamp.EnableGreen();
    lamp.DisableRed();
    lamp.DisableYellow();
  });
}

void ShowRed(const std::vector<TLGraphicsControlMY*>& lamps) {
  Each(lamps, [](TLGraphicsControlMY& lamp) {
    lamp.DisableGreen();
    lamp.DisableYellow();
    lamp.EnableRed();
  });
}

void ShowYellow(const std::vector<TLGraphicsControlMY*>& lamps) {
  // Red is left as it is, so a flow about to open shows red and yellow together.
  Each(lamps, [](TLGraphicsControlMY& lamp) { lamp.EnableYellow(); });
}

void Flicker(const std::vector<TLGraphicsControlMY*>& lamps) {
  Each(lamps,
       [](TLGraphicsControlMY& lamp) { lamp.FlickerGreen(kFlickerSeconds, kFlickerPeriod); });
}

void PeopleMay(const std::vector<SemaphorePeopleMY*>& zebras, bool can) {
  Each(zebras, [can](SemaphorePeopleMY& zebra) { zebra.PEOPLE_CAN(can); });
}

// Counts a timer down; true once when it runs out, and then it starts again from full.
bool RunsOut(float& timer, float full, float dt) {
  timer -= dt;
  if (timer > 0.0f) {
    return false;
  }
  // Time past the end is dropped: from 0.1 with dt 0.25 the timer restarts at full, not at full
  // less 0.15.
  timer = full;
  return true;
}

} // namespace

void SemaphoreSimulatorMY::YELLOW_ON(bool value) {
  yellowOn = value;
  Each(OpenZebras(), [](SemaphorePeopleMY& zebra) { zebra.CAR_CAN(false); });
}

void SemaphoreSimulatorMY::Awake() {
  greenTimer = greenTime;
  yellowTimer = yellowTime;
  redTimer = redTime;
  peopleTimer = peopleTime;
}

void SemaphoreSimulatorMY::Start() {
  for (const auto* lamps : {&FWDpeopleLight, &LRpeopleLight}) {
    Each(*lamps, [](TLGraphicsControlMY& lamp) {
      lamp.DisableGreen();
      lamp.EnableRed();
    });
  }
  // The open flow should have lamps before OpenFlow lights it; a list holding only gaps still
  // counts as having some.
  if (blockForward && LRlights.empty()) {
    blockForward = false;
  } else if (!blockForward && FWDlights.empty()) {
    blockForward = true;
  }
  OpenFlow();
}

void SemaphoreSimulatorMY::Update() {
  Step(GameClock().DeltaTime());
}

void SemaphoreSimulatorMY::Step(float dt) {
  // The order shows when a phase begins: a green opened by the first call already loses dt in the
  // second, so greenTime 20 with dt 0.5 leaves 19.5.
  StepYellowOrBreak(dt);
  StepGreen(dt);
  StepPeople(dt);
}

const std::vector<TLGraphicsControlMY*>& SemaphoreSimulatorMY::OpenLights() const {
  return blockForward ? LRlights : FWDlights;
}

const std::vector<SemaphorePeopleMY*>& SemaphoreSimulatorMY::OpenZebras() const {
  return blockForward ? LRpeopleZebra : FWDpeopleZebra;
}

void SemaphoreSimulatorMY::OpenFlow() {
  ShowGreen(OpenLights());
  ShowRed(blockForward ? FWDlights : LRlights);
  Each(OpenZebras(), [](SemaphorePeopleMY& zebra) { zebra.CAR_CAN(true); });
}

void SemaphoreSimulatorMY::StepYellowOrBreak(float dt) {
  if (yellowOn) {
    if (RunsOut(yellowTimer, yellowTime, dt)) {
      yellowOn = false;
      // EndBreak leaves timeBreak set, so a yellow that ends with it set leads to green; with it
      // clear, the yellow followed a green and the flow closes.
      if (timeBreak) {
        // The red and yellow of the flow about to open are over: it goes green.
        timeBreak = false;
        stage = stage == 0 ? 1 : 0;
        OpenFlow();
        greenTimer = greenTime;
      } else {
        EndYellow();
      }
    }
  } else if (timeBreak && RunsOut(redTimer, redTime, dt)) {
    EndBreak();
  }
}

void SemaphoreSimulatorMY::EndYellow() {
  Each(OpenLights(), [](TLGraphicsControlMY& lamp) {
    lamp.DisableYellow();
    lamp.EnableRed();
  });
  // Stage flips at each new green: from 0 the order is green, break, green, pedestrians, break,
  // and round again.
  if (stage == 0) {
    timeBreak = true;
  } else if (stage == 1) {
    StartPeople();
  }
}

void SemaphoreSimulatorMY::StartPeople() {
  for (const auto* lamps : {&FWDpeopleLight, &LRpeopleLight}) {
    Each(*lamps, [](TLGraphicsControlMY& lamp) {
      lamp.DisableRed();
      lamp.EnableGreen();
    });
  }
  PeopleMay(FWDpeopleZebra, true);
  PeopleMay(LRpeopleZebra, true);
  timePeople = true;
  peopleTimer = peopleTime;
}

void SemaphoreSimulatorMY::EndBreak() {
  // A crossroads with lamps on one flow only keeps that flow.
  if (blockForward) {
    if (!FWDlights.empty()) {
      blockForward = false;
      ShowYellow(FWDlights);
    } else {
      ShowYellow(LRlights);
    }
  } else if (!LRlights.empty()) {
    blockForward = true;
    ShowYellow(LRlights);
  } else {
    ShowYellow(FWDlights);
  }
  yellowOn = true;
  redTimer = redTime;
  Log::Game("32");
}

void SemaphoreSimulatorMY::StepGreen(float dt) {
  // greenTimer keeps counting through the other phases and may run out while no green is lit;
  // SignalFlicker drops such a request. A greenTime of 0 never asks for a flicker.
  if (greenTimer > 0.0f && RunsOut(greenTimer, greenTime, dt)) {
    Flicker(OpenLights());
  }
}

void SemaphoreSimulatorMY::StepPeople(float dt) {
  if (timePeople && RunsOut(peopleTimer, peopleTime, dt)) {
    timePeople = false;
    Flicker(FWDpeopleLight);
    Flicker(LRpeopleLight);
    // PEOPLE_CAN drops as the flicker begins, so it already reads false while the green still
    // blinks.
    PeopleMay(FWDpeopleZebra, false);
    PeopleMay(LRpeopleZebra, false);
  }
}

} // namespace citybus
