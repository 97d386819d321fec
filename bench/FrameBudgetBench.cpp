// Frame times of the menu, the garage, the fixture and a drive in the city as a player gets them:
// the real program in a 1280 x 720 window (scripts/bench runs it under Xvfb when there is no
// display), once at the quality level the game picks for this machine and once at the top level.
// Each run walks to its screen, then shows it for kFrames frames; --frame-stats gives each frame's
// time from one present to the next and its draw calls, and the benchmark prints their p50, p95 and
// p99.
//
// CITYBUS_BENCH_PROGRAM=path runs another build of the game instead (a before/after comparison).
#include "support/ProgramRun.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace citybus {
namespace {

constexpr int kFrames = 300;

struct Screen {
  const char* scene; // --scene, or nullptr for the menu
  const char* walk;  // script lines before the measured frames
};

constexpr Screen kMenu{nullptr, "frames 40\ntap Canvas/TutBlackScreen\nwait 0.6\n"};
constexpr Screen kGarage{
    nullptr,
    "frames 40\ntap Canvas/TutBlackScreen\nwait 0.6\ntap Canvas/MainMenuPanel/Side/Garage\nwait "
    "1.5\n"};
constexpr Screen kFixture{"Fixture", "frames 40\n"};
// Pick and drop day 1 in the real city, through the menu as a first-time player, then driving
// off with the accelerator held through the measured frames.
constexpr Screen kDrive{
    nullptr,
    "frames 40\ntap Canvas/TutBlackScreen\nwait 0.6\ntap Canvas/MainMenuPanel/Side/Play\nwait "
    "0.6\ntap Canvas/ModeSelectionPanel/PickAndDrop/Button\nwait 0.6\ntap "
    "Canvas/LevelSelectionPanel/DayPage/Level1\nwait 10\nexpect scene 2\ntap "
    "Canvas/SelectControllerPanel/Card/Ok\nframes 20\nkey down Up\nframes 60\n"};

struct Frame {
  double ms = 0.0;
  double cpuMs = 0.0;
  double drawCalls = 0.0;
  double triangles = 0.0;
};

std::vector<Frame> ReadFrames(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<Frame> frames;
  Frame f;
  while (in >> f.ms >> f.cpuMs >> f.drawCalls >> f.triangles) {
    frames.push_back(f);
  }
  return frames;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

// The level the program's last quality line names, or -1.
int ReportedLevel(const std::string& log) {
  static const std::regex line(R"(quality level (\d) \()");
  int level = -1;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
       ++it) {
    level = std::stoi((*it)[1]);
  }
  return level;
}

void ShowScreen(benchmark::State& state, const Screen& screen, bool topLevel) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display (scripts/bench runs this under Xvfb)");
    return;
  }
  testing::ProgramOptions options;
  if (const char* other = std::getenv("CITYBUS_BENCH_PROGRAM")) {
    options.program = other;
  }
  for (auto _ : state) {
    testing::TempDir data;
    const std::filesystem::path stats = data.Path() / "frames.txt";
    const std::filesystem::path script = data.Path() / "walk.txt";
    testing::WriteFile(script,
                       std::string(screen.walk) + "frames " + std::to_string(kFrames) + "\nquit\n");
    std::vector<std::string> args = {"--offline",     "--data-dir",    data.Path().string(),
                                     "--fixed-dt",    "0.02",          "--script",
                                     script.string(), "--frame-stats", stats.string()};
    if (screen.scene != nullptr) {
      args.insert(args.end(), {"--scene", screen.scene});
    }
    if (topLevel) {
      args.insert(args.end(), {"--quality", "5"});
    }
    const testing::ProgramResult run = testing::RunProgram(args, options);
    std::vector<Frame> frames = ReadFrames(stats);
    if (run.exitCode != 0 || frames.size() < static_cast<std::size_t>(kFrames)) {
      state.SkipWithError(("the run failed or showed too few frames: " + run.err).c_str());
      return;
    }
    frames.erase(frames.begin(), frames.end() - kFrames);
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<double> calls;
    std::vector<double> triangles;
    for (const Frame& f : frames) {
      ms.push_back(f.ms);
      cpu.push_back(f.cpuMs);
      calls.push_back(f.drawCalls);
      triangles.push_back(f.triangles);
    }
    double total = 0.0;
    for (double m : ms) {
      total += m;
    }
    state.SetIterationTime(total / 1000.0 / kFrames);
    state.counters["level"] = ReportedLevel(run.err);
    state.counters["p50_ms"] = Percentile(ms, 0.50);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["game_cpu_p50_ms"] = Percentile(cpu, 0.50);
    state.counters["draw_calls"] = Percentile(calls, 0.50);
    state.counters["triangles"] = Percentile(triangles, 0.50);
  }
}

void BM_MenuFrames(benchmark::State& state) {
  ShowScreen(state, kMenu, state.range(0) != 0);
}
void BM_GarageFrames(benchmark::State& state) {
  ShowScreen(state, kGarage, state.range(0) != 0);
}
void BM_FixtureFrames(benchmark::State& state) {
  ShowScreen(state, kFixture, state.range(0) != 0);
}
void BM_DriveFrames(benchmark::State& state) {
  ShowScreen(state, kDrive, state.range(0) != 0);
}

// Argument 0: the level the game picks; 1: the top level.
BENCHMARK(BM_MenuFrames)
    ->ArgName("top")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageFrames)
    ->ArgName("top")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixtureFrames)
    ->ArgName("top")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DriveFrames)
    ->ArgName("top")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
