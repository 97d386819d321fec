/*
 * Writes through a real spdlog logger and reads back what reached the disk or stderr. The sink
 * must add to an existing file, have each line there without a flush, and, when writing fails, say
 * so once and stop using the file.
 */
#include "platform/core/LogFileSink.h"

#include "platform/core/StderrCapture.h"
#include "support/ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/logger.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;

// The pattern leaves out the time, so lines are predictable, such as "info first". The level is
// lowered because spdlog drops debug lines by default.
spdlog::logger Logger(const std::shared_ptr<LogFileSink>& sink) {
  spdlog::logger logger("test", sink);
  logger.set_pattern("%l %v");
  logger.set_level(spdlog::level::trace);
  return logger;
}

TEST(LogFileSinkTest, EveryLineIsInTheFileAtOnce) {
  testing::TempDir folder;
  const auto path = folder.Path() / "citybus.log";
  testing::WriteFile(path, "earlier run\n");
  auto sink = std::make_shared<LogFileSink>(path);
  spdlog::logger logger = Logger(sink);
  logger.info("first");
  logger.debug("second {}", 2);
  // No flush asked for: what a crash right now would leave.
  EXPECT_EQ(testing::ReadFile(path), "earlier run\ninfo first\ndebug second 2\n");
  EXPECT_FALSE(sink->Failed());
}

TEST(LogFileSinkTest, AFullDiskIsSaidOnceOnStderrAndTheFileIsGivenUp) {
  auto sink = std::make_shared<LogFileSink>("/dev/full");
  spdlog::logger logger = Logger(sink);
  // Opening /dev/full succeeds and only writes fail, so the capture need not start until just
  // before the first line.
  StderrCapture stderrText;
  for (int i = 0; i < 5; ++i) {
    logger.warn("line {}", i);
  }
  logger.flush();
  const std::string said = stderrText.Finish();
  EXPECT_TRUE(sink->Failed());
  EXPECT_EQ(said, "citybus: cannot write the log file /dev/full (No space left on device); "
                  "logging to stderr only\n");
}

TEST(LogFileSinkTest, AFileThatCannotBeOpenedThrows) {
  EXPECT_THROW(LogFileSink("/no/such/folder/citybus.log"), spdlog::spdlog_ex);
}

} // namespace
} // namespace citybus
