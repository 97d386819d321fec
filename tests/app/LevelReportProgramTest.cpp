/*
 * Runs the program for its level report and checks each printed line as five numbers: entry,
 * stations, metres, par and level seconds. Entries must count up from 1, and the par must agree
 * with the route and the time limit.
 */
#include "support/ProgramRun.h"

#include <gtest/gtest.h>
#include <sstream>

namespace citybus {
namespace {

using testing::RunProgram;

TEST(LevelReportProgramTest, PrintsEveryLevelsRouteAndParAndExits) {
  const testing::ProgramResult run = RunProgram({"--level-report"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  int expected = 1;
  for (std::string line; std::getline(lines, line); ++expected) {
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    int entry = 0, stations = 0, levelSeconds = 0;
    double metres = 0, par = 0;
    ASSERT_TRUE(fields >> entry >> stations >> metres >> par >> levelSeconds);
    std::string rest;
    EXPECT_FALSE(fields >> rest) << "a problem was reported";
    EXPECT_EQ(entry, expected);
    EXPECT_GE(stations, 2);
    // The par is the route at 30 km/h and 25 s a station, as printed (rounded).
    EXPECT_NEAR(par, metres / (30.0 / 3.6) + 25.0 * stations, 1.0);
    // A level of 200 s allows a par of at most 150.5; the half second covers rounding.
    EXPECT_LE(par, 0.75 * levelSeconds + 0.5);
  }
  // The counter ends one past the last line, so 16 means fifteen levels.
  EXPECT_EQ(expected, 16);
}

} // namespace
} // namespace citybus
