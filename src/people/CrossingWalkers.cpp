/*
 * Spreads waiting people over the zebras of each signalised junction and fits them out for
 * CrossingWalker. Attach visits the sites in turn. Place draws distinct crossing and lane pairs
 * for a site, and MakeWalker turns each pair into waiting and kerb marks, a figure and its
 * components, with positions from LayoutOf. One Random runs through all of it, so adding, dropping
 * or reordering a draw changes everyone placed afterwards.
 */
#include "people/CrossingWalkers.h"

#include "people/CrossingLayout.h"
#include "people/CrossingWalker.h"
#include "people/PersonModel.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "world/SignalJunctionSite.h"

#include <set>
#include <string>
#include <utility>

namespace citybus {
namespace {} // namespace

CrossingLayout CrossingWalkers::LayoutOf(const SignalLine& line) {
  SceneObject& crossing = *line.crossing;
  CrossingLayout layout;
  layout.kerbRadius = line.crossingKerbRadius;
  layout.cornerAhead = line.crossingCornerAhead;
  Transform& t = crossing.GetTransform();
  layout.centre = t.Position();
  layout.rotation = t.Rotation();
  // Without a box collider the layout keeps its own default road width and stripe length.
  if (const auto* box = crossing.GetComponent<BoxCollider>(); box != nullptr) {
    layout.roadWidth = box->size.x;
    layout.stripeLength = box->size.z;
  }
  return layout;
}

namespace {

Transform& Spot(Scene& scene, SceneObject& parent, const std::string& name,
                const glm::vec3& position) {
  SceneObject& spot = scene.CreateObject(name, &parent);
  spot.GetTransform().SetPosition(position);
  return spot.GetTransform();
}

struct Placement {
  // Points into the site's own lines, so that vector must stay unchanged until MakeWalker has used
  // the placement.
  const SignalLine* line = nullptr;
  int lane = 0;
  int side = 0;
};

// Who waits where at one junction: each on a zebra lane of their own.
std::vector<Placement> Place(const SignalJunctionSite& site, Random& random) {
  std::vector<Placement> placed;
  std::vector<const SignalLine*> crossings;
  for (const SignalLine& line : site.lines) {
    if (line.crossing != nullptr) {
      crossings.push_back(&line);
    }
  }
  if (crossings.empty()) {
    return placed;
  }
  // Range leaves out its upper bound, hence the + 1: with limits 2 and 3 the draw gives 2 or 3.
  const int count =
      random.Range(CrossingWalkers::kMinPerJunction, CrossingWalkers::kMaxPerJunction + 1);
  std::set<std::pair<std::size_t, int>> taken;
  // A pair that is already taken costs a try. The cap of 40 ends the loop even where the crossings
  // have fewer free lanes than people wanted, and the junction then gets fewer.
  for (int tries = 0; static_cast<int>(placed.size()) < count && tries < 40; ++tries) {
    const auto c = static_cast<std::size_t>(random.Range(0, static_cast<int>(crossings.size())));
    const int lane = random.Range(0, CrossingLayout::kLanes);
    if (!taken.insert({c, lane}).second) {
      continue;
    }
    placed.push_back({crossings[c], lane, random.Range(0, 2)});
  }
  return placed;
}

void MakeWalker(Scene& scene, SceneObject& group, const Placement& p, int variant, Random& random,
                const std::string& name) {
  const CrossingLayout layout = CrossingWalkers::LayoutOf(*p.line);
  SceneObject& marks = scene.CreateObject(name + "_Path", &group);
  std::array<Transform*, 2> spots{};
  std::array<Transform*, 2> edges{};
  for (int side = 0; side < 2; ++side) {
    const std::string s = std::to_string(side);
    spots[static_cast<std::size_t>(side)] =
        &Spot(scene, marks, "Wait" + s, layout.WaitingSpot(side, p.lane));
    edges[static_cast<std::size_t>(side)] =
        &Spot(scene, marks, "Kerb" + s, layout.KerbEdge(side, p.lane));
  }
  SceneObject& person = PersonModel::Build(scene, &group, variant, name);
  person.SetTag(CrossingWalkers::kTag);
  person.GetTransform().SetPosition(spots[static_cast<std::size_t>(p.side)]->Position());
  auto& body = person.AddComponent<RigidBody>(70.0f);
  body.isKinematic = true;
  body.useGravity = false;
  // The figure's origin is at its feet, so the box is raised by half its height to stand on the
  // ground.
  person.AddComponent<BoxCollider>(CrossingWalker::kBodyBox,
                                   glm::vec3(0.0f, CrossingWalker::kBodyBox.y / 2.0f, 0.0f));
  person.AddComponent<PathMover>();
  auto& walker = person.AddComponent<CrossingWalker>();
  walker.crossing = p.line->crossing;
  walker.waitingSpots = spots;
  walker.kerbEdges = edges;
  walker.side = p.side;
  walker.reaction = random.Range(0.3f, 2.2f);
  walker.walkSpeed = random.Range(1.2f, 1.55f);
}

} // namespace

void CrossingWalkers::Attach(Scene& scene, SceneObject& worldRoot, std::uint32_t seed) {
  SceneObject& group = scene.CreateObject(kGroupName, &worldRoot);
  // The constant's low 32 bits are zero, so the seed passes through whole and different seeds give
  // different starting values.
  Random random(0x5EED'0000'0000ull ^ seed);
  // Later people take the variants that follow, and PersonModel wraps them: from a first look of
  // 28, the fourth person gets 31, which is look 1.
  const int firstLook = random.Range(0, PersonModel::kVariants);
  int made = 0;
  for (SignalJunctionSite* site : worldRoot.GetComponentsInChildren<SignalJunctionSite>(true)) {
    for (const Placement& p : Place(*site, random)) {
      MakeWalker(scene, group, p, firstLook + made, random, "Pedestrian_" + std::to_string(made));
      ++made;
    }
  }
}

} // namespace citybus
