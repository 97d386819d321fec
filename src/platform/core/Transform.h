#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace citybus {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. Axes: x right, y up,
// z forward; a positive yaw turns from +z towards +x. Euler angles are degrees (pitch about x,
// yaw about y, roll about z), applied roll, then pitch, then yaw.
class Transform {
public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return *owner_; }
  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  Transform* Root();

  // Moves this transform under parent (nullptr: a root of its scene). With keepWorldPose the
  // object stays where it is in the world; otherwise its local values are kept.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  bool IsChildOf(const Transform& ancestor) const;

  // A descendant by names joined with '/', e.g. "Body/Wheels/FrontLeft"; nullptr when missing.
  // Dead objects are not found.
  Transform* Find(std::string_view path) const;

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

  static glm::quat FromEuler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& rotation);

private:
  friend class SceneObject;
  friend class Scene;
  void RemoveChild(Transform* child);

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

} // namespace citybus
