/*
 * Builds the driving scene in steps, yielding a rising fraction between them for the loading bar.
 * The world comes first, because its roots decide the lighting, walkers, route, traffic and spawn
 * poses that follow. Next come the sound and the GamePlay object with its cameras, then the
 * canvas, whose builders take that GamePlay. The route and the level set-up are built near the
 * end, since they point back at the world, the catalogue and the canvas. A null city or highway
 * root tells the later steps which ground is in use.
 */
#include "driving/DrivingScene.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "driving/ChallengeObjects.h"
#include "driving/DriverKeys.h"
#include "driving/DrivingGuide.h"
#include "driving/DrivingHud.h"
#include "driving/DrivingPanels.h"
#include "driving/DrivingTestWorld.h"
#include "driving/DrivingViews.h"
#include "driving/EnvironmentSpawner.h"
#include "driving/GamePlay.h"
#include "driving/LevelInitializer.h"
#include "driving/LookBackControl.h"
#include "driving/StationViewControl.h"
#include "menu/GarageData.h"
#include "menu/GaragePaint.h"
#include "modes/LevelTable.h"
#include "modes/PickAndDropScene.h"
#include "people/CrossingWalkers.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "presentation/WeatherLook.h"
#include "presentation/WorldLookInput.h"
#include "traffic/SignalSystem.h"
#include "traffic/TrafficScene.h"
#include "world/WorldInfo.h"
#include "world/Worlds.h"

