/*
 * Turns samples into numbers that tests can compare, by level and by frequency. Levels are read
 * straight from the samples, while Spectrum does its heavy work once, in its constructor, and
 * keeps only magnitudes for its queries to scan. Queries take Hz and convert to bins by the bin
 * width. Magnitudes are not scaled for the clip's length, so compare them within one spectrum, or
 * compare shares of energy between spectra.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace citybus::audio_test {

// Covers samples from up to but not including to. The default end is the largest size_t, cut to
// the vector's size; an empty range gives 0.
inline double Rms(const std::vector<float>& samples, std::size_t from = 0,
                  std::size_t to = static_cast<std::size_t>(-1)) {
  to = std::min(to, samples.size());
  if (from >= to) {
    return 0.0;
  }
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return std::sqrt(sum / static_cast<double>(to - from));
}

inline float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples) {
    peak = std::max(peak, std::fabs(sample));
  }
  return peak;
}

// Magnitudes of a Hann-windowed, zero-padded spectrum; bin i is i * rate / size Hz.
class Spectrum {
public:
  Spectrum(const std::vector<float>& samples, int sampleRate) : rate_(sampleRate) {
    // Transform needs a power of two. A clip of 44100 samples goes to 65536 and is then doubled to
    // 131072, giving bins about 0.34 Hz wide.
    std::size_t size = 1;
    while (size < samples.size()) {
      size <<= 1;
    }
    size <<= 1; // padding: finer bins for the peak search
    std::vector<std::complex<double>> values(size);
    const double n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Fades both ends towards zero, so a clip cut in mid-cycle does not smear its tones over
      // distant bins.
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n);
      values[i] = samples[i] * hann;
    }
    Transform(values);
    // For real input the upper half mirrors the lower, so it is dropped.
    magnitudes_.resize(size / 2);
    for (std::size_t i = 0; i < magnitudes_.size(); ++i) {
      magnitudes_[i] = std::abs(values[i]);
    }
    binHz_ = static_cast<double>(rate_) / static_cast<double>(size);
  }

  double BinHz() const { return binHz_; }
  // The strongest magnitude within [low, high] Hz.
  double Strongest(double low, double high) const {
    double best = 0.0;
    for (std::size_t i = Bin(low); i <= Bin(high) && i < magnitudes_.size(); ++i) {
      best = std::max(best, magnitudes_[i]);
    }
    return best;
  }
  // The magnitude at a frequency: the largest within one percent of it.
  double At(double hz) const { return Strongest(hz * 0.99, hz * 1.01); }
  // The lowest local peak in [low, high] Hz at least `fraction` of the strongest there, refined
  // between bins: the fundamental of a harmonic sound.
  double LowestStrongPeak(double low, double high, double fraction) const {
    const double floor = Strongest(low, high) * fraction;
    // Starts at bin 1 and stops before the last one, so both neighbours exist.
    for (std::size_t i = std::max<std::size_t>(Bin(low), 1);
         i <= Bin(high) && i + 1 < magnitudes_.size(); ++i) {
      const double m = magnitudes_[i];
      if (m >= floor && m >= magnitudes_[i - 1] && m >= magnitudes_[i + 1]) {
        const double a = magnitudes_[i - 1], c = magnitudes_[i + 1];
        // The top of a parabola through the three magnitudes. For 6, 10, 8 the offset is 0.5 * -2
        // / -6, about 0.17 of a bin towards the larger neighbour. Three equal values give 0 / 0,
        // which the check below turns into no offset.
        const double offset = 0.5 * (a - c) / (a - 2.0 * m + c);
        return (static_cast<double>(i) + (std::isfinite(offset) ? offset : 0.0)) * binHz_;
      }
    }
    return 0.0;
  }
  // Share of the energy above hz.
  double FractionAbove(double hz) const {
    double above = 0.0, total = 0.0;
    // Bin 0 is left out, so a constant offset in the samples does not count as energy.
    for (std::size_t i = 1; i < magnitudes_.size(); ++i) {
      const double energy = magnitudes_[i] * magnitudes_[i];
      total += energy;
      if (static_cast<double>(i) * binHz_ > hz) {
        above += energy;
      }
    }
    return total > 0.0 ? above / total : 0.0;
  }
  double EnergyBetween(double low, double high) const {
    double energy = 0.0;
    for (std::size_t i = Bin(low); i <= Bin(high) && i < magnitudes_.size(); ++i) {
      energy += magnitudes_[i] * magnitudes_[i];
    }
    return energy;
  }

private:
  // The nearest bin, with negative frequencies going to 0. Callers check the upper end themselves.
  std::size_t Bin(double hz) const {
    return static_cast<std::size_t>(std::max(0.0, std::round(hz / binHz_)));
  }

  // An in-place radix-2 FFT; the size must be a power of two.
  static void Transform(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order by counting j upwards from its top bit. With n = 8,
    // index 1 (001) trades places with 4 (100); i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) {
        j ^= bit;
      }
      j ^= bit;
      if (i < j) {
        std::swap(a[i], a[j]);
      }
    }
    // Joins neighbouring transforms of half the length into one of full length, until a single one
    // covers the array.
    for (std::size_t length = 2; length <= n; length <<= 1) {
      const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
      const std::complex<double> step(std::cos(angle), std::sin(angle));
      for (std::size_t i = 0; i < n; i += length) {
        std::complex<double> w(1.0);
        for (std::size_t k = 0; k < length / 2; ++k) {
          const std::complex<double> u = a[i + k];
          const std::complex<double> v = a[i + k + length / 2] * w;
          a[i + k] = u + v;
          a[i + k + length / 2] = u - v;
          w *= step;
        }
      }
    }
  }

  int rate_;
  double binHz_ = 1.0;
  std::vector<double> magnitudes_;
};

// RMS of consecutive windows of `window` samples.
inline std::vector<double> WindowedRms(const std::vector<float>& samples, std::size_t window) {
  std::vector<double> levels;
  // A last, partial window is dropped: 1000 samples in windows of 441 give two levels and leave
  // 118 samples out.
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    levels.push_back(Rms(samples, at, at + window));
  }
  return levels;
}

} // namespace citybus::audio_test
