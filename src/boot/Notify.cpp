/*
 * Queues daily reminders when the app is paused and cancels them when it wakes or resumes, so none
 * fire while the player is in the game.
 */
#include "boot/Notify.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Notifications.h"

#include <array>
#include <cassert>

namespace citybus {
namespace {

Notifications& Reminders(Engine& engine) {
  assert(engine.Services().notifications != nullptr);
  return *engine.Services().notifications;
}

} // namespace

void Notify::Awake() {
  Reminders(GetEngine()).CancelAll();
}

void Notify::OnApplicationPause(bool paused) {
  Notifications& reminders = Reminders(GetEngine());
  // Cancelling before queueing keeps a second pause from doubling the reminders.
  reminders.CancelAll();
  if (!paused) {
    return;
  }
  if (Content.size() < kDays) {
    Log::For("boot")->error("{}: Notify has {} reminder texts, needs {}", Object().Path(),
                            Content.size(), kDays);
  }
  const std::array<float, 4> blue{0.0f, 0.0f, 1.0f, 1.0f};
  const int firstStockIcon = 0;
  // Day 1 sends Content[0] after 86400 seconds, day 7 Content[6] after 604800; a shorter list
  // queues just the days it has.
  for (int day = 1; day <= kDays && day <= static_cast<int>(Content.size()); ++day) {
    reminders.Schedule(day * kSecondsPerDay, title, Content[day - 1], blue, firstStockIcon, true);
  }
}

} // namespace citybus
