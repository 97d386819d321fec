/*
 * Builds the game's sounds from arithmetic instead of loading recordings. A table gives each clip
 * a name, a loop flag, a seed and a function; the constructor runs those functions in parallel,
 * each with its own seeded synthesiser, and stores the results by name. The functions share a
 * small set of helpers for noise bursts, knocks and notes, layer them in a buffer, and end by
 * scaling it to a chosen peak. Looping clips also need tones, filters and modulation that meet at
 * the seam, so their lengths and frequencies depend on one another.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/audio/Synthesiser.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <numbers>
#include <vector>

namespace citybus {
namespace {

using Buffer = Synthesiser::Buffer;
using Envelope = Synthesiser::Envelope;
using Partial = Synthesiser::Partial;
using Pass = Synthesiser::Pass;
using Tone = Synthesiser::Tone;

constexpr double kTau = 2.0 * std::numbers::pi;
// Names for the loop argument, so that a call shows whether its sound joins up at the seam.
constexpr bool kLoop = true;
constexpr bool kOnce = false;

// Harmonics 1..count, falling as 1 / k^tilt.
std::vector<Partial> Harmonics(int count, double tilt) {
  // With tilt 1 the amplitudes run 1, 0.5, 0.333; a larger tilt weakens the upper harmonics and
  // dulls the tone.
  std::vector<Partial> partials;
  for (int k = 1; k <= count; ++k) {
    partials.push_back({static_cast<double>(k), 1.0 / std::pow(k, tilt)});
  }
  return partials;
}

// Filtered white noise under an envelope.
Buffer Burst(Synthesiser& s, double seconds, Pass pass, double frequency, double q,
             const Envelope& envelope) {
  Buffer noise = s.Noise(seconds);
  // A burst is filtered as a one-off even when it goes into a loop; there the seam is a matter for
  // MixInto.
  s.Filter(noise, pass, frequency, q, kOnce);
  s.Shape(noise, envelope);
  return noise;
}

// A short tick: a resonant ring struck by a tiny burst of noise.
void Click(Synthesiser& s, Buffer& out, double at, double frequency, float gain, bool loop) {
  s.MixInto(out, Burst(s, 0.03, Pass::Band, frequency, 4.0, {0.0003, 0.02, 0.002}), at, gain, loop);
  // The ring has a second partial at 1.5 times the pitch: a 2600 Hz tick also sounds at 3900 Hz.
  s.AddTone(
      out,
      {at, 0.03, frequency, 0.0, 0.4f * gain, {{1.0, 1.0}, {1.5, 0.3}}, {0.0003, 0.015, 0.002}},
      loop);
}

// A low knock with a falling pitch, as metal or a floor gives.
void Thump(Synthesiser& s, Buffer& out, double at, double seconds, double from, double to,
           float gain, bool loop) {
  // The upper partials at 2.3 and 4.1 are not whole multiples, so the ear hears something struck
  // rather than a note. The envelope's middle time follows the length: a 0.12 s knock gets 0.072
  // s.
  s.AddTone(out,
            {at,
             seconds,
             from,
             to,
             gain,
             {{1.0, 1.0}, {2.3, 0.35}, {4.1, 0.15}},
             {0.001, seconds * 0.6, 0.02}},
            loop);
}

// Notes are numbered in semitones, 12 to the octave, with 72 as C5. The upper partials at 4.2 and
// 5.4 lie off the whole multiples, which gives the metallic edge.
void Bell(Synthesiser& s, Buffer& out, double note, double at, double seconds, float gain) {
  s.AddTone(out,
            {at,
             seconds,
             Synthesiser::NoteFrequency(note),
             0.0,
             gain,
             {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.25}, {4.2, 0.12}, {5.4, 0.06}},
             {0.002, seconds * 0.8, 0.05}},
            kOnce);
}

// The steep tilt leaves the sixth harmonic at about 0.06 of the first, so the note is soft and
// sits behind others.
void Pluck(Synthesiser& s, Buffer& out, double note, double at, double seconds, float gain,
           bool loop) {
  s.AddTone(out,
            {at,
             seconds,
             Synthesiser::NoteFrequency(note),
             0.0,
             gain,
             Harmonics(6, 1.6),
             {0.003, seconds, 0.03}},
            loop);
}

// Brighter than Pluck: a tilt of 1.1 keeps the sixth harmonic at about 0.14. The decay is the
// caller's, as the same voice serves both short notes and held chords.
void Brass(Synthesiser& s, Buffer& out, double note, double at, double seconds, float gain,
           double decay) {
  s.AddTone(out,
            {at,
             seconds,
             Synthesiser::NoteFrequency(note),
             0.0,
             gain,
             Harmonics(10, 1.1),
             {0.03, decay, 0.2}},
            kOnce);
}

// High, quick glints scattered over a span: the shine on a reward.
void Sparkle(Synthesiser& s, Buffer& out, double from, double to, int count, float gain) {
  for (int i = 0; i < count; ++i) {
    // Drawn once and kept, since the tone needs the same value twice, gliding from 3000 Hz to 3600
    // Hz for example. The start time is drawn after it, and a glint begun at the end of the span
    // runs 0.06 s past it.
    const double frequency = s.Uniform(2500.0, 5000.0);
    s.AddTone(out,
              {s.Uniform(from, to),
               0.06,
               frequency,
               frequency * 1.2,
               gain,
               {{1.0, 1.0}},
               {0.002, 0.05, 0.01}},
              kOnce);
  }
}

// The last step of each recipe. The peak sets how loud the clips are against one another, and
// staying below 1 keeps the samples in the range AudioClip accepts.
Buffer Finish(Buffer buffer, float peak) {
  Synthesiser::Normalise(buffer, peak);
  return buffer;
}

// --- the bus --------------------------------------------------------------------------------

constexpr double kEngineSeconds = 2.0; // 80 firing cycles: a whole number, so it loops

// A six-cylinder diesel's firing harmonics with two body resonances, plus weaker half orders
// from cylinders that do not fire quite alike. cutoff > 0 muffles it through the cab.
std::vector<Partial> EnginePartials(Synthesiser& s, double cutoff) {
  std::vector<Partial> partials;
  auto add = [&](double order, double weight) {
    // Frequency in hertz, needed because the body resonances stay at fixed frequencies while the
    // orders are multiples of the firing rate.
    const double f = order * ClipLibrary::kEngineFrequency;
    // The first factor falls with the order; the bumps then lift it by up to 1.6 around 350 Hz and
    // up to 1.4 around 1200 Hz. The random factor keeps the series from being too regular.
    double amplitude = weight / std::pow(order, 0.85) *
                       (1.0 + 0.6 * std::exp(-std::pow((f - 350.0) / 150.0, 2.0)) +
                        0.4 * std::exp(-std::pow((f - 1200.0) / 300.0, 2.0))) *
                       s.Uniform(0.75, 1.0);
    if (cutoff > 0.0) {
      // With a cutoff of 220 Hz, a partial at 440 Hz is divided by the root of 1 + 16, about 4.1.
      // No random number is drawn here, so engines with the same seed get the same variation with
      // or without the muffling.
      amplitude /= std::sqrt(1.0 + std::pow(f / cutoff, 4.0));
    }
    // Random phases keep the partials from all peaking together, which would make a sharp spike in
    // each cycle.
    partials.push_back({order, amplitude, s.Uniform(0.0, 1.0)});
  };
  for (int k = 1; k <= 48; ++k) {
    add(k, 1.0);
    // Half orders fit the loop too, because its 80 cycles are an even number: order 1.5 makes 120.
    add(k + 0.5, 0.12);
  }
  return partials;
}

Buffer Engine(Synthesiser& s, bool interior) {
  Buffer out = s.Silence(kEngineSeconds);
  s.AddTone(out,
            {0.0,
             kEngineSeconds,
             ClipLibrary::kEngineFrequency,
             0.0,
             1.0f,
             EnginePartials(s, interior ? 220.0 : 0.0),
             {0.0, 0.0, 0.0}},
            kLoop);
  // Brought to full scale before the noise goes in, so the noise levels below are fractions of the
  // engine tone.
  Synthesiser::Normalise(out, 1.0f);
  // Combustion noise in pulses, one per firing.
  Buffer noise = s.Noise(kEngineSeconds);
  s.Filter(noise, interior ? Pass::Low : Pass::Band, interior ? 300.0 : 900.0, 0.8, kLoop);
  // The raised cosine is 1 at each firing and 0 halfway between. The sixth power narrows it: a
  // quarter cycle away it is 0.5 to the sixth, about 0.016.
  s.Modulate(noise, [](double t) {
    return std::pow(0.5 + 0.5 * std::cos(kTau * ClipLibrary::kEngineFrequency * t), 6.0);
  });
  Synthesiser::Normalise(noise, 1.0f);
  // The inside engine gets half as much noise as the outside one, on top of the lower filter.
  s.MixInto(out, noise, 0.0, interior ? 0.06f : 0.12f, kLoop);
  return Finish(std::move(out), 0.8f);
}

Buffer BrakeHiss(Synthesiser& s) {
  Buffer out = s.Noise(1.3);
  s.Filter(out, Pass::High, 2500.0, 0.7, kOnce);
  s.Filter(out, Pass::Band, 5500.0, 0.9, kOnce);
  // A slight flutter, 13 times a second between 0.85 and 1.15, so the hiss is not a flat wash.
  s.Modulate(out, [](double t) { return 1.0 + 0.15 * std::sin(kTau * 13.0 * t); });
  s.Shape(out, {0.03, 0.0, 0.5});
  return Finish(std::move(out), 0.6f);
}

Buffer AirRelease(Synthesiser& s) {
  // The burst itself is the buffer, so its 1.0 s sets the clip's length and the knock is laid over
  // its start.
  Buffer out = Burst(s, 1.0, Pass::High, 1200.0, 0.7, {0.004, 0.9, 0.1});
  Thump(s, out, 0.0, 0.12, 70.0, 45.0, 0.5f, kOnce);
  return Finish(std::move(out), 0.7f);
}

Buffer GearShift(Synthesiser& s) {
  Buffer out = s.Silence(0.35);
  Thump(s, out, 0.0, 0.3, 75.0, 55.0, 1.0f, kOnce);
  s.MixInto(out, Burst(s, 0.02, Pass::Band, 1800.0, 2.0, {0.0005, 0.015, 0.002}), 0.0, 0.6f, kOnce);
  // A second tick 55 ms after the first, lower and quieter, so the lever is heard to land in two
  // stages.
  s.MixInto(out, Burst(s, 0.02, Pass::Band, 1500.0, 2.0, {0.0005, 0.015, 0.002}), 0.055, 0.35f,
            kOnce);
  return Finish(std::move(out), 0.8f);
}

// Length and pitches belong together: 370 x 0.5 = 185 whole cycles. At 369 Hz there would be
// 184.5, and the wave would jump at the seam. Whole harmonics of a pitch that fits also fit.
constexpr double kHornSeconds = 0.5;
constexpr double kHornLow = 370.0;  // 185 cycles in the loop
constexpr double kHornHigh = 466.0; // 233 cycles

Buffer Horn(Synthesiser& s) {
  Buffer out = s.Silence(kHornSeconds);
  for (const auto& [frequency, gain] : {std::pair{kHornLow, 1.0f}, std::pair{kHornHigh, 0.9f}}) {
    // Made afresh for each of the two notes, because the ring sits at a fixed frequency and so
    // lifts different harmonics. The sixth of 370 Hz is 2220 Hz, where the factor is about 2.4.
    std::vector<Partial> partials = Harmonics(14, 1.0);
    for (Partial& partial : partials) {
      const double f = partial.ratio * frequency;
      // The trumpet's brassy ring around 2.4 kHz.
      partial.amplitude *= 1.0 + 1.5 * std::exp(-std::pow((f - 2400.0) / 600.0, 2.0));
      partial.phase = s.Uniform(0.0, 1.0);
    }
    s.AddTone(out, {0.0, kHornSeconds, frequency, 0.0, gain, partials, {0.0, 0.0, 0.0}}, kLoop);
  }
  return Finish(std::move(out), 0.8f);
}

Buffer IndicatorTick(Synthesiser& s) {
  Buffer out = s.Silence(0.75); // 80 flashes a minute: the relay's tick, then its tock
  Click(s, out, 0.0, 2600.0, 1.0f, kLoop);
  // Half the loop's length, so the gap from tock back to tick across the seam equals the gap
  // before it.
  Click(s, out, 0.375, 1900.0, 0.7f, kLoop);
  return Finish(std::move(out), 0.7f);
}

Buffer ReverseBeeper(Synthesiser& s) {
  Buffer out = s.Silence(1.0);
  // Half a second on and half off. The tone stops well before the seam, and its 5 ms ramps soften
  // both ends. Odd harmonics alone give the hollow sound of a buzzer.
  s.AddTone(
      out,
      {0.0, 0.5, 1200.0, 0.0, 1.0f, {{1.0, 1.0}, {3.0, 0.3}, {5.0, 0.12}}, {0.005, 0.0, 0.005}},
      kLoop);
  return Finish(std::move(out), 0.7f);
}

Buffer DoorOpen(Synthesiser& s) {
  Buffer out = s.Silence(1.5);
  s.MixInto(out, Burst(s, 1.2, Pass::High, 1500.0, 0.7, {0.04, 0.0, 0.35}), 0.0, 0.5f, kOnce);
  s.MixInto(out, Burst(s, 1.0, Pass::Low, 180.0, 0.7, {0.2, 0.0, 0.3}), 0.1, 0.8f, kOnce);
  // The knock falls as the low rumble ends, 0.1 + 1.0 = 1.1 s, so the leaf seems to reach its
  // stop.
  Thump(s, out, 1.1, 0.35, 95.0, 70.0, 0.9f, kOnce);
  Click(s, out, 1.1, 1400.0, 0.3f, kOnce);
  return Finish(std::move(out), 0.8f);
}

Buffer DoorClose(Synthesiser& s) {
  Buffer out = s.Silence(1.4);
  s.MixInto(out, Burst(s, 0.7, Pass::High, 1200.0, 0.7, {0.02, 0.0, 0.25}), 0.0, 0.5f, kOnce);
  s.MixInto(out, Burst(s, 0.7, Pass::Low, 160.0, 0.7, {0.15, 0.0, 0.2}), 0.05, 0.8f, kOnce);
  // The rumble ends at 0.75 s too, and the thud and slap start together there. The last hiss
  // follows 50 ms later, as air let go after the door has shut.
  Thump(s, out, 0.75, 0.5, 70.0, 50.0, 1.0f, kOnce);
  s.MixInto(out, Burst(s, 0.06, Pass::Low, 900.0, 0.7, {0.001, 0.05, 0.01}), 0.75, 0.6f, kOnce);
  s.MixInto(out, Burst(s, 0.4, Pass::High, 2500.0, 0.7, {0.005, 0.35, 0.05}), 0.8, 0.3f, kOnce);
  return Finish(std::move(out), 0.85f);
}

// One step on the bus floor; shade bends its pitch so a run of steps does not repeat.
void Step(Synthesiser& s, Buffer& out, double at, double shade, float gain, bool loop) {
  // A shade of 1.1 makes the knock fall from 121 Hz to 88 Hz instead of 110 to 80. The scuff 10 ms
  // later keeps its own pitch.
  Thump(s, out, at, 0.12, 110.0 * shade, 80.0 * shade, gain, loop);
  s.MixInto(out, Burst(s, 0.08, Pass::Low, 2200.0 * shade, 0.7, {0.002, 0.06, 0.01}), at,
            0.5f * gain, loop);
  s.MixInto(out, Burst(s, 0.015, Pass::Band, 3500.0, 2.0, {0.0005, 0.012, 0.002}), at + 0.01,
            0.2f * gain, loop);
}

Buffer Footstep(Synthesiser& s) {
  Buffer out = s.Silence(0.3);
  Step(s, out, 0.0, 1.0, 1.0f, kOnce);
  return Finish(std::move(out), 0.7f);
}

Buffer Footsteps(Synthesiser& s) {
  Buffer out = s.Silence(2.0);
  // Steps are 0.5 s apart, and from 1.55 across the seam to 0.05 is 0.5 s as well, so the walk
  // stays even.
  for (double at : {0.05, 0.55, 1.05, 1.55}) {
    // Drawn in its own statement: C++ leaves the order of function arguments open, so two draws
    // within one call could trade values between compilers.
    const double shade = s.Uniform(0.9, 1.1);
    Step(s, out, at, shade, static_cast<float>(s.Uniform(0.7, 1.0)), kLoop);
  }
  return Finish(std::move(out), 0.7f);
}

Buffer CollisionCrunch(Synthesiser& s) {
  Buffer out = Burst(s, 1.1, Pass::Low, 3000.0, 0.7, {0.001, 0.3, 0.05});
  Thump(s, out, 0.0, 0.5, 55.0, 35.0, 1.0f, kOnce);
  // Panels ringing: inharmonic, as struck sheet metal is.
  s.AddTone(out,
            {0.0,
             1.0,
             190.0,
             0.0,
             0.5f,
             {{1.0, 1.0}, {2.41, 0.7}, {3.93, 0.5}, {5.86, 0.35}, {8.1, 0.2}},
             {0.001, 0.7, 0.1}},
            kOnce);
  // Twelve splinters scattered over the first third of a second break up the single blow. Their
  // values are drawn one statement at a time to keep the order fixed.
  for (int i = 0; i < 12; ++i) {
    const double frequency = s.Uniform(1500.0, 5000.0);
    const double at = s.Uniform(0.02, 0.35);
    const float gain = static_cast<float>(s.Uniform(0.2, 0.6));
    s.MixInto(out, Burst(s, 0.01, Pass::Band, frequency, 3.0, {0.0005, 0.008, 0.001}), at, gain,
              kOnce);
  }
  return Finish(std::move(out), 0.95f);
}

Buffer StopChime(Synthesiser& s) {
  Buffer out = s.Silence(1.8);
  Bell(s, out, 76.0, 0.0, 1.8, 1.0f); // E5
  // The second bell starts 0.5 s later and is that much shorter, so both end with the clip at 1.8
  // s.
  Bell(s, out, 72.0, 0.5, 1.3, 0.9f); // C5
  return Finish(std::move(out), 0.7f);
}

Buffer FuelPump(Synthesiser& s) {
  Buffer out = s.Silence(1.0);
  // In a loop of 1 s, whole-number frequencies fit exactly; that holds for the hum, the whine and
  // the 6 Hz pulse of the flow below.
  s.AddTone(out, {0.0, 1.0, 100.0, 0.0, 0.6f, Harmonics(10, 1.2), {0.0, 0.0, 0.0}}, kLoop);
  s.AddTone(out, {0.0, 1.0, 1800.0, 0.0, 0.06f, {{1.0, 1.0}}, {0.0, 0.0, 0.0}}, kLoop);
  Buffer flow = s.Noise(1.0);
  s.Filter(flow, Pass::Band, 700.0, 1.2, kLoop);
  s.Modulate(flow, [](double t) { return 0.6 + 0.4 * std::sin(kTau * 6.0 * t); });
  // Scaled after the pulsing, so 0.3 is the peak that goes into the mix. The pulse itself swings
  // between 0.2 and 1.
  Synthesiser::Normalise(flow, 0.3f);
  s.MixInto(out, flow, 0.0, 1.0f, kLoop);
  return Finish(std::move(out), 0.6f);
}

// --- the street -----------------------------------------------------------------------------

constexpr double kStreetSeconds = 6.0;

// Traffic rumble, tyres, cars passing (one across the seam) and the odd bird.
Buffer Street(Synthesiser& s) {
  Buffer out = s.Noise(kStreetSeconds);
  s.Filter(out, Pass::Low, 220.0, 0.7, kLoop);
  // The same filter a second time makes the fall above 220 Hz twice as steep, leaving only the
  // rumble.
  s.Filter(out, Pass::Low, 220.0, 0.7, kLoop);
  // The two slow swells run once and twice over the clip, so the level at the end meets the level
  // at the start.
  s.Modulate(out, [](double t) {
    return 1.0 + 0.3 * std::sin(kTau * t / kStreetSeconds) +
           0.2 * std::sin(kTau * 2.0 * t / kStreetSeconds + 1.0);
  });
  Synthesiser::Normalise(out, 0.6f);
  Buffer tyres = s.Noise(kStreetSeconds);
  s.Filter(tyres, Pass::Band, 1000.0, 0.5, kLoop);
  Synthesiser::Normalise(tyres, 0.15f);
  s.MixInto(out, tyres, 0.0, 1.0f, kLoop);
  // The third car starts at 5.2 s and lasts 2.2 s, so it runs 1.4 s into the beginning of the loop
  // and hides the seam.
  for (double at : {0.5, 2.6, 5.2}) {
    Buffer car = Burst(s, 2.2, Pass::Low, 700.0, 0.7, {1.0, 0.0, 1.1});
    Synthesiser::Normalise(car, 0.35f);
    s.MixInto(out, car, at, 1.0f, kLoop);
  }
  // Short chirps that rise by 1.4, from 3000 Hz to 4200 Hz for example, placed anywhere in the
  // loop, including over the seam.
  for (int i = 0; i < 5; ++i) {
    const double frequency = s.Uniform(3000.0, 4000.0);
    s.AddTone(out,
              {s.Uniform(0.0, kStreetSeconds),
               0.07,
               frequency,
               frequency * 1.4,
               0.08f,
               {{1.0, 1.0}},
               {0.005, 0.06, 0.01}},
              kLoop);
  }
  // Returned without Finish, because the inside version still filters it and each version sets its
  // own peak.
  return out;
}

Buffer StreetOutside(Synthesiser& s) {
  return Finish(Street(s), 0.6f);
}

Buffer StreetInside(Synthesiser& s) {
  // The shared seed makes this the same street as outside, with the same cars and birds at the
  // same moments. The filters come after all the random draws, so they do not disturb that.
  Buffer out = Street(s);
  s.Filter(out, Pass::Low, 450.0, 0.7, kLoop);
  s.Filter(out, Pass::Low, 450.0, 0.7, kLoop);
  return Finish(std::move(out), 0.5f);
}

// --- the interface --------------------------------------------------------------------------

Buffer ButtonClick(Synthesiser& s) {
  Buffer out = s.Silence(0.06);
  s.AddTone(out, {0.0, 0.05, 1700.0, 0.0, 1.0f, {{1.0, 1.0}, {2.7, 0.3}}, {0.0005, 0.03, 0.005}},
            kOnce);
  // Four milliseconds of noise at the very start give the tone a hard edge.
  s.MixInto(out, Burst(s, 0.004, Pass::High, 3000.0, 0.7, {0.0002, 0.0, 0.002}), 0.0, 0.3f, kOnce);
  return Finish(std::move(out), 0.6f);
}

Buffer LockedClick(Synthesiser& s) {
  Buffer out = s.Silence(0.22);
  // Two low knocks 90 ms apart, the second lower, so a refusal sounds unlike the single high
  // ButtonClick.
  for (const auto& [at, frequency] : {std::pair{0.0, 320.0}, std::pair{0.09, 280.0}}) {
    s.AddTone(out,
              {at,
               0.06,
               frequency,
               0.0,
               1.0f,
               {{1.0, 1.0}, {3.0, 0.35}, {5.0, 0.15}},
               {0.0005, 0.04, 0.005}},
              kOnce);
    s.MixInto(out, Burst(s, 0.02, Pass::Low, 1200.0, 0.7, {0.0005, 0.015, 0.003}), at, 0.3f, kOnce);
  }
  return Finish(std::move(out), 0.6f);
}

Buffer CardShuffle(Synthesiser& s) {
  Buffer out = s.Silence(0.9);
  double gap = 0.045; // the riffle speeds up as the cards fall
  // Cards fall at 0.02, 0.065 and about 0.107 s as the gap shrinks by 7 percent each time. The
  // floor of 0.018 is also what ends the loop: without it the gaps would add up to only about
  // 0.643 s, and the time would stall near 0.663, below 0.7.
  for (double at = 0.02; at < 0.7; at += gap, gap = std::max(0.018, gap * 0.93)) {
    const double frequency = s.Uniform(2500.0, 4500.0);
    const float gain = static_cast<float>(s.Uniform(0.5, 1.0));
    s.MixInto(out, Burst(s, 0.008, Pass::Band, frequency, 1.5, {0.0005, 0.007, 0.001}), at, gain,
              kOnce);
  }
  // The pack is tapped square once the last card is down.
  s.MixInto(out, Burst(s, 0.06, Pass::Low, 1500.0, 0.7, {0.002, 0.05, 0.01}), 0.75, 0.8f, kOnce);
  return Finish(std::move(out), 0.6f);
}

Buffer ModeOpen(Synthesiser& s) {
  Buffer out = s.Silence(0.7);
  s.MixInto(out, Burst(s, 0.5, Pass::Band, 1200.0, 0.8, {0.15, 0.0, 0.3}), 0.0, 0.4f, kOnce);
  // The tone glides up one octave, from 392 Hz to 784 Hz, and the bell at 0.3 s rings the note it
  // is heading for, number 79.
  s.AddTone(out, {0.0, 0.45, 392.0, 784.0, 0.6f, Harmonics(5, 1.5), {0.01, 0.5, 0.1}}, kOnce);
  Bell(s, out, 79.0, 0.3, 0.4, 0.5f);
  return Finish(std::move(out), 0.7f);
}

// Two quick notes upwards: the answer to picking something.
Buffer TwoNotes(Synthesiser& s, double first, double second) {
  Buffer out = s.Silence(0.4);
  Pluck(s, out, first, 0.0, 0.25, 0.8f, kOnce);
  // Enters while the first note still sounds, so the two run together, and ends at 0.39 s, just
  // inside the buffer.
  Pluck(s, out, second, 0.09, 0.3, 1.0f, kOnce);
  return Finish(std::move(out), 0.7f);
}

Buffer Upgrade(Synthesiser& s) {
  Buffer out = s.Silence(1.0);
  const double notes[] = {72.0, 76.0, 79.0, 84.0}; // C E G C
  for (int i = 0; i < 4; ++i) {
    // Each bell starts 0.08 s after the one before and is that much shorter, so they end together:
    // the third runs 0.84 s from 0.16 s.
    Bell(s, out, notes[i], 0.08 * i, 1.0 - 0.08 * i, 0.8f);
  }
  Sparkle(s, out, 0.25, 0.6, 6, 0.1f);
  return Finish(std::move(out), 0.75f);
}

Buffer Notifier(Synthesiser& s) {
  Buffer out = s.Silence(0.7);
  Bell(s, out, 81.0, 0.0, 0.7, 0.8f);   // A5
  // Seven semitones above the first, a fifth, and timed to end with the clip: 0.12 + 0.58 = 0.7 s.
  Bell(s, out, 88.0, 0.12, 0.58, 0.7f); // E6
  return Finish(std::move(out), 0.7f);
}

Buffer LevelCompleted(Synthesiser& s) {
  Buffer out = s.Silence(2.4);
  for (const auto& [note, at] :
       {std::pair{72.0, 0.0}, std::pair{76.0, 0.15}, std::pair{79.0, 0.30}}) {
    // Notes of 0.14 s placed 0.15 s apart leave a tiny gap between them, so the run sounds
    // tongued.
    Brass(s, out, note, at, 0.14, 0.7f, 0.0);
  }
  for (double note : {72.0, 76.0, 79.0, 84.0}) {
    Brass(s, out, note, 0.48, 1.9, 0.5f, 2.5);
  }
  // The same C two octaves below the chord's lowest note gives the close its weight. All the held
  // notes end at 2.38 s, inside the 2.4 s buffer.
  Brass(s, out, 48.0, 0.48, 1.9, 0.6f, 2.5);
  s.MixInto(out, Burst(s, 1.4, Pass::High, 6000.0, 0.7, {0.002, 1.2, 0.1}), 0.48, 0.2f, kOnce);
  return Finish(std::move(out), 0.8f);
}

Buffer ChallengeComplete(Synthesiser& s) {
  Buffer out = s.Silence(1.7);
  for (const auto& [note, at] :
       {std::pair{67.0, 0.0}, std::pair{72.0, 0.1}, std::pair{76.0, 0.2}}) {
    // Each pluck lasts 0.2 s but the next comes after 0.1 s, so the run blurs upwards into the
    // chord at 0.32 s.
    Pluck(s, out, note, at, 0.2, 0.8f, kOnce);
  }
  for (double note : {72.0, 76.0, 79.0}) {
    Brass(s, out, note, 0.32, 1.35, 0.5f, 1.8);
  }
  Sparkle(s, out, 0.35, 0.9, 8, 0.1f);
  return Finish(std::move(out), 0.8f);
}

// --- music ----------------------------------------------------------------------------------

struct Song {
  double beat;                                 // seconds; a whole number of samples
  std::array<std::array<double, 3>, 4> chords; // one a bar
  std::array<double, 4> roots;                 // bass notes
  bool driving;                                // eighth-note bass, a kick on every beat
};

void Drums(Synthesiser& s, Buffer& out, const Song& song) {
  // Four bars of four beats, the same length as the buffer made in Music.
  const int beats = 16;
  for (int beat = 0; beat < beats; ++beat) {
    const double at = beat * song.beat;
    if (song.driving || beat % 2 == 0) {
      s.AddTone(out, {at, 0.3, 110.0, 45.0, 0.7f, {{1.0, 1.0}}, {0.001, 0.3, 0.02}}, kLoop);
    }
    // Odd numbers are the second and fourth beats of a bar, the backbeat: filtered noise for the
    // rattle and a short tone for the body.
    if (beat % 2 == 1) {
      const float gain = song.driving ? 0.4f : 0.25f;
      s.MixInto(out, Burst(s, 0.15, Pass::Band, 1800.0, 0.7, {0.001, 0.12, 0.02}), at, gain, kLoop);
      s.AddTone(out, {at, 0.1, 190.0, 0.0, gain * 0.6f, {{1.0, 1.0}}, {0.001, 0.08, 0.01}}, kLoop);
    }
    // Four hats a beat when driving, otherwise two. Every other one is softer, so in the calm
    // style they have gains of 0.28 and 0.16.
    const int hats = song.driving ? 4 : 2;
    for (int h = 0; h < hats; ++h) {
      const float gain = (h % 2 == 0 ? 0.35f : 0.2f) * (song.driving ? 1.0f : 0.8f);
      s.MixInto(out, Burst(s, 0.04, Pass::High, 7000.0, 0.7, {0.0005, 0.03, 0.005}),
                at + h * song.beat / hats, gain, kLoop);
    }
  }
}

Buffer Music(Synthesiser& s, const Song& song) {
  const double bar = 4.0 * song.beat;
  Buffer out = s.Silence(4.0 * bar);
  // The chords get a buffer of their own so that the low-pass further down dulls them alone and
  // leaves bass and plucks bright.
  Buffer pad = s.Silence(4.0 * bar);
  for (int b = 0; b < 4; ++b) {
    // Each note has a second partial at 1.003 times its pitch. Middle C at 261.6 Hz beats against
    // 262.4 Hz, a slow shimmer of a little under one a second.
    for (double note : song.chords[b]) {
      // Each chord rings a little into the next; the last one into the first.
      s.AddTone(pad,
                {b * bar,
                 bar + 0.3,
                 Synthesiser::NoteFrequency(note),
                 0.0,
                 0.18f,
                 {{1.0, 1.0}, {1.003, 0.5}, {2.0, 0.35}, {3.0, 0.15}, {4.0, 0.08}},
                 {0.3, 0.0, 0.5}},
                kLoop);
    }
    const int bassNotes = song.driving ? 8 : 3;
    for (int n = 0; n < bassNotes; ++n) {
      // Driving bass falls on each half beat. The calm pattern uses beats 0, 2 and 3.5: with a
      // beat of 0.6 s, the second bar's notes come at 2.4, 3.6 and 4.5 s.
      const double at = song.driving ? b * bar + n * song.beat / 2.0
                                     : b * bar + std::array{0.0, 2.0, 3.5}[n] * song.beat;
      // Driving bass jumps up an octave on the off-beats.
      const double note = song.roots[b] + (song.driving && n % 2 == 1 ? 12.0 : 0.0);
      s.AddTone(out,
                {at,
                 song.driving ? 0.22 : 0.5,
                 Synthesiser::NoteFrequency(note),
                 0.0,
                 0.5f,
                 {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.2}},
                 {0.005, song.driving ? 0.3 : 0.9, 0.05}},
                kLoop);
    }
    for (int n = 0; n < 8; ++n) {
      // Eight half-beat notes over a three-note chord go 0, 1, 2, 0, 1, 2, 0, 1, an octave above
      // the pad, so the figure starts afresh with each bar.
      const double note = song.chords[b][n % 3] + 12.0;
      Pluck(s, out, note, b * bar + n * song.beat / 2.0, 0.35, 0.12f, kLoop);
    }
  }
  s.Filter(pad, Pass::Low, 1800.0, 0.7, kLoop);
  s.MixInto(out, pad, 0.0, 1.0f, kLoop);
  Drums(s, out, song);
  return Finish(std::move(out), 0.7f);
}

// 100 beats a minute: 26460 samples a beat. C, A minor, F, G.
Buffer MenuMusic(Synthesiser& s) {
  // Sixteen beats of 0.6 s make a loop of 9.6 s.
  return Music(
      s,
      {0.6, {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}}, {36, 33, 41, 43}, false});
}

// 126 beats a minute: 21000 samples a beat. A minor, F, C, G.
Buffer DrivingMusic(Synthesiser& s) {
  // Chords are voiced so that little moves between them: A minor to F changes only 64 to 65. The
  // loop is 16 beats, about 7.6 s.
  return Music(s, {60.0 / 126.0,
                   {{{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}},
                   {45, 41, 36, 43},
                   true});
}

// --- the table ------------------------------------------------------------------------------

struct Recipe {
  std::string_view name;
  bool loop;
  std::uint64_t seed; // the two engines share one, and so do the two streets
  // A plain function pointer, so a lambda in the table must capture nothing.
  Buffer (*make)(Synthesiser&);
};

const std::array<Recipe, ClipLibrary::kNames.size()>& Recipes() {
  // The size comes from kNames, so an extra entry here without a name there does not compile. The
  // loop flag is what IsLoop reports and does not shape the sound: a clip changed to loop also
  // needs kLoop in its recipe function.
  static const std::array<Recipe, ClipLibrary::kNames.size()> recipes{{
      {"EngineExterior", kLoop, 1, [](Synthesiser& s) { return Engine(s, false); }},
      {"EngineInterior", kLoop, 1, [](Synthesiser& s) { return Engine(s, true); }},
      {"BrakeHiss", kOnce, 2, BrakeHiss},
      {"AirRelease", kOnce, 3, AirRelease},
      {"GearShift", kOnce, 4, GearShift},
      {"Horn", kLoop, 5, Horn},
      {"IndicatorTick", kLoop, 6, IndicatorTick},
      {"ReverseBeeper", kLoop, 7, ReverseBeeper},
      {"DoorOpen", kOnce, 8, DoorOpen},
      {"DoorClose", kOnce, 9, DoorClose},
      {"Footstep", kOnce, 10, Footstep},
      {"Footsteps", kLoop, 11, Footsteps},
      {"CollisionCrunch", kOnce, 12, CollisionCrunch},
      {"StopChime", kOnce, 13, StopChime},
      {"FuelPump", kLoop, 14, FuelPump},
      {"StreetOutside", kLoop, 15, StreetOutside},
      {"StreetInside", kLoop, 15, StreetInside},
      {"ButtonClick", kOnce, 16, ButtonClick},
      {"LockedClick", kOnce, 17, LockedClick},
      {"CardShuffle", kOnce, 18, CardShuffle},
      {"ModeOpen", kOnce, 19, ModeOpen},
      {"BusSelect", kOnce, 20, [](Synthesiser& s) { return TwoNotes(s, 79.0, 84.0); }},
      {"LevelSelect", kOnce, 21, [](Synthesiser& s) { return TwoNotes(s, 72.0, 79.0); }},
      {"ModeSelect", kOnce, 22, [](Synthesiser& s) { return TwoNotes(s, 76.0, 81.0); }},
      {"Upgrade", kOnce, 23, Upgrade},
      {"Notifier", kOnce, 24, Notifier},
      {"LevelCompleted", kOnce, 25, LevelCompleted},
      {"ChallengeComplete", kOnce, 26, ChallengeComplete},
      {"MenuMusic", kLoop, 27, MenuMusic},
      {"DrivingMusic", kLoop, 28, DrivingMusic},
  }};
  return recipes;
}

// The pointer leads into a static table, so it stays good for the rest of the program.
const Recipe* FindRecipe(std::string_view name) {
  const auto& recipes = Recipes();
  const auto found = std::find_if(recipes.begin(), recipes.end(),
                                  [&](const Recipe& recipe) { return recipe.name == name; });
  return found == recipes.end() ? nullptr : &*found;
}

} // namespace

ClipLibrary::ClipLibrary() {
  std::vector<std::future<ClipRef>> made;
  for (const Recipe& recipe : Recipes()) {
    // One task per clip, each with its own synthesiser, so the result does not depend on which
    // thread runs first. Capturing the recipe by reference is sound because the table is static
    // and outlives the tasks.
    made.push_back(std::async(std::launch::async, [&recipe] {
      Synthesiser synthesiser(kSampleRate, recipe.seed);
      return std::make_shared<const AudioClip>(std::string(recipe.name), recipe.make(synthesiser),
                                               kSampleRate);
    }));
  }
  for (std::future<ClipRef>& clip : made) {
    // Waits for the task and throws here whatever it threw, such as AudioClip refusing its
    // samples.
    ClipRef ready = clip.get();
    // The name belongs to the clip, not to the pointer being moved, so it stays readable whichever
    // argument is handled first.
    clips_.emplace(ready->Name(), std::move(ready));
  }
}

// An unknown name gives a null clip, which AudioSource::Play turns down with a warning of its own.
ClipRef ClipLibrary::Find(std::string_view name) const {
  if (const auto found = clips_.find(name); found != clips_.end()) {
    return found->second;
  }
  Log::For("audio")->error("no sound called '{}'", name);
  return nullptr;
}

// Answers from the table, so no clip need be built; an unknown name counts as not looping.
bool ClipLibrary::IsLoop(std::string_view name) {
  const Recipe* recipe = FindRecipe(name);
  return recipe != nullptr && recipe->loop;
}

// The first call builds the whole library and waits for it; later calls return the same one. C++
// makes this safe when several threads ask at once, with the others waiting.
const ClipLibrary& ClipLibrary::Shared() {
  static const ClipLibrary library;
  return library;
}

} // namespace citybus
