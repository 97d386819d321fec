#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class SemaphorePeopleMY;
class TLGraphicsControlMY;

// Runs a crossroads of two flows, the forward one and the left-right one, with a pedestrian
// phase after every second change of flow: green, yellow, red, an all-red break, red and yellow
// for the flow about to open, its green. The end of a green phase (YELLOW_ON set true) and of a
// pedestrian phase (ResetSemaphore) come from the lamps when their green flicker is over.
class SemaphoreSimulatorMY : public Behaviour {
public:
  float greenTime = 0.0f;
  float yellowTime = 0.0f;
  float redTime = 0.0f;
  float peopleTime = 0.0f;
  float greenTimer = 0.0f;
  float yellowTimer = 0.0f;
  float redTimer = 0.0f;
  float peopleTimer = 0.0f;
  // 0: the next yellow leads to the all-red break; 1: to the pedestrian phase.
  int stage = 0;
  bool yellowOn = false;
  bool timeBreak = false;
  bool timePeople = false;
  // False while the forward flow is the open one.
  bool blockForward = false;
  std::vector<TLGraphicsControlMY*> FWDlights;
  std::vector<TLGraphicsControlMY*> LRlights;
  std::vector<TLGraphicsControlMY*> FWDpeopleLight;
  std::vector<TLGraphicsControlMY*> LRpeopleLight;
  std::vector<SemaphorePeopleMY*> FWDpeopleZebra;
  std::vector<SemaphorePeopleMY*> LRpeopleZebra;

  bool YELLOW_ON() const { return yellowOn; }
  // Writing true ends the green phase: the open flow's crossings lose CAR_CAN.
  void YELLOW_ON(bool value);
  int STAGE() const { return stage; }
  void STAGE(int value) { stage = value; }
  // Ends the pedestrian phase: the all-red break starts.
  void ResetSemaphore() { timeBreak = true; }

  void Awake() override;
  void Start() override;
  void Update() override;
  // One frame of the machine, dt seconds of game time long.
  void Step(float dt);

private:
  const std::vector<TLGraphicsControlMY*>& OpenLights() const;
  const std::vector<SemaphorePeopleMY*>& OpenZebras() const;
  void OpenFlow();
  void EndYellow();
  void StartPeople();
  void EndBreak();
  void StepYellowOrBreak(float dt);
  void StepGreen(float dt);
  void StepPeople(float dt);
};

} // namespace citybus
