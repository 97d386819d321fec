#include "boot/BootScene.h"

#include "boot/AdsManager.h"
#include "boot/Load_Scene.h"
#include "boot/Notify.h"
#include "boot/loadingScreen.h"
#include "platform/core/Scene.h"
#include "platform/data/DataFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace citybus {

BootScene::Reminders BootScene::LoadReminders(const std::filesystem::path& contentDir) {
  const DataFile file = DataFile::Load(contentDir, "reminders.json");
  return Reminders{file.String("/title"), file.Strings("/Content", Notify::kDays)};
}

void BootScene::Build(Scene& scene, const Reminders& reminders, const std::string& nextScene) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<loadingScreen>();
  auto& title = scene.CreateObject("Title", &canvas).AddComponent<Label>();
  title.text = "citybus";
  title.fontSize = 120.0f;
  auto& version = scene.CreateObject("VersionText", &canvas).AddComponent<Label>();
  version.fontSize = 28.0f;
  version.alignment = Label::Alignment::Right;
  auto& bar = scene.CreateObject("Loadingbar", &canvas).AddComponent<Slider>();
  auto& percent = scene.CreateObject("LoadingText", &canvas).AddComponent<Label>();
  percent.text = "0 %";

  auto& boot = scene.CreateObject("Load_Scene").AddComponent<Load_Scene>();
  boot.nextScene = nextScene;
  boot.Loadingbar = &bar;
  boot.LoadingText = &percent;
  boot.VersionText = &version;

  // The reminders ride on the surviving object, so leaving the app queues them in every scene.
  SceneObject& holder = scene.CreateObject("AdsManager");
  holder.AddComponent<AdsManager>();
  auto& notify = scene.CreateObject("Notify", &holder).AddComponent<Notify>();
  notify.title = reminders.title;
  notify.Content = reminders.texts;
}

} // namespace citybus
