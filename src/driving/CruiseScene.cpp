/*
 * Assembles the endless highway drive as a coroutine that yields its progress between stages. The
 * highway and its weather look come first, then the run controller with its canvases, the audio,
 * the bus, the cameras and finally the traffic. Later stages use what earlier ones made: the pause
 * button captures the run controller, the bus is placed at a spawn point in the world, and the
 * cameras and traffic attach to the bus. The speed read-out is completed in two steps, its label
 * coming from the canvases and its car from the bus.
 */
#include "driving/CruiseScene.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "boot/SavedValues.h"
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "driving/CruiseReadout.h"
#include "driving/CruiseSound.h"
#include "driving/DrivingViews.h"
#include "driving/LevelInitializer.h"
#include "menu/GarageData.h"
#include "menu/GaragePaint.h"
#include "menu/MenuWidgets.h"
#include "modes/Endless.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "presentation/DrivingCameras.h"
#include "presentation/WeatherLook.h"
#include "presentation/WorldLookInput.h"
#include "traffic/TrafficScene.h"
#include "world/Worlds.h"

namespace citybus {
namespace {

using namespace MenuWidgets;

constexpr glm::vec2 kCard{1100.0f, 640.0f};
constexpr glm::vec2 kWide{380.0f, 120.0f};
constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};

// A dimmed panel with its title first and its buttons after it, in the given order; hidden.
SceneObject& Panel(SceneObject& canvas, const std::string& name, const std::string& title,
                   std::initializer_list<std::pair<const char*, const char*>> buttons) {
  SceneObject& panel = Filling(canvas, name);
  AddImage(panel, kDim);
  SceneObject& card = Widget(panel, "Title", {0.5f, 0.5f}, kCard);
  AddImage(card, kPanel, "panel");
  AddText(card, "Text", title, 76.0f, {0.5f, 1.0f}, {kCard.x - 80, 110}, {0, -30}).colour = kGold;
  // Buttons stack downwards 150 apart, so three of them sit at 100, -50 and -200. A fourth would
  // land at -350, past the card's lower edge at -320.
  float y = 100.0f;
  for (const auto& [buttonName, caption] : buttons) {
    AddButton(panel, buttonName, caption, {0.5f, 0.5f}, kWide, {0, y}, kBlue);
    y -= 150.0f;
  }
  panel.SetActive(false);
  return panel;
}

void BuildLoading(SceneObject& canvas) {
  SceneObject& loading = Filling(canvas, "Loading");
  AddImage(loading, kBackdrop);
  SceneObject& bar = Widget(loading, "Bar", {0.5f, 0.5f}, {900, 40}, {0, -80});
  // The bar starts empty to agree with the 0% text below.
  AddImage(bar, kGold).fillAmount = 0.0f;
  AddText(loading, "Text", "Loading…", 64.0f, {0.5f, 0.5f}, {1200, 100}, {0, 40});
  AddText(loading, "Percent", "0%", 44.0f, {0.5f, 0.5f}, {300, 60}, {0, -150});
  loading.SetActive(false);
}

// Returns the speed label so that Build can hand it to the read-out; the bus whose speed it shows
// does not exist yet at this point.
Label& BuildCanvases(Scene& scene, Endless& endless) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  // Built first: the first object tagged "Player" is the control canvas.
  SceneObject& controls = Filling(canvas, "ControlCanvas");
  controls.SetTag("Player");
  SceneObject& game = Filling(canvas, "GameCanvas");
  game.SetTag("UI");
  // The order of these calls fixes each panel's child index under the game canvas, so a new child
  // inserted before the loading screen would shift the ones after it.
  SceneObject& pause = Panel(game, "PausePanel", "PAUSED",
                             {{"Resume", "RESUME"}, {"Restart", "RESTART"}, {"Menu", "MENU"}});
  Panel(game, "FailPanel", "CRUISE OVER", {{"Restart", "RESTART"}, {"Menu", "MENU"}});
  Panel(game, "CompletePanel", "CRUISE COMPLETE",
        {{"Next", "NEXT"}, {"Restart", "RESTART"}, {"Menu", "MENU"}});
  SceneObject& title = Widget(game, "Title", {0.5f, 1.0f}, {520, 90}, {0, -20});
  // Display only: kept out of raycasts so that the plate does not take presses meant for something
  // beneath it.
  AddImage(title, kPanel, "panel").raycastTarget = false;
  AddText(title, "Text", "HIGHWAY CRUISE", 48.0f, {0.5f, 0.5f}, {500, 80});
  BuildLoading(game);

