/*
 * Builds a figure's meshes from boxes, balls, cylinders and capsules, sized by PersonBody and
 * coloured by PersonLook. Each shape goes through Add, which gives it one palette colour and
 * places it in the space of the joint the part hangs from. Body is measured from the hips and
 * calls Face, Hair and Hat for the head; Thigh, Shin and Arm hang down from their own joint at the
 * origin. Shapes overlap where they meet, so that no gap shows between them.
 */
#include "people/PersonMeshes.h"

#include "people/PersonPalette.h"
#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {
namespace {

constexpr int kRound = 8; // segments around a limb: enough at street distance

// Appends a shape placed by the matrix, all of it in one palette cell.
void Add(Mesh& into, Mesh shape, const glm::mat4& place, int cell) {
  // One coordinate for every vertex gives the shape a flat colour. The shape came in by value, so
  // a ball used several times is not changed.
  shape.uvs.assign(shape.positions.size(), PersonPalette::CellUv(cell));
  into.Append(shape, place);
}

glm::mat4 At(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

glm::mat4 Pitched(const glm::vec3& position, float degrees) {
  return glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(degrees),
                     glm::vec3(1, 0, 0));
}

// A round limb hanging from `top` for `length`, its ends rounded.
void Limb(Mesh& into, const glm::vec3& top, float length, float radius, int cell) {
  // The extra radius at each end carries the rounded caps past the joints, so neighbouring limbs
  // still overlap when the joint bends.
  Add(into, MeshBuilder::Capsule(radius, length + 2.0f * radius, kRound, 2),
      At(top - glm::vec3(0.0f, length / 2.0f, 0.0f)), cell);
}

void Hair(Mesh& m, const PersonLook& look, const glm::vec3& head, const glm::vec3& r, float s) {
  const Mesh ball = MeshBuilder::Sphere(1.0f, 12, 7);
  switch (look.hairStyle) {
  case HairStyle::Bald:
    // A fringe round the back and sides.
    Add(m, ball, At(head + glm::vec3(0, -0.01f, -0.02f) * s, r * glm::vec3(1.04f, 0.5f, 1.0f)),
        look.hair);
    // Leaves before the crown of hair below, which the other styles share.
    return;
  case HairStyle::Long:
    Add(m, MeshBuilder::BevelledBox({0.17f * s, 0.24f * s, 0.07f * s}, 0.02f * s),
        At(head + glm::vec3(0.0f, -0.1f, -0.065f) * s), look.hair);
    break;
  case HairStyle::Bun:
    Add(m, ball, At(head + glm::vec3(0.0f, 0.07f, -0.095f) * s, glm::vec3(0.045f * s)), look.hair);
    break;
  case HairStyle::Short:
    break;
  }
  // Wider than the head but set up and back, so the face stays bare: at scale 1 the hair ends
  // 0.085 in front of the head's centre and the face reaches 0.1.
  Add(m, ball, At(head + glm::vec3(0.0f, 0.05f, -0.02f) * s, r * glm::vec3(1.07f, 0.88f, 1.05f)),
      look.hair);
}

void Hat(Mesh& m, const PersonLook& look, const glm::vec3& head, const glm::vec3& r, float s) {
  const Mesh ball = MeshBuilder::Sphere(1.0f, 12, 7);
  switch (look.hat) {
  case HatKind::None:
    return;
  case HatKind::Cap:
    Add(m, ball, At(head + glm::vec3(0.0f, 0.055f, -0.005f) * s, r * glm::vec3(1.1f, 0.72f, 1.1f)),
        look.hatColour);
    Add(m, MeshBuilder::BevelledBox({0.15f * s, 0.014f * s, 0.1f * s}, 0.005f * s),
        At(head + glm::vec3(0.0f, 0.05f, 0.115f) * s), look.hatColour);
    return;
  case HatKind::Beanie:
    Add(m, ball, At(head + glm::vec3(0.0f, 0.045f, -0.01f) * s, r * glm::vec3(1.12f, 0.86f, 1.12f)),
        look.hatColour);
    return;
  case HatKind::Brimmed:
    Add(m, MeshBuilder::Cylinder(1.0f, 1.0f, 12),
        At(head + glm::vec3(0.0f, 0.1f, 0.0f) * s, glm::vec3(r.x * 1.12f, 0.1f * s, r.z * 1.1f)),
        look.hatColour);
    Add(m, MeshBuilder::Cylinder(1.0f, 1.0f, 14),
        At(head + glm::vec3(0.0f, 0.055f, 0.0f) * s, glm::vec3(0.17f * s, 0.012f * s, 0.18f * s)),
        look.hatColour);
    return;
  }
}

void Face(Mesh& m, const PersonLook& look, const glm::vec3& head, const glm::vec3& r, float s) {
  const Mesh ball = MeshBuilder::Sphere(1.0f, 6, 4);
  Add(m, MeshBuilder::Sphere(1.0f, 14, 9), At(head, r), look.skin);
  // The radii already carry the scale, so here the constants are scaled one by one; scaling the
  // whole vector would count it twice for r.z.
  Add(m, MeshBuilder::BevelledBox({0.024f * s, 0.045f * s, 0.03f * s}, 0.008f * s),
      At(head + glm::vec3(0.0f, -0.012f * s, r.z * 0.97f)), look.skin);
  for (float side : {-1.0f, 1.0f}) {
    Add(m, ball,
        At(head + glm::vec3(side * 0.033f * s, 0.018f * s, r.z * 0.9f), glm::vec3(0.012f * s)),
        PersonPalette::kDetailCell);
    Add(m, ball,
        At(head + glm::vec3(side * r.x, 0.0f, -0.005f * s), glm::vec3(0.018f, 0.03f, 0.014f) * s),
        look.skin);
  }
}

} // namespace

