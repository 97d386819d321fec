#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <optional>

namespace citybus {

class Engine;
class ScriptRunner;

// The program: wires the platform services to the engine, opens the window (or not) and runs
// the frame loop until the player quits or the run's limit is reached.
class Application {
public:
  Application(Options options, std::filesystem::path contentDir)
      : options_(std::move(options)), contentDir_(std::move(contentDir)) {}

  // Returns the exit status; throws on a content error (turned into one line by main).
  int Run();

  // --data-dir, else $XDG_DATA_HOME/citybus, else ~/.local/share/citybus.
  static std::filesystem::path ResolveDataDir(const Options& options);

private:
  int DumpPrefs(const std::filesystem::path& dataDir) const;
  int LevelReport() const;
  // The frame loop until a quit or the run's limit; the frames run, or nothing when the
  // script failed.
  std::optional<long long> RunFrames(Engine& engine, ScriptRunner* script) const;

  Options options_;
  std::filesystem::path contentDir_;
};

} // namespace citybus
