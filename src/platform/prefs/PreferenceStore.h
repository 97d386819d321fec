#pragma once

#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/WriteFailureLog.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace citybus {

// The game's only persistent state: ints, floats and strings under string keys. Reads come from
// memory; every write is committed to the file before the call returns, so a value the game has
// set survives the process being killed. When the file cannot be used the store still works,
// with the values living only as long as the game runs.
class PreferenceStore {
public:
  enum class Type { Int, Float, String };
  struct Entry {
    std::string key;
    Type type;
    std::string text; // the value as text; floats with enough digits to read back exactly
  };

  // How hard each write is pushed to the disk. Full survives a power cut; Normal survives the
  // game being killed but may lose the last writes when the machine goes down.
  enum class Durability { Full, Normal };

  // Everything written while one is alive is committed as one when the outermost one ends, so a
  // player action that writes several keys (a debit and what it buys) never lands half-way.
  // Reads inside see the new values at once. Nesting is safe: inner ones join the outer.
  class Transaction {
  public:
    explicit Transaction(PreferenceStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    PreferenceStore& store_;
  };

  // A store without a file.
  static std::unique_ptr<PreferenceStore> InMemory();
  // Reads the file without changing it or anything beside it; nullptr when it cannot be read,
  // with the reason in problem. A file that does not exist reads as an empty store.
  static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& file,
                                                       std::string& problem);
  // Never fails the game: when the file cannot be used the reason is logged and the store runs
  // in memory. A damaged file is moved aside (see DamagedCopy) and a fresh store started with
  // every row that could still be read from it.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                               Durability durability = Durability::Full);

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key stored with another type reads as the default.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  bool HasKey(const std::string& key) const;

  // Creates or replaces the key, its type included. A NaN float is refused with a log line and
  // the key keeps its value, as SQLite cannot hold NaN.
  void SetInt(const std::string& key, int v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);

  // A flush point: retries values that could not be written and copies the WAL into the main
  // file. Inside a transaction it waits for the transaction to end.
  void Save();

  // Sorted by key.
  std::vector<Entry> Entries() const;
  static const char* TypeName(Type type);

  // True while writes are reaching a file.
  bool Persistent() const;
  // Where a damaged file was moved when the store was opened, and how many of its rows were
  // read back into the fresh store.
  std::optional<std::filesystem::path> DamagedCopy() const { return damagedCopy_; }
  std::size_t SalvagedRows() const { return salvagedRows_; }

private:
  explicit PreferenceStore(std::filesystem::path file);

  void Attach(Durability durability);
  void AttachExisting(Durability durability);
  void ReplaceDamaged(const std::string& reason, Durability durability);
  void StartFresh(Durability durability);
  void Adopt(PrefsDatabase::OpenResult& opened);
  void MoveLeftoversAside();
  template <typename T> const T* Find(const std::string& key) const;
  void Salvage(const std::filesystem::path& damaged);
  void Set(const std::string& key, PrefValue value);
  void EndTransaction();
  // Writes the keys and every value still unsaved, all in one commit.
  void WriteTogether(std::set<std::string> keys);
  bool WriteGroup(const std::set<std::string>& keys, std::string& failedKey, std::string& error);

  std::filesystem::path file_;
  std::unordered_map<std::string, PrefValue> values_;
  std::unique_ptr<PrefsDatabase> db_;
  WriteFailureLog failureLog_;
  std::set<std::string> unsaved_; // keys whose last write failed
  std::optional<std::filesystem::path> damagedCopy_;
  std::size_t salvagedRows_ = 0;
  int transactionDepth_ = 0;
  std::set<std::string> pending_; // keys written inside the open transaction
  bool saveWaiting_ = false;
};

} // namespace citybus
