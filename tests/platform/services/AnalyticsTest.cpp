/*
 * Checks that an event recorded through Analytics lands in two places: the list returned by
 * Events(), which covers the current run, and a file to which one JSON object is appended per
 * line. The tests read the file back, split it into lines and parse each line on its own. The
 * clock is passed in, so the time stamps can be compared exactly. When the file cannot be written,
 * or no path is given, the list in memory still works.
 */
#include "platform/services/Analytics.h"

#include "platform/services/LogCapture.h"
#include "platform/services/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace citybus {
namespace {

using services_test::LogCapture;
using services_test::TempFolder;

constexpr std::int64_t kNow = 1'700'000'000;

std::int64_t FixedNow() {
  return kNow;
}

// getline does not yield an extra empty line for a final newline, so a file of three finished
// lines gives three entries and the size can be compared with the number of events.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::istringstream text(TempFolder::Read(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  return lines;
}

// One way of recording an event and what it should produce. A number of nullopt means the "number"
// key is missing from the JSON, not that it is null.
struct KindCase {
  const char* label;
  std::function<void(Analytics&)> record;
  const char* kind;
  std::optional<int> number;
};

TEST(AnalyticsTest, EachKindWritesOneLineWithItsFields) {
  // The values 0 and -2 make sure that a number is written whenever the kind has one, even when it
  // is zero or negative.
  const std::vector<KindCase> cases = {
      {"custom", [](Analytics& a) { a.CustomEvent("horn"); }, "custom", std::nullopt},
      {"start", [](Analytics& a) { a.LevelStart("horn", 3); }, "level_start", 3},
      {"complete", [](Analytics& a) { a.LevelComplete("horn", 0); }, "level_complete", 0},
      {"fail", [](Analytics& a) { a.LevelFail("horn", -2); }, "level_fail", -2},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case, since the file is appended to and the check below expects a
    // single line.
    TempFolder folder;
    Analytics analytics(folder / "analytics.jsonl", FixedNow);
    c.record(analytics);

    const auto lines = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    const auto json = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(json.at("t"), kNow);
    EXPECT_EQ(json.at("kind"), c.kind);
    EXPECT_EQ(json.at("name"), "horn");
    EXPECT_EQ(json.contains("number"), c.number.has_value());
    if (c.number) {
      EXPECT_EQ(json.at("number"), *c.number);
    }

    ASSERT_EQ(analytics.Events().size(), 1u);
    const AnalyticsEvent& event = analytics.Events()[0];
    EXPECT_EQ(event.t, kNow);
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.name, "horn");
    EXPECT_EQ(event.number, c.number);
  }
}

TEST(AnalyticsTest, AppendsToEarlierRunsAndFlushesEachLine) {
  TempFolder folder;
  const auto file = folder / "analytics.jsonl";
  std::int64_t now = 100;
  // The clock captures now by reference, so changing the variable moves time for an Analytics that
  // already exists. That gives the stamps 100, 160 and 900 in one file.
  const auto clock = [&] { return now; };
  {
    Analytics firstRun(file, clock);
    firstRun.LevelStart("depot", 1);
    // Readable while the run goes on, so a crash loses nothing already recorded.
    EXPECT_EQ(ReadLines(file).size(), 1u);
    now = 160;
    firstRun.LevelComplete("depot", 1);
  }
  now = 900;
  // The first run has been destroyed by now. Opening the same path must keep its two lines, which
  // makes three with the event below.
  Analytics secondRun(file, clock);
  secondRun.CustomEvent("resume");

  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]).at("t"), 100);
  EXPECT_EQ(nlohmann::json::parse(lines[1]).at("kind"), "level_complete");
  EXPECT_EQ(nlohmann::json::parse(lines[1]).at("t"), 160);
  EXPECT_EQ(nlohmann::json::parse(lines[2]).at("name"), "resume");
  EXPECT_EQ(nlohmann::json::parse(lines[2]).at("t"), 900);
  // Events() is this run's only.
  EXPECT_EQ(secondRun.Events().size(), 1u);
}

TEST(AnalyticsTest, AwkwardNamesStayOneValidLineEach) {
  // Each line has to parse by itself. An unescaped newline would split one event into two lines, a
  // bare quote would end the string early, and the name that looks like JSON must stay text and
  // not replace the event's kind.
  const std::vector<std::string> names = {"say \"hello\"", "two\nlines",          "back\\slash",
                                          "tab\there",     "{\"kind\":\"fake\"}", "",
                                          "Straße 7"};
  TempFolder folder;
  Analytics analytics(folder / "analytics.jsonl", FixedNow);
  for (const std::string& name : names) {
    analytics.CustomEvent(name);
  }

  const auto lines = ReadLines(folder / "analytics.jsonl");
  ASSERT_EQ(lines.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const auto json = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(json.at("name"), names[i]);
    EXPECT_EQ(json.at("kind"), "custom");
  }
}

TEST(AnalyticsTest, NameThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  TempFolder folder;
  Analytics analytics(folder / "analytics.jsonl", FixedNow);
  // The bytes 0xff and 0xfe cannot occur in UTF-8, and the JSON library throws on invalid UTF-8
  // unless told otherwise. Each bad byte becomes one U+FFFD, and the second event shows that
  // recording goes on.
  analytics.CustomEvent("bad\xff\xfe byte");
  analytics.CustomEvent("after");

  const auto lines = ReadLines(folder / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]).at("name"), "bad\uFFFD\uFFFD byte");
  EXPECT_EQ(nlohmann::json::parse(lines[1]).at("name"), "after");
  // The game keeps the name it gave.
  EXPECT_EQ(analytics.Events()[0].name, "bad\xff\xfe byte");
}

TEST(AnalyticsTest, UnwritableFileLogsOnceAndKeepsEventsInMemory) {
  TempFolder folder;
  // A regular file where a folder is needed makes the path below it impossible to create, even for
  // a user whom file permissions would not stop.
  TempFolder::Write(folder / "afile", "a regular file, not a folder");
  LogCapture log;
  Analytics analytics(folder / "afile" / "analytics.jsonl", FixedNow);
  analytics.LevelStart("depot", 1);
  analytics.LevelFail("depot", 1);
  analytics.CustomEvent("quit");

  ASSERT_EQ(analytics.Events().size(), 3u);
  EXPECT_EQ(analytics.Events()[1].kind, "level_fail");
  // Three events could not be written, yet there is one error: the failure is reported once, not
  // per event.
  EXPECT_EQ(log.Count(spdlog::level::err), 1);
  EXPECT_TRUE(log.Reported("analytics.jsonl"));
}

TEST(AnalyticsTest, EmptyPathRecordsInMemoryWithoutComplaint) {
  LogCapture log;
  // Having no path is a valid choice that means memory only, so unlike the unwritable file above
  // it logs nothing.
  Analytics analytics({}, FixedNow);
  analytics.LevelStart("depot", 4);
  analytics.CustomEvent("horn");

  ASSERT_EQ(analytics.Events().size(), 2u);
  EXPECT_EQ(analytics.Events()[0].number, 4);
  EXPECT_EQ(analytics.Events()[1].number, std::nullopt);
  EXPECT_TRUE(log.Empty());
}

} // namespace
} // namespace citybus
