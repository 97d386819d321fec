/*
 * Builds sounds sample by sample in buffers the caller owns. A tone adds up sine partials read
 * from a shared table, each weighted by an envelope level. Noise comes from a seeded generator,
 * and filtering, shaping, modulation and mixing then work on finished buffers in whatever order
 * the caller picks. The generator state is the one thing that changes between calls, and only
 * drawing noise or a uniform number advances it, so the same seed gives the same sound only if
 * those draws come in the same order.
 */
#include "platform/audio/Synthesiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace citybus {
namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// One cycle of a sine, with the first sample repeated at the end for interpolation.
const std::array<float, kTableSize + 1>& SineTable() {
  // Built on the first call and shared by every synthesiser afterwards.
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> values{};
    for (int i = 0; i <= kTableSize; ++i) {
      values[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    }
    return values;
  }();
  return table;
}

// sin(2 pi cycles), from the table.
float SineOfCycles(double cycles) {
  // Taking off the floor keeps just the position within the cycle, for negative phases too: 1.25
  // cycles gives 0.25 * 4096 = 1024, where the sine is 1, and -0.25 gives 3072, where it is -1.
  const double wrapped = (cycles - std::floor(cycles)) * kTableSize;
  const int index = static_cast<int>(wrapped);
  const float fraction = static_cast<float>(wrapped - index);
  const auto& table = SineTable();
  return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Coefficients are already divided by a0. The last two inputs and outputs are carried from one
// Step to the next, so samples must be fed in order and each separate signal needs its own fresh
// Biquad.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  float Step(float in) {
    const double out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    return static_cast<float>(out);
  }
};

// The usual second-order sections (low, high and constant-peak band pass).
Biquad Design(Synthesiser::Pass pass, double frequency, double q, int sampleRate) {
  // The clamp holds the corner below half the sample rate, and the floor on q keeps alpha finite
  // when q is zero or negative.
  const double w =
      2.0 * std::numbers::pi * std::clamp(frequency, 1.0, sampleRate * 0.49) / sampleRate;
  const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
  const double c = std::cos(w);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (pass) {
  case Synthesiser::Pass::Low:
    b0 = b2 = (1.0 - c) / 2.0;
    b1 = 1.0 - c;
    break;
  case Synthesiser::Pass::High:
    b0 = b2 = (1.0 + c) / 2.0;
    b1 = -(1.0 + c);
    break;
  case Synthesiser::Pass::Band:
    b0 = alpha;
    b2 = -alpha;
    break;
  }
  const double a0 = 1.0 + alpha;
  return Biquad{b0 / a0, b1 / a0, b2 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

} // namespace

Synthesiser::Synthesiser(int sampleRate, std::uint64_t seed)
    : sampleRate_(sampleRate), state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  // Zero is a fixed point of the xor and shift steps: from it every draw would be zero.
  if (state_ == 0) {
    state_ = 1;
  }
}

std::size_t Synthesiser::Frames(double seconds) const {
  return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * sampleRate_));
}

