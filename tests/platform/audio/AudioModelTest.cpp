/*
 * Follows the playing state, position and voices of audio sources on an engine that makes no
 * sound. A test adds sources, plays them, runs 0.1 s frames and reads the state back. The timing
 * rests on one rule: the first update after a start, a resume or a seek hands the source over, and
 * the updates after it move the position on, so n frames give n - 1 steps of play. The later tests
 * cover sources entering and leaving the world, a system that dies before its source, and sharing
 * out too few voices.
 */
#include "AudioLogCapture.h"
#include "AudioWorld.h"
#include "platform/audio/SilentAudioEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using audio_test::AudioLogCapture;
using audio_test::TestClip;

class AudioModelTest : public audio_test::AudioWorld {
protected:
  AudioModelTest() : AudioWorld(std::make_unique<SilentAudioEngine>()) {}
};

TEST_F(AudioModelTest, PlayPauseUnpauseAndStopMoveThroughTheirStates) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  EXPECT_FALSE(source.IsPlaying());

  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  Frames(4); // the first update starts the voice, the next three move it on
  EXPECT_NEAR(source.Time(), 0.3, 1e-6);

  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  Frames(3);
  EXPECT_NEAR(source.Time(), 0.3, 1e-6) << "a paused source holds its place";

  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  // The first of these frames starts the voice again and two move it on: 0.3 + 0.2 = 0.5.
  Frames(3);
  EXPECT_NEAR(source.Time(), 0.5, 1e-6) << "it carries on from where it was held";

  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(source.IsPaused());
  EXPECT_EQ(source.Time(), 0.0);
  Frames(2);
  EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioModelTest, PlayRestartsFromTheBeginning) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(5);
  ASSERT_GT(source.Time(), 0.3);
  source.Play();
  // Read without a frame in between: Play itself resets the position.
  EXPECT_EQ(source.Time(), 0.0);
  // Play also works on a paused source and ends the pause.
  source.Pause();
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioModelTest, ClipThatDoesNotLoopFinishesAndReportsNotPlaying) {
  AudioSource& source = AddSource(TestClip(0.5));
  source.Play();
  // Four steps bring it to 0.4 s of 0.5 s. The next one reaches the end, where the source stops by
  // itself, goes back to 0 and gives up its voice.
  Frames(5);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.4, 1e-6);
  Frames(1);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0);
  EXPECT_FALSE(audio.HasVoice(source));
}

TEST_F(AudioModelTest, LoopingClipKeepsPlayingAndWrapsRound) {
  AudioSource& source = AddSource(TestClip(0.5), true);
  source.Play();
  Frames(1 + 7); // 0.7 s of play
  EXPECT_TRUE(source.IsPlaying());
  // 0.7 s into a 0.5 s loop is 0.2 s into the second round.
  EXPECT_NEAR(source.Time(), 0.2, 1e-6);
  Frames(30);
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioModelTest, PitchScalesHowFastThePositionMoves) {
  struct Case {
    float pitch;
    double expected; // after 0.4 s of play
  };
  for (const Case& c : {Case{1.0f, 0.4}, Case{2.0f, 0.8}, Case{0.5f, 0.2},
                        Case{100.0f, 0.4 * AudioSource::kMaxPitch}}) {
    AudioSource& source = AddSource(TestClip(10.0), true);
    source.pitch = c.pitch;
    source.Play();
    Frames(1 + 4);
    EXPECT_NEAR(source.Time(), c.expected, 1e-5) << "pitch " << c.pitch;
    source.Stop();
  }
}

TEST_F(AudioModelTest, PositionFollowsRealTimeNotGameTime) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  engine.GetClock().SetTimeScale(0.0f); // the game is paused; its music is not
  Frames(1 + 3);
  EXPECT_NEAR(source.Time(), 0.3, 1e-6);
}

