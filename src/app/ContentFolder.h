#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace citybus {

// The one folder the program reads its data/*.json from. In order: the folder named by
// CITYBUS_CONTENT_DIR; the source tree's data/ when the program runs from the folder it was
// built in; else the data installed beside it (share/citybus, found from the program's own
// folder, so an installed tree can be moved anywhere). There is no second guess: a file
// missing there is an error naming that folder.
class ContentFolder {
public:
  static constexpr const char* kVariable = "CITYBUS_CONTENT_DIR";

  struct Layout {
    // The build folder the program was made in, and the source tree's data/ beside it.
    std::filesystem::path buildDir;
    std::filesystem::path sourceData;
    // The installed data folder relative to the installed program's folder.
    std::filesystem::path installedData;
  };

  // This build's layout, as CMake recorded it.
  static Layout BuiltLayout();

  // The folder for a program at `program` (its canonical path) with the override `variable`.
  static std::filesystem::path Resolve(const std::filesystem::path& program,
                                       const std::optional<std::string>& variable,
                                       const Layout& layout);

  // The folder for the running program; throws std::runtime_error naming the folder (and how
  // to choose another) when it is not there.
  static std::filesystem::path Find(const char* argv0);

  // Throws std::runtime_error when `folder` is not a folder.
  static void Require(const std::filesystem::path& folder);
};

} // namespace citybus
