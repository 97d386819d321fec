#include "platform/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace citybus {
namespace {

// A scratch folder under /tmp, so the writes hit a real file system rather than a RAM disk
// where /tmp is one.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "citybus-bench-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) {
      path_ = name;
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path File() const { return path_ / "prefs.db"; }

private:
  std::filesystem::path path_;
};

// Each write is a committed transaction; with Full it also waits for the disk.
void BM_PrefsCommittedWrite(benchmark::State& state, PreferenceStore::Durability durability) {
  ScratchFolder folder;
  auto store = PreferenceStore::Open(folder.File(), durability);
  if (!store->Persistent()) {
    state.SkipWithError("the store could not open its file");
    return;
  }
  int value = 0;
  for (auto _ : state) {
    store->SetInt("camera.distance", value++);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_PrefsCommittedWrite, Full, PreferenceStore::Durability::Full)->UseRealTime();
BENCHMARK_CAPTURE(BM_PrefsCommittedWrite, Normal, PreferenceStore::Durability::Normal)
    ->UseRealTime();

// A purchase: the debit and what it buys, committed as one (one sync to the disk, not two).
void BM_PrefsPurchaseTransaction(benchmark::State& state) {
  ScratchFolder folder;
  auto store = PreferenceStore::Open(folder.File(), PreferenceStore::Durability::Full);
  if (!store->Persistent()) {
    state.SkipWithError("the store could not open its file");
    return;
  }
  int coins = 0;
  for (auto _ : state) {
    PreferenceStore::Transaction purchase(*store);
    store->SetInt("Coins", coins++);
    store->SetString("Vehicle1", "Unlocked");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsPurchaseTransaction)->UseRealTime();

void BM_PrefsCachedRead(benchmark::State& state) {
  ScratchFolder folder;
  auto store = PreferenceStore::Open(folder.File(), PreferenceStore::Durability::Normal);
  for (int i = 0; i < 200; ++i) {
    store->SetInt("key." + std::to_string(i), i);
  }
  const std::string key = "key.137";
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(key));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsCachedRead);

} // namespace
} // namespace citybus
