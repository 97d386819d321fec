// The worlds' figures, one "FIGURE VALUE" a line: build times of the city and the highway, the
// frame time, draw calls and triangles along a scripted flight through the city in a 1280 x 720
// window, one physics step with the city's colliders and a bus, and the peak resident memory.
// Each build is dressed in the weather looks, as the viewer and the drive dress it. The cold city
// build is the first of the process and bakes the lightmaps when the bake cache is empty (run
// with a fresh XDG_CACHE_HOME); the warm one is the median of the next three, which load them.
#include "app/GameScenes.h"
#include "app/QualityChoice.h"
#include "app/WorldViewer.h"
#include "app/WorldViewerScene.h"
#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/CurrentBusSetting.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "presentation/WeatherLook.h"
#include "presentation/WorldLookInput.h"
#include "world/Worlds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
using Clock = std::chrono::steady_clock;

// The calling thread's own processor time: what the game's thread spends on a frame, apart from
// the rasteriser's threads and the wait for them; on a shared machine it grows far less than the
// wall clock when other work competes.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

// A figure of /proc/self/status in MB: "VmHWM:" the peak resident memory, "VmRSS:" the present.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::stod(line.substr(field.size())) / 1024.0;
    }
  }
  return 0.0;
}

double PeakRssMb() {
  return StatusMb("VmHWM:");
}

// The process's peak before the last ResetPeakRss.
double earlierPeakMb = 0.0;

// Starts the peak over from the present, so a later peak covers only what follows.
void ResetPeakRss() {
  earlierPeakMb = std::max(earlierPeakMb, PeakRssMb());
  std::ofstream("/proc/self/clear_refs") << "5";
}

double ProcessPeakRssMb() {
  return std::max(earlierPeakMb, PeakRssMb());
}

// Seconds to build one world into a fresh scene.
double BuildOnce(bool highway) {
  Engine engine;
  double took = 0.0;
  engine.Scenes().Register(4, "World", [&](Scene& scene) {
    const auto start = Clock::now();
    SceneObject& root = highway ? BuildHighway(scene, kData, 1) : BuildCity(scene, kData, 1);
    WeatherLook::Apply(scene, root, WorldLookInput::From(root, 1), LookData::Load(kData));
    took = Seconds(start);
  });
  engine.Scenes().LoadScene(4);
  engine.RunFrame(1.0 / 60.0);
  return took;
}

void BuildFigures() {
  std::cout << "city_build_cold_s " << BuildOnce(false) << "\n";
  std::vector<double> warm;
  for (int i = 0; i < 3; ++i) {
    warm.push_back(BuildOnce(false));
  }
  std::cout << "city_build_s " << Percentile(warm, 0.5) << "\n";
  BuildOnce(true);
  std::vector<double> highway;
  for (int i = 0; i < 3; ++i) {
    highway.push_back(BuildOnce(true));
  }
  std::cout << "highway_build_s " << Percentile(highway, 0.5) << "\n";
}

// The flight: down Kingsway, up Cathedral Avenue, along Linden Row and back down Mill Lane,
// 4 m above the kerb lanes at 20 m/s.
std::vector<glm::vec3> FlightPath() {
  return {{-480, 4, -5}, {-5, 4, -5},   {-5, 4, 160},   {-5, 4, 165},
          {160, 4, 165}, {165, 4, 160}, {165, 4, -300}, {165, 4, -480}};
}

