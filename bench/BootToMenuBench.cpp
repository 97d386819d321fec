// Boot to an interactive menu: the real program is started afresh each iteration and reports
// how long after its start the first frame came in which the menu takes a tap. Headless, and in
// a 1280 x 720 window (scripts/bench runs the benchmarks under Xvfb when there is no display).
// Each iteration uses a new data folder, so every boot is a first launch.
#include "support/ProgramRun.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <regex>

namespace citybus {
namespace {

// The milliseconds in the program's "interactive" log line, or a negative number.
double ReportedMs(const std::string& log) {
  static const std::regex line(R"(the menu takes a tap at frame (\d+), ([0-9.]+) ms after start)");
  std::smatch match;
  return std::regex_search(log, match, line) ? std::stod(match[2]) : -1.0;
}

void BootToMenu(benchmark::State& state, bool windowed) {
  if (windowed && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display (scripts/bench runs this under Xvfb)");
    return;
  }
  double total = 0.0;
  for (auto _ : state) {
    testing::TempDir data;
    std::vector<std::string> args = {"--data-dir", data.Path().string(), "--frames", "120"};
    if (!windowed) {
      args.insert(args.begin(), "--headless");
    }
    const testing::ProgramResult run = testing::RunProgram(args);
    const double ms = ReportedMs(run.err);
    if (run.exitCode != 0 || ms < 0.0) {
      state.SkipWithError(("the program did not report an interactive menu: " + run.err).c_str());
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    total += ms;
  }
  state.counters["ms_to_menu"] = total / static_cast<double>(state.iterations());
}

void BM_BootToMenuHeadless(benchmark::State& state) {
  BootToMenu(state, false);
}
void BM_BootToMenuWindowed(benchmark::State& state) {
  BootToMenu(state, true);
}

BENCHMARK(BM_BootToMenuHeadless)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootToMenuWindowed)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace citybus
