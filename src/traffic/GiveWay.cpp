#include "traffic/GiveWay.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "traffic/JunctionKeeper.h"
#include "traffic/Traffic_Node.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace citybus {
namespace {

// Beyond this many metres from a held arc's end the vehicle has been put elsewhere.
constexpr float kGoneFar = 40.0f;

} // namespace

void GiveWay::Join(SceneObject& vehicle, float halfLength, float minAsk, Random* random) {
  keeper_ = JunctionKeeper::Above(vehicle);
  random_ = random;
  minAsk_ = minAsk;
  halfLength_ = halfLength;
  clearBehind_ = halfLength + kClearMargin;
  if (keeper_ != nullptr && id_ < 0) {
    id_ = keeper_->Enrol();
  }
}

float GiveWay::AskDistance(float speedMs, float minAsk) {
  const float v = std::max(0.0f, speedMs);
  return std::max(minAsk, kStopShort + v * v / (2.0f * kYieldDecel) + v * 0.5f + kAskMargin);
}

GiveWay::Order GiveWay::Approach(float distance, float speedMs) {
  const float left = distance - kStopShort;
  if (left <= 0.3f) {
    return Order::Brake;
  }
  // Brake once stopping in what is left takes more than gentle braking; creep up when slow.
  if (speedMs * speedMs / (2.0f * left) > 2.0f) {
    return Order::Brake;
  }
  if (speedMs < 1.5f && left > 1.0f) {
    return Order::Creep;
  }
  return Order::Coast;
}

void GiveWay::LetGoBehind(const Transform& self, int node) {
  const auto& arcs = keeper_->Conflicts().Arcs();
  const std::vector<int> entered = entered_;
  for (int h : entered) {
    const JunctionConflicts::Arc& arc = arcs[static_cast<std::size_t>(h)];
    if (std::find(arc.nodes.begin() + 1, arc.nodes.end(), node) != arc.nodes.end()) {
      continue;
    }
    const Transform* exit = keeper_->NodeAt(arc.exit);
    const float past =
        exit != nullptr ? glm::distance(exit->Position(), self.Position()) : kGoneFar;
    if (past >= clearBehind_) {
      Drop(h);
    }
  }
}

void GiveWay::Hold(int arc) {
  if (std::find(held_.begin(), held_.end(), arc) == held_.end()) {
    held_.push_back(arc);
  }
  keeper_->Book().Hold(id_, arc);
}

void GiveWay::Drop(int arc) {
  std::erase(held_, arc);
  std::erase(entered_, arc);
  keeper_->Book().Release(id_, arc);
}

bool GiveWay::BusAlongside(const std::vector<int>& ways, const Transform& player,
                           glm::vec3 velocity, float speedMs) const {
  const auto& arcs = keeper_->Conflicts().Arcs();
  for (int way : ways) {
    const JunctionConflicts::Arc& arc = arcs[static_cast<std::size_t>(way)];
    if (!arc.changesLane) {
      continue;
    }
    // As long as this vehicle takes to drive the change: a bike crossing into the lane of a
    // bus coming up fast is still in it when the bus gets there.
    const float horizon =
        std::clamp(arc.length / std::max(speedMs, kSlowest), kBusAhead, kBusAheadMost);
    for (int node : arc.nodes) {
      const Transform* t = keeper_->NodeAt(node);
      if (t == nullptr) {
        continue;
      }
      // Where the bus is and will be over that time, at its speed.
      for (float ahead = 0.0f; ahead <= horizon; ahead += 0.5f) {
        const glm::vec3 at = player.InverseTransformPoint(t->Position() - velocity * ahead);
        if (std::abs(at.z) < kBusReach && std::abs(at.x) < kBusSide) {
          return true;
        }
      }
    }
  }
  return false;
}

