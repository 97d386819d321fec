/*
 * Chooses which scene is active and carries out requested loads. A request only fills pending_;
 * CarryOutPendingLoad later builds the new scene beside the old one, then Replace unloads the old
 * scene and activates the new. The persistent scene is live from construction and stays outside
 * this exchange, so objects moved there outlast it. Searches and the behaviour list combine both
 * scenes, while destruction goes to whichever scene owns the object.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

#include <cassert>

namespace citybus {

// The share of progress given to building; the remainder is reached only when the scene has become
// active.
constexpr float kBuiltProgress = 0.9f;

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>(engine, -1, "Persistent")) {
  persistent_->Activate();
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterBuilder(int buildIndex, std::string name, SceneBuilder builder) {
  builders_[buildIndex] = Entry{buildIndex, std::move(name), std::move(builder)};
}

namespace {

// The builder is a parameter, so the coroutine frame holds its own copy.
SceneBuild BuildInOnePart(PlainSceneBuilder builder, Scene& scene) {
  builder(scene);
  co_return;
}

} // namespace

SceneBuilder SceneManager::InOnePart(PlainSceneBuilder builder) {
  // Calling the result only creates the suspended coroutine; the plain function runs in the first
  // Advance and finishes there. An asynchronous load of such a scene therefore goes from 0 to 0.9
  // in one step.
  return [plain = std::move(builder)](Scene& scene) { return BuildInOnePart(plain, scene); };
}

const SceneManager::Entry* SceneManager::FindEntry(int buildIndex) const {
  auto found = builders_.find(buildIndex);
  return found == builders_.end() ? nullptr : &found->second;
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
  // The map is ordered by build index, so if two scenes share a name the lowest index wins.
  for (const auto& [index, entry] : builders_) {
    if (entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}

void SceneManager::Request(const Entry* entry, std::shared_ptr<SceneLoad> operation) {
  if (pending_) {
    Log::For("core")->info("scene load of \"{}\" replaced by \"{}\"", pending_->entry->name,
                           entry->name);
  }
  // Overwriting drops a partly built scene along with its coroutine. The SceneLoad of a replaced
  // request is no longer updated, so it never becomes done. The entry pointer stays valid because
  // map nodes do not move when more scenes are registered.
  pending_.emplace(PendingLoad{entry, std::move(operation), nullptr, SceneBuild{}});
}

void SceneManager::LoadScene(int buildIndex) {
  if (const Entry* entry = FindEntry(buildIndex)) {
    Request(entry, nullptr);
  } else {
    Log::For("core")->error("no scene has build index {}", buildIndex);
  }
}

void SceneManager::LoadScene(const std::string& name) {
  if (const Entry* entry = FindEntry(name)) {
    Request(entry, nullptr);
  } else {
    Log::For("core")->error("no scene is named \"{}\"", name);
  }
}

std::shared_ptr<SceneLoad> SceneManager::RequestAsync(const Entry* entry,
                                                      const std::string& asked) {
  auto operation = std::make_shared<SceneLoad>();
  if (entry == nullptr) {
    Log::For("core")->error("no scene {} to load; the load never finishes", asked);
    operation->failed_ = true;
    return operation;
  }
  operation->buildIndex_ = entry->buildIndex;
  Request(entry, operation);
  return operation;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  // The second argument completes the log line, as in "no scene with build index 7 to load".
  return RequestAsync(FindEntry(buildIndex), "with build index " + std::to_string(buildIndex));
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  return RequestAsync(FindEntry(name), "named \"" + name + "\"");
}

void SceneManager::BuildSome(PendingLoad& load, bool toTheEnd) {
  // The scene is created on the first step, not at the request. It is not live yet, so behaviours
  // added by the builder stay asleep until Replace activates it.
  if (!load.started) {
    load.started = true;
    load.scene = std::make_unique<Scene>(engine_, load.entry->buildIndex, load.entry->name);
    load.build = load.entry->builder(*load.scene);
  }
  do {
    load.built = load.build.Advance();
  } while (toTheEnd && !load.built);
  if (load.operation) {
    // A builder that has yielded 0.5 gives 0.9 * 0.5 = 0.45; a finished one gives 0.9.
    load.operation->progress_ = kBuiltProgress * (load.built ? 1.0f : load.build.Built());
  }
}

// A load without an operation is built and activated in one call. An asynchronous builder that
// yields once takes three: the first runs to the yield, the second finishes the build, and the
// third activates the scene if allowed.
void SceneManager::CarryOutPendingLoad() {
  if (!pending_) {
    return;
  }
  PendingLoad& load = *pending_;
  if (!load.operation) {
    BuildSome(load, true);
  } else if (!load.built) {
    // One part of the build a frame; the finished scene waits for the next frame at least.
    BuildSome(load, false);
    return;
  } else if (!load.operation->allowSceneActivation) {
    return;
  }
  // Everything needed is moved out and pending_ is cleared before Replace, because hooks run there
  // may request another load, which a later reset would discard. The load reference is dangling
  // after the reset.
  std::shared_ptr<SceneLoad> operation = std::move(load.operation);
  std::unique_ptr<Scene> scene = std::move(load.scene);
  pending_.reset();
  Replace(std::move(scene));
  if (operation) {
    operation->progress_ = 1.0f;
    operation->done_ = true;
  }
}

// The old scene is still the active one while its OnDisable and OnDestroy hooks run. The new one
// is installed before Activate, so searches made by its Awake hooks already cover it.
void SceneManager::Replace(std::unique_ptr<Scene> scene) {
  if (active_) {
    active_->Unload();
    active_.reset();
  }
  active_ = std::move(scene);
  Log::For("core")->debug("scene {} \"{}\" active", active_->BuildIndex(), active_->Name());
  active_->Activate();
}

void SceneManager::DontDestroyOnLoad(SceneObject& object) {
  SceneObject& root = object.GetTransform().Root()->Object();
  Scene& from = root.GetScene();
  // Besides skipping needless work, this keeps MoveSubtreeTo from being called with the same scene
  // as source and target.
  if (&from == persistent_.get() || root.IsDead()) {
    return;
  }
  from.MoveSubtreeTo(root, *persistent_);
}

void SceneManager::Destroy(SceneObject& object) {
  object.GetScene().DestroyObject(object);
}

void SceneManager::Destroy(Component& component) {
  component.Object().GetScene().DestroyComponent(component);
}

SceneObject& SceneManager::Instantiate(const Template& stored, SceneObject* parent) {
  Scene& scene = parent != nullptr ? parent->GetScene() : (active_ ? *active_ : *persistent_);
  // Taken before the build, so that EndTemplate can tell the copy's behaviours from those already
  // in the scene.
  const std::size_t firstBehaviour = scene.Behaviours().size();
  SceneObject& root = scene.CreateObject(stored.name, parent);
  scene.BeginTemplate();
  try {
    if (stored.build) {
      stored.build(root);
    }
  } catch (...) {
    // A copy that failed halfway is never woken.
    scene.DestroyObject(root);
    // The root is dead and the range empty, so this call only restores the template depth; without
    // it the scene would stop waking new behaviours.
    scene.EndTemplate(root, scene.Behaviours().size());
    throw;
  }
  scene.EndTemplate(root, firstBehaviour);
  return root;
}

SceneObject* SceneManager::Find(std::string_view path) const {
  SceneObject* found = active_ ? active_->Find(path) : nullptr;
  return found != nullptr ? found : persistent_->Find(path);
}

SceneObject* SceneManager::FindWithTag(std::string_view tag) const {
  SceneObject* found = active_ ? active_->FindWithTag(tag) : nullptr;
  return found != nullptr ? found : persistent_->FindWithTag(tag);
}

std::vector<SceneObject*> SceneManager::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found =
      active_ ? active_->FindAllWithTag(tag) : std::vector<SceneObject*>{};
  for (SceneObject* object : persistent_->FindAllWithTag(tag)) {
    found.push_back(object);
  }
  return found;
}

std::vector<Behaviour*> SceneManager::Behaviours() const {
  std::vector<Behaviour*> all = persistent_->Behaviours();
  if (active_) {
    all.insert(all.end(), active_->Behaviours().begin(), active_->Behaviours().end());
  }
  return all;
}

void SceneManager::DetachDead() {
  persistent_->DetachDead();
  if (active_) {
    active_->DetachDead();
  }
}

void SceneManager::UnloadAll() {
  // Dropped first, so that a half-built scene is not left waiting. The persistent scene is
  // unloaded after the active one, whose hooks can still find objects in it, and is not freed
  // here.
  pending_.reset();
  if (active_) {
    active_->Unload();
    active_.reset();
  }
  persistent_->Unload();
}

} // namespace citybus
