/*
 * Fades the opacity of labels and plain graphics and checks the value after a known number of 0.1
 * s frames, along with which callbacks ran and when. Finished fades add a word to the shared list
 * of calls, some with the frame number, so order, timing and absence can be read from one place.
 * The tests also cover what ends a fade early: a newer fade, a cancel, or the loss of the graphic
 * or its object.
 */
#include "platform/anim/Tween.h"

#include "AnimFixture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utility>

namespace citybus::anim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TweenTest : public AnimTest {
protected:
  void SetUp() override {
    AnimTest::SetUp();
    object = &Make("Banner");
    label = &object->AddComponent<Label>();
  }
  // The text is copied into the callback, which runs frames later, when the caller's temporary
  // string is gone.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { calls.push_back(what); };
  }

  SceneObject* object = nullptr;
  Label* label = nullptr;
};

TEST_F(TweenTest, FadeEndsExactlyAtItsTargetAndCallsBackOnce) {
  struct Case {
    float to;
    float seconds;
    int frames; // of 0.1 s
  };
  // 0.3 s is a float a little over three float 0.1 s frames, yet they end it.
  for (const Case c : {Case{0.25f, 0.5f, 5}, Case{0.75f, 0.3f, 3}}) {
    SCOPED_TRACE(::testing::Message() << "to " << c.to << " over " << c.seconds);
    calls.clear();
    // The case before left the label at its own target, and a fade starts from the opacity it
    // finds.
    label->SetOpacity(1.0f);
    Tween::FadeOpacity(*label, c.to, c.seconds, [this] {
      calls.push_back("done@" + std::to_string(engine.GetClock().FrameCount()));
    });
    const std::uint64_t askedAt = engine.GetClock().FrameCount();
    EXPECT_EQ(label->Opacity(), 1.0f) << "it starts from the current opacity";
    Run(2);
    // For the first case, 0.2 s of 0.5 s towards 0.25 gives 1 - 0.75 * 0.4 = 0.7.
    EXPECT_NEAR(label->Opacity(), 1.0f + (c.to - 1.0f) * (0.2f / c.seconds), 1e-5f);
    EXPECT_TRUE(Tween::IsFading(*label));
    Run(c.frames - 2);
    // Compared exactly: the last frame has to set the target itself, not a sum or blend that comes
    // close to it.
    EXPECT_EQ(label->Opacity(), c.to);
    EXPECT_THAT(calls, ElementsAre("done@" + std::to_string(askedAt + c.frames)));
    EXPECT_FALSE(Tween::IsFading(*label));
    Run(10);
    EXPECT_EQ(label->Opacity(), c.to);
    EXPECT_EQ(calls.size(), 1u);
  }
}

// Asks for a fade from its Update, which runs before the tween's in the frame.
class FadeAsker : public Behaviour {
public:
  Graphic* graphic = nullptr;
  std::vector<std::string>* calls = nullptr;
  bool armed = false;
  void Update() override {
    // Clears the flag as it reads it, so one arming asks for one fade and later frames do not
    // restart it.
    if (std::exchange(armed, false)) {
      Tween::FadeOpacity(*graphic, 0.0f, 0.3f, [this] {
        calls->push_back("done@" + std::to_string(GameClock().FrameCount()));
      });
    }
  }
};

TEST_F(TweenTest, FadeAskedDuringAFrameCountsFromTheNextWhereverItFallsInTheFrame) {
  SceneObject& asker = Make("Asker");
  auto& fader = asker.AddComponent<FadeAsker>();
  fader.graphic = label;
  fader.calls = &calls;
  // The asker comes first in the frame; this gives the label its tween, after it.
  Tween::FadeOpacity(*label, 1.0f, 0.0f);
  // Lets the zero-length fade finish, so that what follows is measured on the new fade alone.
  Run(2);
  fader.armed = true;
  engine.RunFrame(kFrame);
  const std::uint64_t askedAt = engine.GetClock().FrameCount();
  // The tween updates after the asker in this same frame, and must not count the frame's time. If
  // it did, the opacity would have dropped already and the end would come one frame early.
  EXPECT_EQ(label->Opacity(), 1.0f);
  Run(3);
  EXPECT_THAT(calls, ElementsAre("done@" + std::to_string(askedAt + 3)));
}

TEST_F(TweenTest, NewFadeReplacesTheOldOneWhoseCallbackNeverRuns) {
  Tween::FadeOpacity(*label, 0.0f, 1.0f, Note("out"));
  Run(4); // at 0.6
  // The old fade has gone 0.4 of the way from 1 to 0, so the new one runs from 0.6 to 1 over four
  // frames and is at 0.8 after two.
  Tween::FadeOpacity(*label, 1.0f, 0.4f, Note("in"));
  Run(2);
  EXPECT_NEAR(label->Opacity(), 0.6f + 0.4f * 0.5f, 1e-5f) << "from where the old fade left it";
  // Runs past the tenth frame, where the old fade would have ended, so a callback left over from
  // it would show in the list.
  Run(10);
  EXPECT_EQ(label->Opacity(), 1.0f);
  EXPECT_THAT(calls, ElementsAre("in"));
}

