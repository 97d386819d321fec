/*
 * Lays out the city from a checked CityMap: first a directed graph of lane nodes, then the tunnel,
 * stations, signals, traffic spawns, start poses, landmarks, buildings, lamps, trees and
 * viewpoints. The constructor runs the steps once, and they hand results on through members: runs_
 * and laneChangeGaps_ tie each lane of a segment to its nodes, and later steps read what earlier
 * ones placed. Varied sizes and positions are drawn from Dice, seeded by the caller. A layout that
 * cannot work ends construction with a DataError naming a field of the city data.
 */
#include "world/CityPlan.h"

#include "platform/data/DataFile.h"
#include "world/SpawnLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace citybus {
namespace {

constexpr const char* kFile = "data/city.json";
constexpr float kBusHalfWidth = 1.3f;

// A small seeded generator: the same seed gives the same city with any standard library.
class Dice {
public:
  explicit Dice(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // The splitmix64 step: the state moves on by a fixed odd number, and the shifts and
  // multiplications scramble a copy of it. Unsigned arithmetic wraps by definition, so overflow
  // here is intended and gives the same numbers everywhere.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits of a draw, which a float holds exactly, and divides by 2 to the 24th, so
  // the fraction runs from 0 to just under 1. For Range(14, 24) a draw of half the scale gives 14
  // + 10 * 0.5 = 19.
  float Range(float low, float high) {
    return low + (high - low) * static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
  }
  // Gives 0 to n - 1; n must be above 0, since it is the divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
  std::uint64_t state_;
};

std::string Quote(const std::string& text) {
  return "\"" + text + "\"";
}

// Expects a level heading: y is dropped and the length kept. Heading +z (0, 0, 1) gives +x (1, 0,
// 0), which is the driver's right with x to the east and z to the north.
glm::vec3 RightOf(const glm::vec3& heading) {
  return {heading.z, 0.0f, -heading.x};
}

} // namespace

// The grid is built from the member map_, as the parameter has been moved from by then. The order
// of the calls matters: spawns and poses search the lane graph, buildings avoid the hill blocks
// and the landmarks, lamps and trees keep clear of stations, and the viewpoints look at signals,
// stations, the tunnel and the free run pose.
CityPlan::CityPlan(CityMap map, std::uint32_t seed) : map_(std::move(map)), grid_(map_) {
  BuildLanes();
  CheckLanes();
  PlaceTunnel();
  PlaceStations();
  PlaceSignals();
  PlaceSpawns();
  PlacePoses();
  PlaceLandmarks();
  PlaceBuildings(seed);
  CheckBuildings();
  PlaceStreetFurniture(seed);
  PlaceViewpoints();
}

// Puts the data file's name before each message, whichever way the map was obtained. It never
// returns, so the checks that call it can go on as if their condition held.
void CityPlan::Fail(const std::string& pointer, const std::string& problem) const {
  throw DataError(std::string(kFile) + ": " + pointer + ": " + problem);
}

// The nodes are in travel order: front() is where traffic enters the segment and back() where it
// leaves. A combination that BuildLanes did not create throws instead of adding an empty run.
const std::vector<int>& CityPlan::LaneRun(int street, int segment, int direction, int lane) const {
  return runs_.at({street, segment, direction, lane});
}

// Lays a chain of nodes for every lane of every segment, links neighbouring lanes near the middle,
// and joins the chains at junctions last, when all of them exist.
void CityPlan::BuildLanes() {
  for (const StreetSegment& segment : grid_.Segments()) {
    const Street& street = grid_.StreetAt(segment.street);
    const float length = segment.end - segment.start;
    // Rounding up keeps the nodes no further apart than kNodeSpacing. At least 2 steps give 3
    // nodes, which PlaceSpawns needs to find a point with a node on either side.
    const int steps = std::max(2, static_cast<int>(std::ceil(length / kNodeSpacing)));
    // Where the lanes swap halfway along, the node between is left out, so the change runs over
    // two spacings: over one, a car would come out of it at 16 degrees and swing a metre past its
    // new lane, over the centre line, where the other direction changes lanes too.
    const int gap = street.lanesEachWay > 1 && steps >= 4 ? (steps + 1) / 2 : -1;
    if (gap > 0) {
      // Kept per segment, as all its lanes in both directions leave out the same step number;
      // PlaceSpawns uses it to count as if the node were there.
      laneChangeGaps_[{segment.street, segment.index}] = static_cast<std::size_t>(gap);
    }
    for (int direction : {1, -1}) {
      for (int lane = 1; lane <= street.lanesEachWay; ++lane) {
        std::vector<int>& run = runs_[{segment.street, segment.index, direction, lane}];
        for (int i = 0; i <= steps; ++i) {
          if (i == gap) {
            continue;
          }
          const float t = static_cast<float>(i) / static_cast<float>(steps);
          // Traffic in direction -1 starts from the segment's far end, so step 0 is the entry for
          // both directions.
          const float along = direction > 0 ? segment.start + t * length : segment.end - t * length;
          LaneNode node;
          node.position = grid_.LanePoint(segment.street, direction, lane, along);
          node.heading = grid_.Heading(segment.street, direction);
          node.route = segment.street;
          node.direction = direction;
          node.lane = lane;
          node.along = along;
          const int index = lanes_.Add(node);
          // Links to the last node kept, so a left-out node is bridged by one longer link and the
          // lane stays unbroken.
          if (!run.empty()) {
            lanes_.Link(run.back(), index);
          }
          run.push_back(index);
        }
      }
      // Lane changes halfway along, so every lane can reach every other: from the node before
      // the gap to the one after it in the lane beside.
      for (int lane = 1; lane < street.lanesEachWay; ++lane) {
        const auto& a = runs_[{segment.street, segment.index, direction, lane}];
        const auto& b = runs_[{segment.street, segment.index, direction, lane + 1}];
        // With 7 steps the gap is (7 + 1) / 2 = 4, so a run holds steps 0 to 3 and 5 to 7. Then k
        // is 3, and a[3] to b[4] goes from step 3 to step 5 of the next lane. Without a gap, 4
        // nodes give k = 1, and the change runs between the two middle nodes.
        const std::size_t k = gap > 0 ? static_cast<std::size_t>(gap - 1) : a.size() / 2 - 1;
        lanes_.Link(a[k], b[k + 1]);
        lanes_.Link(b[k], a[k + 1]);
      }
    }
  }
  for (const Junction& junction : grid_.Junctions()) {
    LinkJunction(junction);
  }
}

// Collects the segments that lead into the junction and those that lead out, then links the last
// nodes of the first to the first nodes of the second. A link made here is what lets traffic pass
// from one segment to the next.
void CityPlan::LinkJunction(const Junction& junction) {
  // One segment as used in one direction of travel, either towards the junction or away from it.
  struct Arm {
    int street;
    int direction;
    int segment;
  };
  std::vector<Arm> incoming;
  std::vector<Arm> outgoing;
  for (int street : {junction.xStreet, junction.zStreet}) {
    const int cross = street == junction.xStreet ? junction.zStreet : junction.xStreet;
    const auto& crosses = grid_.CrossStreets(street);
    // The cross street's place k along this street tells which segments touch the junction: k - 1
    // ends here and k begins here. At either end of the street one of them does not exist; with 7
    // cross streets and k = 6 only segment 5 is left.
    const int k =
        static_cast<int>(std::find(crosses.begin(), crosses.end(), cross) - crosses.begin());
    const int segments = static_cast<int>(crosses.size()) - 1;
    if (k > 0) {
      incoming.push_back({street, 1, k - 1});
      outgoing.push_back({street, -1, k - 1});
    }
    if (k < segments) {
      incoming.push_back({street, -1, k});
      outgoing.push_back({street, 1, k});
    }
  }
  for (const Arm& in : incoming) {
    const int inLanes = grid_.StreetAt(in.street).lanesEachWay;
    const glm::vec3 dIn = grid_.Heading(in.street, in.direction);
    for (const Arm& out : outgoing) {
      const glm::vec3 dOut = grid_.Heading(out.street, out.direction);
      // The sign of the cross product's y tells the side: from +z (0, 0, 1) to +x (1, 0, 0) it is
      // 1, a right turn, and to -x it is -1, a left turn. Going straight on gives 0.
      const float turn = glm::cross(dIn, dOut).y;
      if (out.street == in.street && out.direction != in.direction) {
        continue; // no U-turns
      }
      const int outLanes = grid_.StreetAt(out.street).lanesEachWay;
      auto last = [&](int lane) {
        return LaneRun(in.street, in.segment, in.direction, lane).back();
      };
      auto first = [&](int lane) {
        return LaneRun(out.street, out.segment, out.direction, lane).front();
      };
      if (std::abs(turn) < 0.5f) {
        for (int lane = 1; lane <= inLanes; ++lane) {
          lanes_.LinkStraight(last(lane), first(std::min(lane, outLanes)), kNodeSpacing);
        }
      } else if (turn > 0.0f) {
        lanes_.LinkTurn(last(1), first(1), kNodeSpacing * 0.6f); // right, kerb lane to kerb lane
      } else {
        lanes_.LinkTurn(last(inLanes), first(outLanes), kNodeSpacing * 0.6f); // left, inside lanes
      }
    }
    // At corners and T junctions a lane may have none of its usual moves: it takes whichever
    // way the junction offers, into the matching lane.
    for (int lane = 1; lane <= inLanes; ++lane) {
      const int end = LaneRun(in.street, in.segment, in.direction, lane).back();
      // Take a street with 3 lanes that ends at a T junction: lane 1 has turned right and lane 3
      // left, but lane 2 has no link yet. It gets both turns here. Without this step its last node
      // would be a dead end and CheckLanes would refuse the city.
      if (!lanes_.Node(end).next.empty()) {
        continue;
      }
      for (const Arm& out : outgoing) {
        if (out.street == in.street && out.direction != in.direction) {
          continue;
        }
        // The lane number is capped by the street being entered: lane 3 turning into a street with
        // one lane each way goes to lane 1.
        const int outLanes = grid_.StreetAt(out.street).lanesEachWay;
        const int target =
            LaneRun(out.street, out.segment, out.direction, std::min(lane, outLanes)).front();
        if (out.street == in.street) {
          lanes_.LinkStraight(end, target, kNodeSpacing);
        } else {
          lanes_.LinkTurn(end, target, kNodeSpacing * 0.6f);
        }
      }
    }
    // The stop mark goes on the last node of the kerb lane, and only where the junction has
    // signals.
    if (junction.control != SignalControl::None) {
      lanes_.Node(LaneRun(in.street, in.segment, in.direction, 1).back()).stop = true;
    }
  }
}

// Dead ends are looked for first because they can be reported with a position. A graph without
// them can still fall into parts that traffic cannot get between, which the second test finds.
void CityPlan::CheckLanes() const {
  const std::vector<int> ends = lanes_.DeadEnds();
  if (!ends.empty()) {
    const LaneNode& node = lanes_.Node(ends.front());
    Fail("/streets", "a lane node at (" + std::to_string(static_cast<int>(node.position.x)) + ", " +
                         std::to_string(static_cast<int>(node.position.z)) + ") has no successor");
  }
  if (!lanes_.StronglyConnected()) {
    Fail("/streets", "the lane network is not strongly connected");
  }
}

// Only converts the place; callers that need it to lie on a usable stretch of road check that
// themselves.
Pose CityPlan::PoseOf(const LanePlace& place) const {
  return {grid_.LanePoint(place.street, place.direction, place.lane, place.at),
          grid_.Yaw(place.street, place.direction)};
}

// Yaw is in degrees and measured from +z towards +x: 0 faces +z and 90 faces +x. A negative result
// means that no node was found, as PlacePoses tests.
int CityPlan::NodeAhead(const Pose& pose) const {
  const float yaw = glm::radians(pose.yaw);
  return lanes_.NodeAhead(pose.position, {std::sin(yaw), 0.0f, std::cos(yaw)}, 40.0f);
}

// Looks at one side of the street only: a station for the opposite direction does not count. With
// an 18 m bay and a margin of 3, the answer is true for places less than 9 + 3 = 12 m from the
// station's centre.
bool CityPlan::NearStation(int street, int direction, float along, float margin) const {
  return std::any_of(stations_.begin(), stations_.end(), [&](const StationPlan& s) {
    return s.street == street && s.direction == direction &&
           std::abs(s.along - along) < s.bayLength / 2.0f + margin;
  });
}

// Finds the covered segment that the grid has marked, places an entry volume near each end, and
// notes the blocks that the hill takes up so that PlaceBuildings leaves them empty.
void CityPlan::PlaceTunnel() {
  const TunnelData& data = map_.tunnel;
  for (const StreetSegment& segment : grid_.Segments()) {
    if (segment.tunnel) {
      tunnel_.street = segment.street;
      tunnel_.start = segment.start;
      tunnel_.end = segment.end;
    }
  }
  // Without a marked segment the loop leaves tunnel_ untouched and its extent empty, which is the
  // sign that the two ends are not next to each other.
  if (tunnel_.end <= tunnel_.start) {
    Fail("/tunnel", "\"" + map_.streets[static_cast<std::size_t>(data.fromStreet)].name +
                        "\" and \"" + map_.streets[static_cast<std::size_t>(data.toStreet)].name +
                        "\" are not neighbouring cross streets");
  }
  const float width = grid_.HalfWidth(tunnel_.street) * 2.0f;
  const float yaw = grid_.Yaw(tunnel_.street, 1);
  // Both entries stand 3 m inside the covered stretch and face along the street's axis. Entry 0 is
  // at the lower coordinate, hence west for an x street and south for a z street.
  const float inset = 3.0f;
  tunnel_.entries[0] = {"TunnelIn_West",
                        {grid_.StreetPoint(tunnel_.street, tunnel_.start + inset, 0.0f), yaw},
                        {width, tunnel_.clearHeight - 0.5f, 2.0f}};
  tunnel_.entries[1] = {"TunnelIn_East",
                        {grid_.StreetPoint(tunnel_.street, tunnel_.end - inset, 0.0f), yaw},
                        {width, tunnel_.clearHeight - 0.5f, 2.0f}};
  if (grid_.StreetAt(tunnel_.street).runs == StreetAxis::Z) {
    tunnel_.entries[0].name = "TunnelIn_South";
    tunnel_.entries[1].name = "TunnelIn_North";
  }
  // The hill covers the blocks on both sides of the tunnel.
  const auto& parallel =
      grid_.StreetAt(tunnel_.street).runs == StreetAxis::X ? grid_.XStreets() : grid_.ZStreets();
  // A street at position n among its parallels has block strips n - 1 and n beside it. For the
  // first or last street one of the two lies outside the grid and is skipped below: with 7 streets
  // and n = 6, strip 5 stays and strip 6 goes.
  const int line = static_cast<int>(std::find(parallel.begin(), parallel.end(), tunnel_.street) -
                                    parallel.begin());
  // The middle of the tunnel lies well within its segment, whose index is the column of the hill
  // blocks for an x street and their row for a z street.
  const StreetSegment* segment = grid_.SegmentAt(tunnel_.street, (tunnel_.start + tunnel_.end) / 2);
  for (int side : {line - 1, line}) {
    if (side < 0 || side >= static_cast<int>(parallel.size()) - 1) {
      continue;
    }
    hillBlocks_.push_back(grid_.StreetAt(tunnel_.street).runs == StreetAxis::X
                              ? BlockRef{segment->index, side}
                              : BlockRef{side, segment->index});
  }
}

// Checks each stop against its street and the stations before it, then derives the bay, trigger
// volume, waiting spots, boarding paths, shelter and sign from the stop's position.
void CityPlan::PlaceStations() {
  // The bay leaves 6 m beyond the longest bus: a 12 m bus gives 18 m, so the bay reaches 9 m
  // either way from the stop.
  const float bay = map_.longestBus + 6.0f;
  for (std::size_t i = 0; i < map_.stations.size(); ++i) {
    const StationData& data = map_.stations[i];
    const LanePlace& place = data.place;
    const std::string& streetName = map_.streets[static_cast<std::size_t>(place.street)].name;
    if (place.lane != 1) {
      Fail(place.pointer + "/lane", "lane " + std::to_string(place.lane) + " of " +
                                        Quote(streetName) + " is not at the kerb");
    }
    // A position inside a junction has no segment, so the null test has to come before the ends
    // are read. The bay must also stay 2 m clear of both ends.
    const StreetSegment* segment = grid_.SegmentAt(place.street, place.at);
    if (segment == nullptr || place.at - bay / 2 < segment->start + 2.0f ||
        place.at + bay / 2 > segment->end - 2.0f) {
      Fail(place.pointer + "/at", "a bay of " + std::to_string(static_cast<int>(bay)) + " m at " +
                                      std::to_string(static_cast<int>(place.at)) +
                                      " does not fit between two junctions of " +
                                      Quote(streetName));
    }
    if (segment->tunnel) {
      Fail(place.pointer + "/at", "inside the tunnel on " + Quote(streetName));
    }
    for (const StationPlan& other : stations_) {
      if (other.street == place.street && other.direction == place.direction &&
          std::abs(other.along - place.at) < bay + 4.0f) {
        Fail(place.pointer + "/at", "its bay runs into station " + Quote(other.id));
      }
    }
    StationPlan station;
    station.id = data.id;
    station.name = data.name;
    station.street = place.street;
    station.direction = place.direction;
    station.along = place.at;
    station.stop = PoseOf(place);
    station.bayLength = bay;
    // The centre lies at half the box's height of 4 m, so the volume rises from the level of the
    // stop itself.
    station.triggerCentre = {0.0f, 2.0f, 0.0f};
    station.triggerSize = {map_.laneWidth + 1.0f, 4.0f, bay + 2.0f};
    const float d = static_cast<float>(place.direction);
    const float half = grid_.HalfWidth(place.street);
    // Measures from the kerb and from the stop as the driver sees them: a positive fromKerb is on
    // the pavement, a negative one on the road, and ahead follows the traffic. Multiplying both by
    // d lets the same numbers serve either direction.
    auto point = [&](float fromKerb, float ahead) {
      return grid_.StreetPoint(place.street, place.at + d * ahead, d * (half + fromKerb));
    };
    const float facing = station.stop.yaw - 90.0f; // towards the road
    // The door is on the bus's right, near its front: between the shortest and longest bus.
    const float doorAhead = map_.longestBus / 2.0f - 2.2f;
    // Ten spots in two rows, 1.0 and 2.1 m from the kerb. The front row stands from -4 to 4 m
    // along the bay in steps of 2, and the back row is shifted by 0.6 m so that nobody stands
    // exactly behind another.
    for (int row = 0; row < 2; ++row) {
      for (int k = 0; k < 5; ++k) {
        const glm::vec3 spot = point(1.0f + 1.1f * static_cast<float>(row),
                                     -4.0f + 2.0f * static_cast<float>(k) + 0.6f * row);
        station.spots.push_back({spot, facing});
        // There is one path for each spot, at the same index. It leads to the door's place along
        // the kerb, still 0.4 m back on the pavement, and ends 0.35 m out over the road.
        station.paths.push_back({spot, point(0.4f, doorAhead), point(-0.35f, doorAhead)});
      }
    }
    // The shelter is set from the pavement's back edge, so it moves with the pavement's width: at
    // 4.5 m it is 3.4 m from the kerb.
    station.shelter = {point(map_.pavementWidth - 1.1f, -1.0f), station.stop.yaw};
    station.sign = {point(0.5f, doorAhead + 2.0f), station.stop.yaw};
    stations_.push_back(std::move(station));
  }
}

// Works out, for each arm with traffic coming into a signalled junction, the stop line, the
// detection volume, the signal heads and the zebra crossing.
void CityPlan::PlaceSignals() {
  for (std::size_t j = 0; j < grid_.Junctions().size(); ++j) {
    const Junction& junction = grid_.Junctions()[j];
    if (junction.control == SignalControl::None) {
      continue;
    }
    SignalJunctionPlan plan;
    plan.junction = static_cast<int>(j);
    plan.control = junction.control;
    // Numbered by the junction's place in the grid's list, so junctions without signals leave
    // holes in the numbering.
    plan.name = "Junction_" + std::to_string(j);
    for (int street : {junction.xStreet, junction.zStreet}) {
      const int cross = street == junction.xStreet ? junction.zStreet : junction.xStreet;
      const float centre = grid_.StreetAt(cross).at;
      const float stopOffset = grid_.HalfWidth(cross) + StreetGrid::kJunctionMargin;
      const float half = grid_.HalfWidth(street);
      for (int direction : {1, -1}) {
        // Each direction stops before the centre as it comes to it. With the centre at 100 and an
        // offset of 12, traffic in direction 1 stops at 88 and traffic in direction -1 at 112. A
        // line beyond the grid means that the street has no arm on that side.
        const float stopLine = centre - static_cast<float>(direction) * stopOffset;
        if (stopLine < grid_.GridStart(street) || stopLine > grid_.GridEnd(street)) {
          continue;
        }
        const float d = static_cast<float>(direction);
        SignalApproachPlan approach;
        approach.street = street;
        approach.direction = direction;
        approach.heading = grid_.Heading(street, direction);
        approach.forwardFlow = street == junction.xStreet;
        // Set back by half its length of 3 m, the box ends at the stop line, and its width covers
        // only the half of the road that the approaching traffic uses.
        approach.triggerCentre = grid_.StreetPoint(street, stopLine - d * 1.5f, d * half / 2.0f) +
                                 glm::vec3(0.0f, 1.5f, 0.0f);
        approach.triggerSize = {half, 3.0f, 3.0f};
        const float yaw = grid_.Yaw(street, direction);
        // Stands beyond the kerb on the driver's right and is turned by 180 degrees to face the
        // traffic coming up.
        approach.carHead = {grid_.StreetPoint(street, stopLine, d * (half + 0.8f)), yaw + 180.0f};
        const float zebraMiddle = stopLine + d * (StreetGrid::kJunctionMargin / 2.0f - 0.4f);
        approach.zebra = {grid_.StreetPoint(street, zebraMiddle, 0.0f), yaw};
        approach.zebraSize = {half * 2.0f, 3.0f, 3.6f};
        // The distance from the zebra's middle to the kerb line of the cross street. It tells
        // SetBack how far into a rounded corner the crossing lies.
        approach.zebraCornerAhead = std::abs(centre - zebraMiddle) - grid_.HalfWidth(cross);
        for (int side : {0, 1}) {
          // Side 1 on the traffic's right: right of the street's axis when it runs along it.
          const float rightOfAxis = (side == 1 ? 1.0f : -1.0f) * d;
          // The corner lies on the side the traffic comes from, against its direction, which is
          // why -d is passed.
          approach.zebraKerbRadius[static_cast<std::size_t>(side)] =
              grid_.CornerBeside(street, cross, -d, rightOfAxis).Radius();
        }
        // The pedestrian heads stand as far back from a rounded kerb as from a straight one.
        for (int k : {0, 1}) {
          const float rightOfAxis = k == 0 ? 1.0f : -1.0f;
          // Heads are indexed by the side of the street's axis but the radii by the traffic's
          // side, so the index is converted. For direction -1, head 0 on the axis's right takes
          // radius 0, the traffic's left.
          const int side = rightOfAxis * d > 0.0f ? 1 : 0;
          const float back = KerbCorner::SetBack(
              approach.zebraKerbRadius[static_cast<std::size_t>(side)], approach.zebraCornerAhead);
          approach.pedestrianHeads[static_cast<std::size_t>(k)] = {
              grid_.StreetPoint(street, zebraMiddle, rightOfAxis * (half + 0.9f + back)),
              yaw + (k == 0 ? -90.0f : 90.0f)};
        }
        plan.approaches.push_back(approach);
      }
    }
    // A crossroads has four approaches and a T junction three. Two mean that both streets end
    // here, so no flow crosses another.
    if (plan.approaches.size() < 3) {
      Fail("/junctions", "signals where " + Quote(grid_.StreetAt(junction.xStreet).name) +
                             " meets " + Quote(grid_.StreetAt(junction.zStreet).name) +
                             ": a corner of the grid has no crossing traffic to hold");
    }
    signals_.push_back(std::move(plan));
  }
}

// Fills the list of spawn points first and then places one trigger across the middle of each
// segment, because the triggers pick their points from the finished list.
void CityPlan::PlaceSpawns() {
  // Every third node of a lane run from the first after its start, and the last before its end,
  // so that a trigger halfway along a street finds points on the oncoming lanes near both ends.
  // A run with a lane change's gap is counted as if it had the node it leaves out, so its points
  // keep their places along the block; one that would stand on the gap stands on the node before.
  for (const auto& [key, run] : runs_) {
    const auto found = laneChangeGaps_.find({std::get<0>(key), std::get<1>(key)});
    // One more than the run's size stands for no gap: it lies beyond all positions, so the shift
    // below leaves the picks alone.
    const std::size_t gap = found != laneChangeGaps_.end() ? found->second : run.size() + 1;
    const std::size_t full = gap <= run.size() ? run.size() + 1 : run.size();
    std::vector<std::size_t> picks;
    // For 8 nodes this picks 1 and 4, and the test after the loop adds 6. With 9 nodes it picks 1,
    // 4 and 7, and 7 is already the last but one. Every run has at least 3 nodes, so picks is
    // never empty when back() is called.
    for (std::size_t k = 1; k + 1 < full; k += 3) {
      picks.push_back(k);
    }
    if (picks.back() + 2 < full) {
      picks.push_back(full - 2);
    }
    for (std::size_t& k : picks) {
      // Turns counted positions into positions in the run. With the gap at 4, picks 1, 4 and 6
      // become 1, 3 and 5: the one on the gap moves to the node before it, and the later one still
      // means the same node.
      k = k < gap ? k : k - 1;
    }
    for (std::size_t k : picks) {
      const LaneNode& node = lanes_.Node(run[k]);
      SpawnPointPlan point;
      point.pose = {node.position, grid_.Yaw(node.route, node.direction)};
      point.node = run[k];
      // There is always a next node, since no pick is later than the last but one.
      point.firstNode = run[k + 1];
      spawnPoints_.push_back(point);
    }
  }
  for (const StreetSegment& segment : grid_.Segments()) {
    SpawnTriggerPlan trigger;
    trigger.pose = {grid_.StreetPoint(segment.street, (segment.start + segment.end) / 2, 0.0f),
                    grid_.Yaw(segment.street, 1)};
    trigger.size = {grid_.HalfWidth(segment.street) * 2.0f, 4.0f, 2.0f};
    const glm::vec3 heading = grid_.Heading(segment.street, 1);
    // Each direction of travel gets its own set of points, because what lies ahead for one lies
    // behind for the other.
    trigger.forward = SpawnLayout::PointsAround(lanes_, spawnPoints_, trigger.pose.position,
                                                heading, segment.street, 1);
    trigger.backward = SpawnLayout::PointsAround(lanes_, spawnPoints_, trigger.pose.position,
                                                 -heading, segment.street, -1);
    if (trigger.forward.empty() || trigger.backward.empty()) {
      Fail("/streets", "the spawn trigger halfway along " +
                           Quote(grid_.StreetAt(segment.street).name) +
                           " finds no spawn points 60 to 110 m ahead off its own carriageway");
    }
    spawnTriggers_.push_back(std::move(trigger));
  }
}

// Start poses may use any lane, unlike stations, but half the longest bus must fit on each side
// within one segment: 6 m each way for a 12 m bus. There must also be a lane node ahead to drive
// towards.
void CityPlan::PlacePoses() {
  auto check = [this](const LanePlace& place) {
    const StreetSegment* segment = grid_.SegmentAt(place.street, place.at);
    const float half = map_.longestBus / 2.0f;
    if (segment == nullptr || place.at - half < segment->start || place.at + half > segment->end) {
      Fail(place.pointer + "/at",
           "not on a lane of " + Quote(map_.streets[static_cast<std::size_t>(place.street)].name) +
               " with room for the bus (too near a junction)");
    }
    const Pose pose = PoseOf(place);
    if (NodeAhead(pose) < 0) {
      Fail(place.pointer, "no lane node ahead of the pose");
    }
    return pose;
  };
  freeRun_ = check(map_.freeRun);
  // Kept in the order of the map, so a level's index finds its pose.
  for (const LanePlace& place : map_.levels) {
    levels_.push_back(check(place));
  }
}

// Places each landmark with its front flush with the edge of its block, centred along that edge,
// and notes the street it looks onto for the event volume. In the flat vectors y stands for the
// world's z.
void CityPlan::PlaceLandmarks() {
  for (const LandmarkData& data : map_.landmarks) {
    const GroundRect block = grid_.BlockRect(data.block);
    const glm::vec2 c = block.Centre();
    glm::vec2 centre = c;
    int street = 0;
    switch (data.faces) {
    // Row r lies between x streets r and r + 1, so the southern street has the row's own index and
    // the northern one the next. Columns and z streets work the same way. A block starting at z =
    // 10 with a depth of 20 puts the centre at 20 and the footprint from 10 to 30.
    case 's':
      centre.y = block.min.y + data.depth / 2.0f;
      street = grid_.XStreets()[static_cast<std::size_t>(data.block.row)];
      break;
    case 'n':
      centre.y = block.max.y - data.depth / 2.0f;
      street = grid_.XStreets()[static_cast<std::size_t>(data.block.row + 1)];
      break;
    case 'w':
      centre.x = block.min.x + data.depth / 2.0f;
      street = grid_.ZStreets()[static_cast<std::size_t>(data.block.column)];
      break;
    // Only 'e' is left here, as ReadLandmarks admits no other letters.
    default:
      centre.x = block.max.x - data.depth / 2.0f;
      street = grid_.ZStreets()[static_cast<std::size_t>(data.block.column + 1)];
      break;
    }
    const bool alongX = data.faces == 's' || data.faces == 'n';
    // The width always runs along the street faced, so width and depth change places for fronts to
    // the east or west.
    const glm::vec2 half = alongX ? glm::vec2(data.width, data.depth) / 2.0f
                                  : glm::vec2(data.depth, data.width) / 2.0f;
    LandmarkPlan landmark;
    landmark.name = data.name;
    landmark.objectName.clear();
    for (char ch : data.name) {
      // Only letters and digits are kept, so "City Hall 2" becomes "CityHall2". The cast matters
      // because isalnum is undefined for negative char values, which bytes beyond ASCII can have.
      if (std::isalnum(static_cast<unsigned char>(ch))) {
        landmark.objectName += ch;
      }
    }
    landmark.footprint = {centre - half, centre + half};
    landmark.height = data.height;
    // The front touches the block's edge, so a landmark too deep or too wide for its block shows
    // up as an overlap with a road.
    for (const GroundRect& road : grid_.RoadRects()) {
      if (road.Overlaps(landmark.footprint)) {
        Fail(data.pointer + "/size", Quote(data.name) + " would stand on a street");
      }
    }
    const float along = alongX ? centre.x : centre.y;
    landmark.eventPoint = {landmark.objectName,
                           {grid_.StreetPoint(street, along, 0.0f), grid_.Yaw(street, 1)},
                           {grid_.HalfWidth(street) * 2.0f, 5.0f, 6.0f}};
    landmarks_.push_back(std::move(landmark));
  }
}

// Lines the edges of each ordinary block with rows of buildings, plants the yard behind them, and
// finally lists the building fronts that look onto a street as lit areas. Each draw moves the dice
// on, so adding, removing or reordering one changes what follows.
void CityPlan::PlaceBuildings(std::uint32_t seed) {
  Dice dice(seed);
  auto special = [this](BlockRef b) {
    auto same = [b](BlockRef o) { return o.column == b.column && o.row == b.row; };
    return same(map_.park) || same(map_.square) ||
           std::any_of(hillBlocks_.begin(), hillBlocks_.end(), same);
  };
  for (int row = 0; row < grid_.Rows(); ++row) {
    for (int column = 0; column < grid_.Columns(); ++column) {
      const BlockRef ref{column, row};
      if (special(ref)) {
        continue;
      }
      const GroundRect block = grid_.BlockRect(ref);
      const bool fuel = ref.column == map_.fuelStation.column && ref.row == map_.fuelStation.row;
      auto mainStreet = [this](int street) { return grid_.StreetAt(street).lanesEachWay >= 2; };
      const int south = grid_.XStreets()[static_cast<std::size_t>(row)];
      const int north = grid_.XStreets()[static_cast<std::size_t>(row + 1)];
      const int west = grid_.ZStreets()[static_cast<std::size_t>(column)];
      const int east = grid_.ZStreets()[static_cast<std::size_t>(column + 1)];
      const float depthS = dice.Range(14.0f, 24.0f);
      const float depthN = dice.Range(14.0f, 24.0f);
      // Goes from 1 at the world's origin down to 0 at 700 m and beyond. Halfway, at 350 m, the
      // second part of a building's height is at most 34 * 0.5 = 17 m, giving 35 m at most in
      // total.
      const float centreness = 1.0f - std::min(1.0f, glm::length(block.Centre()) / 700.0f);
      // Fills a strip from its lower end with buildings side by side; alongX tells which way it
      // runs, and sides is a bit for the street it faces: 1 south, 2 north, 4 west, 8 east.
      auto addRow = [&](GroundRect strip, bool alongX, int sides, bool shops) {
        float at = alongX ? strip.min.x : strip.min.y;
        const float end = alongX ? strip.max.x : strip.max.y;
        while (end - at > 8.0f) {
          float width = dice.Range(16.0f, 32.0f);
          // A remainder under 12 m is too narrow for a further building, so the current one takes
          // it: with 40 m left and a width of 30, it becomes 40 m wide.
          if (end - at - width < 12.0f) {
            width = end - at;
          }
          BuildingPlan building;
          building.footprint = alongX ? GroundRect{{at, strip.min.y}, {at + width, strip.max.y}}
                                      : GroundRect{{strip.min.x, at}, {strip.max.x, at + width}};
          building.height = dice.Range(9.0f, 18.0f) + dice.Range(0.0f, 34.0f) * centreness;
          building.facade = dice.Below(kFacadeStyles);
          building.shopfront = shops;
          building.streetSides = sides;
          at += width + dice.Range(0.0f, 1.5f);
          const bool onLandmark =
              std::any_of(landmarks_.begin(), landmarks_.end(), [&](const LandmarkPlan& l) {
                return l.footprint.Overlaps(building.footprint);
              });
          // Dropped only after its numbers are drawn, so a landmark clears its site without
          // changing the other buildings.
          if (!onLandmark) {
            buildings_.push_back(building);
          }
        }
      };
      // The fuel station's block keeps its southern strip free of buildings but gets the other
      // three rows.
      if (!fuel) {
        addRow({block.min, {block.max.x, block.min.y + depthS}}, true, 1, mainStreet(south));
      }
      addRow({{block.min.x, block.max.y - depthN}, block.max}, true, 2, mainStreet(north));
      // The side rows fit between the southern and northern ones with 1 m to spare, so buildings
      // do not overlap at the block's corners.
      const float inner0 = block.min.y + depthS + 1.0f;
      const float inner1 = block.max.y - depthN - 1.0f;
      const float depthW = dice.Range(14.0f, 22.0f);
      const float depthE = dice.Range(14.0f, 22.0f);
      addRow({{block.min.x, inner0}, {block.min.x + depthW, inner1}}, false, 4, mainStreet(west));
      addRow({{block.max.x - depthE, inner0}, {block.max.x, inner1}}, false, 8, mainStreet(east));
      // A few trees in the courtyard behind the fronts.
      const glm::vec2 yard0{block.min.x + depthW + 4.0f, inner0 + 3.0f};
      const glm::vec2 yard1{block.max.x - depthE - 4.0f, inner1 - 3.0f};
      // The size tests skip yards that the margins have used up, where the ranges would run
      // backwards.
      for (int t = 0; t < 7 && yard1.x > yard0.x && yard1.y > yard0.y; ++t) {
        trees_.push_back({{dice.Range(yard0.x, yard1.x), 0.0f, dice.Range(yard0.y, yard1.y)},
                          dice.Range(6.0f, 10.0f),
                          dice.Range(2.4f, 3.8f)});
      }
    }
  }
  // One lit area for each street side, centred at half the building's height and as large as that
  // wall. The shopfront flag goes along with it.
  for (const BuildingPlan& b : buildings_) {
    const glm::vec2 size = b.footprint.Size();
    auto face = [&](glm::vec3 centre, glm::vec3 normal, float width) {
      lights_.litAreas.push_back(
          {centre + glm::vec3(0, b.height / 2, 0), normal, {width, b.height}, b.shopfront});
    };
    const glm::vec2 c = b.footprint.Centre();
    if (b.streetSides & 1)
      face({c.x, 0, b.footprint.min.y}, {0, 0, -1}, size.x);
    if (b.streetSides & 2)
      face({c.x, 0, b.footprint.max.y}, {0, 0, 1}, size.x);
    if (b.streetSides & 4)
      face({b.footprint.min.x, 0, c.y}, {-1, 0, 0}, size.y);
    if (b.streetSides & 8)
      face({b.footprint.max.x, 0, c.y}, {1, 0, 0}, size.y);
  }
}

// The index of the road rectangle is used as the street's index too, so RoadRects must give one
// rectangle per street in the map's order.
void CityPlan::CheckBuildings() const {
  const std::vector<GroundRect> roads = grid_.RoadRects();
  for (std::size_t i = 0; i < buildings_.size(); ++i) {
    for (std::size_t r = 0; r < roads.size(); ++r) {
      if (roads[r].Overlaps(buildings_[i].footprint)) {
        Fail("/streets/" + std::to_string(r),
             "a building would stand on " + Quote(map_.streets[r].name));
      }
    }
  }
}

void CityPlan::PlaceStreetFurniture(std::uint32_t seed) {
  // A generator of its own, so that the number of draws made for buildings has no effect on the
  // trees here.
  Dice dice(seed ^ 0x5EEDu);
  for (const StreetSegment& segment : grid_.Segments()) {
    if (segment.tunnel) {
      continue;
    }
    const bool side = grid_.StreetAt(segment.street).lanesEachWay == 1;
    const float half = grid_.HalfWidth(segment.street);
    for (int direction : {1, -1}) {
      const float d = static_cast<float>(direction);
      // Points from this side's pavement towards the middle of the road; the lamp's head is
      // shifted along it.
      const glm::vec3 inward = -RightOf(grid_.Heading(segment.street, direction));
      for (float along = segment.start + 6.0f; along < segment.end - 4.0f; along += 30.0f) {
        // The other side is counted from the far end. On a segment from 0 to 100 the lamps stand
        // at 6, 36 and 66 for direction 1 and at 94, 64 and 34 for -1.
        const float lampAt = direction > 0 ? along : segment.end + segment.start - along;
        if (!NearStation(segment.street, direction, lampAt, 3.0f)) {
          const glm::vec3 base = grid_.StreetPoint(segment.street, lampAt, d * (half + 0.7f));
          // The foot is 0.7 m behind the kerb and the head 1.6 m further in, so the light hangs
          // 0.9 m out over the road.
          lights_.lamps.push_back({base, base + inward * 1.6f + glm::vec3(0, 7.6f, 0)});
        }
        // Halfway to the next lamp, and only on streets with one lane each way. A tree is
        // considered even where a station has displaced the lamp.
        const float treeAt = lampAt + d * 15.0f;
        if (side && treeAt < segment.end - 4.0f && treeAt > segment.start + 4.0f &&
            !NearStation(segment.street, direction, treeAt, 3.0f)) {
          trees_.push_back(
              {grid_.StreetPoint(segment.street, treeAt, d * (half + map_.pavementWidth - 1.2f)),
               dice.Range(5.5f, 8.0f), dice.Range(2.0f, 3.0f)});
        }
      }
    }
  }
  // The park: trees scattered over the lawn, kept off its paths.
  const GroundRect park = grid_.BlockRect(map_.park);
  // These are 70 attempts, not 70 trees: a point within 4 m of either centre line of the park is
  // dropped. One 3 m east and 40 m north of the centre goes, as the smaller distance counts.
  for (int i = 0; i < 70; ++i) {
    const glm::vec2 p{dice.Range(park.min.x + 4, park.max.x - 4),
                      dice.Range(park.min.y + 4, park.max.y - 4)};
    const glm::vec2 fromCentre = glm::abs(p - park.Centre());
    if (std::min(fromCentre.x, fromCentre.y) < 4.0f) {
      continue;
    }
    trees_.push_back({{p.x, 0.0f, p.y}, dice.Range(6.0f, 11.0f), dice.Range(2.5f, 4.2f)});
  }
}

// Distance is taken from the world's origin, and of two equally near junctions the first stays.
// The result is null when no junction has this control, and it points into signals_, so that list
// must not change while it is in use.
const SignalJunctionPlan* CityPlan::MiddleJunction(SignalControl control) const {
  const SignalJunctionPlan* nearest = nullptr;
  for (const SignalJunctionPlan& s : signals_) {
    const float d = glm::length(grid_.Junctions()[static_cast<std::size_t>(s.junction)].centre);
    if (s.control == control &&
        (nearest == nullptr ||
         d < glm::length(grid_.Junctions()[static_cast<std::size_t>(nearest->junction)].centre))) {
      nearest = &s;
    }
  }
  return nearest;
}

// Runs last because nearly all the views are set from things placed earlier. Each one is an eye
// position and a point to look at.
void CityPlan::PlaceViewpoints() {
  auto add = [this](std::string name, glm::vec3 eye, glm::vec3 target) {
    viewpoints_.push_back({std::move(name), eye, target});
  };
  if (!signals_.empty()) {
    // The signalised junction nearest the middle of the city.
    const SignalJunctionPlan* nearest = &signals_.front();
    for (const SignalJunctionPlan& s : signals_) {
      if (glm::length(grid_.Junctions()[static_cast<std::size_t>(s.junction)].centre) <
          glm::length(grid_.Junctions()[static_cast<std::size_t>(nearest->junction)].centre)) {
        nearest = &s;
      }
    }
    const Junction& j = grid_.Junctions()[static_cast<std::size_t>(nearest->junction)];
    const glm::vec3 c{j.centre.x, 0.0f, j.centre.y};
    // The offsets follow the world's axes, not the streets: 52 m to the west, 9 m up and 6 m to
    // the south of the junction.
    add("junction", c + glm::vec3(-52.0f, 9.0f, -6.0f), c + glm::vec3(0, 1.0f, 0));
  }
  if (const SignalJunctionPlan* crossroads = MiddleJunction(SignalControl::Crossroads)) {
    // High over one arm of the crossroads nearest the middle: the queue at its stop line below,
    // the cross street's flow through the junction beyond.
    const Junction& j = grid_.Junctions()[static_cast<std::size_t>(crossroads->junction)];
    const glm::vec3 c{j.centre.x, 0.0f, j.centre.y};
    add("crossroads", c + glm::vec3(-50.0f, 14.0f, -9.0f), c + glm::vec3(0.0f, 0.0f, 2.0f));
  }
  if (!stations_.empty()) {
    // The station nearest the middle of the city, from across its street.
    const StationPlan* nearest = &stations_.front();
    for (const StationPlan& s : stations_) {
      if (glm::length(s.stop.position) < glm::length(nearest->stop.position)) {
        nearest = &s;
      }
    }
    const StationPlan& s = *nearest;
    const float yaw = glm::radians(s.stop.yaw);
    const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    const glm::vec3 right = RightOf(forward);
    // The eye is 17 m ahead of the stop and 7 m to its left, so it looks back across the road at
    // the shelter.
    add("station", s.stop.position + forward * 17.0f - right * 7.0f + glm::vec3(0, 3.5f, 0),
        s.shelter.position + glm::vec3(0, 1.2f, 0));
  }
  {
    const glm::vec3 entry = tunnel_.entries[0].pose.position;
    const glm::vec3 axis = grid_.Heading(tunnel_.street, 1);
    add("tunnel", entry - axis * 45.0f + glm::vec3(3.0f, 6.0f, 0.0f) + RightOf(axis) * 4.0f,
        entry + glm::vec3(0, 3.0f, 0));
    // At a driver's height before the mouth, down the tube.
    add("tunnel_mouth", entry - axis * 15.0f + glm::vec3(0, 2.6f, 0),
        entry + axis * 60.0f + glm::vec3(0, 1.0f, 0));
  }
  {
    const GroundRect park = grid_.BlockRect(map_.park);
    const glm::vec3 c{park.Centre().x, 0, park.Centre().y};
    add("park", c + glm::vec3(-90.0f, 35.0f, -90.0f), c);
  }
  // Fixed in world coordinates, so this view does not follow changes to the streets.
  add("overview", {-560.0f, 260.0f, -560.0f}, {-60.0f, 0.0f, -60.0f});
  const Pose& start = freeRun_;
  const float yaw = glm::radians(start.yaw);
  const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
  // Seen from 12 m behind the free run's start, looking past it to a point 40 m ahead.
  add("street", start.position - forward * 12.0f + glm::vec3(0, 3.0f, 0),
      start.position + forward * 40.0f + glm::vec3(0, 2.0f, 0));
}

} // namespace citybus
