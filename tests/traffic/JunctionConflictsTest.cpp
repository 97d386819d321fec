/*
 * Checks which ways through a junction are taken for arcs, which pairs of arcs conflict and which
 * turns lead into a narrow street. A test first finishes a small lane graph, then builds a
 * JunctionConflicts from its lanes, so any extra node has to be added before that. Arcs are named
 * by index: a lookup by entry node and next node gives the index, or -1 where there is no arc, and
 * the conflict queries and the arc list take that index.
 */
#include "traffic/JunctionConflicts.h"

#include "traffic/JunctionTestGraph.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::JunctionTestGraph;
using Way = JunctionTestGraph::Way;

// The arc a car takes from the approach driving `from` into the way out driving `to`.
int ArcOf(const JunctionTestGraph& g, const JunctionConflicts& c, int from, int to) {
  // Only for pairs the graph links: for turning back, as from North to South, `arcFirst` holds -1
  // instead of a node.
  return c.ArcFrom(g.entry[from], g.arcFirst[from][to]);
}

TEST(JunctionConflictsTest, EveryWayThroughTheCrossroadsIsAnArcFromItsEntryToItsWayOut) {
  const JunctionTestGraph g;
  const JunctionConflicts c(g.lanes);
  EXPECT_EQ(c.Arcs().size(), 12u); // four entries, three ways each
  for (int from = 0; from < 4; ++from) {
    EXPECT_TRUE(c.IsEntry(g.entry[from]));
    EXPECT_FALSE(c.IsEntry(g.approach[from])) << "a plain step along a lane is no arc";
    // An approach's nodes are added one after another, so the next index is the next node up the
    // road: a real link, yet no arc.
    EXPECT_EQ(c.ArcFrom(g.approach[from], g.approach[from] + 1), -1);
    for (int to = 0; to < 4; ++to) {
      if (g.arcFirst[from][to] < 0) {
        continue;
      }
      const int arc = ArcOf(g, c, from, to);
      ASSERT_GE(arc, 0) << from << " to " << to;
      const JunctionConflicts::Arc& a = c.Arcs()[static_cast<std::size_t>(arc)];
      EXPECT_EQ(a.entry, g.entry[from]);
      EXPECT_EQ(a.exit, g.exit[to]);
      // The bounds leave out the entry and the exit. A node in between belongs to one arc alone,
      // so it must lead back to that arc.
      for (std::size_t k = 1; k + 1 < a.nodes.size(); ++k) {
        EXPECT_EQ(c.ArcThrough(a.nodes[k]), arc);
      }
      // Three arcs leave each entry and three end at each exit, so neither node can name a single
      // arc.
      EXPECT_EQ(c.ArcThrough(a.entry), -1);
      EXPECT_EQ(c.ArcThrough(a.exit), -1);
    }
  }
}

