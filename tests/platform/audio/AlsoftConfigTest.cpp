/*
 * Checks that applying the sound settings writes a config file into a folder and points an
 * environment variable at it, unless the variable is already set or the folder cannot be made.
 * Each test gets a fresh temporary folder and starts with the variable unset; TearDown puts back
 * the earlier value and deletes the folder.
 */
#include "platform/audio/AlsoftConfig.h"

#include "AudioLogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace citybus {
namespace {

using audio_test::AudioLogCapture;

// Leaves ALSOFT_CONF as each test found it; the tests run before OpenAL is used in this
// process, so it never reads a test's value.
class AlsoftConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* value = std::getenv(AlsoftConfig::kVariable)) {
      // Copied into a string, because the pointer from getenv may not outlive the change to the
      // environment below.
      saved = value;
    }
    ::unsetenv(AlsoftConfig::kVariable);
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and the folder's real
    // name is known only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "citybus-alsoft-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    if (saved) {
      ::setenv(AlsoftConfig::kVariable, saved->c_str(), 1);
    } else {
      ::unsetenv(AlsoftConfig::kVariable);
    }
    std::filesystem::remove_all(folder);
  }
  // A file that cannot be opened reads as empty text, which fails the searches in the tests.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Unset and empty look the same here; both give an empty string.
  static std::string Variable() {
    const char* value = std::getenv(AlsoftConfig::kVariable);
    return value != nullptr ? value : "";
  }

  // Empty means the variable was not set at all, in which case TearDown unsets it instead of
  // setting it to nothing.
  std::optional<std::string> saved;
  std::filesystem::path folder;
};

TEST_F(AlsoftConfigTest, WritesThePeriodSettingsAndPointsTheVariableAtThem) {
  // The "data" folder does not exist yet, so Apply has to create it.
  const std::filesystem::path file = AlsoftConfig::Apply(folder / "data");
  EXPECT_EQ(file, folder / "data" / AlsoftConfig::kFileName);
  EXPECT_EQ(Variable(), file.string());
  const std::string text = Read(file);
  EXPECT_NE(text.find("[general]\n"), std::string::npos) << text;
  // The line breaks on both sides make the match a whole line, so a commented-out key or a longer
  // number does not pass.
  EXPECT_NE(text.find("\nperiod_size = 512\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nperiods = 3\n"), std::string::npos) << text;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "data"),
                          std::filesystem::directory_iterator()),
            1)
      << "no half-written copy is left behind";
}

TEST_F(AlsoftConfigTest, TheUsersOwnSettingsAreLeftAlone) {
  ::setenv(AlsoftConfig::kVariable, "/home/someone/my-alsoft.conf", 1);
  EXPECT_EQ(AlsoftConfig::Apply(folder), "/home/someone/my-alsoft.conf");
  EXPECT_EQ(Variable(), "/home/someone/my-alsoft.conf");
  EXPECT_FALSE(std::filesystem::exists(folder / AlsoftConfig::kFileName));
}

TEST_F(AlsoftConfigTest, AFolderThatCannotBeWrittenIsReportedAndChangesNothing) {
  // A plain file stands where a parent folder is needed. This fails for any user, while a
  // read-only folder would not stop root.
  std::ofstream(folder / "a-file") << "in the way";
  AudioLogCapture log;
  EXPECT_TRUE(AlsoftConfig::Apply(folder / "a-file" / "data").empty());
  EXPECT_EQ(Variable(), "");
  EXPECT_TRUE(log.Has(spdlog::level::warn, "cannot write the sound settings"));
}

} // namespace
} // namespace citybus
