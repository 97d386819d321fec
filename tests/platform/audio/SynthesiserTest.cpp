/*
 * Checks generated sound by measuring it: the tests fill a Buffer with a tone or noise, may
 * filter, mix or normalise it, then compare its pitch, level or single samples with a calculated
 * figure. The buffer is changed in place, so a test that compares before with after has to measure
 * or copy first. Steady supplies a flat tone with one partial, so whatever else turns up comes
 * from the step under test.
 */
#include "platform/audio/Synthesiser.h"

#include "SignalAnalysis.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using audio_test::Peak;
using audio_test::Rms;
using audio_test::Spectrum;
using Buffer = Synthesiser::Buffer;

constexpr int kRate = 44100;

Synthesiser::Tone Steady(double frequency, double start = 0.0, double length = 1.0) {
  return {start, length, frequency, 0.0, 0.5f, {{1.0, 1.0}}, {0.0, 0.0, 0.0}};
}

// Counts sign changes in [from, to) and halves them, as a wave crosses zero twice a cycle. At 440
// Hz, 0.05 s holds about 44 crossings: 44 / 2 / 0.05 = 440. One crossing more or less shifts that
// reading by 10 Hz, so tolerances must be wider than this.
double ZeroCrossingHz(const Buffer& buffer, std::size_t from, std::size_t to) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    crossings += (buffer[i - 1] < 0.0f) != (buffer[i] < 0.0f);
  }
  return crossings / 2.0 / (static_cast<double>(to - from) / kRate);
}

TEST(SynthesiserTest, TonesSoundAtTheirFrequencyAndSweepToTheirEnd) {
  Synthesiser s(kRate, 1);
  for (double frequency : {55.0, 440.0, 3520.0}) {
    Buffer buffer = s.Silence(1.0);
    s.AddTone(buffer, Steady(frequency), false);
    EXPECT_NEAR(Spectrum(buffer, kRate).LowestStrongPeak(20, 10000, 0.5), frequency,
                frequency * 0.005);
    EXPECT_NEAR(Peak(buffer), 0.5f, 0.01f);
  }
  Buffer sweep = s.Silence(1.0);
  Synthesiser::Tone tone = Steady(200.0);
  tone.glideTo = 800.0;
  s.AddTone(sweep, tone, false);
  // The pitch moves by equal ratios, 200 * 4^t. A 0.05 s window is judged by its middle, 0.025 s
  // in: about 207 Hz here and 773 Hz at the far end.
  EXPECT_NEAR(ZeroCrossingHz(sweep, 0, kRate / 20), 200.0 * std::pow(4.0, 0.025), 15.0);
  EXPECT_NEAR(ZeroCrossingHz(sweep, kRate - kRate / 20, kRate), 800.0 / std::pow(4.0, 0.025), 40.0);
}

TEST(SynthesiserTest, PartialsTooHighForTheRateAreLeftOutRatherThanFoldedBack) {
  Synthesiser s(kRate, 1);
  Buffer buffer = s.Silence(0.5);
  Synthesiser::Tone tone = Steady(1000.0, 0.0, 0.5);
  tone.partials = {{1.0, 1.0}, {30.0, 1.0}}; // 30 kHz would fold back to 14.1 kHz
  s.AddTone(buffer, tone, false);
  const Spectrum spectrum(buffer, kRate);
  // Both partials are equally strong, so a folded one would stand about as high as the 1000 Hz
  // peak.
  EXPECT_LT(spectrum.Strongest(13000, 15000), spectrum.At(1000) * 1e-3);
}

TEST(SynthesiserTest, InALoopWhatRunsPastTheEndCarriesOnFromTheStart) {
  Synthesiser s(kRate, 1);
  Buffer middle = s.Silence(1.0);
  Buffer wrapped = s.Silence(1.0);
  s.AddTone(middle, Steady(440.0, 0.3, 0.4), true);
  // 0.8 s plus 0.4 s ends at 1.2 s, so the last 0.2 s belongs at the buffer's start.
  s.AddTone(wrapped, Steady(440.0, 0.8, 0.4), true);
  EXPECT_GT(std::fabs(wrapped[kRate / 10]), 0.0f) << "0.1 s in: the tone that began at 0.8 s";
  EXPECT_NEAR(Rms(wrapped), Rms(middle), 1e-4) << "none of it was lost at the end";

  Buffer once = s.Silence(1.0);
  s.AddTone(once, Steady(440.0, 0.8, 0.4), false);
  EXPECT_EQ(once[kRate / 10], 0.0f) << "a one-shot is cut at its end instead";

  Buffer mixed = s.Silence(1.0);
  // Half a second laid in from 0.75 s fills 0.75 to 1.0, then 0 to 0.25; the sample at 0.5 s stays
  // untouched.
  s.MixInto(mixed, Buffer(kRate / 2, 0.25f), 0.75, 1.0f, true);
  EXPECT_EQ(mixed[kRate / 10], 0.25f);
  EXPECT_EQ(mixed[kRate / 2], 0.0f);
}

