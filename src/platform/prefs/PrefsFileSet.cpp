/*
 * Moves, removes and renames a SQLite file together with its sidecars. MoveAside picks a free
 * stamped name, renames the members one by one and undoes the finished renames if one fails. Both
 * it and Undo go through RenameNoReplace, so a file that appears under a chosen name in the
 * meantime is not overwritten.
 */
#include "platform/prefs/PrefsFileSet.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace citybus {
namespace fs = std::filesystem;
namespace {

std::string UtcStamp(std::chrono::system_clock::time_point now) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  // Time zero gives 19700101T000000Z, 16 characters, which fits the buffer with its terminator.
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  // Links are not followed, so a dangling one still counts as present. So does a path whose status
  // cannot be read.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

} // namespace

fs::path PrefsFileSet::WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  // Appends to the name itself, where the / operator would add a new path component.
  result += suffix;
  return result;
}

bool PrefsFileSet::NameIsFree(const fs::path& base) const {
  if (Exists(base)) {
    return false;
  }
  // A stray sidecar also makes a name unusable, since SQLite would pair it with the file moved
  // there.
  for (const char* sidecar : kSidecars) {
    if (Exists(WithSuffix(base, sidecar))) {
      return false;
    }
  }
  return true;
}

fs::path PrefsFileSet::FreeDamagedName(std::chrono::system_clock::time_point now) const {
  const fs::path stamped = WithSuffix(file_, ".damaged-" + UtcStamp(now));
  fs::path target = stamped;
  // Stamps are exact to the second, so a second move within it gets "-2", the next "-3".
  for (int counter = 2; !NameIsFree(target); ++counter) {
    target = WithSuffix(stamped, fmt::format("-{}", counter));
  }
  return target;
}

std::optional<fs::path> PrefsFileSet::MoveAside(std::chrono::system_clock::time_point now,
                                                std::string& error) const {
  const fs::path target = FreeDamagedName(now);
  std::vector<std::pair<fs::path, fs::path>> moves{{file_, target}};
  for (const char* sidecar : kSidecars) {
    moves.emplace_back(WithSuffix(file_, sidecar), WithSuffix(target, sidecar));
  }
  std::vector<std::pair<fs::path, fs::path>> done;
  for (const auto& [from, to] : moves) {
    // Missing members are skipped; the target is returned even if none existed.
    if (!Exists(from)) {
      continue;
    }
    std::error_code renameError;
    if (!RenameNoReplace(from, to, renameError)) {
      error = fmt::format("cannot move {} to {}: {}", from.string(), to.string(),
                          renameError.message());
      Undo(done);
      return std::nullopt;
    }
    done.emplace_back(from, to);
  }
  SyncFolder(file_.parent_path());
  return target;
}

void PrefsFileSet::Undo(const std::vector<std::pair<fs::path, fs::path>>& moves) {
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    std::error_code ignored;
    RenameNoReplace(it->second, it->first, ignored);
  }
}

bool PrefsFileSet::HasSidecars() const {
  for (const char* sidecar : kSidecars) {
    if (Exists(WithSuffix(file_, sidecar))) {
      return true;
    }
  }
  return false;
}

void PrefsFileSet::Remove() const {
  std::error_code ignored;
  fs::remove(file_, ignored);
  for (const char* sidecar : kSidecars) {
    fs::remove(WithSuffix(file_, sidecar), ignored);
  }
}

bool PrefsFileSet::RenameNoReplace(const fs::path& from, const fs::path& to,
                                   std::error_code& error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // EINVAL means the file system lacks the flag, ENOSYS that the kernel lacks the call. Other
  // errors, such as EEXIST, are final.
  if (errno != EINVAL && errno != ENOSYS) {
    error.assign(errno, std::generic_category());
    return false;
  }
  // Some file systems cannot refuse to replace; a hard link can, where links exist.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  error.assign(errno, std::generic_category());
  return false;
}

void PrefsFileSet::SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  int fd = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

} // namespace citybus
