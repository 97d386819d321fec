#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace citybus {

class Behaviour;
class Scene;

// A node of a scene: name, tag, layer, an active flag, a transform and its components.
// Objects are made by their scene (Scene::CreateObject) and freed when it unloads.
class SceneObject {
public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  // Layers are 0 to 31; others are refused with a log line.
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Switching an object wakes, enables or disables the behaviours below it as they become
  // active or inactive; deactivation also ends their timed routines.
  void SetActive(bool active);

  // Destroyed: inactive, out of every world system and every search, freed with its scene.
  bool IsDead() const { return dead_; }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  SceneObject* Parent() const;
  // A descendant by names joined with '/'.
  SceneObject* FindChild(std::string_view path) const;
  // Names from the root down, joined with '/'.
  std::string Path() const;

  template <class T, class... Args> T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T> T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !typed->IsDead()) {
        return typed;
      }
    }
    return nullptr;
  }

  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    std::vector<T*> found = GetComponentsInChildren<T>(includeInactive);
    return found.empty() ? nullptr : found.front();
  }

  // This object's and its descendants' components of type T, depth first.
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectComponents<T>(*this, includeInactive, found);
    return found;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // This object and its live descendants, depth first.
  std::vector<SceneObject*> Subtree();

private:
  friend class Scene;
  friend class SceneManager;

  template <class T>
  static void CollectComponents(const SceneObject& object, bool includeInactive,
                                std::vector<T*>& found) {
    if (object.dead_ || (!includeInactive && !object.ActiveInHierarchy())) {
      return;
    }
    for (const auto& component : object.components_) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !typed->IsDead()) {
        found.push_back(typed);
      }
    }
    for (const Transform* child : object.transform_.Children()) {
      CollectComponents<T>(child->Object(), includeInactive, found);
    }
  }

  void Attach(std::unique_ptr<Component> component);
  void CollectSubtree(std::vector<SceneObject*>& objects);
  // Brings the components of this object and its active descendants into or out of the world.
  void ApplyActiveChange(bool active);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool dead_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

} // namespace citybus
