#include "platform/services/Notifications.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace citybus {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kEarliestDue = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLatestDue = std::numeric_limits<std::int64_t>::max();

// A delay far in the future saturates instead of overflowing.
std::int64_t DueAt(std::int64_t now, std::int64_t delaySeconds) {
  const std::int64_t delay = delaySeconds < 0 ? 0 : delaySeconds;
  return now > kLatestDue - delay ? kLatestDue : now + delay;
}

// JSON has no NaN or infinity: they would be written as null and the reminder lost on reload.
std::array<float, 4> FiniteColor(std::array<float, 4> color) {
  for (float& channel : color) {
    if (!std::isfinite(channel)) {
      channel = 0.0f;
    }
  }
  return color;
}

Json ToJson(const LocalNotification& notification) {
  return Json{
      {"title", notification.title},         {"text", notification.text},
      {"due", notification.dueUnixSeconds},  {"smallIconColor", notification.smallIconColor},
      {"smallIcon", notification.smallIcon}, {"largeIcon", notification.showLargeIcon}};
}

bool GetInteger(const Json& entry, const char* key, std::int64_t low, std::int64_t high,
                std::int64_t& value) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) {
    return false;
  }
  if (it->is_number_unsigned() &&
      it->get<std::uint64_t>() > static_cast<std::uint64_t>(kLatestDue)) {
    return false;
  }
  value = it->get<std::int64_t>();
  return value >= low && value <= high;
}

bool GetString(const Json& entry, const char* key, std::string& value) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) {
    return false;
  }
  value = it->get<std::string>();
  return true;
}

bool GetColor(const Json& entry, std::array<float, 4>& color) {
  const auto it = entry.find("smallIconColor");
  if (it == entry.end() || !it->is_array() || it->size() != color.size()) {
    return false;
  }
  for (std::size_t i = 0; i < color.size(); ++i) {
    if (!(*it)[i].is_number()) {
      return false;
    }
    color[i] = (*it)[i].get<float>();
  }
  return true;
}

// Fills notification from one entry of the file, or says what is wrong with the entry.
std::string FromJson(const Json& entry, LocalNotification& notification) {
  if (!entry.is_object()) {
    return "is not an object";
  }
  if (!GetString(entry, "title", notification.title)) {
    return "has no text \"title\"";
  }
  if (!GetString(entry, "text", notification.text)) {
    return "has no text \"text\"";
  }
  if (!GetInteger(entry, "due", kEarliestDue, kLatestDue, notification.dueUnixSeconds)) {
    return "has no whole number \"due\"";
  }
  std::int64_t icon = 0;
  if (!GetInteger(entry, "smallIcon", std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max(), icon)) {
    return "has no whole number \"smallIcon\"";
  }
  notification.smallIcon = static_cast<int>(icon);
  if (!GetColor(entry, notification.smallIconColor)) {
    return "has no list of 4 numbers \"smallIconColor\"";
  }
  const auto largeIcon = entry.find("largeIcon");
  if (largeIcon == entry.end() || !largeIcon->is_boolean()) {
    return "has no true/false \"largeIcon\"";
  }
  notification.showLargeIcon = largeIcon->get<bool>();
  return {};
}

// Writes the whole file and pushes it to the disk, so that the rename that follows never exposes
// a file whose content is still only in memory. Returns an errno value, 0 on success.
int WriteDurably(const std::filesystem::path& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return errno;
  }
  int error = 0;
  if (std::fwrite(content.data(), 1, content.size(), file) != content.size() ||
      std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) {
    error = errno != 0 ? errno : EIO;
  }
  if (std::fclose(file) != 0 && error == 0) {
    error = errno;
  }
  return error;
}

// Written to a temporary file in the same folder and renamed over the old one: a rename within a
// file system is atomic, so a crash leaves either the old content or the new, never half a file.
// Returns what went wrong, empty on success.
std::string ReplaceFile(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  std::string problem;
  if (const int error = WriteDurably(temp, content); error != 0) {
    problem = std::strerror(error);
  } else {
    std::error_code renameError;
    std::filesystem::rename(temp, file, renameError);
    if (renameError) {
      problem = renameError.message();
    }
  }
  if (!problem.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
  }
  return problem;
}

} // namespace

Notifications::Notifications(std::filesystem::path file, UnixClock now)
    : file_(std::move(file)), now_(std::move(now)) {
  Load();
}

void Notifications::CancelAll() {
  pending_.clear();
  Save();
}

void Notifications::Schedule(std::int64_t delaySeconds, const std::string& title,
                             const std::string& text, std::array<float, 4> smallIconColor,
                             int smallIcon, bool showLargeIcon) {
  pending_.push_back(LocalNotification{title, text, DueAt(now_(), delaySeconds),
                                       FiniteColor(smallIconColor), smallIcon, showLargeIcon});
  Save();
}

// A missing file is the normal first run. A damaged one is reported and otherwise ignored: it
// holds nothing the game needs and is replaced at the next change.
void Notifications::Load() {
  if (file_.empty()) {
    return;
  }
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) {
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  if (!std::filesystem::is_regular_file(file_, error) || !in.is_open()) {
    Log::For("services")->warn("notifications: cannot read {}; ignored", file_.string());
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  const Json json = Json::parse(content.str(), nullptr, false);
  if (json.is_discarded()) {
    Log::For("services")->warn("notifications: {} is not valid JSON; ignored", file_.string());
    return;
  }
  if (!json.is_array()) {
    Log::For("services")
        ->warn("notifications: {} is not a list of reminders; ignored", file_.string());
    return;
  }
  // A damaged entry costs only that reminder.
  for (std::size_t i = 0; i < json.size(); ++i) {
    LocalNotification notification;
    const std::string problem = FromJson(json[i], notification);
    if (problem.empty()) {
      pending_.push_back(std::move(notification));
    } else {
      Log::For("services")
          ->warn("notifications: {}: reminder {} {}; skipped", file_.string(), i, problem);
    }
  }
}

void Notifications::Save() {
  if (file_.empty()) {
    return;
  }
  Json json = Json::array();
  for (const LocalNotification& notification : pending_) {
    json.push_back(ToJson(notification));
  }
  // Text that is not valid UTF-8 must not throw; the bad bytes become U+FFFD.
  const std::string content = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  const std::string problem = ReplaceFile(file_, content);
  if (problem.empty()) {
    saveFailureLogged_ = false;
    return;
  }
  // One line per run of failures, not one per change; the list stays in memory meanwhile.
  if (!saveFailureLogged_) {
    saveFailureLogged_ = true;
    Log::For("services")
        ->error("notifications: cannot write {} ({}); reminders kept in memory", file_.string(),
                problem);
  }
}

} // namespace citybus
