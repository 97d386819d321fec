/*
 * Works out whether an object is active and passes changes of that state on to its components and
 * descendants. SetActive and Attach both end in the same steps, entering the world and then Wake
 * and Enable, provided the scene is ready for it; otherwise Scene does this later. Hierarchy
 * questions go through the transforms, and Subtree gives Scene the live objects it has to destroy
 * or bring in.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace citybus {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::For("core")->error("{}: layer {} is outside 0..31; kept layer {}", Path(), layer, layer_);
    return;
  }
  layer_ = layer;
}

bool SceneObject::ActiveInHierarchy() const {
  if (dead_) {
    return false;
  }
  // One switched-off ancestor is enough to make the object inactive. Only this object's own dead
  // flag is checked, since destroying an ancestor marks its live descendants too.
  for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
    if (!t->Object().activeSelf_) {
      return false;
    }
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (dead_ || active == activeSelf_) {
    return;
  }
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  // Under an inactive parent only the flag changes: the object is inactive before and after, so no
  // hooks run until the parent is switched on.
  if (wasActive != ActiveInHierarchy()) {
    ApplyActiveChange(!wasActive);
  }
}

void SceneObject::ApplyActiveChange(bool active) {
  // A child switched off by itself is untouched by its parent's switching.
  for (auto& component : components_) {
    if (component->IsDead()) {
      continue;
    }
    auto* behaviour = dynamic_cast<Behaviour*>(component.get());
    if (active) {
      component->SetInWorld(scene_->IsLive());
      // In a scene that is not live, or while a template is being built, the behaviour stays
      // asleep and Activate or EndTemplate wakes it.
      if (behaviour != nullptr && scene_->WakesAtOnce()) {
        behaviour->Wake();
        behaviour->Enable();
      }
    } else {
      component->SetInWorld(false);
      if (behaviour != nullptr) {
        behaviour->Disable();
        GetScene().GetEngine().Routines().StopAll(behaviour);
      }
    }
    if (ActiveInHierarchy() != active) {
      return; // a hook destroyed or switched this object; that change has done the rest
    }
  }
  // Copied because a hook may add or reparent children during the walk.
  const std::vector<Transform*> children = transform_.Children();
  for (Transform* child : children) {
    SceneObject& object = child->Object();
    if (!object.dead_ && object.activeSelf_) {
      object.ApplyActiveChange(active);
    }
  }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  // Set only after construction, so a component's constructor cannot use its object yet.
  component->object_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  auto* behaviour = dynamic_cast<Behaviour*>(raw);
  if (behaviour != nullptr) {
    // Registered even when it cannot wake yet, because Activate and EndTemplate find sleeping
    // behaviours through the scene's list.
    scene_->RegisterBehaviour(behaviour);
  }
  if (!scene_->WakesAtOnce() || !ActiveInHierarchy()) {
    return;
  }
  raw->SetInWorld(true);
  if (behaviour != nullptr) {
    behaviour->Wake();
    behaviour->Enable();
  }
}

SceneObject* SceneObject::Parent() const {
  return transform_.Parent() == nullptr ? nullptr : &transform_.Parent()->Object();
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  Transform* found = transform_.Find(path);
  return found == nullptr ? nullptr : &found->Object();
}

std::string SceneObject::Path() const {
  std::string path = name_;
  // For Play under Panel under Canvas the path grows from "Play" to "Panel/Play" to
  // "Canvas/Panel/Play".
  for (const SceneObject* p = Parent(); p != nullptr; p = p->Parent()) {
    path = p->name_ + "/" + path;
  }
  return path;
}

void SceneObject::CollectSubtree(std::vector<SceneObject*>& objects) {
  // A dead object cuts off its whole branch, so Subtree of a dead object is empty;
  // Scene::DestroyObject relies on this to ignore repeated calls.
  if (dead_) {
    return;
  }
  objects.push_back(this);
  for (Transform* child : transform_.Children()) {
    child->Object().CollectSubtree(objects);
  }
}

std::vector<SceneObject*> SceneObject::Subtree() {
  std::vector<SceneObject*> objects;
  CollectSubtree(objects);
  return objects;
}

} // namespace citybus
