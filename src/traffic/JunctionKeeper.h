#pragma once

#include "platform/core/Component.h"
#include "traffic/JunctionBook.h"
#include "traffic/JunctionConflicts.h"

#include <unordered_map>
#include <vector>

namespace citybus {

class LaneGraph;
class SceneObject;
class Transform;

// On a world's traffic: the right of way where lanes meet, for every car and bike under it.
// It knows the lane network's arcs and which conflict, and keeps the book of who holds and who
// waits for which arc.
class JunctionKeeper : public Component {
public:
  JunctionKeeper() : book_([this](int a, int b) { return conflicts_.Conflict(a, b); }) {}

  // Node i of `lanes` is the scene node `nodes[i]`.
  void Build(const LaneGraph& lanes, const std::vector<Transform*>& nodes);
  // The keeper over a vehicle: the nearest of its object's parents that has one.
  static JunctionKeeper* Above(SceneObject& vehicle);

  int NodeIndex(const Transform* node) const;
  Transform* NodeAt(int index) const;
  const JunctionConflicts& Conflicts() const { return conflicts_; }
  JunctionBook& Book() { return book_; }
  // A number for each vehicle that joins; lower numbers go first when two ask at once.
  int Enrol() { return enrolled_++; }

private:
  JunctionConflicts conflicts_;
  JunctionBook book_;
  std::vector<Transform*> nodes_;
  std::unordered_map<const Transform*, int> index_;
  int enrolled_ = 0;
};

} // namespace citybus
