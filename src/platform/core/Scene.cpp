/*
 * Keeps the objects of one scene and takes their behaviours from waking to destruction. What is
 * added before the scene is live waits for Activate; later additions wake when attached, or at
 * EndTemplate while a template is being built. DestroyObject and DestroyComponent run the hooks
 * and set dead flags, but the memory stays until the Scene itself is freed, so pointers held by a
 * running walk remain valid. Hooks can add, move or destroy objects at that time, so the waking
 * walks go over copies.
 */
#include "platform/core/Scene.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

namespace citybus {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
  // Transforms point at each other; clearing links first keeps destruction order irrelevant.
  for (auto& object : objects_) {
    object->transform_.parent_ = nullptr;
    object->transform_.children_.clear();
  }
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  // Parent and child must share a scene, since each scene frees its own objects and walks its own
  // list.
  assert(parent == nullptr || &parent->GetScene() == this);
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects_.back();
  if (parent != nullptr) {
    object.GetTransform().SetParent(&parent->GetTransform(), false);
  }
  return object;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& object : objects_) {
    if (!object->IsDead() && object->Parent() == nullptr) {
      roots.push_back(object.get());
    }
  }
  return roots;
}

SceneObject* Scene::Find(std::string_view path) const {
  // "Canvas/Panel/Play" splits into the root name "Canvas" and the rest "Panel/Play". Roots may
  // share a name, so one without that descendant does not end the search.
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (SceneObject* root : RootObjects()) {
    if (root->Name() == rootName) {
      if (SceneObject* found = root->FindChild(rest)) {
        return found;
      }
    }
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (object->Tag() == tag && object->ActiveInHierarchy()) {
      return object.get();
    }
  }
  return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (const auto& object : objects_) {
    if (object->Tag() == tag && object->ActiveInHierarchy()) {
      found.push_back(object.get());
    }
  }
  return found;
}

std::size_t Scene::ObjectCount() const {
  // Destroyed objects stay in objects_, so its size would count them too.
  return static_cast<std::size_t>(std::count_if(
      objects_.begin(), objects_.end(), [](const auto& object) { return !object->IsDead(); }));
}

void Scene::WakeBehaviour(Behaviour& behaviour) {
  // An earlier Awake in the same pass may have destroyed this behaviour or switched its object
  // off. An inactive one is woken when its object becomes active.
  if (behaviour.IsDead() || !behaviour.Object().ActiveInHierarchy()) {
    return;
  }
  behaviour.Wake();
  behaviour.Enable();
}

void Scene::BringIntoWorld(SceneObject& object) {
  if (!object.ActiveInHierarchy()) {
    return;
  }
  for (auto& component : object.components_) {
    if (!component->IsDead()) {
      component->SetInWorld(true);
    }
  }
}

void Scene::Activate() {
  // Set first because WakesAtOnce depends on it: a behaviour attached by an Awake below would
  // otherwise be left asleep.
  live_ = true;
  std::vector<SceneObject*> built;
  for (const auto& object : objects_) {
    built.push_back(object.get());
  }
  for (SceneObject* object : built) {
    BringIntoWorld(*object);
  }
  // A copy: an Awake may move its object to another scene. Behaviours made by an Awake are
  // woken as they are added.
  const std::vector<Behaviour*> behaviours = behaviours_;
  for (Behaviour* behaviour : behaviours) {
    WakeBehaviour(*behaviour);
  }
}

void Scene::BeginTemplate() {
  ++templateDepth_;
}

// An inner template ends with the depth still above zero and wakes nothing; the outermost call
// covers its behaviours, as they were registered after its own firstBehaviour. In a scene that is
// not live yet, waking is left to Activate.
void Scene::EndTemplate(SceneObject& root, std::size_t firstBehaviour) {
  --templateDepth_;
  if (!WakesAtOnce()) {
    return;
  }
  for (SceneObject* object : root.Subtree()) {
    BringIntoWorld(*object);
  }
  // With firstBehaviour 12 and 15 behaviours registered, entries 12 to 14 are taken.
  const std::vector<Behaviour*> made(
      behaviours_.begin() + static_cast<std::ptrdiff_t>(firstBehaviour), behaviours_.end());
  for (Behaviour* behaviour : made) {
    if (behaviour->GetTransform().IsChildOf(root.GetTransform())) {
      WakeBehaviour(*behaviour);
    }
  }
}

