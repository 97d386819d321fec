#pragma once

#include "world/HighwayMap.h"
#include "world/LaneGraph.h"
#include "world/WorldPlan.h"

#include <array>
#include <cstdint>
#include <vector>

namespace citybus {

// A point of the loop: where it is and which way the first carriageway runs there.
struct LoopPoint {
  glm::vec3 position{0.0f};
  glm::vec3 heading{0.0f, 0.0f, 1.0f};
  // Away from the loop's middle, at right angles to the heading.
  glm::vec3 outward{1.0f, 0.0f, 0.0f};
};

struct HillPlan {
  glm::vec3 centre{0.0f};
  float radius = 200.0f;
  float height = 60.0f;
};

// Everything the highway's builder places, worked out from data/highway.json and a seed.
class HighwayPlan {
public:
  HighwayPlan(HighwayMap map, std::uint32_t seed);
  HighwayPlan(const HighwayPlan&) = delete;
  HighwayPlan& operator=(const HighwayPlan&) = delete;

  static constexpr float kNodeSpacing = 12.0f;

  const HighwayMap& Map() const { return map_; }
  // `lateral` metres outward of the centre line at `along` metres round the loop.
  LoopPoint At(float along, float lateral = 0.0f) const;
  // Outward offset of a lane's centre; carriageway +1 runs with the loop, -1 against it.
  float LaneOffset(int carriageway, int lane) const;
  // Half the paved width, from the centre line to the outer edge of a shoulder.
  float HalfWidth() const;

  const LaneGraph& Lanes() const { return lanes_; }
  const std::vector<SpawnPointPlan>& SpawnPoints() const { return spawnPoints_; }
  const std::vector<SpawnTriggerPlan>& SpawnTriggers() const { return spawnTriggers_; }
  const std::array<VolumePlan, 2>& TunnelEntries() const { return tunnelEntries_; }
  const Pose& Spawn() const { return spawn_; }
  const std::vector<LampPlan>& Lamps() const { return lamps_; }
  const std::vector<TreePlan>& Trees() const { return trees_; }
  const std::vector<HillPlan>& Hills() const { return hills_; }
  const std::vector<Viewpoint>& Viewpoints() const { return viewpoints_; }
  bool InTunnel(float along) const;
  bool NearCrossover(float along, float margin) const;
  int NodeAhead(const Pose& pose) const;

private:
  void BuildLanes();
  void Crossover(float along, int fromCarriageway);
  void PlaceSpawns();
  void PlaceScenery(std::uint32_t seed);
  void PlaceViewpoints();

  HighwayMap map_;
  LaneGraph lanes_;
  int samples_ = 0;
  // runs_[carriageway 0/1][lane - 1][sample]
  std::array<std::vector<std::vector<int>>, 2> runs_;
  std::vector<SpawnPointPlan> spawnPoints_;
  std::vector<SpawnTriggerPlan> spawnTriggers_;
  std::array<VolumePlan, 2> tunnelEntries_;
  Pose spawn_;
  std::vector<LampPlan> lamps_;
  std::vector<TreePlan> trees_;
  std::vector<HillPlan> hills_;
  std::vector<Viewpoint> viewpoints_;
};

} // namespace citybus
