/*
 * Checks that a stats file starts afresh, gains one readable line with each write, and refuses a
 * path it cannot open with an error naming that path.
 */
#include "platform/render/FrameStatsFile.h"

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(FrameStatsFileTest, OneLinePerFrameReadableAsItGoes) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / "frames.txt";
  testing::WriteFile(path, "left over from an earlier run\n");
  FrameStatsFile file(path);
  file.Write(FrameStats{16.6667, 12.5, 31, 4, 1, 0.25});
  // Flushed at once: a tool (or a killed run) sees every frame written so far.
  EXPECT_EQ(ReadFile(path), "16.667 0.250 31 4\n");
  // The last number needs more than 32 bits, and 1.0005 prints as 1.000 at three decimals.
  file.Write(FrameStats{33.0, 30.0, 2, 123456789012, 1, 1.0005});
  EXPECT_EQ(ReadFile(path), "16.667 0.250 31 4\n33.000 1.000 2 123456789012\n");
}

TEST(FrameStatsFileTest, AFileThatCannotBeWrittenIsRefusedByName) {
  TempDir dir;
  // The first path lacks its parent folder and the second is itself a folder.
  for (const std::filesystem::path& path : {dir.Path() / "missing" / "frames.txt", dir.Path()}) {
    try {
      FrameStatsFile file(path);
      ADD_FAILURE() << path << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
}

} // namespace
} // namespace citybus