TEST_F(AudioModelTest, SetTimeWrapsInALoopAndClampsOtherwise) {
  AudioSource& looping = AddSource(TestClip(2.0), true);
  AudioSource& once = AddSource(TestClip(2.0), false);
  struct Case {
    double asked, looped, clamped;
  };
  // In the 2 s loop, 2.5 wraps to 0.5 and -0.5 counts back from the end to 1.5. Without looping
  // they are held at the ends, 2.0 and 0.0.
  for (const Case& c : {Case{0.5, 0.5, 0.5}, Case{2.5, 0.5, 2.0}, Case{-0.5, 1.5, 0.0}}) {
    looping.SetTime(c.asked);
    once.SetTime(c.asked);
    EXPECT_NEAR(looping.Time(), c.looped, 1e-9) << c.asked;
    EXPECT_NEAR(once.Time(), c.clamped, 1e-9) << c.asked;
  }
  AudioLogCapture log;
  looping.SetTime(std::nan(""));
  // Not-a-number is turned down with one warning, and the position from the last case, 1.5, stays.
  EXPECT_NEAR(looping.Time(), 1.5, 1e-9);
  EXPECT_EQ(log.Count(spdlog::level::warn), 1);
}

TEST_F(AudioModelTest, SeekingWhilePlayingCarriesOnFromTheNewPlace) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(3);
  source.SetTime(5.0);
  // The position does not move in this frame, so it still reads exactly 5.0.
  Frames(1); // the engine hears of the jump at this update
  EXPECT_NEAR(source.Time(), 5.0, 1e-6);
  Frames(2);
  EXPECT_NEAR(source.Time(), 5.2, 1e-6);
}

TEST_F(AudioModelTest, GlobalPauseHoldsEverySourceWhichStillReportsPlaying) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  // Leaves the position at 0.2; the one frame that still counts below makes it 0.3.
  Frames(3);
  audio.SetPaused(true);
  EXPECT_TRUE(audio.Paused());
  Frames(5); // the first of these still counts: the device played until it heard of the pause
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.3, 1e-6) << "no time passes for sound while paused";

  AudioSource& late = AddSource(TestClip(10.0), true, "Late");
  late.Play();
  Frames(2);
  EXPECT_EQ(late.Time(), 0.0) << "one started during the pause waits at its start";

  audio.SetPaused(false);
  // One update to resume and two to move on: the held source goes from 0.3 to 0.5, the late one
  // from 0 to 0.2.
  Frames(1 + 2);
  EXPECT_NEAR(source.Time(), 0.5, 1e-6);
  EXPECT_NEAR(late.Time(), 0.2, 1e-6);
}

TEST_F(AudioModelTest, DeactivatedObjectFallsSilentAtOnceAndStaysStopped) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(2);
  // Fatal, since the checks after the deactivation mean nothing if there was no voice to lose.
  ASSERT_TRUE(audio.HasVoice(source));
  ASSERT_EQ(audio.SourceCount(), 1u);

  source.Object().SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(audio.HasVoice(source)) << "the voice goes before the next update";
  EXPECT_EQ(audio.SourceCount(), 0u);

  // Opened just before the call, so the count covers what Play writes and not the lines from
  // before.
  AudioLogCapture log;
  source.Play();
  EXPECT_FALSE(source.IsPlaying()) << "out of the world it cannot play";
  EXPECT_EQ(log.Count(spdlog::level::debug), 1);

  source.Object().SetActive(true);
  Frames(2);
  // It is counted by the system again, but the deactivation ended its play for good; a new Play is
  // needed.
  EXPECT_FALSE(source.IsPlaying()) << "coming back does not start it again";
  EXPECT_EQ(audio.SourceCount(), 1u);
}

TEST_F(AudioModelTest, DestroyedObjectLeavesTheSystem) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(1);
  engine.Scenes().Destroy(source.Object());
  // Checked before a frame runs: the source and its voice leave with the destruction, not at the
  // next update.
  EXPECT_EQ(audio.SourceCount(), 0u);
  EXPECT_EQ(audio.VoicesInUse(), 0);
  Frames(2); // the dead object is detached; nothing may touch it
}

