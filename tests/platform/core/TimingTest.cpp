/*
 * Tests the clock, delayed calls, coroutines and the random generator. Timed belongs to a
 * one-object scene, and Run moves the engine on by frames of chosen length, so game time is exact
 * and no test waits for real time. Calls and routines are tied to their behaviour, which is why
 * several tests destroy or deactivate it partway and then check that nothing more runs and that
 * the engine's counts are back to zero.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace citybus {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A behaviour whose timed work the tests drive from outside.
class Timed : public Behaviour {
public:
  std::vector<std::string> log;
  int fixedSteps = 0;
  void FixedUpdate() override { ++fixedSteps; }
  // Stamps the entry with game time in hundredths of a second, so 0.5 s becomes "@50". Rounding
  // hides the small error of adding up frame times.
  void Note(const std::string& what) {
    log.push_back(what + "@" + std::to_string(std::lround(GameClock().Time() * 100)));
  }
};

class TimingTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Scenes().Register(0, "Fixture", [this](Scene& scene) {
      object = &scene.CreateObject("Timer");
      timed = &object->AddComponent<Timed>();
    });
    engine.Scenes().LoadScene(0);
    // Loads the scene without moving the clock, so times in the tests count from zero.
    engine.RunFrame(0.0);
  }
  // A frame of 0.1 s is five physics steps of 0.02 s, just within the cap, so no step is dropped
  // at the default length.
  void Run(int frames, double seconds = 0.1) {
    for (int i = 0; i < frames; ++i) {
      engine.RunFrame(seconds);
    }
  }

  Engine engine;
  SceneObject* object = nullptr;
  Timed* timed = nullptr;
};

TEST(ClockTest, FrameTimeIsClampedBeforeTheGameSeesIt) {
  struct Case {
    double raw;
    double expected;
  };
  // Negative and NaN frame times become 0 and overlong ones a third of a second, so a bad reading
  // can neither turn time back nor poison the running total.
  const Case cases[] = {{0.016, 0.016},
                        {-1.0, 0.0},
                        {std::numeric_limits<double>::quiet_NaN(), 0.0},
                        {std::numeric_limits<double>::infinity(), 1.0 / 3.0},
                        {10.0, 1.0 / 3.0}};
  for (const Case& c : cases) {
    Clock clock;
    clock.BeginFrame(c.raw);
    EXPECT_NEAR(clock.UnscaledDeltaTime(), c.expected, 1e-6) << "raw " << c.raw;
    EXPECT_NEAR(clock.Time(), c.expected, 1e-6) << "raw " << c.raw;
  }
}

TEST(ClockTest, FixedStepsAreCappedAtFiveAndSurplusIsDropped) {
  Clock clock;
  clock.BeginFrame(1.0 / 3.0); // 16 steps' worth
  EXPECT_EQ(clock.TakeFixedSteps(), 5);
  clock.BeginFrame(0.0);
  EXPECT_EQ(clock.TakeFixedSteps(), 0) << "the dropped time does not come back";

  int steps = 0;
  for (int i = 0; i < 100; ++i) {
    clock.BeginFrame(0.01);
    steps += clock.TakeFixedSteps();
  }
  // One second at 0.02 s a step. Any time left over from the capped frame would push the count
  // above 50.
  EXPECT_EQ(steps, 50) << "half a step a frame adds up exactly";
}

TEST_F(TimingTest, TimeScaleZeroFreezesStepsWaitsAndCallsButNotNextFrame) {
  int nextFrames = 0;
  bool waited = false;
  timed->Invoke("Later", 0.5f, [&] { timed->Note("Later"); });
  // The lambda is passed uncalled. A lambda coroutine reaches its captures through the closure
  // object, so that object must live as long as the routine does.
  timed->StartCoroutine([&]() -> Routine {
    co_await WaitForSeconds(0.5);
    waited = true;
  });
  timed->StartCoroutine([&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++nextFrames;
    }
  });

  engine.GetClock().SetTimeScale(0.0f);
  const int stepsBefore = timed->fixedSteps;
  Run(30);
  EXPECT_EQ(timed->fixedSteps, stepsBefore);
  EXPECT_THAT(timed->log, IsEmpty());
  EXPECT_FALSE(waited);
  EXPECT_EQ(nextFrames, 30);
  EXPECT_DOUBLE_EQ(engine.GetClock().Time(), 0.0);

  engine.GetClock().SetTimeScale(1.0f);
  Run(5);
  EXPECT_THAT(timed->log, ElementsAre("Later@50"));
  EXPECT_TRUE(waited);
  // Five frames of 0.1 s make 0.5 s, hence 25 steps; the 30 frozen frames left nothing to catch up
  // on.
  EXPECT_EQ(timed->fixedSteps, stepsBefore + 25);
}

TEST_F(TimingTest, CancelByNameCancelsOnlyThatName) {
  timed->Invoke("OpenGate", 0.3f, [&] { timed->Note("OpenGate"); });
  timed->Invoke("OpenGate", 0.4f, [&] { timed->Note("OpenGate"); });
  timed->Invoke("CloseGate", 0.3f, [&] { timed->Note("CloseGate"); });
  timed->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { timed->Note("Tick"); });
  EXPECT_TRUE(timed->IsInvoking("OpenGate"));

  // Both pending OpenGate calls go, not just the earlier one.
  timed->CancelInvoke("OpenGate");
  EXPECT_FALSE(timed->IsInvoking("OpenGate"));
  EXPECT_TRUE(timed->IsInvoking("CloseGate"));
  Run(3);
  EXPECT_THAT(timed->log, ElementsAre("Tick@10", "Tick@20", "Tick@30", "CloseGate@30"));

  timed->CancelInvoke();
  EXPECT_FALSE(timed->IsInvoking());
  Run(3);
  EXPECT_EQ(timed->log.size(), 4u);
}

TEST_F(TimingTest, RepeatingCallRepeatsOnItsPeriodAndMayCancelItself) {
  int calls = 0;
  timed->InvokeRepeating("CalDistance", 0.5f, 1.0f, [&] {
    timed->Note("CalDistance");
    if (++calls == 3) {
      // Cancels from inside the running call. Without it, 5 s of frames would also log calls at
      // 350 and 450.
      timed->CancelInvoke("CalDistance");
    }
  });
  Run(50);
  EXPECT_THAT(timed->log, ElementsAre("CalDistance@50", "CalDistance@150", "CalDistance@250"));
}

TEST_F(TimingTest, CallsAndRoutinesEndWithTheirBehaviour) {
  bool called = false;
  bool resumed = false;
  timed->Invoke("Late", 0.1f, [&] { called = true; });
  timed->StartCoroutine([&]() -> Routine {
    co_await WaitForSeconds(0.1);
    resumed = true;
  });
  engine.Scenes().Destroy(*object);
  // The behaviour is already dead, so the request must be ignored even though its delay is zero.
  timed->Invoke("AfterDeath", 0.0f, [&] { called = true; });
  Run(5);
  EXPECT_FALSE(called);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(engine.Calls().Count(), 0u);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(TimingTest, RoutinesEndWhenTheirObjectIsDeactivatedButCallsGoOn) {
  bool called = false;
  int resumes = 0;
  timed->Invoke("Late", 0.2f, [&] { called = true; });
  timed->StartCoroutine([&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  });
  Run(2);
  object->SetActive(false);
  Run(3);
  EXPECT_EQ(resumes, 2);
  EXPECT_TRUE(called);
  // Zero stands for no routine. Here the lambda is called at once, which works because it captures
  // nothing.
  EXPECT_EQ(timed->StartCoroutine([]() -> Routine { co_return; }()), 0u)
      << "no routine starts on an inactive object";
}

TEST_F(TimingTest, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
  bool open = false;
  std::vector<std::uint64_t> frames;
  timed->StartCoroutine([&]() -> Routine {
    frames.push_back(engine.GetClock().FrameCount());
    co_await WaitUntil([&] { return open; });
    frames.push_back(engine.GetClock().FrameCount());
  });
  Run(3);
  open = true;
  Run(3);
  ASSERT_EQ(frames.size(), 2u);
  // The body runs up to its first wait inside StartCoroutine, so frames[0] is the current frame.
  // Three frames pass with the condition false and the fourth is the first to see it true.
  EXPECT_EQ(frames[1], frames[0] + 4);
}

TEST_F(TimingTest, RoutineThatDestroysItsOwnObjectEndsCleanly) {
  bool after = false;
  timed->StartCoroutine([&]() -> Routine {
    co_await NextFrame();
    // The routine is running at this moment, and a coroutine may only be destroyed while
    // suspended, so its removal has to wait until it reaches the next co_await.
    engine.Scenes().Destroy(*object);
    co_await NextFrame();
    after = true;
  });
  Run(3);
  EXPECT_FALSE(after);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(TimingTest, RoutineThatThrowsIsEndedAndTheGameGoesOn) {
  int resumes = 0;
  timed->StartCoroutine([&]() -> Routine {
    co_await NextFrame();
    ++resumes;
    // The exception must stop at the engine: the routine is dropped, and the remaining frames run
    // without it.
    throw std::runtime_error("broken routine");
  });
  Run(3);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHold) {
  Random a(42);
  Random b(42);
  Random other(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    // Reversed bounds are accepted for floats, and the result still lies between 1 and 2. a and b
    // must make the same draws in the same order to stay in step.
    const float f = a.Range(2.0f, 1.0f);
    EXPECT_EQ(f, b.Range(2.0f, 1.0f));
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
    const int drawA = a.Range(0, 1000000);
    EXPECT_EQ(drawA, b.Range(0, 1000000));
    differs = differs || other.Range(0, 1000000) != drawA;
  }
  EXPECT_TRUE(differs);
  // No integer satisfies 5 <= x < 5, so this case needs its own rule.
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its lower bound";
}

TEST(RandomTest, EveryValueOfASmallRangeComesUp) {
  Random random(7);
  int seen[6] = {};
  for (int i = 0; i < 600; ++i) {
    // Relies on the upper bound being excluded, as a 6 would write past the array.
    ++seen[random.Range(0, 6)];
  }
  for (int count : seen) {
    // 100 of each value are expected, so 60 leaves wide room for chance, and the fixed seed
    // repeats the same draws on every run.
    EXPECT_GT(count, 60);
  }
}

} // namespace
} // namespace citybus
