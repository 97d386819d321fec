/*
 * Checks that StderrCapture holds back everything written to stderr, through stdio or straight to
 * the descriptor, and returns it from Finish, which also restores stderr.
 */
#include "platform/core/StderrCapture.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void WriteRaw(const char* text) {
  ASSERT_GT(::write(STDERR_FILENO, text, std::char_traits<char>::length(text)), 0);
}

TEST(StderrCaptureTest, HoldsBackWritesUntilFinishedThenStderrIsBack) {
  // Stands in for the real stderr, so the test can see what the inner capture lets through.
  StderrCapture outer;
  std::string inner;
  {
    StderrCapture capture;
    std::fprintf(stderr, "from stdio %d\n", 1);
    WriteRaw("from the descriptor\n");
    inner = capture.Finish();
    EXPECT_EQ(capture.Finish(), "") << "a second Finish has nothing more";
    // Still inside the inner capture's scope: Finish itself must restore stderr, not the
    // destructor.
    WriteRaw("after the inner one\n");
  }
  const std::string seen = outer.Finish();
  EXPECT_EQ(inner, "from stdio 1\nfrom the descriptor\n");
  EXPECT_THAT(seen, HasSubstr("after the inner one"));
  EXPECT_THAT(seen, Not(HasSubstr("from stdio"))) << "held-back text leaked out";
}

TEST(StderrCaptureTest, MoreThanAPipeHoldsIsKept) {
  const std::string line(999, 'x');
  StderrCapture capture;
  for (int i = 0; i < 200; ++i) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  // 200,000 bytes, more than the 65,536 a Linux pipe holds by default; an unread pipe would block
  // the writer.
  EXPECT_EQ(capture.Finish().size(), 200u * 1000u);
}

} // namespace
} // namespace citybus
