/*
 * Checks what the audio system tells its engine at each update, using an engine that writes it
 * into a record instead of making sound. A test places and plays sources, runs frames, then looks
 * up the request for a source or reads the plan of voices started, kept and freed. Settings reach
 * the record at the next update, so a frame is run between a change and its check; the exception
 * is a source leaving the world, whose voice is stopped at once.
 */
#include "AudioLogCapture.h"
#include "AudioWorld.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using audio_test::AudioLogCapture;
using audio_test::RecordingAudioEngine;
using audio_test::TestClip;

// A base class and not a member, because bases are built in order and before members: the record
// has to exist when AudioWorld is given the engine that writes to it. It is also destroyed after
// that engine.
struct RecordHolder {
  RecordingAudioEngine::Record record;
};

// What the system hands its engine each frame: gains, directions, cues and the pause.
class AudioMixTest : protected RecordHolder, public audio_test::AudioWorld {
protected:
  AudioMixTest() : AudioWorld(std::make_unique<RecordingAudioEngine>(record)) {}

  // Requests are matched by clip, so two sources sharing one could not be told apart. Null means
  // the source was not handed over. The pointer leads into the record, so look it up again after
  // another frame.
  const VoiceRequest* RequestFor(const AudioSource& source) const {
    for (const VoiceRequest& request : record.requests) {
      if (request.clip == source.clip) {
        return &request;
      }
    }
    return nullptr;
  }
  // A playing source at a place, each with its own clip so requests can be told apart.
  AudioSource& PlayingAt(const glm::vec3& position, float blend, const std::string& name) {
    AudioSource& source = AddSource(TestClip(10.0, name), true, name);
    source.GetTransform().SetPosition(position);
    source.spatialBlend = blend;
    source.minDistance = 2.0f;
    source.maxDistance = 20.0f;
    source.Play();
    return source;
  }
};

TEST_F(AudioMixTest, VolumeMuteAndTheSystemVolumeMakeTheGain) {
  struct Case {
    float volume;
    bool mute;
    float systemVolume;
    float gain;
  };
  // The source's volume is limited to 0..1, not-a-number counts as 0, and the result is multiplied
  // by the system volume: 0.5 * 0.5 = 0.25. Mute makes it 0 whatever the rest.
  for (const Case& c :
       {Case{1.0f, false, 1.0f, 1.0f}, Case{0.5f, false, 1.0f, 0.5f}, Case{0.5f, true, 1.0f, 0.0f},
        Case{0.5f, false, 0.5f, 0.25f}, Case{1.7f, false, 1.0f, 1.0f},
        Case{-1.0f, false, 1.0f, 0.0f}, Case{std::nanf(""), false, 1.0f, 0.0f}}) {
    AudioSource& source = AddSource(TestClip(), true);
    source.volume = c.volume;
    source.mute = c.mute;
    audio.SetVolume(c.systemVolume);
    source.Play();
    Frames(1);
    const VoiceRequest* request = RequestFor(source);
    ASSERT_NE(request, nullptr);
    EXPECT_FLOAT_EQ(request->gain, c.gain)
        << "volume " << c.volume << " mute " << c.mute << " system " << c.systemVolume;
    // Stopped sources are not handed over, so the next case starts without this one.
    source.Stop();
  }
}

TEST_F(AudioMixTest, DistanceQuietensAWorldSoundAsMuchAsItsBlendSays) {
  struct Case {
    float distance;
    float blend;
    float gain;
  };
  // Full gain up to 2 m, then 2 / distance: 0.5 at 4 m, 0.2 at 10 m. Beyond 20 m it falls no
  // further, so 40 m gives 0.1. The blend mixes this with full gain: at 0.5, 4 m gives halfway
  // between 1 and 0.5, which is 0.75.
  for (const Case& c : {Case{1.0f, 1.0f, 1.0f}, Case{2.0f, 1.0f, 1.0f}, Case{4.0f, 1.0f, 0.5f},
                        Case{10.0f, 1.0f, 0.2f}, Case{40.0f, 1.0f, 0.1f}, Case{4.0f, 0.5f, 0.75f},
                        Case{40.0f, 0.0f, 1.0f}}) {
    AudioSource& source = PlayingAt({0.0f, 0.0f, c.distance}, c.blend, "At");
    Frames(1);
    const VoiceRequest* request = RequestFor(source);
    ASSERT_NE(request, nullptr);
    EXPECT_NEAR(request->gain, c.gain, 1e-5) << c.distance << " m, blend " << c.blend;
    // Removes the whole object, so it does not play on in the next case.
    engine.Scenes().Destroy(source.Object());
  }
}

