/*
 * Checks that a clip works out its length from its sample count and rate, and that its constructor
 * throws on bad input with a message that names the clip and the fault.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>

namespace citybus {
namespace {

TEST(AudioClipTest, KnowsItsLengthFromItsSamplesAndRate) {
  // 22050 samples at 44100 per second last half a second.
  const AudioClip clip("Half", std::vector<float>(22050, 0.25f), 44100);
  EXPECT_EQ(clip.Name(), "Half");
  EXPECT_EQ(clip.SampleCount(), 22050u);
  EXPECT_DOUBLE_EQ(clip.Length(), 0.5);
}

TEST(AudioClipTest, RefusesWhatCannotBePlayedNamingTheClip) {
  struct Case {
    const char* what;
    std::vector<float> samples;
    int rate;
    const char* message;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"rate too low", {0.0f}, 4000, "sample rate 4000"},
      {"rate too high", {0.0f}, 400000, "sample rate 400000"},
      {"no samples", {}, 44100, "no samples"},
      {"not a number", {0.0f, nan}, 44100, "sample 1"},
      {"too loud", {0.0f, 0.5f, -1.5f}, 44100, "sample 2 is -1.5"},
  };
  for (const Case& c : cases) {
    try {
      AudioClip clip("Bad", c.samples, c.rate);
      // Reached when the constructor did not throw. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("'Bad'"), std::string::npos) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

} // namespace
} // namespace citybus
