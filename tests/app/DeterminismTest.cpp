// The simulation is a function of its inputs: the same seed, data and input give the same run.
#include "app/FixtureScene.h"
#include "app/GameScenes.h"
#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"

#include <cstring>
#include <gtest/gtest.h>

namespace citybus {
namespace {

// The test compares these fields as raw bytes, so they must stay plain numbers: a pointer or
// container added here would compare addresses rather than contents.
struct Outcome {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 velocity;
  int draws[4];
};

// Drives the fixture's bus headless: pedal, a turn, the brake, with random draws on the way.
Outcome Drive(std::uint64_t seed) {
  auto prefs = PreferenceStore::InMemory();
  prefs->SetFloat("Steer", 1.0f);
  QualitySettings quality;
  // The engine is handed raw pointers to these locals. They are declared before it, so it is
  // destroyed first and they outlive it.
  Input input;
  UiSystem ui;
  RenderWorld render;
  PhysicsWorld physics;
  auto audio = AudioSystem::Create(true);
  Engine engine(seed);
  engine.Services() = PlatformServices{prefs.get(), nullptr,     nullptr, nullptr, &quality,
                                       &input,      audio.get(), &render, &ui,     &physics};
  HeadlessInput frameInput(engine);
  engine.SetFrameInput(&frameInput);
  engine.SetPhysics(&physics);
  RegisterGameScenes(engine.Scenes(), std::filesystem::path(CITYBUS_SOURCE_DIR) / "data");
  engine.Scenes().LoadScene(FixtureScene::kBuildIndex);
  Outcome outcome{};
  for (int frame = 0; frame < 600; ++frame) {
    // At 60 frames a second the pedal goes down at 0.83 s, the turn starts at 4.17 s, the brake
    // replaces both at 5.83 s, and the run ends at 10 s. Keys stay down until they are fed as
    // false.
    if (frame == 50) {
      input.FeedKey(SDL_SCANCODE_UP, true);
    }
    if (frame == 250) {
      input.FeedKey(SDL_SCANCODE_RIGHT, true);
    }
    if (frame == 350) {
      input.FeedKey(SDL_SCANCODE_UP, false);
      input.FeedKey(SDL_SCANCODE_RIGHT, false);
      input.FeedKey(SDL_SCANCODE_DOWN, true);
    }
    engine.RunFrame(1.0 / 60.0);
    audio->Update(engine.GetClock().UnscaledDeltaTime());
  }
  SimpleCarController* car = SimpleCarController::Instance;
  // An ASSERT cannot be used in a function that returns a value, so a missing car is recorded as a
  // failure and the null check keeps the reads below from running.
  EXPECT_NE(car, nullptr);
  if (car != nullptr) {
    outcome.position = car->GetTransform().Position();
    outcome.rotation = car->GetTransform().Rotation();
    outcome.velocity = car->r_body->Velocity();
  }
  // These are drawn after the last frame, so they also show whether two runs used the generator
  // equally often on the way.
  for (int& draw : outcome.draws) {
    draw = engine.GetRandom().Range(0, 1 << 30);
  }
  return outcome;
}

TEST(DeterminismTest, TwoRunsWithTheSameSeedAndInputEndInTheSameState) {
  const Outcome first = Drive(42);
  const Outcome second = Drive(42);
  // Without this check, two buses that never left the start would pass as equal.
  EXPECT_GT(glm::length(first.position - glm::vec3(0.0f, 0.3f, 0.0f)), 5.0f)
      << "the bus really drove";
  // Bit for bit, not merely close.
  EXPECT_EQ(std::memcmp(&first.position, &second.position, sizeof first.position), 0);
  EXPECT_EQ(std::memcmp(&first.rotation, &second.rotation, sizeof first.rotation), 0);
  EXPECT_EQ(std::memcmp(&first.velocity, &second.velocity, sizeof first.velocity), 0);
  EXPECT_EQ(std::memcmp(first.draws, second.draws, sizeof first.draws), 0);
  // This guards against a generator that ignores its seed, which the equal runs above could not
  // reveal.
  const Outcome other = Drive(43);
  EXPECT_NE(std::memcmp(first.draws, other.draws, sizeof first.draws), 0)
      << "another seed draws other numbers";
}

} // namespace
} // namespace citybus
