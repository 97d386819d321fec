/*
 * Judges the library's clips by measuring their samples, without playing them. The tests fetch
 * samples by name and look at them either directly (peak, RMS, steps where a loop wraps) or
 * through a Spectrum, which shows how the energy is spread over frequency. Spectral levels are
 * compared with other levels of the same kind rather than with fixed amounts, so a change in a
 * clip's overall gain leaves those checks alone.
 */
#include "platform/audio/ClipLibrary.h"

#include "AudioLogCapture.h"
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace citybus {
namespace {

using audio_test::AudioLogCapture;
using audio_test::Peak;
using audio_test::Rms;
using audio_test::Spectrum;

constexpr int kRate = ClipLibrary::kSampleRate;

// A missing clip records a test failure and yields one zero sample, so the caller still gets a
// valid reference. The reference returned for a found clip outlives the local ClipRef, so it holds
// only while the library keeps the clip alive.
const std::vector<float>& SamplesOf(std::string_view name) {
  const ClipRef clip = ClipLibrary::Get(name);
  if (clip == nullptr) {
    ADD_FAILURE() << "no clip " << name;
    static const std::vector<float> none(1, 0.0f);
    return none;
  }
  return clip->Samples();
}

// Step and bend between neighbouring samples, read round the loop's seam too.
struct Roughness {
  float step = 0.0f;
  float bend = 0.0f;
};
// Treats the last, first and second samples as neighbours, as they are when the loop repeats. With
// 0.1, 0.3, 0.2, -0.1 the step is |0.1 + 0.1| = 0.2 and the bend |0.3 - 0.2 - 0.1| = 0: the wave
// crosses the seam in a straight line.
Roughness AcrossTheSeam(const std::vector<float>& x) {
  const std::size_t n = x.size();
  return {std::fabs(x[0] - x[n - 1]), std::fabs(x[1] - 2 * x[0] + x[n - 1])};
}
// The loop ends one sample early because the bend reads x[i + 1]. The step into the last sample is
// therefore not counted, which can only make the limit for the seam stricter.
Roughness Inside(const std::vector<float>& x) {
  Roughness most;
  for (std::size_t i = 1; i + 1 < x.size(); ++i) {
    most.step = std::max(most.step, std::fabs(x[i] - x[i - 1]));
    most.bend = std::max(most.bend, std::fabs(x[i + 1] - 2 * x[i] + x[i - 1]));
  }
  return most;
}

TEST(ClipLibraryTest, EveryClipIsThereAudibleAndWithinFullScale) {
  EXPECT_EQ(ClipLibrary::Shared().Size(), ClipLibrary::kNames.size());
  std::set<std::string_view> distinct(ClipLibrary::kNames.begin(), ClipLibrary::kNames.end());
  // A name listed twice would shrink the set and show up here.
  EXPECT_EQ(distinct.size(), ClipLibrary::kNames.size());
  for (std::string_view name : ClipLibrary::kNames) {
    const ClipRef clip = ClipLibrary::Get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->Name(), name);
    EXPECT_EQ(clip->SampleRate(), kRate) << name;
    EXPECT_GE(clip->Length(), 0.03) << name;
    EXPECT_LE(clip->Length(), 12.0) << name;
    const std::vector<float>& samples = clip->Samples();
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) {
      return std::isfinite(s) && std::fabs(s) <= 1.0f;
    })) << name;
    // Peak alone would pass a lone click: one sample of 0.5 among 22050 zeros peaks at 0.5, but
    // its RMS is about 0.003 and fails the next check.
    EXPECT_GE(Peak(samples), 0.3f) << name;
    EXPECT_GE(Rms(samples), 0.01) << name << " is all but silent";
  }
}

TEST(ClipLibraryTest, LoopsJoinWithoutASeamAndOneShotsStartAndEndInSilence) {
  const std::set<std::string_view> loops = {"EngineExterior", "EngineInterior", "Horn",
                                            "IndicatorTick",  "ReverseBeeper",  "Footsteps",
                                            "FuelPump",       "StreetOutside",  "StreetInside",
                                            "MenuMusic",      "DrivingMusic"};
  for (std::string_view name : ClipLibrary::kNames) {
    const std::vector<float>& x = SamplesOf(name);
    // Checked in both directions, so a clip that starts or stops looping must be changed in the
    // list above too.
    EXPECT_EQ(ClipLibrary::IsLoop(name), loops.contains(name)) << name;
    if (loops.contains(name)) {
      // The clip's own roughest spot sets the limit: a noisy loop may jump more at its seam than a
      // smooth one.
      const Roughness seam = AcrossTheSeam(x);
      const Roughness inside = Inside(x);
      EXPECT_LE(seam.step, inside.step) << name << " jumps where it wraps";
      EXPECT_LE(seam.bend, inside.bend) << name << " kinks where it wraps";
    } else {
      EXPECT_LE(std::fabs(x.front()), 0.02f) << name << " starts with a click";
      EXPECT_LE(std::fabs(x.back()), 0.02f) << name << " is cut off";
    }
  }
}

