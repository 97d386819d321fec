#pragma once

#include "platform/core/Scene.h"
#include "traffic/Traffic_Node.h"
#include "world/LaneGraph.h"

#include <string>
#include <vector>

namespace citybus::testing {

// A crossroads of two streets with one lane each way, traffic on the right, its middle at the
// origin. Each approach runs from `reach` metres out to its entry node 8 m from the middle;
// each way out runs from 8 m to `reach`. Every entry goes straight on, turns right and turns
// left (or, without `turns`, only goes straight on); nothing turns back.
struct JunctionTestGraph {
  enum Way { North, East, South, West }; // the way a car on the approach drives
  static constexpr float kEdge = 8.0f;
  static constexpr float kLane = 1.75f;

  LaneGraph lanes;
  int entry[4]{};
  int exit[4]{};        // the first node of the way out heading that way
  int approach[4]{};    // the approach's first node, `reach` metres out
  int arcFirst[4][4]{}; // the first node inside the junction from entry a to exit b; -1 none

  static glm::vec3 Heading(int way) {
    const glm::vec3 h[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    return h[way];
  }
  // The right of a heading: traffic keeps to it.
  static glm::vec3 Right(int way) { return Heading((way + 1) % 4); }

  explicit JunctionTestGraph(float reach = 60.0f, bool turns = true) {
    for (int way = 0; way < 4; ++way) {
      const glm::vec3 h = Heading(way);
      const glm::vec3 side = Right(way) * kLane;
      approach[way] = Add(side - h * reach, way, 0.0f);
      int previous = approach[way];
      for (float d = reach - 10.0f; d > kEdge + 0.5f; d -= 10.0f) {
        previous = Chain(previous, side - h * d, way);
      }
      entry[way] = Chain(previous, side - h * kEdge, way);
      exit[way] = Add(side + h * kEdge, way, 0.0f);
      previous = exit[way];
      for (float d = kEdge + 10.0f; d <= reach + 0.5f; d += 10.0f) {
        previous = Chain(previous, side + h * d, way);
      }
    }
    for (int from = 0; from < 4; ++from) {
      for (int to = 0; to < 4; ++to) {
        arcFirst[from][to] = -1;
        if (to == (from + 2) % 4 || (!turns && to != from)) {
          continue; // no turning back
        }
        const std::size_t before = lanes.Size();
        if (to == from) {
          lanes.LinkStraight(entry[from], exit[to], 4.0f);
        } else {
          lanes.LinkTurn(entry[from], exit[to], 3.0f);
        }
        arcFirst[from][to] = static_cast<int>(before);
      }
    }
  }

  // Scene nodes "Node_<i>" under `parent`, one per graph node, linked as the graph is.
  std::vector<Transform*> Build(Scene& scene, SceneObject& parent) const {
    return Nodes(scene, parent, lanes);
  }
  // The same for any lane graph.
  static std::vector<Transform*> Nodes(Scene& scene, SceneObject& parent, const LaneGraph& graph) {
    std::vector<Transform*> nodes;
    std::vector<Traffic_Node*> traffic;
    for (std::size_t i = 0; i < graph.Size(); ++i) {
      SceneObject& node = scene.CreateObject("Node_" + std::to_string(i), &parent);
      node.GetTransform().SetPosition(graph.Node(static_cast<int>(i)).position);
      traffic.push_back(&node.AddComponent<Traffic_Node>());
      nodes.push_back(&node.GetTransform());
    }
    for (std::size_t i = 0; i < graph.Size(); ++i) {
      for (int next : graph.Node(static_cast<int>(i)).next) {
        traffic[i]->NextNodes.push_back(nodes[static_cast<std::size_t>(next)]);
      }
    }
    return nodes;
  }

private:
  int Add(glm::vec3 at, int way, float along) {
    LaneNode node;
    node.position = at;
    node.heading = Heading(way);
    node.route = way % 2; // north-south is street 0, east-west street 1
    node.direction = way < 2 ? 1 : -1;
    node.lane = 1;
    node.along = along;
    return lanes.Add(node);
  }
  int Chain(int previous, glm::vec3 at, int way) {
    const int index = Add(at, way, 0.0f);
    lanes.Link(previous, index);
    return index;
  }
};

// Two lanes one way along +z, 3.5 m apart, with a node of each at every `along` metres and a
// lane change each way between the last two: a[i] lies in the first lane, b[i] beside it.
struct TwoLaneTestGraph {
  explicit TwoLaneTestGraph(const std::vector<float>& along) {
    for (float z : along) {
      LaneNode node;
      node.route = 0;
      node.direction = 1;
      node.heading = {0, 0, 1};
      node.position = {0.0f, 0.0f, z};
      node.lane = 1;
      a.push_back(lanes.Add(node));
      node.position.x = 3.5f;
      node.lane = 2;
      b.push_back(lanes.Add(node));
      if (a.size() > 1) {
        lanes.Link(a[a.size() - 2], a.back());
        lanes.Link(b[b.size() - 2], b.back());
      }
    }
    lanes.Link(a[a.size() - 2], b.back());
    lanes.Link(b[b.size() - 2], a.back());
  }
  LaneGraph lanes;
  std::vector<int> a;
  std::vector<int> b;
};

} // namespace citybus::testing
