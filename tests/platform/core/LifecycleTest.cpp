/*
 * Pins down the order in which the engine calls behaviours and components as scenes load, objects
 * are switched and things are destroyed. Each Recorder appends its label and the name of the call
 * to one shared log, which the tests compare with an exact sequence. Scene builders run inside the
 * first frame, and switching or destroying an object is expected to make its calls at once, before
 * the next frame. A test therefore clears the log, or lets Frame do so, before the step it wants
 * to see alone.
 */
#include "platform/core/Engine.h"
#include "support/Recorder.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using citybus::testing::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kStep = 0.02; // one physics step per frame

// StartWith leaves the log as it is, so it holds the waking calls as well as the first frame,
// whereas Frame returns the calls of one frame only. Builders capture test locals by reference and
// run during StartWith, so pointers set in them are valid once it returns.
class LifecycleTest : public ::testing::Test {
protected:
  // Registers scene 0 with the given builder, loads it and runs the first frame.
  void StartWith(std::function<void(Scene&)> build) {
    engine.Scenes().Register(0, "Fixture", std::move(build));
    engine.Scenes().LoadScene(0);
    engine.RunFrame(kStep);
  }
  std::vector<std::string> Frame() {
    log.clear();
    engine.RunFrame(kStep);
    return log;
  }

  std::vector<std::string> log; // outlives the engine, which unloads its scenes last
  Engine engine;
};

