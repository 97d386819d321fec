/*
 * Checks ParseCommandLine by calling it directly with made-up arguments. A refused line comes back
 * with an exit code and a message, an accepted one with no exit code and the options filled in.
 * Refusals are compared word for word, and accepted numbers must come back exactly, including at
 * the ends of their ranges.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// Puts a program name in front, since argv[0] is not an option. args is taken by value so that
// this does not change the caller's list.
ParsedCommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "citybus");
  std::vector<const char*> argv;
  // A reference and not a copy: argv keeps pointers into these strings, and the c_str of a copy
  // would dangle after each turn. For the same reason args must not change once the loop has
  // started.
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, NumbersOutsideTheirRangeAreRefusedInOneSentence) {
  // Many values are ones that common conversions let through. Comparisons with nan are false, so a
  // test for too small or too large alone would accept it. 4294967296 is 2^32 and becomes 0 when
  // cut to 32 bits. The C function strtoull skips the blank in ' 7' and wraps -1 round to the
  // largest value. The message quotes the argument as typed, even when it is empty.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--fixed-dt", "nan"},
       "citybus: --fixed-dt must be a number of seconds above 0 and at most 1 (not 'nan')"},
      {{"--fixed-dt", "inf"},
       "citybus: --fixed-dt must be a number of seconds above 0 and at most 1 (not 'inf')"},
      {{"--fixed-dt", "0"},
       "citybus: --fixed-dt must be a number of seconds above 0 and at most 1 (not '0')"},
      {{"--fixed-dt", "1.5"},
       "citybus: --fixed-dt must be a number of seconds above 0 and at most 1 (not '1.5')"},
      {{"--seconds", "nan"},
       "citybus: --seconds must be a number of seconds, 0 or more (not 'nan')"},
      {{"--seconds", "-1"}, "citybus: --seconds must be a number of seconds, 0 or more (not '-1')"},
      {{"--frames", "-1"},
       "citybus: --frames must be a whole number of frames, 0 or more (not '-1')"},
      {{"--frames", "2.5"},
       "citybus: --frames must be a whole number of frames, 0 or more (not '2.5')"},
      {{"--frames", "99999999999999999999"},
       "citybus: --frames must be a whole number of frames, 0 or more (not "
       "'99999999999999999999')"},
      {{"--memory-mb", "0"},
       "citybus: --memory-mb must be a whole number of megabytes from 1 to 1048576 (not '0')"},
      {{"--memory-mb", "4294967296"},
       "citybus: --memory-mb must be a whole number of megabytes from 1 to 1048576 (not "
       "'4294967296')"},
      {{"--seed", "-1"},
       "citybus: --seed must be a whole number from 0 to 18446744073709551615 (not '-1')"},
      {{"--seed", ""},
       "citybus: --seed must be a whole number from 0 to 18446744073709551615 (not '')"},
      {{"--seed", "1e23"},
       "citybus: --seed must be a whole number from 0 to 18446744073709551615 (not '1e23')"},
      {{"--seed", " 7"},
       "citybus: --seed must be a whole number from 0 to 18446744073709551615 (not ' 7')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ParsedCommandLine parsed = Parse(c.args);
    // Must stop here if there is no exit code, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.exitCode.has_value());
    EXPECT_EQ(*parsed.exitCode, 1);
    EXPECT_EQ(parsed.message, c.message);
  }
}

TEST(CommandLineTest, NumbersInRangeAreTakenExactly) {
  // Each value sits on an end of its range that is still allowed. The seed is 2^64 - 1, which a
  // double would round up to 2^64, so it has to be read as an integer.
  const ParsedCommandLine parsed = Parse({"--seed", "18446744073709551615", "--fixed-dt", "1",
                                          "--frames", "0", "--memory-mb", "1048576"});
  ASSERT_FALSE(parsed.exitCode.has_value()) << parsed.message;
  EXPECT_EQ(parsed.options.seed, 18446744073709551615ull);
  EXPECT_EQ(parsed.options.fixedDt, 1.0);
  EXPECT_EQ(parsed.options.frames, 0);
  EXPECT_EQ(parsed.options.memoryMb, 1048576);

  const ParsedCommandLine seconds = Parse({"--seconds", "0.25", "--fixed-dt", "0.02"});
  ASSERT_FALSE(seconds.exitCode.has_value()) << seconds.message;
  EXPECT_EQ(seconds.options.seconds, 0.25);
  // Exact comparison works because the text and the literal both give the double nearest to 0.02.
  EXPECT_EQ(seconds.options.fixedDt, 0.02);
  EXPECT_EQ(seconds.options.seed, 1u) << "the default seed";
  // Frames left out differ from frames given as 0: the first is an empty optional, the second
  // holds 0 as in the test above.
  EXPECT_FALSE(seconds.options.frames.has_value());
}

} // namespace
} // namespace citybus
