/*
 * Pins down how clips are cleaned and sampled, and how the animator plays them: poses, events,
 * loops, speed and the default state. Most tests add states to an animator, register callbacks
 * that write their names into the shared list of calls, and step the engine by frames of known
 * length. The order and number of entries in that list then show what fired and when. Tests of the
 * clip alone need no engine and call its sampling and preparing functions directly. Faulty set-ups
 * are checked through the captured log of the animation code.
 */
#include "platform/anim/Animator.h"

#include "AnimFixture.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace citybus::anim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// How close two rotations are: 1 when they are the same.
float Alignment(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. The result is the cosine of half the angle between the two; the limit of 0.99999 used
  // here allows about half a degree.
  return std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

class AnimatorTest : public AnimTest {
protected:
  // Each call makes a new object and points both members at it. Objects from earlier calls stay in
  // the scene and keep being updated.
  Animator& MakeAnimator(const std::string& name = "Menu") {
    object = &Make(name);
    animator = &object->AddComponent<Animator>();
    return *animator;
  }
  // Every callback name used by the tests writes itself into `calls`.
  void RecordCallbacks(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // The callback keeps only the pointer to the name, so names must outlive the animator, as
      // string literals do.
      animator->RegisterCallback(name, [this, name] { calls.emplace_back(name); });
    }
  }

  // Both are plain pointers to what the scene owns, and are valid only as long as the object is
  // there.
  SceneObject* object = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, EndEventFiresOnceWhenTheClipEndsAtItsSpeed) {
  struct Case {
    float length;
    float speed;
    int framesToEnd; // of 0.1 s
  };
  // 0.3 s is a float a little over three float 0.1 s frames, yet they end it.
  for (const Case c :
       {Case{1.0f, 1.0f, 10}, Case{1.0f, 2.0f, 5}, Case{1.0f, 0.5f, 20}, Case{0.3f, 1.0f, 3}}) {
    SCOPED_TRACE(::testing::Message() << "length " << c.length << ", speed " << c.speed);
    calls.clear();
    MakeAnimator();
    animator->AddState("Show", AnimationClip(c.length).OnEnd("Done"));
    animator->RegisterCallback("Done", [this] {
      // The frame number goes into the entry, so one comparison checks both that the event came
      // once and that it came in the right frame.
      calls.push_back("Done@" + std::to_string(engine.GetClock().FrameCount()));
    });
    animator->speed = c.speed;
    animator->Play("Show");
    const std::uint64_t playedAt = engine.GetClock().FrameCount();

    // Stopping one frame short shows that the end does not come early. At half speed, for example,
    // the clip of one second needs 20 frames, and after 19 it must still be playing.
    Run(c.framesToEnd - 1);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_TRUE(calls.empty());
    // Runs well past the end, for longer than another whole pass would take, so a second firing
    // would show up in the list.
    Run(c.framesToEnd + 10);
    EXPECT_THAT(calls, ElementsAre("Done@" + std::to_string(playedAt + c.framesToEnd)));
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->CurrentState(), "Show") << "the ended state still holds its pose";
  }
}

TEST_F(AnimatorTest, PlaybackStandsStillAtTimeScaleZero) {
  MakeAnimator();
  animator->AddState(
      "Show", AnimationClip(1.0f).Position("", {{0, {0, 0, 0}}, {1.0f, {10, 0, 0}}}).OnEnd("Done"));
  RecordCallbacks({"Done"});
  animator->Play("Show");
  Run(3);
  const glm::vec3 before = object->GetTransform().localPosition;
  // Three frames of 0.1 s are 0.3 of the way from 0 to 10.
  ASSERT_NEAR(before.x, 3.0f, 1e-3f);

  engine.GetClock().SetTimeScale(0.0f);
  // These frames add up to 4 s unscaled, far more than the 0.7 s left in the clip, so an animator
  // that ignored the time scale would reach the end here.
  Run(40);
  EXPECT_EQ(object->GetTransform().localPosition, before);
  EXPECT_NEAR(animator->StateTime(), 0.3, 1e-6);
  EXPECT_TRUE(calls.empty());

  engine.GetClock().SetTimeScale(1.0f);
  // Exactly the remaining 0.7 s: the clip goes on from where it stood and neither restarts nor
  // skips ahead.
  Run(7);
  EXPECT_THAT(calls, ElementsAre("Done"));
}

