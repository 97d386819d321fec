/*
 * Turns the parsed options into one run of the program and its exit code. Run either prints one of
 * two reports and returns, or builds the services, window and engine, loads the boot scene and
 * hands over to RunFrames until a quit, signal, limit or script ends it. The services are locals
 * of Run and the engine gets only pointers to them, so the order of declarations is also the order
 * of teardown, reversed. Exit code 0 means success, 3 a script that failed or could not be read,
 * and 1 the other failures handled here.
 */
#include "app/Application.h"

#include "app/BuildInfo.h"
#include "app/DisplayTarget.h"
#include "app/GameScenes.h"
#include "app/InteractiveProbe.h"
#include "app/QualityChoice.h"
#include "app/ScriptRunner.h"
#include "app/StopSignals.h"
#include "boot/BootScene.h"
#include "modes/LevelRoute.h"
#include "modes/LevelTable.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEventPump.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/FrameStatsFile.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Window.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/services/Notifications.h"
#include "platform/ui/UiSystem.h"
#include "world/CityPlan.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace citybus {
namespace {

// Used for fixed frames when no step is given, and for the first windowed frame, which has no
// earlier reading to measure from.
constexpr double kDefaultFrameSeconds = 1.0 / 60.0;
constexpr const char* kAppIdentifier = "games.citybus.desktop";
constexpr int kScriptFailed = 3;

// Taken while the program's statics are set up, before main: the start the boot time is
// measured from.
const InteractiveProbe::Clock::time_point kProgramStart = InteractiveProbe::Clock::now();

// Real time since the last call, for windowed frames.
class FrameTimer {
public:
  // Divides the ticks since the last call by the counter's frequency: 1,600,000 ticks at
  // 100,000,000 per second give 0.016 s. A last_ of zero marks the first call.
  double Next() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = last_ == 0 ? kDefaultFrameSeconds
                                      : static_cast<double>(now - last_) /
                                            static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    return seconds;
  }

private:
  Uint64 last_ = 0;
};

// Draws the frame as it stands and writes it; the problem, or nothing when it was written.
std::string WriteScreenshot(Window& window, const std::filesystem::path& file) {
  // The order matters: the capture is requested first, filled by the drawing in Present, and only
  // then collected.
  window.RequestCapture();
  window.Present();
  const std::optional<Bitmap> frame = window.TakeCapture();
  // This text is reported only when no frame came back; otherwise SavePng is given the string for
  // its own problem.
  std::string error = "nothing was drawn";
  if (frame && frame->SavePng(file, error)) {
    Log::For("app")->info("screenshot saved to {}", file.string());
    return {};
  }
  return "cannot write the screenshot " + file.string() + ": " + error;
}

bool HasScene(const SceneManager& scenes, const std::string& scene) {
  // A text made only of digits is taken as a build index, anything else as a name, including the
  // empty text. The limit of 8 digits keeps std::stoi in range, as 99999999 fits an int; a longer
  // number counts as no such scene.
  const bool byIndex = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
  return byIndex ? scene.size() < 9 && scenes.HasScene(std::stoi(scene)) : scenes.HasScene(scene);
}

} // namespace

