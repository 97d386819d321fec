/*
 * Assembles the start-up scene in code: a loading screen, the component that gets the next scene's
 * name, and the object that carries ads and reminders. LoadContent gathers the settings from the
 * content folder first, and Build then works from that result alone. Within Build the widgets come
 * before Load_Scene, because it is handed pointers to them.
 */
#include "boot/BootScene.h"

#include "ads/AdOverlay.h"
#include "ads/AdsManager.h"
#include "boot/Load_Scene.h"
#include "boot/Notify.h"
#include "boot/loadingScreen.h"
#include "platform/core/Scene.h"
#include "platform/data/DataFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace citybus {

namespace {

BootScene::Reminders LoadReminders(const std::filesystem::path& contentDir) {
  const DataFile file = DataFile::Load(contentDir, "reminders.json");
  return BootScene::Reminders{file.String("/title"), file.Strings("/Content", Notify::kDays)};
}

// A widget under parent, placed at an anchor point of it with a size in reference pixels.
SceneObject& Widget(Scene& scene, SceneObject& parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 size, glm::vec2 offset = {}) {
  SceneObject& widget = scene.CreateObject(name, &parent);
  widget.AddComponent<RectTransform>().SetCorner(anchor, size, offset);
  return widget;
}

} // namespace

// The reminders are read before the ad settings, as braces evaluate left to right; if the first
// read throws, the second does not happen.
BootScene::Content BootScene::LoadContent(const std::filesystem::path& contentDir) {
  return Content{LoadReminders(contentDir), AdsSettings::Load(contentDir)};
}

void BootScene::Build(Scene& scene, const Content& content, const std::string& nextScene) {
  // Everything visible on the loading screen hangs under this object, so it has to exist before
  // the first widget.
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<loadingScreen>();
  SceneObject& background = scene.CreateObject("Background", &canvas);
  background.AddComponent<RectTransform>().Stretch();
  background.AddComponent<Image>().colour = {0.07f, 0.1f, 0.16f, 1.0f};

  auto& title = Widget(scene, canvas, "Title", {0.5f, 0.6f}, {1200, 180}).AddComponent<Label>();
  title.text = "citybus";
  title.fontSize = 150.0f;
  title.colour = {0.98f, 0.8f, 0.2f, 1.0f};
  // Anchored to a corner, with a negative x offset that pulls the label 30 reference pixels in
  // from the right edge. Its text is not set here; the label goes to Load_Scene below.
  auto& version = Widget(scene, canvas, "VersionText", {1.0f, 0.0f}, {400, 60}, {-30, 20})
                      .AddComponent<Label>();
  version.fontSize = 30.0f;
  version.alignment = Label::Alignment::Right;
  version.colour = {0.7f, 0.75f, 0.8f, 1.0f};
  auto& bar = Widget(scene, canvas, "Loadingbar", {0.5f, 0.22f}, {1000, 36}).AddComponent<Slider>();
  auto& percent =
      Widget(scene, canvas, "LoadingText", {0.5f, 0.15f}, {400, 60}).AddComponent<Label>();
  // Matches an empty bar until the label is first updated.
  percent.text = "0 %";
  percent.fontSize = 36.0f;

  auto& boot = scene.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  // Load_Scene only points at the bar and the labels, which belong to the canvas, so it must not
  // use them once the canvas is gone.
  boot.nextScene = nextScene;
  boot.Loadingbar = &bar;
  boot.LoadingText = &percent;
  boot.VersionText = &version;

  // The ad overlay and the reminders ride on the surviving object, so ads show over every scene
  // and leaving the app queues the reminders in every scene.
  SceneObject& holder = scene.CreateObject("AdsManager");
  holder.AddComponent<AdsManager>().ApplySettings(content.ads);
  AdOverlay::Create(scene, holder);
  auto& notify = scene.CreateObject("Notify", &holder).AddComponent<Notify>();
  // The content is const, so the texts cannot be moved out of it and the caller can build from the
  // same content again.
  notify.title = content.reminders.title;
  notify.Content = content.reminders.texts;
}

} // namespace citybus
