/*
 * Settles right of way from two flat lists, one of arcs held and one of arcs waited for. Ask files
 * the car's wait, tests each arc against both lists and moves the whole set to held only when none
 * is blocked. Entries do not expire, so callers must Release or Withdraw them.
 */
#include "traffic/JunctionBook.h"

#include <algorithm>

namespace citybus {

bool JunctionBook::Before(const Entry& a, const Entry& b) const {
  return a.time < b.time || (a.time == b.time && a.car < b.car);
}

bool JunctionBook::Blocked(const Entry& ask) const {
  for (const Entry& h : held_) {
    if (h.car != ask.car && conflict_(h.arc, ask.arc)) {
      return true;
    }
  }
  // Whoever has waited longer for a conflicting arc, or for the same one, goes first.
  for (const Entry& w : waiting_) {
    if (w.car != ask.car && Before(w, ask) && (w.arc == ask.arc || conflict_(w.arc, ask.arc))) {
      return true;
    }
  }
  return false;
}

bool JunctionBook::Ask(int car, const std::vector<int>& arcs, double time) {
  // An empty list also passes here and is granted.
  if (std::all_of(arcs.begin(), arcs.end(), [&](int arc) { return Holds(car, arc); })) {
    return true;
  }
  // A wait keeps the moment it began while the car asks for the same arcs.
  double since = time;
  bool same = true;
  std::size_t mine = 0;
  for (const Entry& w : waiting_) {
    if (w.car == car) {
      since = w.time;
      ++mine;
      same = same && std::find(arcs.begin(), arcs.end(), w.arc) != arcs.end();
    }
  }
  // The place in the queue survives only while the waited set matches the asked one: waiting for
  // {3} and then asking for {3, 4} gives mine 1 against size 2, so the wait restarts at the new
  // time.
  if (!same || mine != arcs.size()) {
    Withdraw(car);
    since = time;
    for (int arc : arcs) {
      waiting_.push_back({car, arc, since});
    }
  }
  for (int arc : arcs) {
    if (Blocked({car, arc, since})) {
      return false;
    }
  }
  Withdraw(car);
  for (int arc : arcs) {
    if (!Holds(car, arc)) {
      held_.push_back({car, arc, since});
    }
  }
  return true;
}

void JunctionBook::Hold(int car, int arc) {
  Withdraw(car);
  if (!Holds(car, arc)) {
    // Blocked never compares the time of a held entry, so 0.0 gives the car no priority.
    held_.push_back({car, arc, 0.0});
  }
}

void JunctionBook::Release(int car, int arc) {
  std::erase_if(held_, [car, arc](const Entry& e) { return e.car == car && e.arc == arc; });
}

void JunctionBook::Release(int car) {
  std::erase_if(held_, [car](const Entry& e) { return e.car == car; });
  Withdraw(car);
}

void JunctionBook::Withdraw(int car) {
  std::erase_if(waiting_, [car](const Entry& e) { return e.car == car; });
}

bool JunctionBook::Holds(int car, int arc) const {
  return std::any_of(held_.begin(), held_.end(),
                     [car, arc](const Entry& e) { return e.car == car && e.arc == arc; });
}

bool JunctionBook::Waiting(int car) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [car](const Entry& e) { return e.car == car; });
}

} // namespace citybus
