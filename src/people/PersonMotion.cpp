#include "people/PersonMotion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace citybus {
namespace {

constexpr float kPi = glm::pi<float>();
constexpr float kKneeSwing = 62.0f;      // degrees at the height of the swing
constexpr float kThighForwardAt = 0.85f; // share of the swing
constexpr float kKneeStraightAt = 0.9f;  // share of the swing
constexpr float kArmSwing = 18.0f;       // degrees either way
constexpr float kArmOut = 4.0f;          // arms held a little away from the body
constexpr float kIdleLength = 4.0f;      // one breath and one sway
constexpr int kIdleKeys = 16;

using QuatKeys = std::vector<Keyframe<glm::quat>>;
using VecKeys = std::vector<Keyframe<glm::vec3>>;

float Wrap(float share) {
  return share - std::floor(share);
}

// Pitch (forward swing of a limb hanging down is negative) and roll, in degrees.
glm::quat Turn(float pitch, float roll = 0.0f) {
  return glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)) *
         glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
}

float SwingAmplitude(const PersonBody& body) {
  const float step = PersonMotion::kStepPerHeight * body.height;
  return glm::degrees(std::asin(std::clamp(step / (2.0f * body.Leg()), 0.0f, 0.9f)));
}

// The clip of the standing joints, every one of them keyed, for the poses to fill in.
struct Pose {
  VecKeys hips;
  QuatKeys hipsTurn, leftLeg, leftShin, rightLeg, rightShin, leftArm, rightArm;

  AnimationClip Clip(float length, bool loop) const {
    AnimationClip clip(length, loop);
    clip.Position(PersonMotion::kHips, hips);
    clip.RotationQuat(PersonMotion::kHips, hipsTurn);
    clip.RotationQuat(PersonMotion::kLeftLeg, leftLeg);
    clip.RotationQuat(PersonMotion::kLeftShin, leftShin);
    clip.RotationQuat(PersonMotion::kRightLeg, rightLeg);
    clip.RotationQuat(PersonMotion::kRightShin, rightShin);
    clip.RotationQuat(PersonMotion::kLeftArm, leftArm);
    clip.RotationQuat(PersonMotion::kRightArm, rightArm);
    return clip;
  }
};

} // namespace

float PersonMotion::WalkPeriod(const PersonBody& body, float groundSpeed) {
  return 2.0f * kStepPerHeight * body.height / std::max(groundSpeed, 0.1f);
}

float PersonMotion::ThighSwing(const PersonBody& body, float cycleShare) {
  const float u = Wrap(cycleShare);
  const float amplitude = SwingAmplitude(body);
  if (u >= 0.25f && u <= 0.75f) {
    // On the ground: the foot's distance ahead of the hip falls evenly, so it does not slide.
    const float w = (u - 0.25f) / 0.5f;
    const float ahead = std::sin(glm::radians(amplitude)) * (1.0f - 2.0f * w);
    return glm::degrees(std::asin(ahead));
  }
  // Through the air, reaching forward early and holding there while the hips come down, so
  // the foot clears the ground until the heel meets it.
  const float w = std::min(Wrap(u - 0.75f) / 0.5f / kThighForwardAt, 1.0f);
  return -amplitude * std::cos(kPi * w);
}

float PersonMotion::KneeBend(float cycleShare) {
  const float u = Wrap(cycleShare);
  if (u >= 0.25f && u <= 0.75f) {
    return 0.0f;
  }
  // Straight again a little before the heel comes down, so the foot meets the ground
  // from above.
  const float w = std::min(Wrap(u - 0.75f) / 0.5f / kKneeStraightAt, 1.0f);
  return kKneeSwing * std::sin(kPi * w);
}