TEST_F(AnimatorTest, EventsWithinOneFrameAllFireInTimeOrder) {
  MakeAnimator();
  // Written out of order; two share a time and keep the order they were written in.
  animator->AddState("Show", AnimationClip(0.3f)
                                 .Event(0.25f, "D")
                                 .Event(0.05f, "A")
                                 .Event(0.1f, "B")
                                 .Event(0.1f, "C")
                                 .Event(0.0f, "Start")
                                 .OnEnd("End"));
  RecordCallbacks({"A", "B", "C", "D", "Start", "End"});
  animator->Play("Show");
  // One frame covers the whole clip, so all the events fall due at once. The one at time 0 must be
  // among them, although playback starts at that very time.
  engine.RunFrame(0.3);
  EXPECT_THAT(calls, ElementsAre("Start", "A", "B", "C", "D", "End"));
  Run(5);
  EXPECT_EQ(calls.size(), 6u) << "each event fires once per pass";
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsEveryPass) {
  MakeAnimator();
  animator->AddState("Blink", AnimationClip(0.5f, true).Event(0.15f, "Tick").OnEnd("Wrap"));
  RecordCallbacks({"Tick", "Wrap"});
  animator->Play("Blink");
  // The last frame lands on the end of the second pass. The end event belongs to the pass that
  // finishes there, and the state time is already back at 0.
  Run(10); // two whole passes
  EXPECT_THAT(calls, ElementsAre("Tick", "Wrap", "Tick", "Wrap"));
  EXPECT_TRUE(animator->IsPlaying());
  EXPECT_NEAR(animator->StateTime(), 0.0, 1e-5);

  calls.clear();
  // The state time is 0 here, so this frame passes 0.15 and fires the first tick.
  engine.RunFrame(0.2);
  engine.RunFrame(0.2);
  // The frame fires the wrap at 0.5 and then the tick at 0.65, which is 0.15 into the next pass.
  // The 0.2 s beyond the wrap is kept as the new state time.
  engine.RunFrame(0.3); // 0.4 .. 0.7: the pass wraps and the next one's event falls in too
  EXPECT_THAT(calls, ElementsAre("Tick", "Wrap", "Tick"));
  EXPECT_NEAR(animator->StateTime(), 0.2, 1e-5);
}

TEST_F(AnimatorTest, ShortLoopPlaysEveryPassOfOneBigFrame) {
  MakeAnimator();
  animator->AddState("Spin", AnimationClip(0.1f, true).Event(0.05f, "Tick"));
  RecordCallbacks({"Tick"});
  animator->Play("Spin");
  // The frame is three passes long, with ticks due at 0.05, 0.15 and 0.25. Taking only the
  // remainder of the time would lose two of them.
  engine.RunFrame(0.3);
  EXPECT_THAT(calls, ElementsAre("Tick", "Tick", "Tick"));
}