GiveWay::Order GiveWay::Step(const Transform& self, const Transform* currentNode, float speedKmh,
                             bool redAhead, bool carAhead, double time, float deltaTime,
                             const Transform* player, glm::vec3 playerVelocity) {
  short_ = false;
  if (keeper_ == nullptr || currentNode == nullptr) {
    return Order::Go;
  }
  const int n = keeper_->NodeIndex(currentNode);
  if (n < 0) {
    return Order::Go;
  }
  const JunctionConflicts& conflicts = keeper_->Conflicts();
  JunctionBook& book = keeper_->Book();
  LetGoBehind(self, n);
  // Already on an arc (placed there, or carried in): it holds it at once.
  if (const int through = conflicts.ArcThrough(n); through >= 0) {
    Hold(through);
    Enter(through);
    return Order::Go;
  }
  const float speed = speedKmh / 3.6f;
  // The next entry along the lane, within asking distance; a wait or a way given is kept up to
  // kGoneFar out.
  const bool givenAhead = held_.size() > entered_.size();
  const float reach = book.Waiting(id_) || givenAhead ? kGoneFar : AskDistance(speed, minAsk_);
  const Transform* entry = currentNode;
  int at = n;
  // Measured from the vehicle's front: a lorry waiting with its middle short of the entry would
  // stand with its nose in the junction, where those turning out of it swing by.
  glm::vec3 to = currentNode->Position() - self.Position();
  to.y = 0.0f;
  float distance = std::max(0.0f, glm::length(to) - halfLength_);
  for (int hop = 0; !conflicts.IsEntry(at); ++hop) {
    const auto* node = entry->Object().GetComponent<Traffic_Node>();
    if (node == nullptr || node->NextNodes.size() != 1 || distance > reach || hop > 8) {
      // No entry ahead within reach: a way given for one the vehicle never took (it went by
      // its node, or was carried off) goes back, or everyone waiting for it would wait for good.
      book.Withdraw(id_);
      DropGiven();
      return Order::Go;
    }
    const Transform* next = node->NextNodes.front();
    glm::vec3 leg = next->Position() - entry->Position();
    leg.y = 0.0f;
    distance += glm::length(leg);
    entry = next;
    at = keeper_->NodeIndex(next);
    if (at < 0) {
      book.Withdraw(id_);
      DropGiven();
      return Order::Go;
    }
  }
  if (givenAhead && distance > reach) {
    book.Withdraw(id_);
    DropGiven();
    return Order::Go;
  }
  const std::vector<int>& ways = WaysFrom(at, *entry);
  const bool given =
      std::all_of(ways.begin(), ways.end(), [&](int arc) { return book.Holds(id_, arc); });
  const bool busNear = player != nullptr && glm::length(playerVelocity) * 3.6f > kBusMoving &&
                       BusAlongside(ways, *player, playerVelocity, speed);
  if (given) {
    // The way is given: a red light, the bus coming up beside, or standing a while behind
    // someone gives it back.
    standing_ = speed < 0.3f ? standing_ + deltaTime : 0.0f;
    if (redAhead || busNear || standing_ > kGiveBackAfter) {
      for (int arc : ways) {
        Drop(arc);
      }
      standing_ = 0.0f;
    }
    return Order::Go;
  }
  short_ = true;
  // Held by a red, or queued behind another car, it does not wait for the way. At the head of
  // the queue a car crossing in front of it brakes it too, but it keeps its place: it would
  // otherwise lose it to every later car each time one went by.
  if (redAhead || (carAhead && distance > kStopShort + kHeadOfQueue)) {
    book.Withdraw(id_);
    return Order::Go;
  }
  if (distance > reach) {
    return Order::Go;
  }
  if (busNear) {
    return Approach(distance, speed);
  }
  if (book.Ask(id_, ways, time)) {
    for (int arc : ways) {
      if (std::find(held_.begin(), held_.end(), arc) == held_.end()) {
        held_.push_back(arc);
      }
    }
    standing_ = 0.0f;
    short_ = false;
    return Order::Go;
  }
  return Approach(distance, speed);
}

void GiveWay::Entered(const Transform& reached, const Transform& next) {
  if (keeper_ == nullptr) {
    return;
  }
  const int from = keeper_->NodeIndex(&reached);
  if (from < 0 || !keeper_->Conflicts().IsEntry(from)) {
    return;
  }
  const int taken = keeper_->Conflicts().ArcFrom(from, keeper_->NodeIndex(&next));
  for (int arc : keeper_->Conflicts().ArcsFrom(from)) {
    if (arc != taken) {
      Drop(arc);
    }
  }
  // Entering now, given or not: the arc is this vehicle's until it is clear of it.
  if (taken >= 0) {
    Hold(taken);
    Enter(taken);
  }
}

void GiveWay::DropGiven() {
  const std::vector<int> held = held_;
  for (int arc : held) {
    if (std::find(entered_.begin(), entered_.end(), arc) == entered_.end()) {
      Drop(arc);
    }
  }
}

const std::vector<int>& GiveWay::WaysFrom(int at, const Transform& entry) {
  const std::vector<int>& all = keeper_->Conflicts().ArcsFrom(at);
  const auto* node = entry.Object().GetComponent<Traffic_Node>();
  if (random_ == nullptr || node == nullptr || node->NextNodes.size() < 2) {
    return all;
  }
  if (drawnEntry_ != at) {
    drawnEntry_ = at;
    drawnAt_ = &entry;
    std::vector<Transform*> choices;
    if (wideStreets_) {
      for (Transform* next : node->NextNodes) {
        const int arc = keeper_->Conflicts().ArcFrom(at, keeper_->NodeIndex(next));
        if (arc < 0 ||
            !keeper_->Conflicts().Arcs()[static_cast<std::size_t>(arc)].turnsIntoNarrow) {
          choices.push_back(next);
        }
      }
    }
    if (choices.empty()) {
      choices = node->NextNodes;
    }
    drawnNext_ =
        choices[static_cast<std::size_t>(random_->Range(0, static_cast<int>(choices.size())))];
    drawnWays_.clear();
    if (const int arc = keeper_->Conflicts().ArcFrom(at, keeper_->NodeIndex(drawnNext_));
        arc >= 0) {
      drawnWays_.push_back(arc);
    }
  }
  return drawnWays_.empty() ? all : drawnWays_;
}

Transform* GiveWay::TakeDrawn(const Transform& reached) {
  if (keeper_ == nullptr || drawnEntry_ < 0 || keeper_->NodeIndex(&reached) != drawnEntry_) {
    return nullptr;
  }
  Transform* next = drawnNext_;
  drawnEntry_ = -1;
  drawnAt_ = nullptr;
  drawnNext_ = nullptr;
  drawnWays_.clear();
  return next;
}

void GiveWay::Enter(int arc) {
  if (std::find(entered_.begin(), entered_.end(), arc) == entered_.end()) {
    entered_.push_back(arc);
  }
}

void GiveWay::Leave() {
  short_ = false;
  if (keeper_ != nullptr) {
    keeper_->Book().Release(id_);
  }
  held_.clear();
  entered_.clear();
  standing_ = 0.0f;
  drawnEntry_ = -1;
  drawnAt_ = nullptr;
  drawnNext_ = nullptr;
  drawnWays_.clear();
}

} // namespace citybus