Mesh PersonMeshes::Body(const PersonLook& look, const PersonBody& b) {
  Mesh m;
  const float s = b.scale;
  const float w = b.torsoWidth;
  const float d = b.torsoDepth;
  const float top = b.shoulderY - b.hipY + 0.035f * s;
  const float waist = (top + 0.03f * s) * 0.45f;
  // Hips in the trousers' (or skirt's) colour, the torso above in the top's.
  Add(m, MeshBuilder::BevelledBox({w * 0.92f, 0.18f * s, d * 0.95f}, 0.04f * s),
      At({0.0f, 0.02f * s, 0.0f}), look.bottom);
  Add(m, MeshBuilder::BevelledBox({w * 0.86f, waist + 0.02f * s, d * 0.92f}, 0.035f * s),
      At({0.0f, 0.08f * s + waist / 2.0f, 0.0f}), look.top);
  // What is left above the waist. For a 1.72 m figure top is 0.542 and waist 0.258, so the chest
  // runs from 0.338 to 0.542 and overlaps the box below, which ends at 0.348.
  const float chest = top - 0.08f * s - waist;
  Add(m, MeshBuilder::BevelledBox({w, chest, d}, 0.05f * s), At({0.0f, top - chest / 2.0f, 0.0f}),
      look.top);
  if (look.skirt) {
    // The skirt belongs to the body mesh and does not follow the legs, so it is made wider than
    // the hips.
    const float length = b.thigh * 0.62f;
    Add(m, MeshBuilder::Cylinder(1.0f, 1.0f, 12),
        At({0.0f, -length / 2.0f + 0.04f * s, 0.0f}, {w * 0.62f, length, d * 0.8f}), look.bottom);
  }
  if (look.coat) {
    // The coat hangs open below the waist to mid-thigh.
    const float hem = -b.thigh * 0.55f;
    const float upTo = 0.1f * s + waist;
    Add(m, MeshBuilder::BevelledBox({w * 1.04f, upTo - hem, d * 1.1f}, 0.04f * s),
        At({0.0f, (upTo + hem) / 2.0f, 0.0f}), look.top);
  }
  // PersonBody measures from the feet and this mesh from the hip joints, so the hip height comes
  // off.
  const glm::vec3 head = b.headCentre - glm::vec3(0.0f, b.hipY, 0.0f);
  // Both ends of the neck are buried, the lower one in the chest and the upper one in the head.
  const float neckBottom = top - 0.04f * s;
  const float neckTop = b.neckTop - b.hipY;
  Add(m, MeshBuilder::Cylinder(0.047f * s, neckTop - neckBottom, 8),
      At({0.0f, (neckTop + neckBottom) / 2.0f, 0.0f}), look.skin);
  Face(m, look, head, b.headRadii, s);
  Hair(m, look, head, b.headRadii, s);
  Hat(m, look, head, b.headRadii, s);
  if (look.bag == BagKind::Backpack) {
    const glm::vec3 size = glm::vec3(0.28f, 0.36f, 0.13f) * s;
    Add(m, MeshBuilder::BevelledBox(size, 0.03f * s),
        At({0.0f, top - 0.07f * s - size.y / 2.0f, -d / 2.0f - size.z / 2.0f + 0.01f * s}),
        look.bagColour);
  }
  return m;
}

