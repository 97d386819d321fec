/*
 * Logs failed preference writes without flooding the log: the first failure in a row is reported,
 * then each one whose count is a multiple of kEvery.
 */
#include "platform/prefs/WriteFailureLog.h"

#include "platform/core/Log.h"

namespace citybus {

void WriteFailureLog::Failed(const std::string& key, const std::string& message) {
  ++failures_;
  if (failures_ == 1) {
    Log::For("prefs")->error("cannot save '{}' to {}: {}; the game keeps it in memory", key,
                             file_.string(), message);
  } else if (failures_ % kEvery == 0) {
    Log::For("prefs")->error("cannot save '{}' to {}: {}; {} writes in a row have failed", key,
                             file_.string(), message, failures_);
  }
}

void WriteFailureLog::Succeeded() {
  if (failures_ > 0) {
    Log::For("prefs")->info("preferences are being saved to {} again after {} failed writes",
                            file_.string(), failures_);
    // Zeroing the count makes the next failure a first one again, reported at once.
    failures_ = 0;
  }
}

} // namespace citybus
