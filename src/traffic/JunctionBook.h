#pragma once

#include <functional>
#include <vector>

namespace citybus {

// Who may drive which arc where ways meet. A car about to enter an arc asks for it; it may go
// when no other car holds a conflicting arc and no other car has been waiting longer for one
// (the same moment goes to the lower car number). A car on an arc holds it until it lets go:
// when it has left the arc, or has been recycled or switched off. Cars on the same arc follow
// each other: one holding it never holds up another; of two waiting for it, the first goes first.
class JunctionBook {
public:
  using Conflict = std::function<bool(int, int)>;

  explicit JunctionBook(Conflict conflict) : conflict_(std::move(conflict)) {}

  // True when `car` may drive `arc` now; it then holds it. Otherwise its wait is noted from
  // `time` (the first ask of a wait sets its place in the queue).
  bool Ask(int car, int arc, double time) { return Ask(car, std::vector<int>{arc}, time); }
  // The same for several arcs at once (every way a car may take from its entry): all or none.
  bool Ask(int car, const std::vector<int>& arcs, double time);
  // The car is on the arc already: it holds it, whatever else is held.
  void Hold(int car, int arc);
  // The car lets go of one arc, or of everything it holds and waits for.
  void Release(int car, int arc);
  void Release(int car);
  // The car no longer waits (held by a red light, or behind another car).
  void Withdraw(int car);

  bool Holds(int car, int arc) const;
  bool Waiting(int car) const;
  std::size_t HeldCount() const { return held_.size(); }

private:
  struct Entry {
    int car;
    int arc;
    double time;
  };
  bool Before(const Entry& a, const Entry& b) const;
  bool Blocked(const Entry& ask) const;

  Conflict conflict_;
  std::vector<Entry> held_;
  std::vector<Entry> waiting_;
};

} // namespace citybus
