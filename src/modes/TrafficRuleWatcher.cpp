/*
 * Follows the current car step by step and turns its movement into counted rule breaks. Start
 * looks up the world's lanes and the signal boxes; Update derives position, speed and direction,
 * checks the signal boxes, then feeds the lane and speed timers in breaks_. Whatever the rule, a
 * break ends in Count, which raises the shared counter and shows the notice. Without lane data
 * only the signal check runs.
 */
#include "modes/TrafficRuleWatcher.h"

#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Label.h"
#include "traffic/SignalLampLink.h"
#include "traffic/TLGraphicsControlMY.h"
#include "traffic/TrafficSignal.h"
#include "world/WorldInfo.h"

#include <cmath>

namespace citybus {
namespace {

bool InsideBox(const BoxCollider& box, const glm::vec3& world) {
  // Testing in the box's own space makes a turned box work like a straight one; points on the
  // faces count as inside.
  const glm::vec3 local = box.Object().GetTransform().InverseTransformPoint(world) - box.center;
  const glm::vec3 half = box.size * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

} // namespace

void TrafficRuleWatcher::Start() {
  if (World != nullptr) {
    info_ = World->GetComponent<WorldInfo>();
  }
  if (info_ != nullptr && info_->lanes != nullptr) {
    locator_.emplace(info_->lanes);
  }
  FindLines();
}

void TrafficRuleWatcher::FindLines() {
  // Rebuilding also resets the inside flags, so a bus already in a box is treated as entering it
  // at the next check.
  lines_.clear();
  for (SceneObject* object : Scenes().FindAllWithTag("Signal")) {
    auto* signal = object->GetComponent<TrafficSignal>();
    auto* box = object->GetComponent<BoxCollider>();
    if (signal != nullptr && box != nullptr) {
      lines_.push_back({signal, box, LampOf(*object, *signal)});
    }
  }
}

const TLGraphicsControlMY* TrafficRuleWatcher::LampOf(const SceneObject& line,
                                                      const TrafficSignal& signal) {
  // Climbs towards the root because the link may sit on a parent; with no match the null result
  // makes CheckLines fall back on IsRed.
  for (const SceneObject* at = &line; at != nullptr; at = at->Parent()) {
    if (const auto* link = at->GetComponent<SignalLampLink>()) {
      for (const SignalLampLink::Line& l : link->lines) {
        if (l.signal == &signal) {
          return l.lamp;
        }
      }
    }
  }
  return nullptr;
}

void TrafficRuleWatcher::Update() {
  GamePlay* game = GamePlay::instance;
  const float dt = GameClock().DeltaTime();
  if (game == nullptr || game->_currentCar == nullptr || dt <= 0.0f) {
    return;
  }
  const SimpleCarController& bus = *game->_currentCar;
  const glm::vec3 position = bus.Object().GetTransform().Position();
  const glm::vec3 moved = last_ ? position - *last_ : glm::vec3(0.0f);
  last_ = position;
  const float speed = bus.CurrentSpeed * 2.0f; // as the speed label shows it
  // A zero vector stands for no usable direction: it fails the signal test and gives no side on a
  // street. The first step has no earlier position and so also ends up with zero.
  const glm::vec3 travel =
      speed >= kMovingSpeed && glm::length(moved) > 0.0f ? glm::normalize(moved) : glm::vec3(0.0f);
  CheckLines(position, travel);
  if (!locator_) {
    return;
  }
  const RoadLocator::Place place = locator_->Locate(position, travel);
  // The last street is kept through junctions and off the lanes, so its limit goes on applying
  // there; before any street is found the limit stays 0, which means none.
  if (place.street >= 0) {
    street_ = place.street;
  }
  if (breaks_.LaneStep(place.side, dt)) {
    Count(TrafficRule::WrongLane, 0);
  }
  int limit = 0;
  if (street_ >= 0 && street_ < static_cast<int>(info_->streets.size())) {
    limit = info_->streets[static_cast<std::size_t>(street_)].speedLimit;
  }
  if (breaks_.SpeedStep(speed, static_cast<float>(limit), dt)) {
    Count(TrafficRule::Speeding, limit);
  }
}

void TrafficRuleWatcher::CheckLines(const glm::vec3& position, const glm::vec3& travel) {
  for (Line& line : lines_) {
    const bool inside = InsideBox(*line.box, position);
    const bool red = line.lamp != nullptr ? line.lamp->redOn : line.signal->IsRed;
    // Only the step from outside to inside counts, so a light that turns red over a bus already in
    // the box adds nothing.
    if (inside && !line.inside &&
        TrafficRuleBreaks::SignalEntered(red, travel, line.box->Object().GetTransform().Up())) {
      Count(TrafficRule::RedLight, 0);
    }
    line.inside = inside;
  }
}

std::string TrafficRuleWatcher::NoticeText(TrafficRule rule, int limit) {
  switch (rule) {
  case TrafficRule::RedLight:
    return "RED LIGHT PASSED";
  case TrafficRule::Speeding:
    return "SPEEDING — LIMIT " + std::to_string(limit) + " km/h";
  case TrafficRule::WrongLane:
    return "WRONG SIDE OF THE ROAD";
  }
  return "";
}

void TrafficRuleWatcher::Count(TrafficRule rule, int limit) {
  GamePlay* game = GamePlay::instance;
  if (game == nullptr) {
    return;
  }
  ++game->trafficRulesBreakAmountDone;
  const std::string text = NoticeText(rule, limit);
  Log::For("modes")->info("traffic rule broken: {} ({} so far)", text,
                          game->trafficRulesBreakAmountDone);
  if (Notice == nullptr) {
    return;
  }
  Notice->text = text;
  if (SceneObject* panel = Notice->Object().Parent()) {
    panel->SetActive(true);
  }
  // Dropping the pending hide gives a new notice its full time: after breaks at 0 and 2 seconds it
  // goes at 4.5, not 2.5.
  CancelInvoke("HideNotice");
  Invoke("HideNotice", kNoticeSeconds, [this] { HideNotice(); });
}

void TrafficRuleWatcher::HideNotice() {
  if (Notice != nullptr && Notice->Object().Parent() != nullptr) {
    Notice->Object().Parent()->SetActive(false);
  }
}

} // namespace citybus
