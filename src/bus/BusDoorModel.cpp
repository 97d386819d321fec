#include "bus/BusDoorModel.h"

#include "bus/BusMeshes.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

namespace citybus {
namespace {

constexpr float kLeafOut = 0.03f; // hinge line outside the body side
constexpr float kFrame = 0.06f;   // leaf frame bar width
constexpr float kThickness = 0.04f;

float Bottom(const BusLayout& l) {
  return l.bottom + 0.06f;
}

// One leaf in its hinge's space: it runs from the hinge along `towards` (+1: forward).
void BuildLeaf(SceneObject& leaf, const BusLayout& l, float width, float towards,
               const BusPaints& p) {
  const float bottom = Bottom(l);
  const float top = l.doorTop;
  const float mid = (bottom + top) / 2.0f;
  const float z = towards * width / 2.0f;
  Mesh frame;
  const glm::vec3 tall{kThickness, top - bottom, kFrame};
  const glm::vec3 wide{kThickness, kFrame, width};
  BusMeshes::Add(frame, BusMeshes::Block({0.0f, mid, towards * kFrame / 2.0f}, tall, 0.01f));
  BusMeshes::Add(frame,
                 BusMeshes::Block({0.0f, mid, towards * (width - kFrame / 2.0f)}, tall, 0.01f));
  BusMeshes::Add(frame, BusMeshes::Block({0.0f, top - kFrame / 2.0f, z}, wide, 0.01f));
  BusMeshes::Add(frame,
                 BusMeshes::Block({0.0f, bottom + 0.35f, z}, {kThickness, 0.7f, width}, 0.01f));
  BusParts::Draw(leaf, std::move(frame), p.trim);
  // Glass only on the outside: from inside the bus one looks through it.
  SceneObject& glass = BusParts::Child(leaf, "Glass");
  const float glassBottom = bottom + 0.7f;
  const float glassTop = top - kFrame;
  BusParts::Draw(glass,
                 BusMeshes::Panel({kThickness / 2.0f + 0.002f, (glassBottom + glassTop) / 2.0f, z},
                                  {0.0f, 0.0f, (width - 2.0f * kFrame) / 2.0f},
                                  {0.0f, (glassTop - glassBottom) / 2.0f, 0.0f}),
                 p.glass);
}

} // namespace

std::string BusDoorModel::OpenState(int carIndex) {
  return "opendoor" + std::to_string(carIndex + 1);
}

std::string BusDoorModel::CloseState(int carIndex) {
  return "closedoor" + std::to_string(carIndex + 1);
}

std::string BusDoorModel::LeafPath(std::size_t door, int leaf) {
  return "Door" + std::to_string(door) + "/Leaf" + std::to_string(leaf);
}

SceneObject& BusDoorModel::Build(SceneObject& bus, const BusLayout& l, const BusPaints& p) {
  const float first = l.doors.front().Centre();
  SceneObject& doors = BusParts::Child(bus, "Doors", {l.width / 2.0f, 0.0f, first});
  for (std::size_t i = 0; i < l.doors.size(); ++i) {
    const Span& span = l.doors[i];
    SceneObject& door =
        BusParts::Child(doors, "Door" + std::to_string(i), {0.0f, 0.0f, span.Centre() - first});
    // The opening the leaves close: dark, as the inside looks from the street.
    SceneObject& way = BusParts::Child(door, "Doorway");
    const float bottom = Bottom(l);
    BusParts::Draw(way,
                   BusMeshes::Panel({0.008f, (bottom + l.doorTop) / 2.0f, 0.0f},
                                    {0.0f, 0.0f, span.Length() / 2.0f},
                                    {0.0f, (l.doorTop - bottom) / 2.0f, 0.0f}),
                   p.well);
    const float leafWidth = span.Length() / 2.0f - 0.01f;
    for (int leaf = 0; leaf < 2; ++leaf) {
      // Leaf 0 hangs on the front edge and reaches back, leaf 1 the other way.
      const float hinge = leaf == 0 ? span.Length() / 2.0f : -span.Length() / 2.0f;
      SceneObject& holder =
          BusParts::Child(door, "Leaf" + std::to_string(leaf), {kLeafOut, 0.0f, hinge});
      BuildLeaf(holder, l, leafWidth, leaf == 0 ? -1.0f : 1.0f, p);
    }
  }
  return doors;
}

AnimationClip BusDoorModel::Swing(const BusLayout& l, bool open) {
  AnimationClip clip(kSwingSeconds);
  for (std::size_t i = 0; i < l.doors.size(); ++i) {
    for (int leaf = 0; leaf < 2; ++leaf) {
      // Outwards: the front leaf's free edge turns from -z to +x, the rear one's from +z.
      const glm::vec3 shut{0.0f};
      const glm::vec3 wide{0.0f, leaf == 0 ? -kOpenAngle : kOpenAngle, 0.0f};
      clip.Rotation(LeafPath(i, leaf),
                    {{0.0f, open ? shut : wide}, {kSwingSeconds, open ? wide : shut}},
                    Interpolation::EaseInOut);
    }
  }
  return clip;
}

Animator& BusDoorModel::AddAnimator(SceneObject& doors, const BusLayout& l, int carIndex) {
  auto& animator = doors.AddComponent<Animator>();
  animator.AddState(OpenState(carIndex), Swing(l, true));
  animator.AddState(CloseState(carIndex), Swing(l, false));
  return animator;
}

} // namespace citybus
