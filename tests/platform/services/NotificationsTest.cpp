/*
 * Checks a list of reminders that is held in memory and mirrored to a JSON file. Schedule and
 * CancelAll change the list and then rewrite the whole file, going through a temporary name and a
 * rename. A new Notifications object on the same path loads the list again and keeps the entries
 * that are valid. Due times are stored as absolute seconds, worked out from the clock that is
 * passed in. A file that cannot be written costs one log entry, and the list stays usable.
 */
#include "platform/services/Notifications.h"

#include "platform/services/LogCapture.h"
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace citybus {
namespace {

using services_test::LogCapture;
using services_test::TempFolder;

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::array<float, 4> kAmber = {1.0f, 0.75f, 0.1f, 1.0f};

std::int64_t FixedNow() {
  return kNow;
}

// parse throws on text that is not valid JSON, so a half-written file fails the calling test at
// once.
nlohmann::json ReadJson(const std::filesystem::path& file) {
  return nlohmann::json::parse(TempFolder::Read(file));
}

// The order of a directory listing is unspecified, so a result with more than one name would need
// sorting before it is compared.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(NotificationsTest, ScheduleAndCancelAreWrittenToTheFile) {
  TempFolder folder;
  const auto file = folder / "notifications.json";
  Notifications notifications(file, FixedNow);
  notifications.Schedule(3600, "Your bus is waiting", "Route 7 starts soon", kAmber, 2, true);
  notifications.Schedule(60, "Depot", "", {0.0f, 0.0f, 0.0f, 0.5f}, 0, false);

  const auto json = ReadJson(file);
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0].at("title"), "Your bus is waiting");
  EXPECT_EQ(json[0].at("text"), "Route 7 starts soon");
  EXPECT_EQ(json[0].at("due"), kNow + 3600);
  // Read back as float because 0.1f and the double 0.1 are different numbers. Comparing at float
  // precision tests the stored value itself.
  EXPECT_EQ(json[0].at("smallIconColor").get<std::vector<float>>(),
            std::vector<float>(kAmber.begin(), kAmber.end()));
  EXPECT_EQ(json[0].at("smallIcon"), 2);
  EXPECT_EQ(json[0].at("largeIcon"), true);
  EXPECT_EQ(json[1].at("due"), kNow + 60);
  EXPECT_EQ(json[1].at("largeIcon"), false);
  ASSERT_EQ(notifications.Pending().size(), 2u);
  EXPECT_EQ(notifications.Pending()[0].dueUnixSeconds, kNow + 3600);

  // Cancelling writes an empty list and does not delete the file.
  notifications.CancelAll();
  EXPECT_TRUE(notifications.Pending().empty());
  EXPECT_EQ(ReadJson(file), nlohmann::json::array());
}

TEST(NotificationsTest, DueTimeIsNowPlusDelayWithoutOverflow) {
  // Adding the largest delay to the current time would overflow a signed integer, which is
  // undefined behaviour, so the due time stops at the maximum. A delay of kMax - kNow is the
  // longest that still fits exactly. A negative delay counts as due now, not in the past.
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t delay;
    std::int64_t due;
  } cases[] = {{0, kNow}, {90, kNow + 90}, {-30, kNow}, {kMax, kMax}, {kMax - kNow, kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    Notifications notifications({}, FixedNow);
    notifications.Schedule(c.delay, "t", "x", kAmber, 1, false);
    ASSERT_EQ(notifications.Pending().size(), 1u);
    EXPECT_EQ(notifications.Pending()[0].dueUnixSeconds, c.due);
  }
}

