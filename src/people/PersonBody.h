#pragma once

#include "people/PersonLook.h"

#include <glm/glm.hpp>

namespace citybus {

// The joints of a standing figure, in metres from its feet (x right, y up, z forward), worked
// out from its height and build. The meshes hang off these joints and the clips turn them.
struct PersonBody {
  float height = 1.72f;
  float scale = 1.0f; // height / 1.72, for sizes that follow the height
  float build = 1.0f;
  float hipY = 0.0f;         // the hip joints
  float hipHalfWidth = 0.0f; // from the middle to each hip joint
  float thigh = 0.0f;        // hip to knee
  float shin = 0.0f;         // knee to sole
  float shoulderY = 0.0f;    // the shoulder joints
  float shoulderHalfWidth = 0.0f;
  float upperArm = 0.0f;
  float forearm = 0.0f; // elbow to the wrist
  float torsoWidth = 0.0f;
  float torsoDepth = 0.0f;
  float neckTop = 0.0f;
  glm::vec3 headCentre{0.0f};
  glm::vec3 headRadii{0.0f};

  float Leg() const { return thigh + shin; }

  static PersonBody For(const PersonLook& look);
};

} // namespace citybus
