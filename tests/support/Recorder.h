/*
 * Lets a test check the order in which hooks reach several objects, since recorders given the same
 * list append to it in call order.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace citybus::testing {

// A behaviour that writes "<label>:<Hook>" to a shared list for every hook it receives.
class Recorder : public Behaviour {
public:
  // The list is kept by reference and must outlive the recorder, whose OnDestroy still writes to
  // it.
  Recorder(std::vector<std::string>& log, std::string label)
      : log_(log), label_(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // This hook is logged by its argument: label "a" gives "a:Pause" or "a:Resume".
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  void Note(const std::string& what) { log_.push_back(label_ + ":" + what); }

private:
  std::vector<std::string>& log_;
  std::string label_;
};

} // namespace citybus::testing