TEST(NotificationsTest, PendingListIsReloadedByTheNextRun) {
  TempFolder folder;
  const auto file = folder / "notifications.json";
  std::vector<LocalNotification> scheduled;
  {
    Notifications firstRun(file, FixedNow);
    firstRun.Schedule(86400, "Daily route", "A new \"express\" line\nis open", kAmber, 5, true);
    // The literal is split after \x9f because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    firstRun.Schedule(120,
                      "Stra\xc3\x9f"
                      "enbahn",
                      "", {0.1f, 0.2f, 0.3f, 0.4f}, -1, false);
    // A copy, since firstRun and its list are gone when the second run is compared with it.
    scheduled = firstRun.Pending();
  }
  // This clock is 500 s later. The reloaded due times must not move with it, while the new
  // reminder is due at 500 + 10 = 510 s after kNow.
  Notifications secondRun(file, [] { return kNow + 500; });
  EXPECT_EQ(secondRun.Pending(), scheduled);
  // Later changes add to the reloaded list.
  secondRun.Schedule(10, "Later", "", kAmber, 0, false);
  EXPECT_EQ(ReadJson(file).size(), 3u);
  EXPECT_EQ(ReadJson(file)[2].at("due"), kNow + 510);
}

TEST(NotificationsTest, NonFiniteColourIsStoredAsZeroSoTheReminderSurvivesReload) {
  TempFolder folder;
  const auto file = folder / "notifications.json";
  // JSON has no NaN or infinity, and the library writes them as null. The loader rejects a colour
  // channel that is not a number, so without the change to 0 the whole reminder would be lost at
  // the next start.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The temporary object is destroyed at the end of this statement, so what is read below can come
  // only from the file.
  Notifications(file, FixedNow).Schedule(5, "t", "x", {nan, inf, 0.5f, -inf}, 1, true);

  Notifications reloaded(file, FixedNow);
  ASSERT_EQ(reloaded.Pending().size(), 1u);
  EXPECT_EQ(reloaded.Pending()[0].smallIconColor, (std::array<float, 4>{0.0f, 0.0f, 0.5f, 0.0f}));
}

// One reminder as the file stores it.
nlohmann::json GoodEntry() {
  // The loader accepts this entry as it stands, whole-number colour channels included. Changing
  // one field therefore makes that field the sole reason for a rejection.
  return {{"title", "ok"},  {"text", ""},        {"due", 5}, {"smallIconColor", {1, 0, 0, 1}},
          {"smallIcon", 1}, {"largeIcon", false}};
}

// A file holding GoodEntry() with one field changed, or removed when value is nullopt.
std::string ListWith(const char* key, std::optional<nlohmann::json> value) {
  nlohmann::json entry = GoodEntry();
  if (value) {
    entry[key] = *value;
  } else {
    entry.erase(key);
  }
  // array() is spelled out because plain braces around a single JSON value may be taken as a copy
  // of it and not as a list of one.
  return nlohmann::json::array({entry}).dump();
}

