// The cost of the frame loop under the timed work a busy driving scene carries.
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

namespace citybus {
namespace {

class Idle : public Behaviour {};

// One frame of a scene with `calls` delayed calls waiting far in the future and `routines`
// routines that wake every frame.
void BM_FrameWithPendingCallsAndRoutines(benchmark::State& state) {
  const int calls = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  Engine engine;
  std::vector<Idle*> owners;
  engine.Scenes().Register(0, "Bench", [&](Scene& scene) {
    for (int i = 0; i < 100; ++i) {
      owners.push_back(&scene.CreateObject("Owner" + std::to_string(i)).AddComponent<Idle>());
    }
  });
  engine.Scenes().LoadScene(0);
  engine.RunFrame(1.0 / 60.0);
  long ticks = 0;
  for (int i = 0; i < calls; ++i) {
    owners[i % owners.size()]->Invoke("Far" + std::to_string(i % 7), 1e6f + i, [] {});
  }
  for (int i = 0; i < routines; ++i) {
    owners[i % owners.size()]->StartCoroutine([&ticks]() -> Routine {
      for (;;) {
        co_await NextFrame();
        ++ticks;
      }
    });
  }
  for (auto _ : state) {
    engine.RunFrame(1.0 / 60.0);
  }
  benchmark::DoNotOptimize(ticks);
  state.counters["pending_calls"] = static_cast<double>(engine.Calls().Count());
  state.counters["routines"] = static_cast<double>(engine.Routines().Count());
}
BENCHMARK(BM_FrameWithPendingCallsAndRoutines)->Args({0, 0})->Args({10000, 1000});

// Scheduling and firing a short delayed call, as the game does for door and camera timings.
void BM_InvokeAndFire(benchmark::State& state) {
  Engine engine;
  Idle* owner = nullptr;
  engine.Scenes().Register(
      0, "Bench", [&](Scene& scene) { owner = &scene.CreateObject("Owner").AddComponent<Idle>(); });
  engine.Scenes().LoadScene(0);
  engine.RunFrame(1.0 / 60.0);
  int fired = 0;
  for (auto _ : state) {
    owner->Invoke("OpenGate", 0.0f, [&fired] { ++fired; });
    engine.RunFrame(1.0 / 60.0);
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_InvokeAndFire);

} // namespace
} // namespace citybus
