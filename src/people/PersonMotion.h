#pragma once

#include "people/PersonBody.h"
#include "platform/anim/AnimationClip.h"

namespace citybus {

// How a figure moves: its walk cycle, its idle breathing and its seated pose, as clips over
// the joints PersonModel makes. Every clip keys every joint, so any state follows any other.
class PersonMotion {
public:
  static constexpr const char* kHips = "Hips";
  static constexpr const char* kLeftLeg = "Hips/LeftLeg";
  static constexpr const char* kLeftShin = "Hips/LeftLeg/LeftShin";
  static constexpr const char* kRightLeg = "Hips/RightLeg";
  static constexpr const char* kRightShin = "Hips/RightLeg/RightShin";
  static constexpr const char* kLeftArm = "Hips/LeftArm";
  static constexpr const char* kRightArm = "Hips/RightArm";

  // One step is this share of the height; two steps make a cycle.
  static constexpr float kStepPerHeight = 0.415f;
  static constexpr int kWalkKeys = 32;

  // Seconds of one walk cycle (a left and a right step) at the given ground speed.
  static float WalkPeriod(const PersonBody& body, float groundSpeed);
  // The cycle for the ground speed: the foot on the ground moves back under the hips at that
  // speed, so a figure moved at it does not slide. Starts with the left leg in mid-swing; the
  // left heel comes down at a quarter of the cycle and the left toe leaves at three quarters.
  static AnimationClip Walk(const PersonBody& body, float groundSpeed);
  static AnimationClip Idle(const PersonBody& body);
  // Sat on a seat whose front edge is at the origin: hips at seatHeight, knees at the edge,
  // feet on the floor in front of it.
  static AnimationClip Sitting(const PersonBody& body, float seatHeight);

  // The left thigh's forward swing in degrees at a share of the walk cycle (the right leg is
  // half a cycle on), and the knee's bend.
  static float ThighSwing(const PersonBody& body, float cycleShare);
  static float KneeBend(float cycleShare);
};

} // namespace citybus
