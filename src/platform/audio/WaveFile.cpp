/*
 * Converts between WAVE files and interleaved float samples. Reading loads the whole file, walks
 * its chunks until it meets the sound data, and decodes that with the format found on the way, so
 * the format chunk has to come first. Writing builds the complete file in memory with a fixed
 * header and then stores it in one go. Bytes are assembled and split by hand in little-endian
 * order, so the host's own byte order does not matter.
 */
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <string>

namespace citybus {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t Le32(const unsigned char* p) {
  // The top byte is widened to unsigned first, because shifting it by 24 as an int could run into
  // the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
};

// Relies on ParseFormat having let through only 32-bit floats and 16, 24 or 32-bit integers.
// Integers are divided by the size of their negative range, so -32768 becomes exactly -1 and 32767
// just under 1. Floats pass unchanged, even beyond that range.
float Decode(const unsigned char* p, const Format& format) {
  if (format.tag == kFloat) {
    float value;
    std::uint32_t bits = Le32(p);
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  switch (format.bits) {
  case 16:
    return static_cast<std::int16_t>(Le16(p)) / 32768.0f;
  case 24: {
    // Le32 takes in one byte more than the sample has. The left shift pushes it out and the right
    // shift brings back the sign: FF FF FF becomes 0xFFFFFF00 and then -1. For a last sample at
    // the very end of the file, that extra byte is the string's terminating null.
    const std::int32_t value = static_cast<std::int32_t>(Le32(p) << 8) >> 8;
    return static_cast<float>(value) / 8388608.0f;
  }
  default:
    // Dividing as a double keeps all 32 bits until the single rounding to float.
    return static_cast<float>(static_cast<std::int32_t>(Le32(p)) / 2147483648.0);
  }
}

Format ParseFormat(const unsigned char* p, std::uint32_t size, const std::string& where) {
  if (size < 16) {
    throw WaveFile::Error(where + ": format chunk too short");
  }
  // The byte rate and block size at offsets 8 to 13 are skipped; Read works out the frame size
  // from channels and bits instead. A rate too large for int turns negative here and is rejected
  // below.
  Format format{Le16(p), Le16(p + 2), static_cast<int>(Le32(p + 4)), Le16(p + 14)};
  if (format.tag == kExtensible) {
    if (size < 40) {
      throw WaveFile::Error(where + ": extensible format chunk too short");
    }
    format.tag = Le16(p + 24); // the sub-format's first two bytes are the plain tag
  }
  const bool pcm =
      format.tag == kPcm && (format.bits == 16 || format.bits == 24 || format.bits == 32);
  const bool floats = format.tag == kFloat && format.bits == 32;
  if (!pcm && !floats) {
    throw WaveFile::Error(fmt::format("{}: encoding {} with {} bits is not supported", where,
                                      format.tag, format.bits));
  }
  if (format.channels < 1 || format.sampleRate < 1) {
    throw WaveFile::Error(
        fmt::format("{}: {} channels at {} Hz", where, format.channels, format.sampleRate));
  }
  return format;
}

void Put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

// A channel number out of range gives an empty result, not an error.
std::vector<float> WaveFile::Channel(int channel) const {
  std::vector<float> one;
  if (channel < 0 || channel >= channels) {
    return one;
  }
  one.reserve(Frames());
  for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += channels) {
    one.push_back(samples[i]);
  }
  return one;
}

WaveFile WaveFile::Read(const std::filesystem::path& path) {
  const std::string where = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw Error(where + ": cannot be opened");
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The length stored in bytes 4 to 7 is not consulted; the real file size sets the limits.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    throw Error(where + ": not a RIFF/WAVE file");
  }
  Format format;
  bool haveFormat = false;
  std::size_t at = 12;
  // Fewer than eight bytes left cannot hold a chunk header, so a short tail is ignored.
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = Le32(data + at + 4);
    const std::size_t body = at + 8;
    // Comparing with the remaining bytes, instead of adding size to body, cannot overflow, and the
    // loop condition ensures body is not past the end.
    if (size > bytes.size() - body) {
      throw Error(fmt::format("{}: chunk '{}' runs past the end of the file", where, id));
    }
    if (id == "fmt ") {
      format = ParseFormat(data + body, size, where);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        throw Error(where + ": sound data before its format");
      }
      const std::size_t width = static_cast<std::size_t>(format.bits / 8);
      const std::size_t frameBytes = width * static_cast<std::size_t>(format.channels);
      WaveFile wave;
      wave.sampleRate = format.sampleRate;
      wave.channels = format.channels;
      // Dividing before multiplying drops an incomplete last frame: 10 bytes of 16-bit stereo make
      // 10 / 4 = 2 frames, so 4 samples.
      const std::size_t count = size / frameBytes * format.channels;
      wave.samples.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        wave.samples[i] = Decode(data + body + i * width, format);
      }
      return wave;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a 5-byte body
    // takes up 6.
    at = body + size + (size & 1u);
  }
  throw Error(where + (haveFormat ? ": no sound data" : ": no format chunk"));
}

void WaveFile::Write(const std::filesystem::path& path, Encoding encoding) const {
  const std::string where = path.string();
  if (channels < 1 || sampleRate < 1) {
    throw Error(fmt::format("{}: cannot write {} channels at {} Hz", where, channels, sampleRate));
  }
  const bool floats = encoding == Encoding::Float32;
  const std::uint16_t width = floats ? 4 : 2;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * width);
  std::string out = "RIFF";
  // The 36 counts what follows this field besides the samples: 4 bytes for WAVE, 8 + 16 for the
  // format chunk and 8 for the data chunk's header.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, floats ? kFloat : kPcm);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * width));
  Put16(out, static_cast<std::uint16_t>(channels * width));
  Put16(out, static_cast<std::uint16_t>(width * 8));
  out += "data";
  Put32(out, dataBytes);
  for (float sample : samples) {
    // NaN and infinities become silence, since clamping would let NaN through and it has no
    // integer value. Float output is clamped as well.
    const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    if (floats) {
      std::uint32_t bits;
      std::memcpy(&bits, &clamped, sizeof bits);
      Put32(out, bits);
    } else {
      // Scaling by 32767 keeps +1 inside 16 bits. Decode divides by 32768, so a full-scale sample
      // reads back as about 0.99997.
      Put16(out,
            static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // This one check also catches a failed open, because the stream stays in its failed state
  // through the write.
  if (!file.flush()) {
    throw Error(where + ": cannot be written");
  }
}

} // namespace citybus
