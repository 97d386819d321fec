#include "app/WorldViewerScene.h"

#include "app/WorldViewer.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "world/WorldInfo.h"
#include "world/WorldSurface.h"
#include "world/Worlds.h"

namespace citybus {
namespace {

// Until the weather looks land, a plain sky, ambient light and fog per weather.
void SetWeather(Scene& scene, SceneObject& root, DirectionalLight& sun,
                WorldViewerScene::Weather weather) {
  RenderWorld* render = scene.GetEngine().Services().render;
  using Weather = WorldViewerScene::Weather;
  if (render != nullptr) {
    render->fog.enabled = true;
    switch (weather) {
    case Weather::Day:
      render->sky = {{0.74f, 0.84f, 0.94f}, {0.26f, 0.50f, 0.86f}};
      render->ambientColour = {0.42f, 0.44f, 0.50f};
      render->fog.colour = {0.74f, 0.82f, 0.90f};
      render->fog.start = 200.0f;
      render->fog.end = 900.0f;
      break;
    case Weather::Night:
      render->sky = {{0.06f, 0.08f, 0.16f}, {0.01f, 0.02f, 0.06f}};
      render->ambientColour = {0.10f, 0.11f, 0.18f};
      render->fog.colour = {0.05f, 0.06f, 0.10f};
      render->fog.start = 120.0f;
      render->fog.end = 700.0f;
      break;
    case Weather::Snow:
      render->sky = {{0.80f, 0.82f, 0.85f}, {0.62f, 0.65f, 0.70f}};
      render->ambientColour = {0.58f, 0.60f, 0.64f};
      render->fog.colour = {0.82f, 0.84f, 0.87f};
      render->fog.start = 40.0f;
      render->fog.end = 420.0f;
      break;
    }
  }
  if (weather == Weather::Night) {
    sun.intensity = 0.12f;
    sun.colour = {0.6f, 0.7f, 1.0f};
    // Lit windows, shop fronts and lamp heads glow.
    for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
      const WorldSurface* surface = renderer->Object().GetComponent<WorldSurface>();
      if (surface == nullptr || renderer->materials.empty()) {
        continue;
      }
      Material& material = *renderer->materials.front();
      if (surface->kind == SurfaceKind::Facade && material.emissiveMap) {
        material.emissive = {1.0f, 0.85f, 0.55f};
      } else if (surface->kind == SurfaceKind::LampHead) {
        material.emissive = {1.0f, 0.86f, 0.6f};
      } else if (surface->kind == SurfaceKind::Shopfront) {
        material.emissive = material.baseColour * 0.8f;
      }
    }
  } else if (weather == Weather::Snow) {
    sun.intensity = 0.45f;
    sun.shadows = false;
  }
}

} // namespace

WorldViewerScene::Weather WorldViewerScene::ParseWeather(const std::string& name) {
  if (name == "night") {
    return Weather::Night;
  }
  if (name == "snow") {
    return Weather::Snow;
  }
  return Weather::Day;
}

void WorldViewerScene::Build(Scene& scene, const std::filesystem::path& contentDir, bool highway,
                             Weather weather, std::uint32_t seed) {
  SceneObject& root =
      highway ? BuildHighway(scene, contentDir, seed) : BuildCity(scene, contentDir, seed);
  SceneObject& sunObject = scene.CreateObject("Sun");
  sunObject.GetTransform().SetEulerAngles({42.0f, 35.0f, 0.0f});
  auto& sun = sunObject.AddComponent<DirectionalLight>();
  SetWeather(scene, root, sun, weather);

  const RenderWorld* render = scene.GetEngine().Services().render;
  SceneObject& camera = scene.CreateObject("ViewerCamera");
  auto& lens = camera.AddComponent<Camera>();
  lens.fieldOfView = 60.0f;
  // Nothing past the fog is worth drawing.
  lens.farClip = render != nullptr && render->fog.enabled ? render->fog.end + 50.0f : 1500.0f;
  auto& viewer = camera.AddComponent<WorldViewer>();
  viewer.world = root.GetComponent<WorldInfo>();
  if (!viewer.world->viewpoints.empty()) {
    viewer.JumpTo(viewer.world->viewpoints.front().name);
  }
}

} // namespace citybus