TEST_F(AnimatorTest, PosesInterpolateBetweenKeys) {
  MakeAnimator();
  SceneObject& panel = Make("Panel", object);
  SceneObject& title = Make("Title", &panel);
  auto& label = title.AddComponent<Label>();
  auto& backdrop = title.AddComponent<Graphic>();
  // Track paths start at the animator's own object: an empty path is that object itself, and a
  // slash leads to a deeper child. The opacity track names an object, not a component, so it
  // drives both the label and the graphic on it.
  animator->AddState("Show", AnimationClip(1.0f)
                                 .Position("Panel", {{0, {0, 0, 0}}, {1.0f, {0, 100, 0}}})
                                 .Rotation("Panel", {{0, {0, 0, 0}}, {1.0f, {0, 90, 0}}})
                                 .Scale("", {{0, {1, 1, 1}}, {1.0f, {3, 3, 3}}})
                                 .Opacity("Panel/Title", {{0, 0.0f}, {1.0f, 0.8f}}));
  animator->Play("Show");
  // No frame has run since Play, so without this first pose the title would be seen at its old
  // opacity until the next update.
  EXPECT_EQ(label.Opacity(), 0.0f) << "the first pose is applied on Play";

  Run(5);
  const Transform& p = panel.GetTransform();
  EXPECT_NEAR(p.localPosition.y, 50.0f, 1e-3f);
  EXPECT_GT(Alignment(p.localRotation, Transform::FromEuler({0, 45, 0})), 0.99999f);
  EXPECT_NEAR(object->GetTransform().localScale.x, 2.0f, 1e-4f);
  EXPECT_NEAR(label.Opacity(), 0.4f, 1e-4f);
  EXPECT_NEAR(backdrop.Opacity(), 0.4f, 1e-4f);

  // Fifteen frames in all on a clip of one second, so the time runs past the last key and the
  // poses must stop there instead of moving on.
  Run(10);
  EXPECT_NEAR(p.localPosition.y, 100.0f, 1e-4f) << "the last pose holds";
  EXPECT_GT(Alignment(p.localRotation, Transform::FromEuler({0, 90, 0})), 0.99999f);
  // Compared exactly, since at the end the value must be that of the last key and not a blend that
  // comes close to it.
  EXPECT_EQ(label.Opacity(), 0.8f);
  EXPECT_EQ(backdrop.Opacity(), 0.8f);
}

TEST(AnimationClipTest, RotationSlerpsTheShortWayAtAnEvenPace) {
  // Quaternion keys 170 degrees apart about y: a plain component blend would lag mid-way.
  Track<glm::quat> track{
      "", {{0, Transform::FromEuler({0, 0, 0})}, {1.0f, Transform::FromEuler({0, 170, 0})}}};
  for (const float t : {0.25f, 0.5f, 0.75f}) {
    const glm::quat expected = Transform::FromEuler({0, 170 * t, 0});
    // An even pace means the angle grows in step with time: a quarter of 170 degrees is 42.5.
    EXPECT_GT(Alignment(AnimationClip::Sample(track, t), expected), 0.99999f) << "t " << t;
  }
  // 350 degrees on is 10 degrees back: half-way is 5 degrees back, not 175 on.
  track.keys[1].value = Transform::FromEuler({0, 350, 0});
  EXPECT_GT(Alignment(AnimationClip::Sample(track, 0.5f), Transform::FromEuler({0, -5, 0})),
            0.99999f);
}

TEST(AnimationClipTest, InterpolationModesShapeTheBlend) {
  struct Case {
    Interpolation mode;
    float time;
    float expected;
  };
  // Step holds a key's value until the very time of the next one, so 0.99 still gives 0 and 1.0
  // gives 10. The eased blend at a quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625 of the way,
  // which gives 1.5625. Times before the first key or after the last take that key's value.
  const Case cases[] = {
      {Interpolation::Linear, 0.25f, 2.5f},   {Interpolation::Step, 0.25f, 0.0f},
      {Interpolation::Step, 0.99f, 0.0f},     {Interpolation::Step, 1.0f, 10.0f},
      {Interpolation::EaseInOut, 0.5f, 5.0f}, {Interpolation::EaseInOut, 0.25f, 1.5625f},
      {Interpolation::Linear, -1.0f, 0.0f},   {Interpolation::Linear, 1.5f, 15.0f},
      {Interpolation::Linear, 5.0f, 20.0f},
  };
  for (const Case& c : cases) {
    const Track<float> track{"", {{0, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}}, c.mode};
    EXPECT_NEAR(AnimationClip::Sample(track, c.time), c.expected, 1e-4f)
        << "mode " << static_cast<int>(c.mode) << " at " << c.time;
  }
}

TEST_F(AnimatorTest, UnknownStateIsLoggedWithTheObjectPathAndChangesNothing) {
  SceneObject& canvas = Make("Canvas");
  // The menu sits under a canvas so that the warning can show whether it gives the whole path or
  // only the object's name.
  object = &Make("Menu", &canvas);
  animator = &object->AddComponent<Animator>();
  animator->AddState("Show", AnimationClip(1.0f));
  animator->Play("Show");
  Run(3);

  animator->Play("Vanish");
  ASSERT_EQ(animLog.Warnings().size(), 1u);
  EXPECT_THAT(animLog.Warnings()[0], HasSubstr("Canvas/Menu"));
  EXPECT_THAT(animLog.Warnings()[0], HasSubstr("Vanish"));
  EXPECT_EQ(animator->CurrentState(), "Show");
  EXPECT_TRUE(animator->IsPlaying());
  EXPECT_NEAR(animator->StateTime(), 0.3, 1e-5) << "the playing state was not restarted";
}