TEST(ClipLibraryTest, EngineLoopsAreHarmonicOnTheEngineFrequency) {
  for (std::string_view name : {"EngineExterior", "EngineInterior"}) {
    const Spectrum spectrum(SamplesOf(name), kRate);
    const double f = ClipLibrary::kEngineFrequency;
    EXPECT_NEAR(spectrum.LowestStrongPeak(25, 2000, 0.5), f, f * 0.01) << name;
    const double fundamental = spectrum.At(f);
    for (int overtone : {2, 3, 4}) {
      EXPECT_GE(spectrum.At(f * overtone), 0.05 * fundamental)
          << name << " lacks overtone " << overtone;
    }
    // Between harmonics there is little: the pitch is clear enough to read as revs.
    EXPECT_LT(spectrum.Strongest(f * 1.15, f * 1.35), 0.1 * fundamental) << name;
  }
}

TEST(ClipLibraryTest, InsideSoundsAreTheOutsideOnesMuffled) {
  struct Pair {
    std::string_view outside, inside;
  };
  for (const Pair& pair :
       {Pair{"EngineExterior", "EngineInterior"}, Pair{"StreetOutside", "StreetInside"}}) {
    const double outside = Spectrum(SamplesOf(pair.outside), kRate).FractionAbove(500.0);
    const double inside = Spectrum(SamplesOf(pair.inside), kRate).FractionAbove(500.0);
    // Keeps the next check meaningful, as a dull outside clip would leave nothing to compare. With
    // 0.20 of the energy above 500 Hz outside, the inside clip must stay below 0.06.
    EXPECT_GT(outside, 0.05) << pair.outside << " has little above 500 Hz to muffle";
    EXPECT_LT(inside, outside * 0.3) << pair.inside;
  }
}

TEST(ClipLibraryTest, HornSoundsBothItsTones) {
  const Spectrum spectrum(SamplesOf("Horn"), kRate);
  const double strongest = spectrum.Strongest(300, 520);
  for (double tone : {370.0, 466.0}) {
    EXPECT_GE(spectrum.At(tone), 0.5 * strongest) << tone << " Hz";
  }
  // 418 Hz lies midway between the two tones, so energy there would mean they are blurred
  // together.
  EXPECT_LT(spectrum.At(418.0), 0.05 * strongest) << "two clean tones, not a smear";
}

TEST(ClipLibraryTest, MusicHasBassChordsAndABeat) {
  for (std::string_view name : {"MenuMusic", "DrivingMusic"}) {
    const Spectrum spectrum(SamplesOf(name), kRate);
    const double total = spectrum.EnergyBetween(20, 20000);
    EXPECT_GT(spectrum.EnergyBetween(40, 140) / total, 0.05) << name << ": bass";
    EXPECT_GT(spectrum.EnergyBetween(180, 1000) / total, 0.05) << name << ": chords";
    EXPECT_GT(spectrum.EnergyBetween(5000, 20000) / total, 0.0005) << name << ": hats";
  }
}

TEST(ClipLibraryTest, EveryBuildGivesTheSameSamples) {
  const ClipLibrary again;
  for (std::string_view name : ClipLibrary::kNames) {
    ASSERT_NE(again.Find(name), nullptr) << name;
    // An exact comparison with no tolerance: any randomness that differs from one build to the
    // next fails here.
    EXPECT_EQ(again.Find(name)->Samples(), SamplesOf(name)) << name;
  }
}

TEST(ClipLibraryTest, AnUnknownNameGivesNothingAndSaysSo) {
  // The capture has to exist before the lookup that logs the error.
  AudioLogCapture log;
  EXPECT_EQ(ClipLibrary::Get("Kazoo"), nullptr);
  EXPECT_TRUE(log.Has(spdlog::level::err, "'Kazoo'"));
  EXPECT_FALSE(ClipLibrary::IsLoop("Kazoo"));
}

} // namespace
} // namespace citybus
