#pragma once

#include "platform/services/SystemClock.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace citybus {

struct AnalyticsEvent {
  std::int64_t t = 0;
  std::string kind; // "custom", "level_start", "level_complete" or "level_fail"
  std::string name;
  std::optional<int> number; // the level's number; none for a custom event
};

// Records gameplay events. On a phone these would go to an analytics service; here each event is
// appended as one JSON line to a local file, so a session can be inspected afterwards, and kept in
// memory for the running game and the tests.
class Analytics {
public:
  // An empty path records in memory only. The file's folder must exist; the file is created on the
  // first event and only ever appended to.
  explicit Analytics(std::filesystem::path file, UnixClock now = SystemNow);

  void CustomEvent(const std::string& name);
  void LevelStart(const std::string& name, int number);
  void LevelComplete(const std::string& name, int number);
  void LevelFail(const std::string& name, int number);

  // Every event of this run, oldest first, whether or not it reached the file.
  const std::vector<AnalyticsEvent>& Events() const { return events_; }

private:
  void Record(const char* kind, const std::string& name, std::optional<int> number);
  void Append(const AnalyticsEvent& event);
  bool OpenFile();
  void GiveUpOnFile(const char* what);

  std::filesystem::path file_;
  UnixClock now_;
  std::vector<AnalyticsEvent> events_;
  std::ofstream out_;
  bool fileFailed_ = false;
};

} // namespace citybus