AnimationClip PersonMotion::Walk(const PersonBody& body, float groundSpeed) {
  const float period = WalkPeriod(body, groundSpeed);
  Pose pose;
  for (int i = 0; i <= kWalkKeys; ++i) {
    const float u = static_cast<float>(i) / kWalkKeys;
    const float t = u * period;
    const float left = ThighSwing(body, u);
    const float right = ThighSwing(body, u + 0.5f);
    // The leg on the ground holds the hips up: lowest as the feet change over.
    const bool leftDown = u >= 0.25f && u <= 0.75f;
    const float stance = glm::radians(leftDown ? left : right);
    pose.hips.push_back({t, {0.0f, body.Leg() * std::cos(stance), 0.0f}});
    pose.hipsTurn.push_back({t, Turn(0.0f)});
    pose.leftLeg.push_back({t, Turn(-left)});
    pose.leftShin.push_back({t, Turn(KneeBend(u))});
    pose.rightLeg.push_back({t, Turn(-right)});
    pose.rightShin.push_back({t, Turn(KneeBend(u + 0.5f))});
    // Each arm swings back as the leg of its side swings forward.
    const float arm = kArmSwing * std::cos(2.0f * kPi * (u - 0.25f));
    pose.leftArm.push_back({t, Turn(arm, -kArmOut)});
    pose.rightArm.push_back({t, Turn(-arm, kArmOut)});
  }
  return pose.Clip(period, true);
}

AnimationClip PersonMotion::Idle(const PersonBody& body) {
  Pose pose;
  for (int i = 0; i <= kIdleKeys; ++i) {
    const float u = static_cast<float>(i) / kIdleKeys;
    const float t = u * kIdleLength;
    const float sway = 1.2f * std::sin(2.0f * kPi * u);
    const float breath = 0.6f * std::sin(2.0f * kPi * u + 0.7f);
    const glm::quat hips = Turn(breath, sway);
    // The legs stay upright under the swaying hips, so the feet keep their place.
    const glm::quat legs = glm::inverse(hips);
    pose.hips.push_back({t, {0.0f, body.hipY, 0.0f}});
    pose.hipsTurn.push_back({t, hips});
    pose.leftLeg.push_back({t, legs});
    pose.leftShin.push_back({t, Turn(0.0f)});
    pose.rightLeg.push_back({t, legs});
    pose.rightShin.push_back({t, Turn(0.0f)});
    const float arm = -1.5f - 1.5f * std::sin(2.0f * kPi * u + 0.7f);
    const float out = kArmOut * 0.5f + 1.0f + std::sin(2.0f * kPi * u + 0.7f);
    pose.leftArm.push_back({t, Turn(arm, -out)});
    pose.rightArm.push_back({t, Turn(arm, out)});
  }
  return pose.Clip(kIdleLength, true);
}

AnimationClip PersonMotion::Sitting(const PersonBody& body, float seatHeight) {
  // A short figure's thighs slope down to the floor, a tall one's shins reach forward.
  float slope = 0.0f;
  float reach = 0.0f;
  if (body.shin < seatHeight) {
    slope = glm::degrees(std::asin(std::clamp((seatHeight - body.shin) / body.thigh, 0.0f, 0.8f)));
  } else {
    reach = glm::degrees(std::acos(std::clamp(seatHeight / body.shin, 0.0f, 1.0f)));
  }
  const float kneeAhead = 0.03f;
  const float hipsZ = kneeAhead - body.thigh * std::cos(glm::radians(slope));
  Pose pose;
  for (int i = 0; i <= 4; ++i) {
    const float u = static_cast<float>(i) / 4;
    const float t = u * kIdleLength;
    const float breath = 1.0f * std::sin(2.0f * kPi * u);
    pose.hips.push_back({t, {0.0f, seatHeight, hipsZ}});
    pose.hipsTurn.push_back({t, Turn(0.0f)});
    const glm::quat shin = Turn(90.0f - slope - reach);
    pose.leftLeg.push_back({t, Turn(-(90.0f - slope), -2.0f)});
    pose.leftShin.push_back({t, shin});
    pose.rightLeg.push_back({t, Turn(-(90.0f - slope), 2.0f)});
    pose.rightShin.push_back({t, shin});
    // Hands in the lap.
    pose.leftArm.push_back({t, Turn(-38.0f + breath, -kArmOut)});
    pose.rightArm.push_back({t, Turn(-38.0f + breath, kArmOut)});
  }
  return pose.Clip(kIdleLength, true);
}

} // namespace citybus
