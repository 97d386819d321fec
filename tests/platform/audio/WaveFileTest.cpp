/*
 * Round-trips sound through WAVE files and feeds the reader headers built byte by byte. The
 * fixture gives each test its own temporary folder and removes it afterwards. Put assembles the
 * raw headers and WriteBytes stores them, so the reader is also tried on input that Write did not
 * make, including damaged files that must raise WaveFile::Error.
 */
#include "platform/audio/WaveFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace citybus {
namespace {

class WaveFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // path is only right to copy into folder after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "citybus-wave-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a test reads it.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Writes the low byte first whatever the host's byte order, as RIFF requires: 0xFFFE in two
  // bytes becomes FE FF.
  static void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
  }
  // A header as OpenAL Soft's file output writes it: extensible, float, stereo.
  static std::string ExtensibleFloatStereo(const std::vector<float>& interleaved) {
    std::string out = "RIFF";
    // Everything after this size field: WAVE (4), the format chunk (8 + 40), LIST with its pad
    // byte (12), the data header (8) and the samples. Four samples give 72 + 16 = 88. Change a
    // chunk and this sum must follow.
    Put(out, static_cast<std::uint32_t>(4 + 8 + 40 + 12 + 8 + interleaved.size() * 4), 4);
    out += "WAVEfmt ";
    Put(out, 40, 4);
    Put(out, 0xFFFE, 2);
    Put(out, 2, 2);
    Put(out, 48000, 4);
    Put(out, 48000 * 8, 4);
    Put(out, 8, 2);
    Put(out, 32, 2);
    Put(out, 22, 2); // extension size
    Put(out, 32, 2); // valid bits
    Put(out, 3, 4);  // channel mask: front left and right
    Put(out, 3, 2);  // sub-format: float, then the rest of its GUID
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end.
    out += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    out += "LIST";
    // The size excludes the pad byte, so a reader that skips just 3 bytes misses the start of the
    // data chunk.
    Put(out, 3, 4);
    out += std::string("abc\0", 4); // an odd-sized chunk to skip, with its pad byte
    out += "data";
    Put(out, static_cast<std::uint32_t>(interleaved.size() * 4), 4);
    for (float sample : interleaved) {
      std::uint32_t bits;
      // Copies the bit pattern; a cast would convert 0.1f to the integer 0.
      std::memcpy(&bits, &sample, 4);
      Put(out, bits, 4);
    }
    return out;
  }

  std::filesystem::path folder;
};

TEST_F(WaveFileTest, WhatIsWrittenReadsBackInEitherEncoding) {
  WaveFile wave;
  wave.sampleRate = 22050;
  wave.channels = 2;
  wave.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
  struct Case {
    WaveFile::Encoding encoding;
    float tolerance;
  };
  // Floats must return exactly. 16-bit samples may be off by 1/16384, two steps of 1/32768, which
  // leaves room for rounding at full scale.
  for (const Case& c :
       {Case{WaveFile::Encoding::Pcm16, 1.0f / 16384}, Case{WaveFile::Encoding::Float32, 0.0f}}) {
    const auto file = folder / "round.wav";
    wave.Write(file, c.encoding);
    const WaveFile back = WaveFile::Read(file);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    // An assertion, because the checks below index back.samples and would run past a shorter
    // result.
    ASSERT_EQ(back.samples.size(), wave.samples.size());
    for (std::size_t i = 0; i < wave.samples.size(); ++i) {
      EXPECT_NEAR(back.samples[i], wave.samples[i], c.tolerance) << i;
    }
    EXPECT_EQ(back.Channel(1),
              (std::vector<float>{back.samples[1], back.samples[3], back.samples[5]}));
  }
}

TEST_F(WaveFileTest, ReadsTheExtensibleFloatHeaderOfTheMixersFileOutput) {
  WriteBytes(folder / "mixer.wav", ExtensibleFloatStereo({0.1f, -0.2f, 0.3f, -0.4f}));
  const WaveFile wave = WaveFile::Read(folder / "mixer.wav");
  EXPECT_EQ(wave.sampleRate, 48000);
  EXPECT_EQ(wave.channels, 2);
  EXPECT_EQ(wave.Frames(), 2u);
  EXPECT_EQ(wave.samples, (std::vector<float>{0.1f, -0.2f, 0.3f, -0.4f}));
}

TEST_F(WaveFileTest, BadFilesAreRefusedNamingTheFileAndTheFault) {
  // Ends after its format chunk, with no data, so the bit depth has to be refused before the lack
  // of samples is noticed.
  std::string eightBit = "RIFF";
  Put(eightBit, 36, 4);
  eightBit += "WAVEfmt ";
  Put(eightBit, 16, 4);
  Put(eightBit, 1, 2);
  Put(eightBit, 1, 2);
  Put(eightBit, 8000, 4);
  Put(eightBit, 8000, 4);
  Put(eightBit, 1, 2);
  Put(eightBit, 8, 2);
  std::string truncated = ExtensibleFloatStereo({0.1f, 0.2f});
  // The data chunk still claims 8 bytes, but only 5 remain.
  truncated.resize(truncated.size() - 3);
  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"text.wav", "hello, this is not sound", "not a RIFF/WAVE file"},
      {"eight.wav", eightBit, "8 bits is not supported"},
      {"cut.wav", truncated, "runs past the end"},
      {"empty.wav", std::string("RIFF\4\0\0\0WAVE", 12), "no format chunk"},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / c.name, c.bytes);
    try {
      WaveFile::Read(folder / c.name);
      ADD_FAILURE() << c.name << " was read";
    } catch (const WaveFile::Error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.name), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
  }
  EXPECT_THROW(WaveFile::Read(folder / "missing.wav"), WaveFile::Error);
  // Write must not create missing folders; it reports them with the same error type as a failed
  // read.
  EXPECT_THROW(WaveFile().Write(folder / "no-such-folder" / "x.wav"), WaveFile::Error);
}

} // namespace
} // namespace citybus