TEST(NotificationsTest, DamagedFileIsReportedAndOnlyValidRemindersCount) {
  const std::string good = GoodEntry().dump();
  // Text that does not parse, or is not a list, gives no reminders at all; otherwise each entry is
  // judged alone, so the last case keeps 2 of 3. Numbers must fit their type without conversion:
  // 5.5 is not rounded, and 99,999,999,999 is not cut down to a 32-bit int.
  const struct {
    const char* label;
    std::string content;
    std::size_t pending;
  } cases[] = {
      {"empty file", "", 0},
      {"cut short", "[" + good.substr(0, 30), 0},
      {"not a list", good, 0},
      {"list of numbers", "[1, 2]", 0},
      {"missing title", ListWith("title", std::nullopt), 0},
      {"missing large icon", ListWith("largeIcon", std::nullopt), 0},
      {"due as text", ListWith("due", "5"), 0},
      {"due as fraction", ListWith("due", 5.5), 0},
      {"due beyond int64", ListWith("due", std::numeric_limits<std::uint64_t>::max()), 0},
      {"three colour channels", ListWith("smallIconColor", nlohmann::json::array({1, 0, 0})), 0},
      {"colour channel as text",
       ListWith("smallIconColor", nlohmann::json::array({1, 0, "red", 1})), 0},
      {"icon beyond int", ListWith("smallIcon", 99'999'999'999LL), 0},
      {"large icon as number", ListWith("largeIcon", 1), 0},
      {"one bad among good", "[" + good + ", 7, " + good + "]", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    const auto file = folder / "notifications.json";
    TempFolder::Write(file, c.content);
    LogCapture log;

    Notifications notifications(file, FixedNow);
    EXPECT_EQ(notifications.Pending().size(), c.pending);
    EXPECT_TRUE(log.Reported("notifications.json"));
    // Left as it was until the next change replaces it.
    EXPECT_EQ(TempFolder::Read(file), c.content);
    // The next change writes the list from memory, so damaged entries disappear from the file. In
    // the last case the 2 good ones and the new one make 3.
    notifications.Schedule(1, "new", "", kAmber, 0, false);
    EXPECT_EQ(ReadJson(file).size(), c.pending + 1);
  }
}

TEST(NotificationsTest, MissingFileIsAQuietFirstRun) {
  TempFolder folder;
  LogCapture log;
  Notifications notifications(folder / "notifications.json", FixedNow);
  EXPECT_TRUE(notifications.Pending().empty());
  EXPECT_TRUE(log.Empty());
  // Loading writes nothing; the file first appears when the list changes.
  EXPECT_FALSE(std::filesystem::exists(folder / "notifications.json"));
}

TEST(NotificationsTest, WritesLeaveOnlyTheFinishedFile) {
  TempFolder folder;
  const auto file = folder / "notifications.json";
  // Left behind by a run that crashed mid-write.
  TempFolder::Write(folder / "notifications.json.tmp", "[{\"tit");
  Notifications notifications(file, FixedNow);
  // The write reuses the name of the leftover temporary file, so the old fragment is overwritten
  // and then renamed away.
  notifications.Schedule(1, "a", "", kAmber, 0, false);
  notifications.Schedule(2, "b", "", kAmber, 0, false);
  notifications.CancelAll();
  notifications.Schedule(3, "c", "", kAmber, 0, false);

  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"notifications.json"});
  EXPECT_EQ(ReadJson(file).at(0).at("title"), "c");
}

TEST(NotificationsTest, FailedRenameRemovesTheTemporaryFile) {
  TempFolder folder;
  // A folder where the file should be: the temporary file can be written, the rename cannot.
  const auto file = folder / "notifications.json";
  // A file cannot be renamed over a folder, and the entry inside keeps that folder from being an
  // empty one that could simply be removed.
  std::filesystem::create_directories(file / "inside");
  LogCapture log;
  Notifications notifications(file, FixedNow);
  notifications.Schedule(1, "a", "", kAmber, 0, false);

  EXPECT_EQ(notifications.Pending().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "notifications.json.tmp"));
  EXPECT_TRUE(std::filesystem::exists(file / "inside"));
  // One error covers both steps: creating the object with a folder at that path, and the failed
  // rename after Schedule.
  EXPECT_EQ(log.Count(spdlog::level::err), 1);
}

TEST(NotificationsTest, UnwritableFileLogsOnceAndKeepsTheListInMemory) {
  TempFolder folder;
  TempFolder::Write(folder / "afile", "a regular file, not a folder");
  LogCapture log;
  Notifications notifications(folder / "afile" / "notifications.json", FixedNow);
  notifications.Schedule(1, "a", "", kAmber, 0, false);
  notifications.Schedule(2, "b", "", kAmber, 0, false);
  notifications.CancelAll();
  // The fourth change in a row that cannot be saved. The list goes from two entries to none to one
  // as if the file worked, and the log still holds a single error.
  notifications.Schedule(3, "c", "", kAmber, 0, false);

  ASSERT_EQ(notifications.Pending().size(), 1u);
  EXPECT_EQ(notifications.Pending()[0].title, "c");
  EXPECT_EQ(log.Count(spdlog::level::err), 1);
  EXPECT_TRUE(log.Reported("notifications.json"));
}

} // namespace
} // namespace citybus
