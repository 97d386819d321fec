#pragma once

#include "platform/core/Scene.h"
#include "platform/core/SceneBuild.h"
#include "platform/core/SceneLoad.h"
#include "platform/core/Template.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace citybus {

class Behaviour;
class Engine;

// Scenes by build index and name; the active scene, the persistent scene of objects that survive
// loads, and the loads that replace the active scene at the start of a frame.
class SceneManager {
public:
  explicit SceneManager(Engine& engine);
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  // The builder is either a coroutine returning SceneBuild, which may yield its progress, or a
  // plain function of the scene, built in one part.
  template <class Builder> void Register(int buildIndex, std::string name, Builder builder) {
    if constexpr (std::is_same_v<std::invoke_result_t<Builder&, Scene&>, SceneBuild>) {
      RegisterBuilder(buildIndex, std::move(name), SceneBuilder(std::move(builder)));
    } else {
      RegisterBuilder(buildIndex, std::move(name),
                      InOnePart(PlainSceneBuilder(std::move(builder))));
    }
  }
  bool HasScene(int buildIndex) const { return builders_.contains(buildIndex); }
  bool HasScene(std::string_view name) const { return FindEntry(name) != nullptr; }

  // The load takes effect at the start of the next frame. A later request replaces one that has
  // not yet been carried out. An unknown scene is logged and nothing happens.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

  Scene* ActiveScene() const { return active_.get(); }
  Scene& PersistentScene() { return *persistent_; }

  // Moves the object's whole tree into the persistent scene.
  void DontDestroyOnLoad(SceneObject& object);
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Copies a template under parent, or as a root of the active scene.
  SceneObject& Instantiate(const Template& stored, SceneObject* parent = nullptr);

  // Searches cover the active scene, then the persistent one; dead objects are never found.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  template <class T> T* FindObjectOfType() const {
    T* found = active_ ? active_->FindObjectOfType<T>() : nullptr;
    return found != nullptr ? found : persistent_->FindObjectOfType<T>();
  }

  // The engine's side of the frame.
  void CarryOutPendingLoad();
  // Every behaviour of the loaded scenes, persistent first, in creation order: a copy, so the
  // frame can walk it while behaviours come and go.
  std::vector<Behaviour*> Behaviours() const;
  void DetachDead();
  void UnloadAll();

private:
  struct Entry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  struct PendingLoad {
    const Entry* entry;
    std::shared_ptr<SceneLoad> operation;
    std::unique_ptr<Scene> scene;
    SceneBuild build;
    bool started = false;
    bool built = false;
  };

  void RegisterBuilder(int buildIndex, std::string name, SceneBuilder builder);
  static SceneBuilder InOnePart(PlainSceneBuilder builder);
  const Entry* FindEntry(int buildIndex) const;
  const Entry* FindEntry(std::string_view name) const;
  void Request(const Entry* entry, std::shared_ptr<SceneLoad> operation);
  std::shared_ptr<SceneLoad> RequestAsync(const Entry* entry, const std::string& asked);
  void BuildSome(PendingLoad& load, bool toTheEnd);
  void Replace(std::unique_ptr<Scene> scene);

  Engine& engine_;
  std::map<int, Entry> builders_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::optional<PendingLoad> pending_;
};

} // namespace citybus