// Fades are kept per graphic, not per object: the second request must not replace the first. After
// five frames the label is done while the backdrop is halfway from 1 to 0.5, at 0.75.
TEST_F(TweenTest, FadesOfTwoGraphicsOnOneObjectAreApart) {
  auto& backdrop = object->AddComponent<Graphic>();
  Tween::FadeOpacity(*label, 0.0f, 0.5f, Note("label"));
  Tween::FadeOpacity(backdrop, 0.5f, 1.0f, Note("backdrop"));
  Run(5);
  EXPECT_EQ(label->Opacity(), 0.0f);
  EXPECT_NEAR(backdrop.Opacity(), 0.75f, 1e-5f);
  Run(5);
  EXPECT_EQ(backdrop.Opacity(), 0.5f);
  EXPECT_THAT(calls, ElementsAre("label", "backdrop"));
}

TEST_F(TweenTest, FadeStandsStillAtTimeScaleZero) {
  Tween::FadeOpacity(*label, 0.0f, 1.0f, Note("done"));
  Run(3);
  engine.GetClock().SetTimeScale(0.0f);
  Run(30);
  EXPECT_NEAR(label->Opacity(), 0.7f, 1e-5f);
  EXPECT_THAT(calls, IsEmpty());
  engine.GetClock().SetTimeScale(1.0f);
  // Three frames before the halt and seven after it make up the full second; the thirty in between
  // add nothing.
  Run(7);
  EXPECT_THAT(calls, ElementsAre("done"));
}

TEST_F(TweenTest, DestroyingTheObjectOrTheGraphicCancelsTheFade) {
  Tween::FadeOpacity(*label, 0.0f, 0.5f, Note("object"));
  SceneObject& other = Make("Other");
  auto& image = other.AddComponent<Graphic>();
  Tween::FadeOpacity(image, 0.0f, 0.5f, Note("graphic"));
  Run(2);
  // Two ways to lose a graphic: the label goes with its whole object, the image as a single
  // component whose object lives on. Either way the callback is dropped, not run early.
  engine.Scenes().Destroy(*object);
  engine.Scenes().Destroy(image);
  Run(10);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_NEAR(image.Opacity(), 0.6f, 1e-5f) << "a destroyed graphic is left alone";
}

TEST_F(TweenTest, CallbackMayChainTheNextFadeOfTheSameGraphic) {
  Tween::FadeOpacity(*label, 0.0f, 0.2f, [this] {
    calls.emplace_back("out");
    // The finished fade has to be cleared before its callback runs; clearing it afterwards would
    // throw away the fade asked for here.
    Tween::FadeOpacity(*label, 1.0f, 0.2f, Note("in"));
  });
  Run(2);
  EXPECT_EQ(label->Opacity(), 0.0f);
  EXPECT_TRUE(Tween::IsFading(*label));
  // Two frames are enough for the chained fade, as its time starts with the frame after the
  // callback.
  Run(2);
  EXPECT_EQ(label->Opacity(), 1.0f);
  EXPECT_THAT(calls, ElementsAre("out", "in"));
}

TEST_F(TweenTest, FromValueZeroDurationAndCancel) {
  Tween::FadeOpacityFrom(*label, 0.2f, 0.6f, 1.0f, Note("from"));
  EXPECT_EQ(label->Opacity(), 0.2f) << "the start value is set at once";
  Run(5);
  EXPECT_NEAR(label->Opacity(), 0.4f, 1e-5f);
  // Cancelling leaves the opacity where it is, halfway between 0.2 and 0.6, and drops the
  // callback.
  Tween::Cancel(*label);
  Run(10);
  EXPECT_NEAR(label->Opacity(), 0.4f, 1e-5f);
  EXPECT_THAT(calls, IsEmpty());

  Tween::FadeOpacity(*label, 0.9f, 0.0f, Note("now"));
  Run(1);
  EXPECT_EQ(label->Opacity(), 0.9f);
  EXPECT_THAT(calls, ElementsAre("now"));
}

TEST_F(TweenTest, NonNumbersAreRefusedAndOpacityStaysInRange) {
  label->SetOpacity(0.5f);
  // A bad target and a bad duration are each refused with one warning, and no fade is begun.
  Tween::FadeOpacity(*label, NAN, 1.0f, Note("nan"));
  Tween::FadeOpacity(*label, 0.0f, NAN, Note("nan"));
  EXPECT_EQ(animLog.Warnings().size(), 2u);
  EXPECT_FALSE(Tween::IsFading(*label));
  Run(12);
  EXPECT_EQ(label->Opacity(), 0.5f);

  Tween::FadeOpacityFrom(*label, -1.0f, 3.0f, 0.2f, Note("clamped"));
  EXPECT_EQ(label->Opacity(), 0.0f);
  // Both ends are clamped before the fade starts, to 0 and 1, so halfway is 0.5. Blending from -1
  // to 3 and clamping the result would give 1 here.
  Run(1);
  EXPECT_NEAR(label->Opacity(), 0.5f, 1e-5f);
  Run(2);
  EXPECT_EQ(label->Opacity(), 1.0f);
  EXPECT_THAT(calls, ElementsAre("clamped"));
}

} // namespace
} // namespace citybus::anim_test