TEST_F(LifecycleTest, FirstFrameWakesEnablesStartsThenSteps) {
  StartWith([&](Scene& scene) {
    scene.CreateObject("A").AddComponent<Recorder>(log, "a");
    scene.CreateObject("B").AddComponent<Recorder>(log, "b");
  });
  // Awake and OnEnable come as a pair for each behaviour, but Start waits until all have woken;
  // after that each phase visits every behaviour before the next phase begins.
  EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "a:Start",
                               "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                               "a:LateUpdate", "b:LateUpdate"));
  EXPECT_THAT(Frame(), ElementsAre("a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                                   "a:LateUpdate", "b:LateUpdate"));
}

TEST_F(LifecycleTest, BehaviourOnInactiveObjectWakesOnlyWhenActivated) {
  SceneObject* parent = nullptr;
  StartWith([&](Scene& scene) {
    parent = &scene.CreateObject("Parent");
    parent->SetActive(false);
    scene.CreateObject("Child", parent).AddComponent<Recorder>(log, "c");
  });
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(Frame(), IsEmpty());

  // Activation wakes the child within this call, while Start is held back until the next frame.
  parent->SetActive(true);
  EXPECT_THAT(log, ElementsAre("c:Awake", "c:OnEnable"));
  EXPECT_THAT(Frame(), ElementsAre("c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"));

  log.clear();
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_THAT(log, ElementsAre("c:OnDisable", "c:OnEnable")) << "no second Awake or Start";
}

TEST_F(LifecycleTest, ChildSwitchedOffByItselfStaysAsleepWhenParentIsSwitched) {
  SceneObject* parent = nullptr;
  StartWith([&](Scene& scene) {
    parent = &scene.CreateObject("Parent");
    SceneObject& child = scene.CreateObject("Child", parent);
    child.AddComponent<Recorder>(log, "c");
    // The child's own switch is separate from its parent's. It goes off before the scene wakes, so
    // switching the parent never makes the child active and not even Awake is called.
    child.SetActive(false);
  });
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButIsNotEnabledOrRun) {
  Recorder* recorder = nullptr;
  StartWith([&](Scene& scene) {
    recorder = &scene.CreateObject("A").AddComponent<Recorder>(log, "a");
    recorder->SetEnabled(false);
  });
  EXPECT_THAT(log, ElementsAre("a:Awake"));
  EXPECT_THAT(Frame(), IsEmpty());
  // Awake has already happened, so enabling adds only OnEnable now, and the Start that was held
  // back follows in the next frame.
  recorder->SetEnabled(true);
  EXPECT_THAT(log, ElementsAre("a:OnEnable"));
  EXPECT_THAT(Frame(), ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

// A behaviour that adds another behaviour when it wakes.
class Spawner : public Recorder {
public:
  using Recorder::Recorder;
  // Must be set before Awake, which dereferences it. The builder can set it after AddComponent
  // because behaviours made while a scene is being built wake later.
  std::vector<std::string>* sharedLog = nullptr;
  void Awake() override {
    // Logs the spawner's own Awake first, so the log shows the late behaviour waking between the
    // spawner's Awake and its OnEnable.
    Recorder::Awake();
    Object().GetScene().CreateObject("Late").AddComponent<Recorder>(*sharedLog, "late");
  }
};

TEST_F(LifecycleTest, CreationOrderIsKeptIncludingBehavioursMadeWhileWaking) {
  StartWith([&](Scene& scene) {
    SceneObject& first = scene.CreateObject("First");
    SceneObject& second = scene.CreateObject("Second");
    // Components added to an earlier object later on still come after in creation order.
    second.AddComponent<Recorder>(log, "second");
    auto& spawner = first.AddComponent<Spawner>(log, "first");
    spawner.sharedLog = &log;
  });
  EXPECT_THAT(log, ElementsAre("second:Awake", "second:OnEnable", "first:Awake", "late:Awake",
                               "late:OnEnable", "first:OnEnable", "second:Start", "first:Start",
                               "late:Start", "second:FixedUpdate", "first:FixedUpdate",
                               "late:FixedUpdate", "second:Update", "first:Update", "late:Update",
                               "second:LateUpdate", "first:LateUpdate", "late:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyedObjectIsGoneAtOnceAndHearsDisableThenDestroy) {
  SceneObject* car = nullptr;
  StartWith([&](Scene& scene) {
    car = &scene.CreateObject("Car");
    car->SetTag("TrafficVehicle");
    scene.CreateObject("Wheel", car).AddComponent<Recorder>(log, "wheel");
    car->AddComponent<Recorder>(log, "car");
  });
  log.clear();
  engine.Scenes().Destroy(*car);
  // The whole tree is disabled before anything is destroyed, and each pass goes from parent to
  // child, even though the wheel's recorder was added before the car's.
  EXPECT_THAT(log,
              ElementsAre("car:OnDisable", "wheel:OnDisable", "car:OnDestroy", "wheel:OnDestroy"));
  // The pointer is still read here, and again after a full frame, so a destroyed object must stay
  // allocated at least that long, merely marked dead.
  EXPECT_TRUE(car->IsDead());
  EXPECT_FALSE(car->ActiveInHierarchy());
  EXPECT_EQ(engine.Scenes().Find("Car"), nullptr);
  EXPECT_EQ(engine.Scenes().Find("Car/Wheel"), nullptr);
  EXPECT_EQ(engine.Scenes().FindWithTag("TrafficVehicle"), nullptr);
  EXPECT_EQ(engine.Scenes().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_THAT(Frame(), IsEmpty());
  engine.Scenes().Destroy(*car);
  // Frame cleared the log, so this sees only calls made by the second Destroy.
  EXPECT_THAT(log, IsEmpty()) << "a second destroy is harmless";
}

// Stands in for a world system's component: it records when it joins and leaves the world.
class WorldMember : public Component {
public:
  explicit WorldMember(std::vector<std::string>& log) : log_(log) {}

protected:
  void OnEnterWorld() override { log_.push_back("enter"); }
  void OnLeaveWorld() override { log_.push_back("leave"); }

private:
  std::vector<std::string>& log_;
};

TEST_F(LifecycleTest, WorldComponentsJoinOnActivationAndLeaveAtOnce) {
  SceneObject* box = nullptr;
  engine.Scenes().Register(0, "Fixture", [&](Scene& scene) {
    box = &scene.CreateObject("Box");
    box->AddComponent<WorldMember>(log);
  });
  // StartWith would load in a single frame. An asynchronous load builds in the first frame and
  // activates in the second, which exposes the time in between.
  engine.Scenes().LoadSceneAsync(0);
  engine.RunFrame(kStep);
  EXPECT_THAT(log, IsEmpty()) << "a scene still loading is not in the world";
  engine.RunFrame(kStep);
  EXPECT_THAT(log, ElementsAre("enter"));
  box->SetActive(false);
  box->SetActive(true);
  engine.Scenes().Destroy(*box);
  // The log was never cleared: one enter from the load, a leave and an enter from the switching,
  // and a leave from Destroy, with no frame run between them.
  EXPECT_THAT(log, ElementsAre("enter", "leave", "enter", "leave"));
  EXPECT_FALSE(box->GetComponent<WorldMember>() != nullptr) << "dead components are not found";
}

TEST_F(LifecycleTest, ApplicationPauseReachesAwakeBehavioursOncePerChange) {
  StartWith([&](Scene& scene) {
    scene.CreateObject("A").AddComponent<Recorder>(log, "a");
    SceneObject& sleeping = scene.CreateObject("Sleeping");
    sleeping.SetActive(false);
    sleeping.AddComponent<Recorder>(log, "sleeping");
  });
  log.clear();
  engine.SetApplicationPaused(true);
  // Repeats the current state, so it must add nothing. The sleeping recorder never woke and is
  // told of neither change.
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  EXPECT_THAT(log, ElementsAre("a:Pause", "a:Resume"));
}

} // namespace
} // namespace citybus