TEST(JunctionConflictsTest, ArcsThatCrossOrEndTogetherConflictAndOthersDoNot) {
  const JunctionTestGraph g;
  const JunctionConflicts c(g.lanes);
  // Northbound runs along x = 1.75 and eastbound along z = -1.75, so their straight runs cross at
  // (1.75, -1.75); southbound runs along x = -1.75, 3.5 m beside northbound.
  const struct {
    const char* name;
    Way aFrom, aTo, bFrom, bTo;
    bool conflict;
  } cases[] = {
      {"crossing straight on", Way::North, Way::North, Way::East, Way::East, true},
      {"oncoming straight on, side by side", Way::North, Way::North, Way::South, Way::South, false},
      {"a right turn into the lane a straight run ends in", Way::North, Way::East, Way::East,
       Way::East, true},
      {"a left turn across the oncoming straight run", Way::North, Way::West, Way::South,
       Way::South, true},
      {"opposite left turns pass each other", Way::North, Way::West, Way::South, Way::East, false},
      {"right turns at opposite corners", Way::North, Way::East, Way::South, Way::West, false},
      {"a right turn and the straight run on the far side", Way::North, Way::East, Way::West,
       Way::West, false},
      {"two ways from the same entry", Way::North, Way::North, Way::North, Way::West, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const int a = ArcOf(g, c, k.aFrom, k.aTo);
    const int b = ArcOf(g, c, k.bFrom, k.bTo);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(c.Conflict(a, b), k.conflict);
    // Asked both ways round, as the answer must not depend on which of the two arcs comes first.
    EXPECT_EQ(c.Conflict(b, a), k.conflict);
  }
  EXPECT_FALSE(c.Conflict(0, 0)) << "cars on the same arc follow each other";
}

// The turns into a street with one lane their way are marked (a long vehicle keeps out of them
// where it can); straight runs are not, nor turns into a street with two lanes that way.
TEST(JunctionConflictsTest, TurnsIntoAStreetWithOneLaneItsWayAreMarked) {
  for (const bool eastHasTwoLanes : {false, true}) {
    SCOPED_TRACE(eastHasTwoLanes ? "eastbound street with two lanes" : "one lane each way");
    JunctionTestGraph g;
    if (eastHasTwoLanes) {
      // Route 1 and direction 1 are what the graph gives its own eastbound nodes. Lane 2 on that
      // pair makes the street two lanes wide eastbound, though the node is linked to nothing.
      LaneNode second; // a second eastbound lane of the east-west street, nowhere near
      second.position = {0.0f, 0.0f, 500.0f};
      second.heading = JunctionTestGraph::Heading(Way::East);
      second.route = 1;
      second.direction = 1;
      second.lane = 2;
      g.lanes.Add(second);
    }
    const JunctionConflicts c(g.lanes);
    const auto marked = [&](Way from, Way to) {
      return c.Arcs()[static_cast<std::size_t>(ArcOf(g, c, from, to))].turnsIntoNarrow;
    };
    EXPECT_FALSE(marked(Way::North, Way::North));
    EXPECT_FALSE(marked(Way::East, Way::East));
    EXPECT_EQ(marked(Way::North, Way::East), !eastHasTwoLanes);
    EXPECT_EQ(marked(Way::South, Way::East), !eastHasTwoLanes);
    // Westbound is direction -1 of the same street, so the added eastbound lane leaves this turn
    // marked.
    EXPECT_TRUE(marked(Way::North, Way::West));
    EXPECT_TRUE(marked(Way::East, Way::North));
  }
}

// Two lanes one way with a lane change each way between nodes 1 and 2.
TEST(JunctionConflictsTest, LaneChangesConflictWhereTheyCrossAndWhereTheyMerge) {
  const testing::TwoLaneTestGraph g({0.0f, 12.0f, 24.0f});
  const LaneGraph& lanes = g.lanes;
  const std::vector<int>& a = g.a;
  const std::vector<int>& b = g.b;
  const JunctionConflicts c(lanes);
  // The lanes fork at 12 m, so even keeping to the lane is an arc from there. The links run
  // straight to the nodes at 24 m, which are therefore both next node and exit.
  const int aa = c.ArcFrom(a[1], a[2]);
  const int ab = c.ArcFrom(a[1], b[2]);
  const int ba = c.ArcFrom(b[1], a[2]);
  const int bb = c.ArcFrom(b[1], b[2]);
  ASSERT_TRUE(aa >= 0 && ab >= 0 && ba >= 0 && bb >= 0);
  EXPECT_EQ(c.ArcFrom(a[0], a[1]), -1) << "no lane change, no merge: plain lane";
  EXPECT_TRUE(c.Conflict(ab, ba)) << "the two changes cross";
  EXPECT_TRUE(c.Conflict(ab, bb)) << "a change into the lane ends where its own cars go";
  // Both end at a[2], the mirror image of the pair ending at b[2].
  EXPECT_TRUE(c.Conflict(aa, ba));
  EXPECT_FALSE(c.Conflict(aa, bb)) << "side by side in their own lanes";
}

} // namespace
} // namespace citybus
