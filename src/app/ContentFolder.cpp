/*
 * Picks the data folder and checks that it exists. Find gathers the environment variable, the
 * running program's path and the built-in layout, passes them to Resolve for the choice, and lets
 * Require throw if the result is not a folder.
 */
#include "app/ContentFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace citybus {
namespace {

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  // A failed comparison, such as a build folder that does not exist on this machine, counts as
  // different, so Resolve moves on to the installed data.
  return !error && same;
}

std::filesystem::path RunningProgram(const char* argv0) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) {
    // Used only when /proc/self/exe cannot be resolved; argv0 is then taken relative to the
    // current folder, with no search of PATH.
    program = std::filesystem::absolute(argv0, error);
  }
  return program;
}

} // namespace

ContentFolder::Layout ContentFolder::BuiltLayout() {
  return Layout{CITYBUS_BUILD_DIR, std::filesystem::path(CITYBUS_SOURCE_DIR) / "data",
                CITYBUS_INSTALLED_DATA_DIR};
}

std::filesystem::path ContentFolder::Resolve(const std::filesystem::path& program,
                                             const std::optional<std::string>& variable,
                                             const Layout& layout) {
  // A variable set to nothing counts as unset.
  if (variable && !variable->empty()) {
    return std::filesystem::absolute(*variable);
  }
  const std::filesystem::path folder = program.parent_path();
  if (SameFolder(folder, layout.buildDir)) {
    return layout.sourceData;
  }
  // With installedData as ../share/citybus, a program in /opt/game/bin gets
  // /opt/game/share/citybus.
  return (folder / layout.installedData).lexically_normal();
}

void ContentFolder::Require(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw std::runtime_error("no game data in " + folder.string() + " (set " + kVariable +
                             " to the folder that holds buses.json)");
  }
}

std::filesystem::path ContentFolder::Find(const char* argv0) {
  const char* variable = std::getenv(kVariable);
  const std::filesystem::path folder = Resolve(
      RunningProgram(argv0),
      variable != nullptr ? std::optional<std::string>(variable) : std::nullopt, BuiltLayout());
  Require(folder);
  return folder;
}

} // namespace citybus