TEST_F(AudioModelTest, PlayOnAwakeStartsEveryTimeTheObjectEntersTheWorld) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.playOnAwake = true; // set after it was added, as a builder does
  EXPECT_FALSE(source.IsPlaying());
  // The start waits for an update and not for the moment of adding, which is why a flag set
  // afterwards still works.
  Frames(1);
  EXPECT_TRUE(source.IsPlaying());

  // Off and on again within one frame still counts as a new entry, so play starts over from 0.
  source.Object().SetActive(false);
  source.Object().SetActive(true);
  Frames(1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioModelTest, SourceWithoutAClipDoesNotPlayAndSaysSo) {
  AudioSource& source = AddSource(nullptr);
  AudioLogCapture log;
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(log.Has(spdlog::level::warn, "no clip"));

  source.clip = TestClip(1.0);
  source.Play();
  Frames(1);
  // The update has to cope with a clip that vanishes under a playing source: it stops the source.
  source.clip = nullptr; // taken away while playing
  Frames(1);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioModelTest, SourcesOutliveTheSystemThatHeardThem) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(1);
  {
    AudioSystem other(std::make_unique<SilentAudioEngine>());
    // A source joins the system named in the services when it is added, so the second one belongs
    // to this short-lived system.
    engine.Services().audio = &other;
    AudioSource& second = AddSource(TestClip(1.0), true, "Second");
    second.Play();
    other.Update(0.1f);
    // The block ends here and destroys the system while its source is still in the scene and
    // playing.
    EXPECT_EQ(other.SourceCount(), 1u);
  }
  // Put back before the frames below, so the services do not point at the destroyed system.
  engine.Services().audio = &audio;
  Frames(2); // the second source was left without a system; it must not reach the dead one
  // The orphaned source does not move over to the first system by itself.
  EXPECT_EQ(audio.SourceCount(), 1u);
}

TEST_F(AudioModelTest, QuietestAndOldestLoseTheirVoiceWhenVoicesRunOut) {
  const int voices = audio.VoiceCount();
  std::vector<AudioSource*> sources;
  // Takes up every voice there is, so one more source forces a choice.
  for (int i = 0; i < voices; ++i) {
    sources.push_back(&AddSource(TestClip(10.0), true, "Loud" + std::to_string(i)));
    sources.back()->Play();
  }
  // Number 5 is quieter than the rest but neither first nor last, so its loss cannot be put down
  // to its place in the order.
  sources[5]->volume = 0.2f;
  Frames(1);
  ASSERT_EQ(audio.VoicesInUse(), voices);

  AudioLogCapture log;
  AudioSource& newcomer = AddSource(TestClip(10.0), true, "Newcomer");
  newcomer.Play();
  Frames(1);
  EXPECT_TRUE(audio.HasVoice(newcomer));
  EXPECT_FALSE(audio.HasVoice(*sources[5])) << "the quietest gives way";
  EXPECT_TRUE(log.Has(spdlog::level::debug, "'Loud5' lost its voice"));
  EXPECT_TRUE(sources[5]->IsPlaying()) << "it plays on without a voice";

  // Now one source too many plays, and they are equally loud, so age decides: number 0 was started
  // first.
  sources[5]->volume = 1.0f;
  Frames(1);
  EXPECT_TRUE(audio.HasVoice(*sources[5]));
  EXPECT_FALSE(audio.HasVoice(*sources[0])) << "as loud as the rest: the oldest gives way";

  newcomer.Stop();
  // No new Play is needed: number 0 kept playing without a voice, so it is in line when one comes
  // free.
  Frames(1);
  EXPECT_TRUE(audio.HasVoice(*sources[0])) << "a freed voice goes to the one waiting";
}

TEST_F(AudioModelTest, InaudibleSourcesHoldNoVoice) {
  AudioSource& muted = AddSource(TestClip(10.0), true, "Muted");
  AudioSource& zero = AddSource(TestClip(10.0), true, "Zero");
  muted.mute = true;
  zero.volume = 0.0f;
  muted.Play();
  zero.Play();
  // Three frames, of which two move the position, though no voice was given out.
  Frames(3);
  EXPECT_FALSE(audio.HasVoice(muted));
  EXPECT_FALSE(audio.HasVoice(zero));
  EXPECT_NEAR(muted.Time(), 0.2, 1e-6) << "a muted source still moves on";
  muted.mute = false;
  // A single update after the mute is lifted is enough to get a voice.
  Frames(1);
  EXPECT_TRUE(audio.HasVoice(muted));
}

} // namespace
} // namespace citybus
