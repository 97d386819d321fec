// The traffic's engine loops: each kind its own note, seamless loops, heard from the vehicle and
// fading with distance.
#include "traffic/TrafficEngineSound.h"

#include "platform/audio/AudioWorld.h"
#include "platform/audio/SignalAnalysis.h"
#include "platform/core/SceneObject.h"
#include "traffic/TrafficVehicleModel.h"
#include "traffic/TrafficVehicleShape.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace citybus {
namespace {

using Kind = TrafficVehicleKind;

TEST(TrafficEngineSoundTest, EachKindLoopsSeamlesslyOnItsOwnFiringNote) {
  // Equal frequencies collapse into one entry, so the size check at the end fails if two kinds
  // share a note.
  std::set<double> notes;
  for (Kind kind : TrafficVehicleShape::kKinds) {
    SCOPED_TRACE(TrafficVehicleShape::Name(kind));
    const ClipRef clip = TrafficEngineSound::Clip(kind);
    ASSERT_NE(clip, nullptr);
    const std::vector<float>& x = clip->Samples();
    EXPECT_NEAR(clip->Length(), TrafficEngineSound::kSeconds, 1e-3);
    const float peak = audio_test::Peak(x);
    EXPECT_GT(peak, 0.7f);
    EXPECT_LE(peak, 0.8f + 1e-4f);
    EXPECT_GT(audio_test::Rms(x), 0.12) << "loud enough to carry over the street";
    // Round the seam no bigger step or bend than anywhere inside: no click at the loop.
    float step = 0.0f;
    float bend = 0.0f;
    // Step is the difference between neighbours and bend the change of that difference: 0.0, 0.1,
    // 0.3 bend by 0.1. The bounds keep i - 1 and i + 1 inside the clip, so the seam itself is not
    // part of the measure.
    for (std::size_t i = 1; i + 1 < x.size(); ++i) {
      step = std::max(step, std::fabs(x[i] - x[i - 1]));
      bend = std::max(bend, std::fabs(x[i + 1] - 2 * x[i] + x[i - 1]));
    }
    const std::size_t n = x.size();
    // Treats the clip as a ring in which the last sample comes just before the first, as it does
    // when looping.
    EXPECT_LE(std::fabs(x[0] - x[n - 1]), step);
    EXPECT_LE(std::fabs(x[1] - 2 * x[0] + x[n - 1]), bend);
    // The firing frequency (or its half order, for an engine whose cylinders differ) leads.
    const double hz = TrafficEngineSound::FiringHz(kind);
    const audio_test::Spectrum spectrum(x, clip->SampleRate());
    // The search begins at 0.4 of the firing frequency so that a half order, at 0.5, falls inside
    // it.
    const double lowest = spectrum.LowestStrongPeak(hz * 0.4, hz * 8.0, 0.25);
    // The tolerance is 3 % of the firing frequency in both cases: for 100 Hz, a peak within 3 Hz
    // of 100 or of 50 passes.
    EXPECT_TRUE(std::abs(lowest - hz) < hz * 0.03 || std::abs(lowest - hz / 2.0) < hz * 0.03)
        << "lowest strong peak " << lowest << " Hz, firing " << hz;
    notes.insert(hz);
  }
  EXPECT_EQ(notes.size(), TrafficVehicleShape::kKinds.size()) << "every kind sounds its own";
}

TEST(TrafficEngineSoundTest, TheSameSamplesOnEveryMake) {
  // The samples are compared exactly, so a Make that drew on changing state would fail here.
  for (Kind kind : {Kind::Hatchback, Kind::Lorry, Kind::Bike}) {
    EXPECT_EQ(TrafficEngineSound::Make(kind), TrafficEngineSound::Clip(kind)->Samples());
  }
}

// A base class rather than a member, because bases are built first and in the order listed: the
// record must exist before AudioWorld's constructor receives an engine that refers to it.
struct RecordHolder {
  audio_test::RecordingAudioEngine::Record record;
};

class TrafficEngineHeardTest : protected RecordHolder, public audio_test::AudioWorld {
protected:
  TrafficEngineHeardTest()
      : AudioWorld(std::make_unique<audio_test::RecordingAudioEngine>(record)) {
    scene->CreateObject("Ears").AddComponent<AudioListener>();
  }
  TrafficVehicleParts CarAt(Kind kind, float z) {
    SceneObject& root = scene->CreateObject(TrafficVehicleShape::Name(kind));
    root.GetTransform().SetPosition({0.0f, 0.0f, z});
    return BuildTrafficVehicleModel(*scene, root, kind, 0);
  }
  // Finds a voice by its clip, so two sources sharing a clip cannot be told apart; the tests here
  // give each car in a scene its own kind. A source without a request fails the test and yields
  // -1.
  float GainOf(const AudioSource& source) const {
    for (const VoiceRequest& request : record.requests) {
      if (request.clip == source.clip) {
        return request.gain;
      }
    }
    ADD_FAILURE() << "not heard";
    return -1.0f;
  }
};

TEST_F(TrafficEngineHeardTest, TheEngineLoopsPlaysAndFadesWithDistance) {
  const TrafficVehicleParts near = CarAt(Kind::Saloon, 4.0f);
  const TrafficVehicleParts far = CarAt(Kind::Van, 60.0f);
  Frames(1);
  for (const AudioSource* engine : {near.engine, far.engine}) {
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->loop);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_FLOAT_EQ(engine->spatialBlend, 1.0f);
  }
  EXPECT_EQ(near.engine->clip, TrafficEngineSound::Clip(Kind::Saloon));
  EXPECT_EQ(far.engine->clip, TrafficEngineSound::Clip(Kind::Van));
  EXPECT_GT(GainOf(*near.engine), 0.1f);
  // At 15 times the distance, 60 against 4, less than a fifth of the near gain may remain.
  EXPECT_LT(GainOf(*far.engine), GainOf(*near.engine) * 0.2f);
}

TEST_F(TrafficEngineHeardTest, APooledCarStartsItsEngineAgainWhenSwitchedBackOn) {
  const TrafficVehicleParts car = CarAt(Kind::Hatchback, 5.0f);
  // The engine sits on a child object, so the parent is switched, which silences the engine
  // through the hierarchy. A frame runs after each switch to let the audio follow.
  SceneObject& root = car.engine->Object().GetTransform().Parent()->Object();
  Frames(1);
  root.SetActive(false);
  Frames(1);
  EXPECT_FALSE(car.engine->IsPlaying());
  root.SetActive(true);
  Frames(1);
  EXPECT_TRUE(car.engine->IsPlaying());
}

} // namespace
} // namespace citybus
