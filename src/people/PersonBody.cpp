/*
 * Works out a figure's joints and body sizes from its look: lengths along the body follow the
 * height, while widths also follow the build.
 */
#include "people/PersonBody.h"

namespace citybus {

PersonBody PersonBody::For(const PersonLook& look) {
  PersonBody b;
  const float h = look.height;
  const float s = h / 1.72f;
  b.height = h;
  b.scale = s;
  b.build = look.build;
  b.hipY = 0.52f * h;
  b.thigh = 0.235f * h;
  // The rest of the hip height, so the straight leg reaches exactly to the ground.
  b.shin = b.hipY - b.thigh;
  b.hipHalfWidth = 0.085f * s * look.build;
  b.torsoWidth = 0.36f * s * look.build;
  b.torsoDepth = 0.21f * s * (0.5f + 0.5f * look.build);
  b.shoulderY = 0.815f * h;
  b.upperArm = 0.185f * h;
  b.forearm = 0.15f * h;
  b.shoulderHalfWidth = b.torsoWidth / 2.0f + 0.035f * s;
  b.headRadii = glm::vec3(0.085f, 0.112f, 0.1f) * s;
  b.headCentre = {0.0f, h - b.headRadii.y, 0.01f * s};
  b.neckTop = b.headCentre.y - 0.06f * s;
  return b;
}

} // namespace citybus
