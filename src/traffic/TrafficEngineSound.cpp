#include "traffic/TrafficEngineSound.h"

#include "platform/audio/ClipLibrary.h"
#include "traffic/TrafficVehicleShape.h"

#include <array>
#include <cmath>
#include <future>
#include <numbers>
#include <string>

namespace citybus {
namespace {

using Buffer = Synthesiser::Buffer;
using Partial = Synthesiser::Partial;
using Pass = Synthesiser::Pass;

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr bool kLoop = true;

// How one kind's engine sounds. Every frequency that repeats (the firing, the half orders, the
// burble) is a whole number of cycles in the loop's two seconds.
struct EngineRecipe {
  double firingHz;
  int harmonics;
  double tilt;       // harmonic k falls as 1 / k^tilt
  double halfOrders; // weight of the uneven cylinders' half orders
  double resonance;  // Hz of the body's hum
  double noiseHz;    // centre of the combustion noise
  float noiseGain;
  double pulse;  // sharpness of the noise's firing pulses
  double burble; // depth of a slow lope at a quarter of the firing rate
  std::uint64_t seed;
};

const EngineRecipe& RecipeFor(TrafficVehicleKind kind) {
  // Hatchback, saloon, taxi, van, lorry, bike, sports: the order of the kinds.
  static const std::array<EngineRecipe, 7> recipes{{
      {44.0, 36, 0.8, 0.05, 520.0, 1400.0, 0.10f, 4.0, 0.0, 101},
      {40.0, 40, 1.0, 0.03, 380.0, 1100.0, 0.07f, 3.0, 0.0, 102},
      {36.0, 44, 0.75, 0.15, 420.0, 1800.0, 0.14f, 8.0, 0.0, 103},
      {32.0, 48, 0.7, 0.18, 330.0, 1600.0, 0.16f, 8.0, 0.0, 104},
      {24.0, 60, 0.65, 0.2, 260.0, 1200.0, 0.18f, 10.0, 0.05, 105},
      {52.0, 30, 0.5, 0.3, 900.0, 2500.0, 0.2f, 12.0, 0.0, 106},
      {48.0, 44, 0.7, 0.35, 300.0, 900.0, 0.1f, 5.0, 0.18, 107},
  }};
  return recipes[static_cast<std::size_t>(kind)];
}

std::vector<Partial> Partials(Synthesiser& s, const EngineRecipe& r) {
  std::vector<Partial> partials;
  const auto add = [&](double order, double weight) {
    const double f = order * r.firingHz;
    const double hum =
        1.0 + 0.8 * std::exp(-std::pow((f - r.resonance) / (0.4 * r.resonance), 2.0));
    partials.push_back(
        {order, weight / std::pow(order, r.tilt) * hum * s.Uniform(0.7, 1.0), s.Uniform(0.0, 1.0)});
  };
  for (int k = 1; k <= r.harmonics; ++k) {
    add(k, 1.0);
    add(k - 0.5, r.halfOrders);
  }
  return partials;
}

Buffer Engine(const EngineRecipe& r) {
  Synthesiser s(ClipLibrary::kSampleRate, r.seed);
  const double seconds = TrafficEngineSound::kSeconds;
  Buffer out = s.Silence(seconds);
  s.AddTone(out, {0.0, seconds, r.firingHz, 0.0, 1.0f, Partials(s, r), {0.0, 0.0, 0.0}}, kLoop);
  Synthesiser::Normalise(out, 1.0f);
  // Combustion noise in pulses, one per firing.
  Buffer noise = s.Noise(seconds);
  s.Filter(noise, Pass::Band, r.noiseHz, 0.8, kLoop);
  const double firing = r.firingHz;
  const double pulse = r.pulse;
  s.Modulate(noise, [firing, pulse](double t) {
    return std::pow(0.5 + 0.5 * std::cos(kTau * firing * t), pulse);
  });
  Synthesiser::Normalise(noise, 1.0f);
  s.MixInto(out, noise, 0.0, r.noiseGain, kLoop);
  if (r.burble > 0.0) {
    const double depth = r.burble;
    s.Modulate(out, [firing, depth](double t) {
      return 1.0 - depth + depth * std::cos(kTau * firing / 4.0 * t);
    });
  }
  Synthesiser::Normalise(out, 0.8f);
  return out;
}

} // namespace

double TrafficEngineSound::FiringHz(TrafficVehicleKind kind) {
  return RecipeFor(kind).firingHz;
}

Synthesiser::Buffer TrafficEngineSound::Make(TrafficVehicleKind kind) {
  return Engine(RecipeFor(kind));
}

ClipRef TrafficEngineSound::Clip(TrafficVehicleKind kind) {
  // All seven at once, side by side on the machine's cores, the first time any is asked for.
  static const std::array<ClipRef, 7> clips = [] {
    std::array<std::future<ClipRef>, 7> made;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const TrafficVehicleKind each = TrafficVehicleShape::kKinds[i];
      made[i] = std::async(std::launch::async, [each] {
        return std::make_shared<const AudioClip>(std::string("TrafficEngine") +
                                                     TrafficVehicleShape::Name(each),
                                                 Make(each), ClipLibrary::kSampleRate);
      });
    }
    std::array<ClipRef, 7> ready;
    for (std::size_t i = 0; i < made.size(); ++i) {
      ready[i] = made[i].get();
    }
    return ready;
  }();
  return clips[static_cast<std::size_t>(kind)];
}

} // namespace citybus
