#include "traffic/JunctionBook.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace citybus {
namespace {

// Arcs 0-3 in a ring: each conflicts with its neighbours (0-1, 1-2, 2-3, 3-0), as the four
// straight runs through a crossroads do.
JunctionBook RingBook() {
  return JunctionBook([](int a, int b) { return a != b && (std::abs(a - b) == 1 || a + b == 3); });
}

TEST(JunctionBookTest, TheFirstToAskGoesAndAConflictingArcWaitsUntilItIsLetGo) {
  JunctionBook book = RingBook();
  EXPECT_TRUE(book.Ask(1, 0, 1.0));
  EXPECT_TRUE(book.Ask(4, 0, 1.2)) << "cars on the same arc follow each other";
  EXPECT_TRUE(book.Ask(3, 2, 1.5)) << "arc 2 does not cross arc 0";
  EXPECT_FALSE(book.Ask(2, 1, 2.0)) << "arc 1 crosses arcs 0 and 2, both held";
  EXPECT_TRUE(book.Waiting(2));
  EXPECT_FALSE(book.Ask(5, 0, 2.5)) << "car 2 has waited longer for an arc crossing arc 0";
  book.Release(1, 0);
  EXPECT_FALSE(book.Ask(2, 1, 3.0)) << "arc 0 is still held by the car behind";
  book.Release(4, 0);
  EXPECT_FALSE(book.Ask(2, 1, 3.0)) << "arc 2 is held";
  book.Release(3);
  EXPECT_TRUE(book.Ask(2, 1, 3.0));
  EXPECT_TRUE(book.Holds(2, 1));
  EXPECT_FALSE(book.Waiting(2));
}

TEST(JunctionBookTest, WhoeverWaitedLongerGoesFirstAndTheLowerNumberBreaksATie) {
  const struct {
    const char* name;
    double first;  // when car 7 began to wait for arc 1
    double second; // when car 3 began to wait for arc 3
    int winner;
  } cases[] = {{"car 7 waited longer", 1.0, 2.0, 7},
               {"car 3 waited longer", 2.0, 1.0, 3},
               {"the same moment: the lower number", 1.0, 1.0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JunctionBook book = RingBook();
    ASSERT_TRUE(book.Ask(9, 0, 0.0)); // arc 0 blocks both 1 and 3
    EXPECT_FALSE(book.Ask(7, 1, c.first));
    EXPECT_FALSE(book.Ask(3, 3, c.second));
    book.Release(9);
    // Arcs 1 and 3 do not conflict with each other: both may go, in either order of asking.
    EXPECT_TRUE(book.Ask(7, 1, 5.0));
    EXPECT_TRUE(book.Ask(3, 3, 5.0));
    // Arcs 1 and 2 do: of two cars waiting for them, the one the table names goes first,
    // whichever asks first once the way is free.
    JunctionBook duel = RingBook();
    duel.Hold(9, 0); // blocks arc 1
    duel.Hold(8, 3); // blocks arc 2
    EXPECT_FALSE(duel.Ask(7, 1, c.first));
    EXPECT_FALSE(duel.Ask(3, 2, c.second));
    duel.Release(9);
    duel.Release(8);
    const int loser = c.winner == 7 ? 3 : 7;
    EXPECT_FALSE(duel.Ask(loser, loser == 7 ? 1 : 2, 5.0)) << "the other waited longer";
    EXPECT_TRUE(duel.Ask(c.winner, c.winner == 7 ? 1 : 2, 5.0));
  }
}

TEST(JunctionBookTest, ARecycledCarLetsGoOfWhatItHeldAndWhatItWaitedFor) {
  JunctionBook book = RingBook();
  ASSERT_TRUE(book.Ask(1, 0, 0.0));
  EXPECT_FALSE(book.Ask(2, 1, 1.0));
  EXPECT_FALSE(book.Ask(3, 2, 2.0)) << "car 2 waits longer for arc 1, which crosses arc 2";
  book.Release(2); // car 2 recycled while waiting
  EXPECT_TRUE(book.Ask(3, 2, 3.0));
  book.Release(1); // car 1 recycled on its arc
  EXPECT_FALSE(book.Holds(1, 0));
  EXPECT_FALSE(book.Ask(4, 3, 4.0)) << "arc 3 crosses arc 2, held by car 3";
  EXPECT_FALSE(book.Ask(5, 1, 4.0)) << "arc 1 crosses arc 2";
  book.Hold(6, 0); // a car placed on arc 0 holds it at once, conflict or not
  EXPECT_TRUE(book.Holds(6, 0));
}

// Four cars reach a crossroads at the same moment, each for a straight run that crosses two of
// the others. Each step every car still short asks again; a car with the way needs three steps
// to clear its arc. All four get through, and never two crossing arcs at once.
TEST(JunctionBookTest, AFourWayStandoffEndsWithEveryCarThrough) {
  JunctionBook book = RingBook();
  const auto crosses = [](int a, int b) { return a != b && (std::abs(a - b) == 1 || a + b == 3); };
  int onArc[4] = {-1, -1, -1, -1}; // steps left on the arc; -1 short of it, -2 through
  for (int step = 0; step < 40; ++step) {
    for (int car = 0; car < 4; ++car) {
      if (onArc[car] == -1 && book.Ask(car, car, 0.0)) {
        onArc[car] = 3;
      }
    }
    std::set<int> held;
    for (int car = 0; car < 4; ++car) {
      if (onArc[car] >= 0) {
        held.insert(car);
      }
    }
    for (int a : held) {
      for (int b : held) {
        EXPECT_FALSE(crosses(a, b)) << "arcs " << a << " and " << b << " at step " << step;
      }
    }
    for (int car = 0; car < 4; ++car) {
      if (onArc[car] > 0) {
        --onArc[car];
      } else if (onArc[car] == 0) {
        book.Release(car);
        onArc[car] = -2;
      }
    }
  }
  EXPECT_TRUE(std::all_of(std::begin(onArc), std::end(onArc), [](int s) { return s == -2; }));
  EXPECT_EQ(book.HeldCount(), 0u);
}

} // namespace
} // namespace citybus