// An explicit folder is used as it is, with no "citybus" added. Next comes XDG_DATA_HOME when set
// and not empty, then .local/share/citybus under HOME, and under the current folder if HOME is not
// set.
std::filesystem::path Application::ResolveDataDir(const Options& options) {
  if (options.dataDir) {
    return *options.dataDir;
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "citybus";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/citybus";
}

// Only looks: the save is opened for reading, and a damaged one is reported and left where it is
// for the game itself to deal with.
int Application::DumpPrefs(const std::filesystem::path& dataDir) const {
  const std::filesystem::path file = dataDir / "prefs.sqlite3";
  std::string problem;
  auto prefs = PreferenceStore::OpenReadOnly(file, problem);
  if (!prefs) {
    std::cerr << "citybus: " << file.string() << " cannot be read: " << problem
              << "; it is left as it is\n";
    return 1;
  }
  // Entries go to standard output as key, type and value separated by tabs, while problems go to
  // standard error, so the output can be piped.
  for (const PreferenceStore::Entry& entry : prefs->Entries()) {
    std::cout << entry.key << '\t' << PreferenceStore::TypeName(entry.type) << '\t' << entry.text
              << '\n';
  }
  return 0;
}

// The routes in the city as the drive builds it, each level's stations checked against it.
int Application::LevelReport() const {
  // Narrows the seed just as Run does for RegisterGameScenes, so that the report and a drive start
  // from the same number.
  const CityPlan city(CityMap::Load(contentDir_), static_cast<std::uint32_t>(options_.seed));
  // Maps each station's id to its number of spots, which is what the level table is checked
  // against.
  LevelTable::StationSpots spots;
  for (const StationPlan& station : city.Stations()) {
    spots[station.id] = static_cast<int>(station.spots.size());
  }
  LevelRoute::Print(LevelRoute::MeasureAll(city, LevelTable::Load(contentDir_, &spots)), std::cout);
  return 0;
}

// Returns the number of frames run, or nothing when the script failed, which Run turns into its
// own exit code. The stop conditions are tested before each frame, so a limit of 0 frames runs
// none and a limit of 10 runs exactly 10.
std::optional<long long> Application::RunFrames(Engine& engine, ScriptRunner* script) const {
  PlatformServices& services = engine.Services();
  // Headless runs use a fixed step even when none was asked for, so their game time does not
  // depend on the machine's speed. A windowed run does so only when given a step.
  const bool fixedFrames = options_.headless || options_.fixedDt.has_value();
  const double fixedDt = options_.fixedDt.value_or(kDefaultFrameSeconds);
  FrameTimer timer;
  InteractiveProbe probe(kProgramStart);
  long long frames = 0;
  while (!services.device->QuitRequested()) {
    if (StopSignals::Requested()) {
      Log::For("app")->info("stopping on signal {}", StopSignals::Received());
      break;
    }
    if (options_.frames && frames >= *options_.frames) {
      break;
    }
    // Summed steps can end a hair below the target: sixty steps of 1/60 may give slightly less
    // than 1. The small margin keeps that from costing an extra frame.
    if (options_.seconds && engine.GetClock().UnscaledTime() + 1e-9 >= *options_.seconds) {
      break;
    }
    if (script != nullptr) {
      // The script acts before the frame, so what it does can take effect in that frame. A
      // finished script ends the loop without running another one.
      const ScriptRunner::Status status = script->BeforeFrame();
      if (status == ScriptRunner::Status::Failed) {
        std::cerr << "citybus: " << script->Failure() << '\n';
        return std::nullopt;
      }
      if (status == ScriptRunner::Status::Finished) {
        break;
      }
    }
    engine.RunFrame(fixedFrames ? fixedDt : timer.Next());
    // Sound and ads advance by unscaled time, so slowing or pausing the game's clock does not hold
    // them back. Both use the delta of the frame that has just run.
    services.audio->Update(engine.GetClock().UnscaledDeltaTime());
    services.ads->Advance(engine.GetClock().UnscaledDeltaTime());
    probe.AfterFrame(engine, *services.ui);
    if (services.input->GetKeyDown(SDL_SCANCODE_F3)) {
      services.render->ToggleStats();
    }
    ++frames;
  }
  return frames;
}

int Application::Run() {
  const std::filesystem::path dataDir = ResolveDataDir(options_);
  // Both reports return before the signal handlers, data folder and services are set up, so
  // neither needs a display or creates the save. They configure the log with an empty path, which
  // means no log file.
  if (options_.dumpPrefs) {
    Log::Configure(options_.logLevel, {});
    return DumpPrefs(dataDir);
  }
  if (options_.levelReport) {
    Log::Configure(options_.logLevel, {});
    return LevelReport();
  }
  StopSignals::Install();
  std::error_code error;
  // This overload reports failure through error instead of throwing, and a folder that already
  // exists is no error. On failure the run goes on with an empty log path.
  std::filesystem::create_directories(dataDir, error);
  Log::Configure(options_.logLevel, error ? std::filesystem::path() : dataDir / "citybus.log");
  auto log = Log::For("app");
  if (error) {
    log->error("cannot create the data folder {} ({}); progress will not be saved and there is "
               "no log file",
               dataDir.string(), error.message());
  }

  auto prefs = PreferenceStore::Open(dataDir / "prefs.sqlite3");
  Analytics analytics(dataDir / "analytics.jsonl");
  Notifications notifications(dataDir / "notifications.json");
  Device device(
      DeviceOptions{options_.memoryMb, options_.offline, CITYBUS_VERSION, kAppIdentifier});
  AdService ads(AdServiceOptions{.offline = options_.offline});
  QualitySettings quality;
  Input input;
  UiSystem ui;
  RenderWorld render;
  render.SetQuality(&quality);
  PhysicsWorld physics;

  // Opened before the window, so a file that cannot be written stops the start at once.
  std::optional<FrameStatsFile> frameStats;
  // Skipped when headless, where the option is refused further down before any file has been
  // created for it.
  if (options_.frameStats && !options_.headless) {
    try {
      frameStats.emplace(*options_.frameStats);
    } catch (const std::runtime_error& e) {
      std::cerr << "citybus: " << e.what() << '\n';
      return 1;
    }
  }
  std::unique_ptr<Window> window;
  if (!options_.headless) {
    try {
      DisplayTarget::SkipAbsentWayland();
      window = Window::Open("citybus", options_.windowWidth, options_.windowHeight);
    } catch (const std::runtime_error& e) {
      const std::string display = DisplayTarget::Describe();
      std::cerr << "citybus: " << (display.empty() ? "" : display + ": ") << e.what() << '\n';
      return 1;
    }
    window->SetWorld(&render);
    // The whole interface counts as one draw call if it produced any triangles: 240 triangles add
    // 1 and 240, an empty interface adds nothing. The lambda refers to ui, which is declared
    // before the window and so outlives it.
    window->SetCountedOverlay([&ui](glm::ivec2 size, FrameStats& stats) {
      const std::size_t triangles = ui.Draw(size);
      stats.drawCalls += triangles > 0 ? 1 : 0;
      stats.triangles += static_cast<std::int64_t>(triangles);
    });
    device.KeepScreenAwake(true);
  } else if (options_.screenshot || options_.frameStats) {
    // Reached only without a window. If both options were given, the message names --screenshot.
    std::cerr << "citybus: " << (options_.screenshot ? "--screenshot" : "--frame-stats")
              << " needs a window; run without --headless\n";
    return 1;
  }
  // Has to follow the window's creation, which supplies the renderer's name; a headless run passes
  // no name.
  QualityChoice::Apply(quality, *prefs, options_.quality,
                       window ? std::optional<std::string>(window->RendererName()) : std::nullopt);
  if (frameStats) {
    // The window exists here, because the stats file is opened only for windowed runs and a failed
    // window has already returned. The file is declared before the window, so it is still there
    // while the window can call the listener.
    window->SetFrameListener([&frameStats](const FrameStats& stats) { frameStats->Write(stats); });
  }
  log->info("citybus {} ({}); game data from {}; saves in {}", CITYBUS_VERSION,
            BuildInfo::Describe(), contentDir_.string(), dataDir.string());
  // Created after the window, so that a missing display is reported first.
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(options_.headless, dataDir);

  // The engine goes before everything its scenes' components registered with.
  Engine engine(options_.seed);
  // The pointers are passed by position, so their order must match PlatformServices. None of them
  // transfers ownership.
  engine.Services() = PlatformServices{prefs.get(), &analytics,  &notifications, &device, &quality,
                                       &input,      audio.get(), &render,        &ui,     &physics,
                                       &ads};
  SdlEventPump events(engine, device);
  HeadlessInput scripted(engine);
  // The two sources have different types, so one is cast to the shared base to give the
  // conditional a common type.
  engine.SetFrameInput(window ? static_cast<FrameInput*>(&events) : &scripted);
  // This is null in a headless run, which has nothing to present to.
  engine.SetPresenter(window.get());
  engine.SetPhysics(&physics);
  RegisterGameScenes(engine.Scenes(), contentDir_, options_.scene.value_or("_MainMenu"),
                     options_.weather, static_cast<std::uint32_t>(options_.seed),
                     options_.testWorld);
  // The names are known only once RegisterGameScenes has run, and testing before the first load
  // turns a mistyped scene into a start error.
  if (options_.scene && !HasScene(engine.Scenes(), *options_.scene)) {
    std::cerr << "citybus: --scene " << *options_.scene << ": no such scene\n";
    return 1;
  }
  std::optional<ScriptRunner> script;
  if (options_.script) {
    try {
      // The callback returns a description of the problem, or an empty text on success. Without a
      // window a screenshot request is answered with a problem, not ignored.
      script.emplace(
          AutomationScript::Load(*options_.script), engine, input, ui,
          [&window](const std::string& file) {
            return window ? WriteScreenshot(*window, file)
                          : std::string("no window to take a screenshot of");
          },
          std::cout);
    } catch (const std::runtime_error& e) {
      // A line that cannot be read fails like a line that does not hold.
      std::cerr << "citybus: " << e.what() << '\n';
      return kScriptFailed;
    }
  }
  // The boot scene is loaded first even when --scene is given; the chosen scene, or "_MainMenu",
  // was handed to RegisterGameScenes above.
  engine.Scenes().LoadScene(BootScene::kBuildIndex);

  const std::optional<long long> frames = RunFrames(engine, script ? &*script : nullptr);
  if (!frames) {
    return kScriptFailed;
  }
  if (window && options_.screenshot) {
    // Drawn after the loop has ended, so it shows the final state. A failed write changes the exit
    // code, but the preferences are still saved first.
    if (const std::string problem = WriteScreenshot(*window, *options_.screenshot);
        !problem.empty()) {
      std::cerr << "citybus: " << problem << '\n';
      prefs->Save();
      return 1;
    }
  }

  // There may be no active scene, in which case the log shows index -1 and an empty name.
  const Scene* active = engine.Scenes().ActiveScene();
  log->info("stopped after {} frames ({:.2f} s); active scene {} \"{}\"", *frames,
            engine.GetClock().UnscaledTime(), active ? active->BuildIndex() : -1,
            active ? active->Name() : "");
  prefs->Save();
  return 0;
}

} // namespace citybus
