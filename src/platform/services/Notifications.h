#pragma once

#include "platform/services/SystemClock.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace citybus {

struct LocalNotification {
  std::string title;
  std::string text;
  std::int64_t dueUnixSeconds = 0;
  std::array<float, 4> smallIconColor{}; // RGBA
  int smallIcon = 0;
  bool showLargeIcon = false;

  bool operator==(const LocalNotification&) const = default;
};

// Local reminders ("your bus is waiting"). A phone would hand these to its notification service;
// here the pending list is kept in a JSON file so that, as on a phone, reminders outlive the app.
class Notifications {
public:
  // Loads the pending list from the file when there is a valid one. An empty path keeps the list
  // in memory only.
  explicit Notifications(std::filesystem::path file, UnixClock now = SystemNow);

  void CancelAll();
  // Due at now + delaySeconds; a negative delay means due now.
  void Schedule(std::int64_t delaySeconds, const std::string& title, const std::string& text,
                std::array<float, 4> smallIconColor, int smallIcon, bool showLargeIcon);

  const std::vector<LocalNotification>& Pending() const { return pending_; }

private:
  void Load();
  void Save();

  std::filesystem::path file_;
  UnixClock now_;
  std::vector<LocalNotification> pending_;
  bool saveFailureLogged_ = false;
};

} // namespace citybus