Mesh PersonMeshes::Thigh(const PersonLook& look, const PersonBody& b) {
  Mesh m;
  // The square root makes limbs thicken less than the torso: a build of 1.2 gives about 1.1.
  const float radius = 0.068f * b.scale * std::sqrt(b.build);
  Limb(m, {0.0f, 0.0f, 0.0f}, b.thigh, radius, look.skirt ? look.skin : look.bottom);
  return m;
}

Mesh PersonMeshes::Shin(const PersonLook& look, const PersonBody& b) {
  Mesh m;
  const float s = b.scale;
  const float shoe = 0.085f * s;
  // The limb stops a shoe's height short, so that the sole, not the ankle, lies at the full shin
  // length.
  Limb(m, {0.0f, 0.0f, 0.0f}, b.shin - shoe, 0.05f * s * std::sqrt(b.build),
       look.skirt ? look.skin : look.bottom);
  Add(m, MeshBuilder::BevelledBox({0.1f * s, shoe, 0.27f * s}, 0.025f * s),
      At({0.0f, -b.shin + shoe / 2.0f, 0.045f * s}), look.shoes);
  return m;
}

Mesh PersonMeshes::Arm(const PersonLook& look, const PersonBody& b, bool right) {
  Mesh m;
  const float s = b.scale;
  const float thick = std::sqrt(b.build);
  const float upper = 0.046f * s * thick;
  Limb(m, {0.0f, 0.0f, 0.0f}, b.upperArm, upper, look.shortSleeves ? look.skin : look.top);
  if (look.shortSleeves) {
    // A second, slightly thicker limb over the top 45 percent of the bare arm makes the sleeve.
    Limb(m, {0.0f, 0.0f, 0.0f}, b.upperArm * 0.45f, upper * 1.15f, look.top);
  }
  // The forearm hangs a little forward from the elbow.
  const glm::vec3 elbow{0.0f, -b.upperArm, 0.0f};
  // A negative turn about x swings a hanging limb forward. The bend is fixed in the mesh, as the
  // arm is one part with no elbow joint to animate.
  const float bend = -12.0f;
  // Forearm, hand and handbag are put together about the elbow and then tilted as one, so the bag
  // stays in the hand.
  Mesh forearm;
  Limb(forearm, {0.0f, 0.0f, 0.0f}, b.forearm, 0.038f * s * thick,
       look.shortSleeves ? look.skin : look.top);
  Add(forearm, MeshBuilder::Sphere(1.0f, 8, 5),
      At({0.0f, -b.forearm - 0.05f * s, 0.0f}, glm::vec3(0.028f, 0.055f, 0.04f) * s), look.skin);
  if (right && look.bag == BagKind::Handbag) {
    const glm::vec3 size = glm::vec3(0.08f, 0.18f, 0.24f) * s;
    Add(forearm, MeshBuilder::BevelledBox(size, 0.02f * s),
        At({0.0f, -b.forearm - 0.1f * s - size.y / 2.0f, 0.0f}), look.bagColour);
  }
  m.Append(forearm, Pitched(elbow, bend));
  return m;
}

} // namespace citybus