TEST_F(AnimatorTest, EventWithoutCallbackIsLoggedOnceAndPlaybackGoesOn) {
  MakeAnimator();
  // The event nobody listens to comes before the registered one, so an animator that gave up at
  // the missing callback would never reach the tick.
  animator->AddState("Blink", AnimationClip(0.2f, true).Event(0.05f, "Nobody").Event(0.1f, "Tick"));
  RecordCallbacks({"Tick"});
  animator->Play("Blink");
  Run(10);
  // Ten frames make five passes of 0.2 s, so the missing callback is met five times but reported
  // once; otherwise a looping clip would fill the log.
  EXPECT_EQ(animLog.CountContaining("Nobody"), 1);
  EXPECT_EQ(calls.size(), 5u) << "the registered event still fires every pass";
}

TEST_F(AnimatorTest, DefaultStatePlaysFromTheStartWheneverTheObjectBecomesActive) {
  MakeAnimator();
  // The component was added to an active object, so it was enabled before this name was set. The
  // animator has to pick up the default state in a later frame.
  animator->defaultState = "Intro";
  animator->AddState("Intro", AnimationClip(1.0f).Event(0.0f, "Begin"));
  RecordCallbacks({"Begin"});
  Run(4);
  EXPECT_EQ(animator->CurrentState(), "Intro") << "an animator set up after it was added";
  EXPECT_EQ(calls.size(), 1u);

  object->SetActive(false);
  Run(2);
  object->SetActive(true);
  // Becoming active rewinds the state at once, where it had played 0.4 s before. The event at time
  // 0 waits for the next frame, which is why one more is run before the calls are compared.
  EXPECT_EQ(animator->StateTime(), 0.0);
  Run(1);
  EXPECT_THAT(calls, ElementsAre("Begin", "Begin"));
}

TEST_F(AnimatorTest, DefaultStateSetBeforeActivationPlaysInOnEnable) {
  object = &Make("Menu");
  object->SetActive(false);
  animator = &object->AddComponent<Animator>();
  animator->defaultState = "Intro";
  // The first key lies at 5, away from the object's starting place, so the check below can tell
  // whether the pose was applied. No frame runs in between: activation alone has to do it.
  animator->AddState("Intro", AnimationClip(1.0f).Position("", {{0, {5, 0, 0}}, {1, {6, 0, 0}}}));
  object->SetActive(true);
  EXPECT_TRUE(animator->IsPlaying());
  EXPECT_EQ(object->GetTransform().localPosition.x, 5.0f);
}

TEST_F(AnimatorTest, CallbackThatPlaysAnotherStateEndsTheOldPass) {
  MakeAnimator();
  animator->AddState("First", AnimationClip(0.3f).Event(0.1f, "Switch").Event(0.2f, "Late"));
  animator->AddState("Second", AnimationClip(1.0f).Event(0.0f, "Fresh"));
  RecordCallbacks({"Late", "Fresh"});
  animator->RegisterCallback("Switch", [this] {
    calls.emplace_back("Switch");
    animator->Play("Second");
  });
  animator->Play("First");
  // The frame reaches past both events of the first state. The callback at 0.1 changes the state,
  // so the event at 0.2 must be dropped, and the rest of the frame is not spent on the new state.
  engine.RunFrame(0.3);
  EXPECT_THAT(calls, ElementsAre("Switch")) << "nothing more of First, and Second starts later";
  EXPECT_EQ(animator->CurrentState(), "Second");
  // The new state gets its first time in this frame, and its event at time 0 fires now.
  engine.RunFrame(0.1);
  EXPECT_THAT(calls, ElementsAre("Switch", "Fresh"));
}