TEST_F(AudioMixTest, DirectionsAreSeenFromTheListener) {
  SceneObject& ears = scene->CreateObject("Ears");
  ears.AddComponent<AudioListener>();
  ears.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  ears.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f}); // facing +x
  AudioSource& ahead = PlayingAt({20.0f, 0.0f, 0.0f}, 1.0f, "Ahead");
  // Facing +x with y up, the listener has +z on its left, which is -x in its own frame.
  AudioSource& left = PlayingAt({10.0f, 0.0f, 5.0f}, 1.0f, "Left");
  AudioSource& above = PlayingAt({10.0f, 3.0f, 0.0f}, 1.0f, "Above");
  // Same place as the one before, but with no blend the place does not matter and the direction is
  // zero.
  AudioSource& flat = PlayingAt({10.0f, 0.0f, 5.0f}, 0.0f, "Flat");
  Frames(1);
  struct Case {
    const AudioSource* source;
    glm::vec3 direction;
  };
  for (const Case& c : {Case{&ahead, {0, 0, 1}}, Case{&left, {-1, 0, 0}}, Case{&above, {0, 1, 0}},
                        Case{&flat, {0, 0, 0}}}) {
    const VoiceRequest* request = RequestFor(*c.source);
    ASSERT_NE(request, nullptr);
    EXPECT_NEAR(glm::distance(request->direction, c.direction), 0.0f, 1e-4f)
        << c.source->Object().Name();
  }
  // From the origin it would be 20 m and a gain of 0.1.
  EXPECT_NEAR(RequestFor(ahead)->gain, 0.2f, 1e-5f) << "10 m from the ears, not the origin";
}

TEST_F(AudioMixTest, WithoutAListenerTheEarsAreAtTheOrigin) {
  AudioSource& right = PlayingAt({4.0f, 0.0f, 0.0f}, 1.0f, "Right");
  Frames(1);
  EXPECT_EQ(audio.Listener(), nullptr);
  EXPECT_NEAR(glm::distance(RequestFor(right)->direction, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(RequestFor(right)->gain, 0.5f, 1e-5f);
}

TEST_F(AudioMixTest, ASecondListenerIsReportedAndTheFirstKept) {
  AudioLogCapture log;
  AudioListener& first = scene->CreateObject("First").AddComponent<AudioListener>();
  scene->CreateObject("Second").AddComponent<AudioListener>();
  EXPECT_EQ(audio.Listener(), &first);
  EXPECT_TRUE(log.Has(spdlog::level::warn, "'First' is used"));
  // The second listener was kept in waiting: it takes over as soon as the first leaves, without a
  // frame in between.
  first.Object().SetActive(false);
  EXPECT_EQ(audio.Listener()->Object().Name(), "Second");
}

TEST_F(AudioMixTest, TheCueChangesOnlyWhenThePositionJumps) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(1);
  // The cue number itself means nothing to the test; what counts is whether it changes. Ordinary
  // play moves the time and leaves the cue, so the engine can tell a seek from mere progress.
  const std::uint64_t started = RequestFor(source)->cue;
  Frames(3);
  EXPECT_EQ(RequestFor(source)->cue, started);
  EXPECT_NEAR(RequestFor(source)->time, 0.3, 1e-6);
  source.SetTime(4.0);
  Frames(1);
  EXPECT_NE(RequestFor(source)->cue, started);
  EXPECT_NEAR(RequestFor(source)->time, 4.0, 1e-6);
  // Taken again after the seek, so the restart below is compared with the seek's cue and not with
  // the first one.
  const std::uint64_t sought = RequestFor(source)->cue;
  source.Play();
  Frames(1);
  EXPECT_NE(RequestFor(source)->cue, sought) << "a restart is a jump back to the start";
  EXPECT_EQ(RequestFor(source)->time, 0.0);
}

TEST_F(AudioMixTest, ThePauseReachesTheEngineWithTheHeldSources) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(1);
  EXPECT_FALSE(record.paused);
  audio.SetPaused(true);
  Frames(1);
  EXPECT_TRUE(record.paused);
  EXPECT_NE(RequestFor(source), nullptr) << "held sources keep their voices";
  // A held source is neither started again nor freed: its voice counts as kept, so play can go on
  // from there.
  EXPECT_TRUE(record.plan.started.empty());
  EXPECT_EQ(record.plan.kept.size(), 1u);
}

TEST_F(AudioMixTest, LeavingTheWorldStopsTheVoiceBeforeTheNextUpdate) {
  AudioSource& source = AddSource(TestClip(10.0), true);
  source.Play();
  Frames(1);
  ASSERT_EQ(record.plan.started.size(), 1u);
  // Noted before the object is switched off, to be compared with the voice the engine is told to
  // stop.
  const int voice = record.plan.started.front().voice;
  source.Object().SetActive(false);
  // No frame has run since, so the stop came from the deactivation itself.
  EXPECT_THAT(record.stopped, ::testing::ElementsAre(voice));
  Frames(1);
  EXPECT_EQ(RequestFor(source), nullptr);
}

TEST_F(AudioMixTest, PausedOrStoppedSourcesAreNotHandedOver) {
  AudioSource& paused = AddSource(TestClip(10.0, "Paused"), true);
  AudioSource& stopped = AddSource(TestClip(10.0, "Stopped"), true);
  paused.Play();
  stopped.Play();
  Frames(1);
  ASSERT_EQ(record.requests.size(), 2u);
  // Unlike the pause of the whole system, pausing a single source gives up its voice, just as
  // stopping does.
  paused.Pause();
  stopped.Stop();
  Frames(1);
  EXPECT_TRUE(record.requests.empty());
  EXPECT_EQ(record.plan.freed.size(), 2u);
}

} // namespace
} // namespace citybus