void FrameFigures(float metresPerFrame, const char* frameLog) {
  std::unique_ptr<Window> window;
  try {
    window = Window::Open("citybus world figures", 1280, 720);
  } catch (const std::exception& e) {
    std::cerr << "no window for the frame figures: " << e.what() << "\n";
    return;
  }
  window->SetVsync(false);
  auto prefs = PreferenceStore::InMemory();
  // The level the game picks for this window's renderer (a software rasteriser caps it), unless
  // CITYBUS_QUALITY names one.
  QualitySettings quality;
  std::optional<int> chosen;
  if (const char* level = std::getenv("CITYBUS_QUALITY")) {
    chosen = std::atoi(level);
  }
  QualityChoice::Apply(quality, *prefs, chosen, window->RendererName());
  Input input;
  UiSystem ui;
  RenderWorld render;
  render.SetQuality(&quality);
  PhysicsWorld physics;
  auto audio = AudioSystem::Create(true);
  window->SetWorld(&render);
  Engine engine;
  engine.Services() = PlatformServices{prefs.get(), nullptr,     nullptr, nullptr, &quality,
                                       &input,      audio.get(), &render, &ui,     &physics};
  engine.SetPresenter(window.get());
  engine.SetPhysics(&physics);
  RegisterGameScenes(engine.Scenes(), kData);
  ResetPeakRss();
  engine.Scenes().LoadScene(WorldViewerScene::kCityBuildIndex);
  engine.RunFrame(1.0 / 30.0);
  engine.RunFrame(1.0 / 30.0);
  // What the city costs to hold once it is built, dressed and drawn, and what its build peaked at.
  std::cout << "city_loaded_rss_mb " << StatusMb("VmRSS:") << "\n";
  std::cout << "city_load_peak_rss_mb " << PeakRssMb() << "\n";
  ResetPeakRss();
  WorldViewer* viewer = engine.Scenes().ActiveScene()->FindObjectOfType<WorldViewer>();
  const std::vector<glm::vec3> path = FlightPath();
  std::vector<double> frames;
  std::vector<double> frameCpu;
  std::vector<double> draws;
  std::vector<double> shadowDraws;
  std::vector<double> prepassDraws;
  std::vector<double> triangles;
  std::vector<double> shadowTriangles;
  std::vector<double> prepassTriangles;
  std::ofstream log;
  if (frameLog != nullptr) {
    log.open(frameLog);
    log << "X Z FRAME_MS RENDER_MS GAME_CPU_MS DRAW_CALLS TRIANGLES\n";
  }
  const float step = metresPerFrame;
  for (std::size_t leg = 0; leg + 1 < path.size(); ++leg) {
    const glm::vec3 a = path[leg];
    const glm::vec3 b = path[leg + 1];
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    for (float t = 0.0f; t < length; t += step) {
      const glm::vec3 at = a + d * (t / length);
      viewer->Place(at, yaw, 6.0f);
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuSeconds();
      engine.RunFrame(1.0 / 30.0);
      frames.push_back(Seconds(start) * 1000.0);
      frameCpu.push_back((ThreadCpuSeconds() - cpuStart) * 1000.0);
      if (log.is_open()) {
        const FrameStats& stats = render.LastFrameStats();
        log << at.x << ' ' << at.z << ' ' << frames.back() << ' ' << stats.renderMs << ' '
            << stats.gameCpuMs << ' ' << stats.drawCalls << ' ' << stats.triangles << '\n';
      }
      draws.push_back(render.LastFrameStats().drawCalls);
      shadowDraws.push_back(render.LastFrameStats().shadowDrawCalls);
      prepassDraws.push_back(render.LastFrameStats().prepassDrawCalls);
      triangles.push_back(static_cast<double>(render.LastFrameStats().triangles));
      shadowTriangles.push_back(static_cast<double>(render.LastFrameStats().shadowTriangles));
      prepassTriangles.push_back(static_cast<double>(render.LastFrameStats().prepassTriangles));
    }
  }
  if (metresPerFrame > 1.0f) {
    std::size_t dynamic = 0;
    for (const MeshRenderer* r : render.Renderers()) {
      dynamic += (!r->isStatic && r->InWorld()) ? 1 : 0;
    }
    std::cerr << "static batches " << render.StaticBatches().size() << ", other renderers "
              << dynamic << "\n";
  }
  // The first frames batch the static geometry; the flight's figures are the frames after it.
  frames.erase(frames.begin(), frames.begin() + 3);
  frameCpu.erase(frameCpu.begin(), frameCpu.begin() + 3);
  std::cout << "frame_p50_ms " << Percentile(frames, 0.5) << "\n";
  std::cout << "frame_p95_ms " << Percentile(frames, 0.95) << "\n";
  std::cout << "frame_cpu_p50_ms " << Percentile(frameCpu, 0.5) << "\n";
  std::cout << "frame_cpu_p95_ms " << Percentile(frameCpu, 0.95) << "\n";
  std::cout << "quality_level " << quality.Level() << "\n";
  std::cout << "draw_calls_p95 " << Percentile(draws, 0.95) << "\n";
  std::cout << "shadow_draw_calls_p95 " << Percentile(shadowDraws, 0.95) << "\n";
  std::cout << "prepass_draw_calls_p95 " << Percentile(prepassDraws, 0.95) << "\n";
  std::cout << "triangles_p95 " << Percentile(triangles, 0.95) << "\n";
  std::cout << "shadow_triangles_p95 " << Percentile(shadowTriangles, 0.95) << "\n";
  std::cout << "prepass_triangles_p95 " << Percentile(prepassTriangles, 0.95) << "\n";
  std::cout << "flight_peak_rss_mb " << PeakRssMb() << "\n";
}

void PhysicsFigure() {
  const BusCatalogue catalogue = BusCatalogue::Load(kData);
  auto prefs = PreferenceStore::InMemory();
  PhysicsWorld physics;
  Engine engine;
  engine.Services().prefs = prefs.get();
  engine.Services().physics = &physics;
  engine.SetPhysics(&physics);
  GamePlay* play = nullptr;
  engine.Scenes().Register(4, "World", [&](Scene& scene) {
    SceneObject& city = BuildCity(scene, kData, 1);
    scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses = catalogue.Records();
    play = &scene.CreateObject("GamePlay").AddComponent<GamePlay>();
    SceneObject& bus = scene.CreateObject("Bus");
    const Transform& start = city.FindChild("FreeRunSpawnPoint")->GetTransform();
    bus.GetTransform().localPosition = start.Position() + glm::vec3(0, 0.3f, 0);
    bus.GetTransform().localRotation = start.Rotation();
    BusTemplate::Build(bus, catalogue.Models().back());
  });
  engine.Scenes().LoadScene(4);
  for (int i = 0; i < 100; ++i) {
    engine.RunFrame(0.02);
  }
  play->Accelerate = true;
  const int steps = 1000;
  double total = 0.0;
  for (int i = 0; i < steps; ++i) {
    const auto start = Clock::now();
    physics.Step(0.02f);
    total += Seconds(start);
    physics.DispatchReports();
  }
  std::cout << "physics_step_ms " << total / steps * 1000.0 << "\n";
}

} // namespace
} // namespace citybus

// With --quick the flight covers the same path in 6 m steps instead of 20 m/s at 30 frames a
// second, for a fast look while tuning; --frames FILE writes each frame of the flight (where the
// camera was, its time and counts) to FILE.
int main(int argc, char** argv) {
  bool quick = false;
  const char* frameLog = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--frames" && i + 1 < argc) {
      frameLog = argv[++i];
    } else {
      std::cerr << "usage: world_figures [--quick] [--frames FILE]\n";
      return 2;
    }
  }
  if (!quick) {
    citybus::BuildFigures();
    citybus::PhysicsFigure();
  }
  citybus::FrameFigures(quick ? 6.0f : 20.0f / 30.0f, frameLog);
  // The whole process's peak, the builds before the flight included.
  std::cout << "peak_rss_mb " << citybus::ProcessPeakRssMb() << "\n";
  return 0;
}