std::uint64_t Synthesiser::NextBits() {
  // xorshift64*: small, fast and the same everywhere.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

// The top 53 bits fill a double's precision exactly, so unit runs from 0 up to but not including
// 1.
double Synthesiser::Uniform(double low, double high) {
  const double unit = static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
  return low + (high - low) * unit;
}

Synthesiser::Buffer Synthesiser::Noise(double seconds) {
  Buffer noise(Frames(seconds));
  for (float& sample : noise) {
    sample = static_cast<float>(Uniform(-1.0, 1.0));
  }
  return noise;
}

// Attack, decay and release multiply together rather than follow one another, so a short sound can
// be in all three at once. With an attack of 0.002 s the level at 0.001 s is half; with a release
// of 0.005 s it is down to a fifth when 0.001 s is left.
double Synthesiser::Level(const Envelope& envelope, double t, double length) {
  if (t < 0.0 || t >= length) {
    return 0.0;
  }
  double level = envelope.attack > 0.0 ? std::min(1.0, t / envelope.attack) : 1.0;
  if (envelope.decay > 0.0) {
    level *= std::exp(-6.907755 * t / envelope.decay); // ln(1000): 60 dB over the decay time
  }
  const double left = length - t;
  if (envelope.release > 0.0 && left < envelope.release) {
    level *= left / envelope.release;
  }
  return level;
}

// Twelve notes double the frequency: note 81 gives 440 * 2^1 = 880 Hz.
double Synthesiser::NoteFrequency(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void Synthesiser::AddTone(Buffer& out, const Tone& tone, bool loop) const {
  if (out.empty()) {
    return;
  }
  const double rate = sampleRate_;
  // The higher end of the glide decides which partials stay, for the whole tone. At 44100 Hz the
  // limit is 19845 Hz, so a partial of ratio 5 is dropped if the tone touches 4000 Hz at either
  // end.
  const double highest = std::max(tone.frequency, tone.glideTo);
  std::vector<Partial> partials;
  for (const Partial& partial : tone.partials) {
    if (partial.ratio * highest < 0.45 * rate) {
      partials.push_back(partial);
    }
  }
  const std::size_t frames = Frames(tone.length);
  const std::size_t first = Frames(tone.start);
  // The glide is linear in the logarithm of frequency, so pitch moves evenly: from 440 to 880 Hz,
  // the halfway point is about 622 Hz, not 660.
  const double sweep = tone.glideTo > 0.0 ? std::log(tone.glideTo / tone.frequency) : 0.0;
  std::vector<double> phases(partials.size());
  for (std::size_t p = 0; p < partials.size(); ++p) {
    phases[p] = partials[p].phase;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    std::size_t at = first + i;
    if (loop) {
      // A tone longer than the buffer goes round more than once and adds onto its own earlier
      // part.
      at %= out.size();
    } else if (at >= out.size()) {
      break;
    }
    const double t = i / rate;
    const double frequency =
        sweep == 0.0 ? tone.frequency : tone.frequency * std::exp(sweep * t / tone.length);
    double value = 0.0;
    for (std::size_t p = 0; p < partials.size(); ++p) {
      value += partials[p].amplitude * SineOfCycles(phases[p]);
      // Phase is accumulated step by step instead of computed from t, so a changing frequency
      // bends the wave without a jump.
      phases[p] += partials[p].ratio * frequency / rate;
    }
    out[at] += static_cast<float>(value * tone.amplitude * Level(tone.envelope, t, tone.length));
  }
}

void Synthesiser::Filter(Buffer& buffer, Pass pass, double frequency, double q, bool loop) const {
  Biquad filter = Design(pass, frequency, q, sampleRate_);
  if (loop) {
    // A first lap only settles the state to what the end of the loop leaves behind.
    for (float sample : buffer) {
      filter.Step(sample);
    }
  }
  for (float& sample : buffer) {
    sample = filter.Step(sample);
  }
}

// The release is timed against the buffer's own length, so trim or extend a buffer before shaping
// it.
void Synthesiser::Shape(Buffer& buffer, const Envelope& envelope) const {
  const double length = static_cast<double>(buffer.size()) / sampleRate_;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] *= static_cast<float>(Level(envelope, static_cast<double>(i) / sampleRate_, length));
  }
}

void Synthesiser::Modulate(Buffer& buffer, const std::function<double(double)>& gain) const {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] *= static_cast<float>(gain(static_cast<double>(i) / sampleRate_));
  }
}

void Synthesiser::MixInto(Buffer& out, const Buffer& source, double atSeconds, float gain,
                          bool loop) const {
  if (out.empty()) {
    return;
  }
  const std::size_t first = Frames(atSeconds);
  for (std::size_t i = 0; i < source.size(); ++i) {
    std::size_t at = first + i;
    if (loop) {
      at %= out.size();
    } else if (at >= out.size()) {
      break;
    }
    out[at] += source[i] * gain;
  }
}

// Quiet buffers are raised as well as loud ones lowered: with a largest sample of 0.3 and a peak
// of 0.9 everything is multiplied by 3.
void Synthesiser::Normalise(Buffer& buffer, float peak) {
  float largest = 0.0f;
  for (float sample : buffer) {
    largest = std::max(largest, std::fabs(sample));
  }
  if (largest > 0.0f) {
    const float scale = peak / largest;
    for (float& sample : buffer) {
      sample *= scale;
    }
  }
}

} // namespace citybus
