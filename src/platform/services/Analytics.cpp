#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace citybus {
namespace {

// One event as one line. Keys keep the order they are written in so the file reads naturally.
std::string ToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json json{{"t", event.t}, {"kind", event.kind}, {"name", event.name}};
  if (event.number) {
    json["number"] = *event.number;
  }
  // A name that is not valid UTF-8 must not throw mid-game; the bad bytes become U+FFFD.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

Analytics::Analytics(std::filesystem::path file, UnixClock now)
    : file_(std::move(file)), now_(std::move(now)) {}

void Analytics::CustomEvent(const std::string& name) {
  Record("custom", name, std::nullopt);
}

void Analytics::LevelStart(const std::string& name, int number) {
  Record("level_start", name, number);
}

void Analytics::LevelComplete(const std::string& name, int number) {
  Record("level_complete", name, number);
}

void Analytics::LevelFail(const std::string& name, int number) {
  Record("level_fail", name, number);
}

void Analytics::Record(const char* kind, const std::string& name, std::optional<int> number) {
  events_.push_back(AnalyticsEvent{now_(), kind, name, number});
  Append(events_.back());
}

void Analytics::Append(const AnalyticsEvent& event) {
  if (file_.empty() || fileFailed_ || !OpenFile()) {
    return;
  }
  out_ << ToJsonLine(event) << '\n';
  // Flushed line by line so a crash loses at most the event being written.
  out_.flush();
  if (!out_) {
    GiveUpOnFile("write to");
  }
}

bool Analytics::OpenFile() {
  if (out_.is_open()) {
    return true;
  }
  // Appending keeps the events of earlier runs.
  out_.open(file_, std::ios::out | std::ios::app);
  if (!out_.is_open()) {
    GiveUpOnFile("open");
    return false;
  }
  return true;
}

// After the first failure the file is left alone for the rest of the run: one error in the log
// rather than one per event, and the events stay in memory.
void Analytics::GiveUpOnFile(const char* what) {
  const int error = errno;
  fileFailed_ = true;
  out_.close();
  Log::For("services")
      ->error("analytics: cannot {} {} ({}); events are kept in memory only", what, file_.string(),
              std::strerror(error));
}

} // namespace citybus
