#pragma once

namespace citybus {

class SceneObject;
class Transform;
class Engine;

// Anything attached to a scene object: a behaviour, a collider, a renderer, a widget.
class Component {
public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  // A destroyed component stays allocated until its scene unloads but takes part in nothing.
  bool IsDead() const { return dead_; }

  // In the world: alive, on an object active in its hierarchy, in a scene that has been
  // activated. Only then does a collider collide or a renderer draw.
  bool InWorld() const { return inWorld_; }

protected:
  // Platform-side notices for components that take part in a world system (physics, drawing).
  // They arrive at once, so a deactivated or destroyed collider is gone before the next step.
  virtual void OnEnterWorld() {}
  virtual void OnLeaveWorld() {}

private:
  friend class SceneObject;
  friend class Scene;
  void SetInWorld(bool inWorld);

  SceneObject* object_ = nullptr;
  bool dead_ = false;
  bool inWorld_ = false;
};

} // namespace citybus
