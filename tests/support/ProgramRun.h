#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace citybus::testing {

// The game program run as a child process, with what it printed.
struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct ProgramOptions {
  // Variables to set (a value) or remove (nullopt) in the child's environment.
  std::map<std::string, std::optional<std::string>> environment;
  // Run as this user id (and its group) when the test runs as root.
  std::optional<unsigned> userId;
  std::optional<std::string> wrapper;    // e.g. "xvfb-run"
  std::optional<std::string> xvfbScreen; // e.g. "1280x720x24", with the xvfb-run wrapper
  // Another build of the game (a benchmark comparing two); the one built here unless given.
  std::optional<std::string> program;
};

ProgramResult RunProgram(const std::vector<std::string>& args, const ProgramOptions& options = {});

// A fresh empty folder under the system's temporary folder, removed when this goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace citybus::testing