  Button& pauseButton =
      AddButton(controls, "Pause", "II", {0.0f, 1.0f}, {120, 120}, {20, -20}, kGrey);
  // The handler outlives this function, but its captures refer to the panel and the run controller
  // themselves, not to locals, so it works for as long as the scene keeps both.
  OnClick(pauseButton, [&pause, &endless] {
    pause.SetActive(true);
    endless.Pause();
  });
  // Resume leaves the panel first; the run controller adds its own step.
  OnClick(*pause.FindChild("Resume")->GetComponent<Button>(), [&pause] { pause.SetActive(false); });
  SceneObject& hint = Widget(controls, "Hint", {0.5f, 0.0f}, {1000, 80}, {0, 130});
  AddImage(hint, kPanel, "panel").raycastTarget = false;
  AddText(hint, "Text", "Up / Down drive and brake   Left / Right steer", 36.0f, {0.5f, 0.5f},
          {980, 70});
  SceneObject& speed = Widget(controls, "SpeedPanel", {0.0f, 1.0f}, {220, 120}, {160, -20});
  AddImage(speed, kPanel, "panel").raycastTarget = false;
  AddText(speed, "Caption", "SPEED", 24.0f, {0.5f, 0.0f}, {200, 30}, {0, 6});
  return AddText(speed, "Speed_txt", "0", 64.0f, {0.5f, 0.5f}, {200, 80}, {0, 8});
}

SceneObject& BuildBus(Scene& scene, const std::filesystem::path& contentDir,
                      const SceneObject& world) {
  const BusCatalogue catalogue = BusCatalogue::Load(contentDir);
  const GarageData garage = GarageData::Load(contentDir, catalogue);
  scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = catalogue.Records();
  const PreferenceStore& prefs = *scene.GetEngine().Services().prefs;
  // The index must lie within the model count passed here, since it subscripts the catalogue's
  // list directly.
  const int index =
      SavedValues::SelectedVehicle(prefs, static_cast<int>(catalogue.Models().size()));
  // A copy, so the player's paint can replace the colour without touching the catalogue.
  BusModel model = catalogue.Models()[static_cast<std::size_t>(index)];
  // The garage list may be shorter than the catalogue: with five garage entries, index 5 skips
  // this and the bus keeps its catalogue colour.
  if (static_cast<std::size_t>(index) < garage.Buses().size()) {
    model.colour =
        GaragePaint::Worn(prefs, index, garage.Buses()[static_cast<std::size_t>(index)].colours);
  }
  SceneObject& bus = scene.CreateObject("Bus");
  BusTemplate::Make(model).build(bus);
  if (auto* car = bus.GetComponent<SimpleCarController>()) {
    car->FindWorldParts();
  }
  // Without a spawn point in the world the bus stays where its template left it.
  if (const SceneObject* spawn = world.FindChild("HighwaySpawnPoint")) {
    bus.GetTransform().SetPosition(spawn->GetTransform().Position());
    bus.GetTransform().SetRotation(spawn->GetTransform().Rotation());
  }
  return bus;
}

} // namespace

// The path is taken by value because the coroutine reads it again after its first suspension, when
// a caller's temporary would be gone. The scene is only referenced, so it must outlive the whole
// build.
SceneBuild CruiseScene::Build(Scene& scene, std::filesystem::path contentDir, std::uint32_t seed) {
  const int weather = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  SceneObject& world = BuildHighway(scene, contentDir, seed);
  co_yield 0.3f;
  WeatherLook::Apply(scene, world, WorldLookInput::From(world, seed), LookData::Load(contentDir));
  co_yield 0.6f;

  // The canvases come before the bus: the run controller takes the first "Player" as the control
  // canvas, and the bus keeps its own "Player" tag, by which the traffic sees it.
  SceneObject& controller = scene.CreateObject("Endless");
  Endless& endless = controller.AddComponent<Endless>();
  controller.AddComponent<CruiseSound>();
  auto& readout = controller.AddComponent<CruiseReadout>();
  // The run controller has to exist before this call, as the pause button keeps a reference to it.
  // The read-out stays idle until its car is set as well.
  readout.speed = &BuildCanvases(scene, endless);

  AudioManager::Build(scene.CreateObject("AudioManager"), weather);
  SceneObject& bus = BuildBus(scene, contentDir, world);
  readout.car = bus.GetComponent<SimpleCarController>();
  const DrivingViews::Built cameras = DrivingViews::Build(scene);
  if (readout.car != nullptr) {
    DrivingCameras::Attach(*cameras.mainCam, *cameras.orbitCam, *readout.car);
  }
  // The drive opens on the main camera, with the orbit camera attached but off.
  cameras.orbitCam->SetActive(false);
  co_yield 0.8f;

  // The highway's traffic round the bus, as many cars as a drive in this weather has; the bus
  // refills it at the spawn triggers it drives into.
  SceneObject& pool = TrafficScene::Attach(scene, world, seed);
  // Runs after the last yield, once the bus stands at its spawn point, because the traffic is
  // started around the bus's transform.
  TrafficScene::Start(pool, bus.GetTransform(), LevelInitializer::TrafficForWeather(weather), 0);
}

} // namespace citybus
