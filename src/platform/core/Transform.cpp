/*
 * Stores only local poses and derives world poses on demand by following parent links, so a
 * changed local value shows in the next read of this transform or a descendant. Points go through
 * the full matrices, scale included, while rotations are composed separately from the quaternions
 * alone. The world setters run the same path backwards through the parent's inverse. SetParent
 * keeps both ends of a link in step: the child's parent_ and the parent's children_.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_ != nullptr) {
    t = t->parent_;
  }
  return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) {
      return true;
    }
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) {
    return;
  }
  // IsChildOf counts a transform as its own child, so this also rules out parenting to itself. A
  // cycle would leave the upward walks, such as Root, without an end.
  assert(parent == nullptr || !parent->IsChildOf(*this));
  assert(parent == nullptr || &parent->Object().GetScene() == &Object().GetScene());
  // Read before the link changes, because both getters go through parent_. Scale is not carried
  // over, so the world size can change under a scaled parent.
  const glm::vec3 worldPosition = Position();
  const glm::quat worldRotation = Rotation();
  if (parent_ != nullptr) {
    parent_->RemoveChild(this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
  if (keepWorldPose) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
}

void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // "Body/Wheels" yields the name "Body" and leaves "Wheels" for the next round. An empty path
    // never enters the loop and returns this transform itself.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      // Among live siblings of the same name the first in child order wins, with no return to a
      // later one if the rest of the path fails.
      if (!child->Object().IsDead() && child->Object().Name() == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) {
      return nullptr;
    }
    current = next;
  }
  return const_cast<Transform*>(current);
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return yaw * pitch * roll;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  // Inverse of yaw * pitch * roll; angles come back in [0, 360).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // With pitch at about ±90 degrees, yaw and roll turn about the same axis, so roll stays 0 and
    // yaw carries the whole turn.
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(pitch, yaw, roll));
  for (int i = 0; i < 3; ++i) {
    // Adding a full turn first keeps fmod's operand positive: -30 becomes 330, and 0 becomes 360
    // and then 0 again.
    degrees[i] = std::fmod(degrees[i] + 360.0f, 360.0f);
  }
  return degrees;
}

glm::vec3 Transform::LocalEulerAngles() const {
  return ToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation = FromEuler(degrees);
}

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 m = LocalMatrix();
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    m = t->LocalMatrix() * m;
  }
  return m;
}

glm::vec3 Transform::Position() const {
  return parent_ == nullptr ? localPosition : parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const glm::vec3& world) {
  // Inverts the parent's full matrix, which needs a non-zero scale on each axis up the chain.
  localPosition = parent_ == nullptr ? world : parent_->InverseTransformPoint(world);
}

glm::quat Transform::Rotation() const {
  return parent_ == nullptr ? localRotation : parent_->Rotation() * localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
  // Cancels the parent's world rotation, so that Rotation() multiplies it back to the requested
  // one.
  localRotation =
      parent_ == nullptr ? world : glm::normalize(glm::inverse(parent_->Rotation()) * world);
}

glm::vec3 Transform::EulerAngles() const {
  return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

} // namespace citybus
