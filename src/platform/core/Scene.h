#pragma once

#include "platform/core/SceneObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace citybus {

class Behaviour;
class Component;
class Engine;

// One loaded scene: the objects it owns, in creation order, and their behaviours.
class Scene {
public:
  Scene(Engine& engine, int buildIndex, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& GetEngine() const { return *engine_; }
  int BuildIndex() const { return buildIndex_; }
  const std::string& Name() const { return name_; }
  // Live from activation until unload: only then are behaviours woken.
  bool IsLive() const { return live_; }

  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

  std::vector<SceneObject*> RootObjects() const;
  // A live object by its path from a root ("Canvas/Panel/Play"), active or not.
  SceneObject* Find(std::string_view path) const;
  // The first live, active object with the tag.
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;

  template <class T> T* FindObjectOfType() const {
    for (const auto& object : objects_) {
      if (!object->IsDead() && object->ActiveInHierarchy()) {
        if (T* found = object->GetComponent<T>()) {
          return found;
        }
      }
    }
    return nullptr;
  }

  std::size_t ObjectCount() const;
  const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }

  // The engine's side: activation, unloading, destruction and hand-over of objects.
  void Activate();
  void Unload();
  void DestroyObject(SceneObject& object);
  void DestroyComponent(Component& component);
  void DetachDead();
  void MoveSubtreeTo(SceneObject& root, Scene& target);
  // While a template is being built its behaviours wait; EndTemplate wakes those under root.
  void BeginTemplate();
  void EndTemplate(SceneObject& root, std::size_t firstBehaviour);
  bool WakesAtOnce() const { return live_ && templateDepth_ == 0; }

private:
  friend class SceneObject;
  void RegisterBehaviour(Behaviour* behaviour) { behaviours_.push_back(behaviour); }
  void BringIntoWorld(SceneObject& object);
  static void WakeBehaviour(Behaviour& behaviour);

  Engine* engine_;
  int buildIndex_;
  std::string name_;
  bool live_ = false;
  int templateDepth_ = 0;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Behaviour*> behaviours_;
};

} // namespace citybus
