/*
 * Checks a thin layer over the desktop: memory size, opening addresses, the quit flag and the
 * screen saver. OpenUrl filters an address and passes it to an opener supplied by the caller,
 * which these tests replace with a recorder so that nothing is really opened. The screen saver
 * tests depend on whether SDL video is running, so the one that starts it must also shut it down.
 */
#include "platform/services/Device.h"

#include "platform/services/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using services_test::LogCapture;

// Stands in for the desktop's URL handler and remembers what it was asked to open.
struct RecordingOpener {
  std::vector<std::string> opened;
  bool succeed = true;

  Device::UrlOpener Get() {
    // The returned function captures this, so the opener must outlive the Device that holds it and
    // must not be moved meanwhile.
    return [this](const std::string& url) {
      opened.push_back(url);
      return succeed;
    };
  }
};

TEST(DeviceTest, MemoryOverrideWinsOverSdl) {
  DeviceOptions smallPhone;
  smallPhone.memoryMbOverride = 512;
  EXPECT_EQ(Device(smallPhone).SystemMemoryMb(), 512);
  EXPECT_EQ(Device(DeviceOptions{}).SystemMemoryMb(), SDL_GetSystemRAM());
}

TEST(DeviceTest, OnlyWebAndStoreAddressesReachTheOpener) {
  // An accepted address has a scheme of http, https or market in upper or lower case, then "://"
  // and something after it. Spaces and control characters are refused wherever they stand. The
  // last entry gives its length because a plain literal would end at the NUL: 19 characters of
  // address, 1 NUL and 10 more make 30.
  const struct {
    std::string url;
    bool accepted;
  } cases[] = {
      {"http://example.com", true},
      {"https://example.com/route?id=7&lang=de#top", true},
      {"market://details?id=org.example.bus", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://example.com/%20encoded", true},
      {"", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {"market:details?id=x", false},
      {"https:example.com", false},
      {"http:/example.com", false},
      {" https://example.com", false},
      {"--help https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com\n--version", false},
      {"https://example.com\r", false},
      {"https://example.com\t", false},
      {"https://example.com\x7f", false},
      {std::string("https://example.com\0; rm -rf ~", 30), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingOpener opener;
    LogCapture log;
    Device device({}, opener.Get());

    EXPECT_EQ(device.OpenUrl(c.url), c.accepted);
    if (c.accepted) {
      // The address arrives unchanged; the upper-case one, for example, is not turned into lower
      // case.
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.url});
      EXPECT_TRUE(log.Empty());
    } else {
      EXPECT_TRUE(opener.opened.empty());
      EXPECT_TRUE(log.Reported("refused"));
    }
  }
}

TEST(DeviceTest, RefusalLogShowsControlCharactersEscaped) {
  RecordingOpener opener;
  LogCapture log;
  // The newline is logged as the four characters \x0a, so text inside an address cannot start a
  // log line of its own.
  Device({}, opener.Get()).OpenUrl("file:///x\nforged log line");
  EXPECT_TRUE(log.Reported("file:///x\\x0aforged log line"));
  EXPECT_FALSE(log.Reported("\n"));
}

TEST(DeviceTest, OpenerFailureIsReportedAsNotOpened) {
  RecordingOpener opener;
  opener.succeed = false;
  LogCapture log;
  Device device({}, opener.Get());
  EXPECT_FALSE(device.OpenUrl("https://example.com"));
  // One call means that a failed opening is not tried again.
  EXPECT_EQ(opener.opened.size(), 1u);
  EXPECT_TRUE(log.Reported("https://example.com"));
}

TEST(DeviceTest, QuitRaisesTheFlagTheLoopWatches) {
  Device device({});
  EXPECT_FALSE(device.QuitRequested());
  device.Quit();
  EXPECT_TRUE(device.QuitRequested());
}

TEST(DeviceTest, KeepScreenAwakeWithoutVideoOnlyKeepsTheFlag) {
  // Needs a process in which video is not running. The same check at the end shows that
  // KeepScreenAwake did not start it.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  Device device({});
  device.KeepScreenAwake(true);
  EXPECT_TRUE(device.ScreenKeptAwake());
  device.KeepScreenAwake(false);
  EXPECT_FALSE(device.ScreenKeptAwake());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(DeviceTest, KeepScreenAwakeDrivesTheScreenSaverWhenVideoIsUp) {
  // The dummy driver needs no display. The hint has to be set before the subsystem starts, because
  // that is when SDL picks its driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // GTEST_SKIP returns from the test, so the hint must be undone here as well as at the end.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  }
  Device device({});
  // Sets a known state first, so that the change seen after the next call comes from Device and
  // not from SDL's own default.
  device.KeepScreenAwake(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  device.KeepScreenAwake(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_TRUE(device.ScreenKeptAwake());
  device.KeepScreenAwake(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  // Leaves video off again, as the test above requires when both run in one process.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

} // namespace
} // namespace citybus
