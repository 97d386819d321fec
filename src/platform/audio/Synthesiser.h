#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace citybus {

// Sounds made in code: tones, noise, filters and envelopes on mono float buffers. Everything
// that takes `loop` treats the buffer as a circle when it is true: what runs past the end
// carries on from the start, and a filter goes round until its state wraps, so the loop joins
// without a seam. Tones in a loop should fit a whole number of cycles into it.
class Synthesiser {
public:
  using Buffer = std::vector<float>;

  // How loud a sound is over its life: a ramp up from silence, an exponential fall, and a ramp
  // down to silence at its end.
  struct Envelope {
    double attack = 0.002; // seconds
    double decay = 0.0;    // seconds to fall by 60 dB; 0 holds the level
    double release = 0.005;
  };
  struct Partial {
    double ratio;       // times the tone's frequency
    double amplitude;   // relative to the others
    double phase = 0.0; // cycles
  };
  struct Tone {
    double start = 0.0;  // seconds
    double length = 1.0; // seconds
    double frequency = 440.0;
    // The frequency at the end, reached by a steady sweep in pitch; 0 keeps it steady.
    double glideTo = 0.0;
    float amplitude = 1.0f;
    std::vector<Partial> partials{{1.0, 1.0}};
    Envelope envelope;
  };
  enum class Pass { Low, High, Band };

  Synthesiser(int sampleRate, std::uint64_t seed);

  int SampleRate() const { return sampleRate_; }
  std::size_t Frames(double seconds) const;
  Buffer Silence(double seconds) const { return Buffer(Frames(seconds), 0.0f); }

  // Adds a tone; partials at or above 0.45 of the sample rate are left out, so nothing aliases.
  void AddTone(Buffer& out, const Tone& tone, bool loop) const;
  // White noise, the same for the same seed and calls.
  Buffer Noise(double seconds);
  // Uniform in [low, high), from the same generator as the noise.
  double Uniform(double low, double high);

  // Second-order filter at frequency (Hz) with quality q (0.707 is flat).
  void Filter(Buffer& buffer, Pass pass, double frequency, double q, bool loop) const;
  // Multiplies every sample by the envelope over the buffer's whole length.
  void Shape(Buffer& buffer, const Envelope& envelope) const;
  // Multiplies every sample by gain(t), t in seconds from the start.
  void Modulate(Buffer& buffer, const std::function<double(double)>& gain) const;
  // Adds source times gain into out from atSeconds on.
  void MixInto(Buffer& out, const Buffer& source, double atSeconds, float gain, bool loop) const;

  // Scales the buffer so its largest sample is peak; a silent buffer stays silent.
  static void Normalise(Buffer& buffer, float peak);
  // The envelope's level at t seconds into a sound lasting length seconds.
  static double Level(const Envelope& envelope, double t, double length);
  // Equal-tempered frequency of a MIDI note (69 is A at 440 Hz).
  static double NoteFrequency(double note);

private:
  std::uint64_t NextBits();

  int sampleRate_;
  std::uint64_t state_;
};

} // namespace citybus
