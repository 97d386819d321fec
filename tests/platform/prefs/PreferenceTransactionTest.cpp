/*
 * Checks that writes made inside a PreferenceStore transaction reach the database file together or
 * not at all. The on-disk tests write from a forked child that exits without cleanup, then the
 * parent reopens the same path and reads what was really saved. Nested transactions and the
 * in-memory store are covered too.
 */
#include "platform/prefs/PreferenceStore.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Runs body in a child that dies at once after it, as a killed game would: no destructor runs.
void InChildThenDie(const std::function<void()>& body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child stopped by a signal fails WIFEXITED, so a crash inside body is not mistaken for the
  // planned exit.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class PreferenceTransactionTest : public ::testing::Test {
protected:
  fs::path File() const { return folder.Path() / "prefs.sqlite3"; }
  std::unique_ptr<PreferenceStore> Reopen() const { return PreferenceStore::Open(File()); }
  TempDir folder;
};

TEST_F(PreferenceTransactionTest, AKillInsideATransactionLeavesNoneOfItsWrites) {
  InChildThenDie([this] {
    // Opened after the fork, because an SQLite connection must not be carried over into a child
    // process.
    auto store = PreferenceStore::Open(File());
    store->SetInt("Coins", 100000);
    PreferenceStore::Transaction purchase(*store);
    store->SetInt("Coins", 69500);
    store->SetInt("NightWeather", 1);
    {
      PreferenceStore::Transaction inner(*store);
      store->SetString("Vehicle1", "Unlocked");
    }
    EXPECT_EQ(store->GetInt("Coins"), 69500) << "reads inside see the new values";
    store->Save(); // waits for the transaction
    // Exits while purchase is still in scope; returning from the lambda would run its destructor
    // and commit 69500.
    _exit(0);
  });
  auto store = Reopen();
  EXPECT_EQ(store->GetInt("Coins"), 100000);
  EXPECT_FALSE(store->HasKey("NightWeather"));
  EXPECT_FALSE(store->HasKey("Vehicle1")) << "an inner transaction's end commits nothing";
}

TEST_F(PreferenceTransactionTest, TheOutermostEndCommitsEveryWriteAsOne) {
  InChildThenDie([this] {
    auto store = PreferenceStore::Open(File());
    {
      PreferenceStore::Transaction purchase(*store);
      store->SetInt("Coins", 69500);
      {
        PreferenceStore::Transaction inner(*store);
        store->SetInt("NightWeather", 1);
        store->SetFloat("MusicVol", 0.25f);
      }
      store->SetInt("Coins", 100); // the last value of a key is the one saved
    }
    // Both transactions have ended but the store has not been destroyed, so the saved values must
    // come from the outer scope's end.
    _exit(0);
  });
  auto store = Reopen();
  EXPECT_EQ(store->GetInt("Coins"), 100);
  EXPECT_EQ(store->GetInt("NightWeather"), 1);
  EXPECT_FLOAT_EQ(store->GetFloat("MusicVol"), 0.25f);
}

TEST_F(PreferenceTransactionTest, AnInMemoryStoreTakesTransactionsToo) {
  auto store = PreferenceStore::InMemory();
  {
    PreferenceStore::Transaction together(*store);
    store->SetInt("Coins", 3);
    store->Save();
  }
  EXPECT_EQ(store->GetInt("Coins"), 3);
}

} // namespace
} // namespace citybus
