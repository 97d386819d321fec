/*
 * Converts vectors, rotations and poses between glm and Bullet, and checks Bullet values for NaN
 * and infinity.
 */
#pragma once

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace citybus::bullet {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
// Bullet's constructor takes w last, while glm's takes it first, as the way back below shows.
// Mixing them up still compiles but gives another rotation.
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
          static_cast<float>(q.z())};
}
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

inline bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
// Checks the origin and all three basis rows, so one bad element rejects the whole pose.
inline bool Finite(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  return Finite(t.getOrigin()) && Finite(b[0]) && Finite(b[1]) && Finite(b[2]);
}

} // namespace citybus::bullet