namespace citybus {
namespace {

// A plain look per weather until the weather looks join: day, night, snow.
void SetLook(Engine& engine, int weather) {
  // With no render service there is no look to set, so the function leaves before touching one.
  RenderWorld* world = engine.Services().render;
  if (world == nullptr) {
    return;
  }
  if (weather == 1) {
    world->sky = Sky{{0.08f, 0.09f, 0.16f}, {0.02f, 0.03f, 0.08f}};
    world->ambientColour = {0.12f, 0.13f, 0.2f};
    // The fog gets its colour and reach here but stays switched off. GamePlay::ApplyFog can then
    // turn it on for a level by changing the switch alone.
    world->fog = Fog{false, {0.05f, 0.06f, 0.1f}, 40.0f, 260.0f};
  } else if (weather == 2) {
    world->sky = Sky{{0.82f, 0.85f, 0.9f}, {0.6f, 0.66f, 0.75f}};
    world->ambientColour = {0.45f, 0.47f, 0.52f};
    world->fog = Fog{false, {0.85f, 0.87f, 0.9f}, 30.0f, 220.0f};
  } else {
    // Day and unlisted weather values land here. The defaults are written out because the render
    // world belongs to the engine's services and may still hold an earlier look.
    world->sky = Sky{};
    world->ambientColour = {0.35f, 0.37f, 0.42f};
    world->fog = Fog{};
  }
}

// The stand-alone sun of the test world; the other worlds get their light rig from WeatherLook.
// Night lowers it from 48 to 25 degrees and cuts it to a quarter strength.
void BuildSun(Scene& scene, int weather) {
  SceneObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({weather == 1 ? 25.0f : 48.0f, 35.0f, 0.0f});
  auto& light = sun.AddComponent<DirectionalLight>();
  light.intensity = weather == 1 ? 0.25f : (weather == 2 ? 0.8f : 1.0f);
}

LevelInitializer& BuildLevelInitializer(Scene& scene, const BusCatalogue& catalogue,
                                        const GarageData& garage,
                                        const DrivingTestWorld::Roots& world) {
  // Only the world the mode drives in is built; the other root is absent.
  SceneObject& holder = scene.CreateObject("LevelInitializer");
  SceneObject& carsParent = scene.CreateObject("CarsParent", &holder);
  auto& setup = holder.AddComponent<LevelInitializer>();
  setup.City = world.city;
  setup.Highway = world.highway;
  setup.CarsParent = &carsParent.GetTransform();
  const PreferenceStore& prefs = *scene.GetEngine().Services().prefs;
  for (std::size_t i = 0; i < catalogue.Models().size(); ++i) {
    // Each bus wears the paint the garage recorded for it.
    BusModel model = catalogue.Models()[i];
    // The garage list may be shorter than the catalogue; a bus past its end keeps the catalogue
    // colour.
    if (i < garage.Buses().size()) {
      model.colour = GaragePaint::Worn(prefs, static_cast<int>(i), garage.Buses()[i].colours);
    }
    // One template goes in for each model in catalogue order, so the same index picks a bus in
    // Cars, in the catalogue and in the garage.
    setup.Cars.push_back(BusTemplate::Make(model));
  }
  if (world.city != nullptr) {
    // A city root must contain both "FreeRunSpawnPoint" and "LevelsPositions", as the lookups are
    // used directly. The order of the poses under "LevelsPositions" becomes the order of the level
    // start positions.
    setup.FreeRunSpawnPoint = &world.city->FindChild("FreeRunSpawnPoint")->GetTransform();
    for (Transform* pose : world.city->FindChild("LevelsPositions")->GetTransform().Children()) {
      setup.LevelsPositions.push_back(&pose->Object());
    }
  }
  if (world.highway != nullptr) {
    setup.HighwaySpawnPoint = &world.highway->FindChild("HighwaySpawnPoint")->GetTransform();
  }
  return setup;
}

// The long route drives on the highway, every other mode in the city (the level set-up's rule).
DrivingTestWorld::Roots BuildWorld(Scene& scene, const std::filesystem::path& contentDir,
                                   DrivingScene::World choice, std::uint32_t seed, int mode) {
  if (choice == DrivingScene::World::Test) {
    return DrivingTestWorld::Build(scene);
  }
  // One root is filled and the other stays null: mode 0 gives the highway, modes 1 and 2 the city.
  // The test world differs in returning both roots.
  DrivingTestWorld::Roots roots{nullptr, nullptr};
  SceneObject& root =
      mode == 0 ? BuildHighway(scene, contentDir, seed) : BuildCity(scene, contentDir, seed);
  (mode == 0 ? roots.highway : roots.city) = &root;
  SignalSystem::Attach(scene, root, seed);
  // The level set-up switches the world on.
  root.SetActive(false);
  return roots;
}

// The road data of the world driven in; the small test world has none.
const WorldInfo* WorldData(const DrivingTestWorld::Roots& world) {
  // The city is asked first, so in the test world, which has both roots, the mode makes no
  // difference here.
  SceneObject* root = world.city != nullptr ? world.city : world.highway;
  return root != nullptr ? root->GetComponent<WorldInfo>() : nullptr;
}

} // namespace

// The path is taken by value because this is a coroutine: the copy lives in its frame and is still
// there after each yield. The scene is held by reference and has to outlive the whole build.
SceneBuild DrivingScene::Build(Scene& scene, std::filesystem::path contentDir, World choice,
                               std::uint32_t seed) {
  Engine& engine = scene.GetEngine();
  const int weather = AdsManager::Instance != nullptr ? AdsManager::Instance->Weather : 0;
  const BusCatalogue catalogue = BusCatalogue::Load(contentDir);
  const LevelTable levels = LevelTable::Load(contentDir);
  const GarageData garage = GarageData::Load(contentDir, catalogue);
  co_yield 0.2f;

  const int mode = AdsManager::Instance != nullptr ? AdsManager::Instance->Mode : 0;
  const DrivingTestWorld::Roots world = BuildWorld(scene, contentDir, choice, seed, mode);
  if (choice == World::Test) {
    SetLook(engine, weather);
    BuildSun(scene, weather);
  } else {
    // The city or the highway in the weather's look: baked light, sky, light rig, materials.
    SceneObject& root = world.city != nullptr ? *world.city : *world.highway;
    WeatherLook::Apply(scene, root, WorldLookInput::From(root, seed), LookData::Load(contentDir));
    if (world.city != nullptr) {
      CrossingWalkers::Attach(scene, *world.city, seed);
    }
  }
  co_yield 0.5f;

  // Creation order is waking order: the sound and GamePlay are published before the level
  // set-up spawns the bus.
  AudioManager::Build(scene.CreateObject("AudioManager"), weather);
  scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = catalogue.Records();
  SceneObject& controller = scene.CreateObject("GamePlay");
  auto& game = controller.AddComponent<GamePlay>();
  controller.AddComponent<DriverKeys>();
  // GamePlay::Start reads the level's time and collision allowance from these rows, so they must
  // be in place before it runs.
  game.LevelsData = levels.Rows();
  const DrivingViews::Built cameras = DrivingViews::Build(scene);
  game.MainCam = cameras.mainCam;
  game.OrbitCam = cameras.orbitCam;
  co_yield 0.7f;

  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  DrivingHud::Build(canvas, game);
  DrivingGuide::Build(canvas, game, WorldData(world));
  DrivingPanels::Build(scene, canvas, game);
  // GamePlayCanvas is dereferenced here, so this call has to stay behind the canvas builders
  // above, which are given the GamePlay to fill in.
  LookBackControl::Build(controller, *game.GamePlayCanvas);
  StationViewControl::Build(controller, canvas);
  co_yield 0.9f;

  // The route's stations are the city's: the table is checked against them.
  const LevelTable::StationSpots spots = PickAndDropScene::SpotsOf(world.city);
  // When the world yields station spots, the table is loaded a second time with them and the route
  // runs on that checked copy. Without spots the table loaded at the start serves.
  SceneObject& route = PickAndDropScene::Build(
      scene, world.city, spots.empty() ? levels : LevelTable::Load(contentDir, &spots),
      catalogue.Models(), canvas, PickAndDropScene::People());
  scene.CreateObject("EnvironmentSpawner").AddComponent<EnvironmentSpawner>();
  BuildLevelInitializer(scene, catalogue, garage, world).pickandDropController = &route;
  if (choice != World::Test) {
    // The world's traffic, started round the bus by the level set-up.
    SceneObject& root = world.city != nullptr ? *world.city : *world.highway;
    // The level set-up is found by its object name, so this must follow BuildLevelInitializer and
    // use the same name.
    TrafficScene::Wire(scene, root, seed,
                       *scene.Find("LevelInitializer")->GetComponent<LevelInitializer>(), game);
  }
  ChallengeObjects::Build(scene, game, contentDir,
                          world.city != nullptr ? world.city : world.highway);
}

} // namespace citybus
