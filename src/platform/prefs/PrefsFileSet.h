#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace citybus {

// A preferences file together with the files SQLite keeps beside it (-wal, -shm, -journal).
// They only make sense as a set, so they are moved as one: a WAL left beside a new store would be
// replayed into it.
class PrefsFileSet {
public:
  explicit PrefsFileSet(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& File() const { return file_; }

  // Moves every member that exists to "<file>.damaged-<UTC time>" (plus "-wal" and so on, so
  // the copy still opens with its WAL), adding a counter when that name is taken. Nothing is
  // ever replaced. On failure every member is back where it was and error says why.
  std::optional<std::filesystem::path> MoveAside(std::chrono::system_clock::time_point now,
                                                 std::string& error) const;

  // True when a -wal, -shm or -journal file exists, whether or not the file itself does.
  bool HasSidecars() const;

  // Removes the set entirely; only for scratch files this store made itself.
  void Remove() const;

  // Renames without replacing an existing file.
  static bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                              std::error_code& error);

  // The folder entry is made durable, so a rename survives a power cut.
  static void SyncFolder(const std::filesystem::path& folder);

private:
  static constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

  std::filesystem::path FreeDamagedName(std::chrono::system_clock::time_point now) const;
  bool NameIsFree(const std::filesystem::path& base) const;
  static void
  Undo(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& moves);
  static std::filesystem::path WithSuffix(const std::filesystem::path& path,
                                          const std::string& suffix);

  std::filesystem::path file_;
};

} // namespace citybus
