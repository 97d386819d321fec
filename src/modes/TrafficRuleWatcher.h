#pragma once

#include "modes/RoadLocator.h"
#include "modes/TrafficRuleBreaks.h"
#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace citybus {

class BoxCollider;
class Label;
class TLGraphicsControlMY;
class TrafficSignal;
class WorldInfo;

// Watches the player's bus for traffic-rule breaks in every mode: a red signal passed, speeding
// on a street, a stretch on the wrong side of the road. Each break raises GamePlay's
// trafficRulesBreakAmountDone once and shows a short notice naming the rule; the missions that
// ask about rules judge that counter.
class TrafficRuleWatcher : public Behaviour {
public:
  static constexpr float kNoticeSeconds = 2.5f;
  // Slower than this (km/h) the bus has no direction of travel worth judging.
  static constexpr float kMovingSpeed = 3.0f;

  // The world the bus drives in (its root carries WorldInfo and the signal lines); none on a
  // test ground, where only the signals found there count.
  SceneObject* World = nullptr;
  // The notice on the driving display: its panel is switched, the label written.
  Label* Notice = nullptr;

  void Start() override;
  void Update() override;

  // What the notice says for a break; street limits in km/h.
  static std::string NoticeText(TrafficRule rule, int limit);
  // Counts a break: the counter, the log and the notice.
  void Count(TrafficRule rule, int limit);
  // The signal lines of the scene ("Signal" triggers with a TrafficSignal and a box), found at
  // the start; again after lines are added.
  void FindLines();

private:
  struct Line {
    TrafficSignal* signal;
    BoxCollider* box;
    // The car head a crossroads' line follows: its trigger is closed on yellow too, but only a
    // lit red is a red light passed.
    const TLGraphicsControlMY* lamp = nullptr;
    bool inside = false;
  };
  static const TLGraphicsControlMY* LampOf(const SceneObject& line, const TrafficSignal& signal);
  void CheckLines(const glm::vec3& position, const glm::vec3& travel);
  void HideNotice();

  std::vector<Line> lines_;
  const WorldInfo* info_ = nullptr;
  std::optional<RoadLocator> locator_;
  TrafficRuleBreaks breaks_;
  std::optional<glm::vec3> last_;
  int street_ = -1;
};

} // namespace citybus