TEST(SynthesiserTest, FiltersPassAndStopTheBandsTheyAreFor) {
  struct Case {
    Synthesiser::Pass pass;
    double cutoff;
    double probe;
    double lowGain, highGain; // the probe's amplitude after the filter, within this range
  };
  using P = Synthesiser::Pass;
  // The stopped low and high probes lie ten times past the cutoff, where a second-order filter
  // passes about 0.01.
  for (const Case& c : {Case{P::Low, 500, 100, 0.95, 1.05}, Case{P::Low, 500, 5000, 0, 0.02},
                        Case{P::High, 2000, 200, 0, 0.02}, Case{P::High, 2000, 8000, 0.95, 1.05},
                        Case{P::Band, 1000, 1000, 0.95, 1.05}, Case{P::Band, 1000, 100, 0, 0.2},
                        Case{P::Band, 1000, 8000, 0, 0.2}}) {
    Synthesiser s(kRate, 1);
    Buffer buffer = s.Silence(1.0);
    s.AddTone(buffer, Steady(c.probe), true);
    const double before = Rms(buffer);
    s.Filter(buffer, c.pass, c.cutoff, c.pass == P::Band ? 2.0 : 0.707, true);
    const double gain = Rms(buffer) / before;
    EXPECT_GE(gain, c.lowGain) << c.cutoff << " Hz filter, " << c.probe << " Hz probe";
    EXPECT_LE(gain, c.highGain) << c.cutoff << " Hz filter, " << c.probe << " Hz probe";
  }
}

TEST(SynthesiserTest, FilteringALoopGivesWhatTheLoopPlayedOnAndOnWouldGive) {
  Synthesiser s(kRate, 7);
  const Buffer noise = s.Noise(0.5);
  Buffer looped = noise;
  s.Filter(looped, Synthesiser::Pass::Low, 300.0, 0.7, true);
  // The same noise twice in a row, filtered straight through: its second half is the truth.
  Buffer twice = noise;
  // The range comes from noise, as a vector may not insert a range of its own elements.
  twice.insert(twice.end(), noise.begin(), noise.end());
  s.Filter(twice, Synthesiser::Pass::Low, 300.0, 0.7, false);
  float worst = 0.0f;
  for (std::size_t i = 0; i < noise.size(); ++i) {
    worst = std::max(worst, std::fabs(looped[i] - twice[noise.size() + i]));
  }
  EXPECT_LT(worst, 1e-5f);
}

TEST(SynthesiserTest, EnvelopeRisesFallsSixtyDecibelsOverItsDecayAndEndsSilent) {
  const Synthesiser::Envelope envelope{0.01, 0.5, 0.1};
  struct Case {
    double t;
    double level;
  };
  // 6.907755 is ln 1000, so one decay time (0.5 s) falls to 0.001. The decay already runs during
  // the attack: at 0.005 s the rise is at half and the decay a hundredth through.
  for (const Case& c :
       {Case{0.0, 0.0}, Case{0.005, 0.5 * std::exp(-6.907755 * 0.01)}, Case{0.5, 0.001},
        Case{0.95, 0.5 * std::exp(-6.907755 * 1.9)}, Case{1.0, 0.0}, Case{-0.1, 0.0}}) {
    EXPECT_NEAR(Synthesiser::Level(envelope, c.t, 1.0), c.level, 1e-6) << "t = " << c.t;
  }
  EXPECT_DOUBLE_EQ(Synthesiser::Level({0.0, 0.0, 0.0}, 0.0, 1.0), 1.0);
}

TEST(SynthesiserTest, NoiseIsTheSameForTheSameSeedAndDiffersOtherwise) {
  Synthesiser a(kRate, 3), b(kRate, 3), c(kRate, 4);
  const Buffer first = a.Noise(0.1);
  EXPECT_EQ(first, b.Noise(0.1));
  EXPECT_NE(first, c.Noise(0.1));
  EXPECT_LE(Peak(first), 1.0f);
  // The mean square of this spread is 1/3, hence an RMS near 0.577.
  EXPECT_NEAR(Rms(first), 1.0 / std::sqrt(3.0), 0.02) << "uniform over [-1, 1)";
}

TEST(SynthesiserTest, NormaliseSetsThePeakAndLeavesSilenceAlone) {
  Buffer loud{0.1f, -2.0f, 0.5f};
  // The gain follows the largest magnitude, whatever its sign: 0.8 / 2.0 = 0.4.
  Synthesiser::Normalise(loud, 0.8f);
  const Buffer expected{0.04f, -0.8f, 0.2f};
  for (std::size_t i = 0; i < loud.size(); ++i) {
    EXPECT_FLOAT_EQ(loud[i], expected[i]);
  }
  Buffer silent(4, 0.0f);
  // A peak of zero offers nothing to divide by, so the buffer must come back unchanged, not as
  // NaN.
  Synthesiser::Normalise(silent, 0.8f);
  EXPECT_EQ(silent, Buffer(4, 0.0f));
}

TEST(SynthesiserTest, NotesAreEqualTempered) {
  // Each note is 2^(1/12) above the last, so note 60 is 440 * 2^(-9/12), about 261.63.
  EXPECT_DOUBLE_EQ(Synthesiser::NoteFrequency(69), 440.0);
  EXPECT_DOUBLE_EQ(Synthesiser::NoteFrequency(81), 880.0);
  EXPECT_NEAR(Synthesiser::NoteFrequency(60), 261.6256, 1e-3);
}

} // namespace
} // namespace citybus
