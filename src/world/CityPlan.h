#pragma once

#include "world/CityMap.h"
#include "world/LaneGraph.h"
#include "world/StreetGrid.h"
#include "world/WorldPlan.h"

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace citybus {

// A bus station as the world lays it out: the perfect stop pose of the bus root, the bay, the
// waiting spots on the pavement and the walking paths from each spot to the bus's door side.
struct StationPlan {
  std::string id;
  std::string name;
  int street = 0;
  int direction = 1;
  float along = 0.0f;
  Pose stop;
  float bayLength = 20.0f;
  // The trigger, in the station object's space (x to the right of travel, z forward).
  glm::vec3 triggerCentre{0.0f};
  glm::vec3 triggerSize{1.0f};
  std::vector<Pose> spots;
  // One path per spot, from the spot to the kerb beside the door, in world space.
  std::vector<std::vector<glm::vec3>> paths;
  Pose shelter;
  Pose sign;
};

// One approach of a signalised junction: its stop line, the triggers there and the heads.
struct SignalApproachPlan {
  int street = 0;
  int direction = 1;
  // The traffic-facing and bus-facing triggers stand here; their up axis points against the
  // traffic they hold.
  glm::vec3 triggerCentre{0.0f};
  glm::vec3 triggerSize{1.0f};
  glm::vec3 heading{0.0f};
  Pose carHead;
  std::array<Pose, 2> pedestrianHeads;
  // The zebra over this approach's street, next to the junction.
  Pose zebra;
  glm::vec3 zebraSize{1.0f};
  // The kerb's rounding at the zebra's two ends (0 on the left of the traffic, 1 on its right;
  // 0 where the corner is square) and how far ahead of the zebra's middle the cross street's
  // kerb line lies.
  std::array<float, 2> zebraKerbRadius{0.0f, 0.0f};
  float zebraCornerAhead = 0.0f;
  // Approaches on x streets make the forward flow, those on z streets the left-right flow.
  bool forwardFlow = true;
};

struct SignalJunctionPlan {
  int junction = 0;
  std::string name;
  SignalControl control = SignalControl::LineRotation;
  std::vector<SignalApproachPlan> approaches;
};

struct BuildingPlan {
  GroundRect footprint;
  float height = 10.0f;
  int facade = 0;
  bool shopfront = false;
  // Which sides face a street (bits: 1 south, 2 north, 4 west, 8 east).
  int streetSides = 0;
};

struct LandmarkPlan {
  std::string name;
  std::string objectName;
  GroundRect footprint;
  float height = 20.0f;
  VolumePlan eventPoint;
};

struct TunnelPlan {
  int street = 0;
  float start = 0.0f;
  float end = 0.0f;
  float clearHeight = 6.0f;
  std::array<VolumePlan, 2> entries;
};

// Everything the city's builder places, worked out from data/city.json and a seed, and checked.
// The plan knows no scene objects: it is tested alone.
class CityPlan {
public:
  // Throws DataError naming data/city.json and the field when the map breaks a rule.
  CityPlan(CityMap map, std::uint32_t seed);
  CityPlan(const CityPlan&) = delete;
  CityPlan& operator=(const CityPlan&) = delete;

  static constexpr float kNodeSpacing = 12.5f;
  static constexpr int kFacadeStyles = 6;

  const CityMap& Map() const { return map_; }
  const StreetGrid& Grid() const { return grid_; }
  const LaneGraph& Lanes() const { return lanes_; }

  const std::vector<StationPlan>& Stations() const { return stations_; }
  const std::vector<SignalJunctionPlan>& SignalJunctions() const { return signals_; }
  const std::vector<SpawnPointPlan>& SpawnPoints() const { return spawnPoints_; }
  const std::vector<SpawnTriggerPlan>& SpawnTriggers() const { return spawnTriggers_; }
  const std::vector<BuildingPlan>& Buildings() const { return buildings_; }
  const std::vector<LandmarkPlan>& Landmarks() const { return landmarks_; }
  const std::vector<TreePlan>& Trees() const { return trees_; }
  const WorldLights& Lights() const { return lights_; }
  const TunnelPlan& Tunnel() const { return tunnel_; }
  const Pose& FreeRun() const { return freeRun_; }
  const std::vector<Pose>& Levels() const { return levels_; }
  const std::vector<Viewpoint>& Viewpoints() const { return viewpoints_; }
  // The blocks of the hill over the tunnel.
  const std::vector<BlockRef>& HillBlocks() const { return hillBlocks_; }
  // The lane's nodes (1 = kerb lane) on a segment, in travel order.
  const std::vector<int>& LaneRun(int street, int segment, int direction, int lane) const;
  // The node a bus at this pose meets first, or -1.
  int NodeAhead(const Pose& pose) const;
  Pose PoseOf(const LanePlace& place) const;

private:
  [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const;
  void BuildLanes();
  // The signalised junction of this kind nearest the middle of the city (none: nullptr).
  const SignalJunctionPlan* MiddleJunction(SignalControl control) const;
  void LinkJunction(const Junction& junction);
  void CheckLanes() const;
  void PlaceStations();
  void PlaceSignals();
  void PlaceSpawns();
  void PlacePoses();
  void PlaceLandmarks();
  void PlaceBuildings(std::uint32_t seed);
  void PlaceStreetFurniture(std::uint32_t seed);
  void PlaceTunnel();
  void PlaceViewpoints();
  void CheckBuildings() const;
  bool NearStation(int street, int direction, float along, float margin) const;

  CityMap map_;
  StreetGrid grid_;
  LaneGraph lanes_;
  std::map<std::tuple<int, int, int, int>, std::vector<int>> runs_;
  // Per (street, segment) with a lane change: where along its lanes the node left out would be.
  std::map<std::pair<int, int>, std::size_t> laneChangeGaps_;
  std::vector<StationPlan> stations_;
  std::vector<SignalJunctionPlan> signals_;
  std::vector<SpawnPointPlan> spawnPoints_;
  std::vector<SpawnTriggerPlan> spawnTriggers_;
  std::vector<BuildingPlan> buildings_;
  std::vector<LandmarkPlan> landmarks_;
  std::vector<TreePlan> trees_;
  WorldLights lights_;
  TunnelPlan tunnel_;
  Pose freeRun_;
  std::vector<Pose> levels_;
  std::vector<Viewpoint> viewpoints_;
  std::vector<BlockRef> hillBlocks_;
};

} // namespace citybus