TEST_F(AnimatorTest, CallbackThatDestroysTheObjectStopsPlayback) {
  MakeAnimator();
  animator->AddState("Vanish", AnimationClip(0.3f).Event(0.1f, "Kill").Event(0.2f, "After"));
  RecordCallbacks({"After"});
  // The object is destroyed from inside its own animator's update, so the animator must notice
  // this when the callback returns and not go on to the event at 0.2.
  animator->RegisterCallback("Kill", [this] { engine.Scenes().Destroy(*object); });
  animator->Play("Vanish");
  engine.RunFrame(0.3);
  EXPECT_TRUE(object->IsDead());
  EXPECT_TRUE(calls.empty());
  // Further frames must pass without the engine touching the destroyed animator.
  Run(3);
}

TEST_F(AnimatorTest, MissingTrackObjectIsLoggedOnceAndOtherTracksStillMove) {
  MakeAnimator();
  animator->AddState("Show", AnimationClip(1.0f)
                                 .Position("Gone", {{0, {0, 0, 0}}, {1, {1, 1, 1}}})
                                 .Position("", {{0, {0, 0, 0}}, {1, {2, 0, 0}}}));
  animator->Play("Show");
  Run(5);
  // The track is met in every frame but reported once. The track with the missing object comes
  // first, so this also shows that the ones after it are still applied.
  EXPECT_EQ(animLog.CountContaining("Gone"), 1);
  EXPECT_NEAR(object->GetTransform().localPosition.x, 1.0f, 1e-4f);
}

TEST(AnimationClipTest, PreparedCleansUpAndSaysWhat) {
  AnimationClip clip(0.5f);
  // The keys are out of order and one has no usable time. That key is dropped and the other two
  // are sorted, which sampling between neighbouring keys depends on.
  clip.Position("A", {{0.4f, {4, 0, 0}}, {NAN, {9, 9, 9}}, {0.1f, {1, 0, 0}}})
      .Scale("B", {})
      .Event(2.0f, "Late")
      .Event(-1.0f, "Early");
  std::vector<std::string> problems;
  const AnimationClip ready = clip.Prepared(problems);

  ASSERT_EQ(ready.positions.size(), 1u);
  const auto& keys = ready.positions[0].keys;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].time, 0.1f);
  EXPECT_EQ(keys[1].time, 0.4f);
  // A track without keys has no value to give, so it is removed whole.
  EXPECT_TRUE(ready.scales.empty());
  ASSERT_EQ(ready.events.size(), 2u);
  EXPECT_EQ(ready.events[0].callback, "Early");
  // Event times are pulled into the clip, here from -1 to 0 and from 2 to 0.5. Left outside, they
  // would lie where playback never comes.
  EXPECT_EQ(ready.events[0].time, 0.0f);
  EXPECT_EQ(ready.events[1].callback, "Late");
  EXPECT_EQ(ready.events[1].time, 0.5f);
  EXPECT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
}

TEST(AnimationClipTest, LengthComesFromTheLastKeyOrEventWhenNotGiven) {
  struct Case {
    AnimationClip clip;
    float length;
    bool loops;
  };
  // Without a usable length the latest key or event decides: an event at 1.2 outlasts a key at
  // 0.3. NaN counts as not given. A given length stands even when the last event comes much
  // earlier.
  Case cases[] = {
      {AnimationClip().Opacity("", {{0, 0.0f}, {0.7f, 1.0f}}), 0.7f, false},
      {AnimationClip().Event(1.2f, "X").Opacity("", {{0.3f, 1.0f}}), 1.2f, false},
      {AnimationClip(NAN).Position("", {{0.25f, {}}}), 0.25f, false},
      {AnimationClip(0.0f, true), 0.0f, false}, // nothing to loop over: plays once
      {AnimationClip(2.0f, true).Event(0.5f, "X"), 2.0f, true},
  };
  for (Case& c : cases) {
    std::vector<std::string> problems;
    const AnimationClip ready = c.clip.Prepared(problems);
    EXPECT_EQ(ready.length, c.length);
    // Looping has to be switched off for a clip of zero length, as each pass would take no time
    // and a frame could never use up its own.
    EXPECT_EQ(ready.loop, c.loops) << "length " << c.length;
  }
}

} // namespace
} // namespace citybus::anim_test
