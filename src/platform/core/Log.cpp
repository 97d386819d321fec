/*
 * Hands out one spdlog logger per subsystem, built on demand from a shared list of sinks and a
 * shared level. Configure changes both and empties spdlog's registry, so the next For() with a
 * given name builds a new logger; a pointer obtained earlier keeps its old sinks. One mutex guards
 * the shared state and the step from lookup to registration.
 */
#include "platform/core/Log.h"

#include "platform/core/LogFileSink.h"

#include <mutex>
#include <spdlog/sinks/stdout_sinks.h>
#include <vector>

namespace citybus {
namespace {

struct LogState {
  std::mutex mutex;
  // The stderr sink stays first in the list, because Configure cuts the list back to one entry
  // before it adds a file.
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_sink_mt>()};
  spdlog::level::level_enum level = spdlog::level::info;
};

LogState& State() {
  static LogState state;
  return state;
}

// The caller holds the state's mutex and has made sure the name is free, as spdlog throws when a
// name is registered twice.
std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, LogState& state) {
  auto logger = std::make_shared<spdlog::logger>(name, state.sinks.begin(), state.sinks.end());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l [%n] %v");
  logger->set_level(state.level);
  logger->flush_on(spdlog::level::warn);
  spdlog::register_logger(logger);
  return logger;
}

} // namespace

// Matching is exact and case-sensitive. Unknown text leaves level untouched, so Configure then
// keeps the level it had.
bool Log::ParseLevel(const std::string& text, spdlog::level::level_enum& level) {
  static const std::pair<const char*, spdlog::level::level_enum> kLevels[] = {
      {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},
      {"info", spdlog::level::info},   {"warn", spdlog::level::warn},
      {"error", spdlog::level::err},   {"off", spdlog::level::off}};
  for (const auto& [name, value] : kLevels) {
    if (text == name) {
      level = value;
      return true;
    }
  }
  return false;
}

bool Log::Configure(const std::string& level, const std::filesystem::path& filePath) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  ParseLevel(level, state.level);
  bool fileOpened = true;
  state.sinks.resize(1);
  if (!filePath.empty()) {
    try {
      state.sinks.push_back(std::make_shared<LogFileSink>(filePath));
    } catch (const spdlog::spdlog_ex&) {
      // Only noted here; the error is logged after the registry is emptied, through a logger with
      // the new sink list.
      fileOpened = false;
    }
  }
  // Loggers made before this call are rebuilt with the new sinks.
  spdlog::drop_all();
  // The logger is made directly because For() would lock the mutex already held here.
  if (!fileOpened) {
    MakeLogger("core", state)
        ->error("cannot open the log file {}; logging to stderr only", filePath.string());
  }
  return fileOpened;
}

std::shared_ptr<spdlog::logger> Log::For(const std::string& subsystem) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (auto existing = spdlog::get(subsystem)) {
    return existing;
  }
  return MakeLogger(subsystem, state);
}

void Log::Game(const std::string& text) {
  // The text goes in as an argument, not as the format, so braces in it are printed as they are.
  For("game")->info("{}", text);
}

} // namespace citybus