void Scene::DestroyObject(SceneObject& object) {
  const std::vector<SceneObject*> subtree = object.Subtree();
  if (subtree.empty()) {
    return; // already dead
  }
  // Three passes: behaviours are disabled while the whole subtree is still live, then every object
  // is marked dead, and only then do the OnDestroy hooks run. A hook that destroys one of these
  // objects again gets an empty subtree and returns.
  for (SceneObject* o : subtree) {
    for (auto& component : o->components_) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
        behaviour->Disable();
      }
    }
  }
  for (SceneObject* o : subtree) {
    o->dead_ = true;
  }
  for (SceneObject* o : subtree) {
    for (auto& component : o->components_) {
      DestroyComponent(*component);
    }
  }
}

void Scene::DestroyComponent(Component& component) {
  if (component.dead_) {
    return;
  }
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (behaviour != nullptr) {
    behaviour->Disable();
  }
  // Set before OnDestroy runs, so destroying the component again from its own hook does nothing.
  component.dead_ = true;
  component.SetInWorld(false);
  if (behaviour != nullptr) {
    behaviour->EndTimedWork();
    if (behaviour->awoken_) {
      behaviour->OnDestroy();
    }
    // OnDestroy may have scheduled work of its own; it dies with the behaviour.
    behaviour->EndTimedWork();
  }
}

void Scene::Unload() {
  const std::vector<Behaviour*> behaviours = behaviours_;
  for (Behaviour* behaviour : behaviours) {
    if (!behaviour->IsDead()) {
      behaviour->Disable();
    }
  }
  // Objects made by an OnDisable or OnDestroy are unloaded with the rest.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    objects_[i]->dead_ = true;
    for (std::size_t c = 0; c < objects_[i]->components_.size(); ++c) {
      DestroyComponent(*objects_[i]->components_[c]);
    }
  }
  // Cleared last, so objects made by a hook above are still treated as part of a live scene until
  // the loop reaches them.
  live_ = false;
}

void Scene::DetachDead() {
  for (auto& object : objects_) {
    // Only the top of a dead subtree is unlinked, where it hangs from a live parent; dead objects
    // below it keep their links to each other.
    if (object->IsDead() && object->transform_.Parent() != nullptr &&
        !object->transform_.Parent()->Object().IsDead()) {
      object->transform_.Parent()->RemoveChild(&object->transform_);
      object->transform_.parent_ = nullptr;
    }
  }
  std::erase_if(behaviours_, [](const Behaviour* b) { return b->IsDead(); });
}

void Scene::MoveSubtreeTo(SceneObject& root, Scene& target) {
  assert(root.Parent() == nullptr && "only a root object moves between scenes");
  Transform& rootTransform = root.GetTransform();
  auto inSubtree = [&](const std::unique_ptr<SceneObject>& o) {
    return o->GetTransform().IsChildOf(rootTransform);
  };
  // Each object is tested before its pointer is moved, and its address does not change, so
  // transform links and behaviour pointers stay valid. The target must be a different scene, or
  // push_back would grow the list being walked.
  for (auto& object : objects_) {
    if (inSubtree(object)) {
      object->scene_ = &target;
      target.objects_.push_back(std::move(object));
    }
  }
  std::erase_if(objects_, [](const auto& o) { return o == nullptr; });
  for (Behaviour* behaviour : behaviours_) {
    if (behaviour->GetTransform().IsChildOf(rootTransform)) {
      target.behaviours_.push_back(behaviour);
    }
  }
  // Moved objects already name target as their scene, which is how their behaviours are recognised
  // here.
  std::erase_if(behaviours_,
                [&](const Behaviour* b) { return &b->Object().GetScene() == &target; });
}

} // namespace citybus
