// A seeded mutator over the shipped data files: every mutated file either loads or is refused
// with a DataError that names it, and nothing crashes (the suite runs under the sanitizers).
// CITYBUS_FUZZ_SECONDS sets how long it runs (60 s unless given), CITYBUS_FUZZ_SEED the seed.
#include "ads/AdsSettings.h"
#include "bus/BusCatalogue.h"
#include "menu/GarageData.h"
#include "modes/MissionData.h"
#include "platform/data/DataFile.h"
#include "support/ProgramRun.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The data directory is found through CITYBUS_SOURCE_DIR, so the originals come from the source
// tree and not from the working directory.
const fs::path kShipped = fs::path(CITYBUS_SOURCE_DIR) / "data";

// An unset or empty variable gives the fallback. Text that atof cannot read gives 0 and not the
// fallback, so CITYBUS_FUZZ_SECONDS=abc asks for a run of 0 seconds.
double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atof(text) : fallback;
}

// Values that have broken loaders before, or could: too large for any field, just past a 32-bit
// int, negative, empty, of the wrong kind. Raw ones are spliced into the text as written.
const std::vector<std::string> kRawValues = {"1e400",
                                             "-1e400",
                                             "18446744073709551616",
                                             "18446744073709551615",
                                             "2147483648",
                                             "-2147483649",
                                             "1e30",
                                             "-1e30",
                                             "1e-400",
                                             "-0",
                                             "0",
                                             "-1",
                                             "0.5",
                                             "NaN",
                                             "\"\"",
                                             "null",
                                             "true",
                                             "[]",
                                             "{}",
                                             "[[[[[[[[[[]]]]]]]]]]",
                                             "\"\\u0000\"",
                                             "\"x\"",
                                             "4e9"};

// Makes damaged copies of a JSON text, either by editing the parsed tree, which can leave valid
// JSON that gets as far as the loaders' own checks, or by editing bytes, which can break the
// syntax itself. All choices come from one generator, so the same seed and the same sequence of
// calls give the same texts.
class Mutator {
public:
  explicit Mutator(unsigned seed) : random_(seed) {}

  std::string Mutate(const std::string& text) {
    std::string mutated = text;
    // Each edit works on the result of the one before, so faults can pile up. One edit in four
    // goes straight to the bytes; the others try the tree first.
    const int edits = Pick(1, 3);
    for (int i = 0; i < edits; ++i) {
      mutated = Pick(0, 3) == 0 ? Bytes(mutated) : Value(mutated);
    }
    return mutated;
  }

private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A value somewhere in the tree replaced by one of the raw values, or a list entry dropped or
  // doubled.
  std::string Value(const std::string& text) {
    // The false turns parse exceptions off: text that an earlier edit has already broken comes
    // back discarded and gets a byte edit instead.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
      return Bytes(text);
    }
    // The flattened form has one entry per leaf, keyed by its JSON pointer, so picking an entry
    // picks a place in the tree.
    const json flat = root.flatten();
    if (flat.empty()) {
      return Bytes(text);
    }
    auto it = flat.begin();
    std::advance(it, Pick(0, static_cast<int>(flat.size()) - 1));
    // A leaf, or one of the lists and objects above it.
    json::json_pointer where(it.key());
    // Two steps up from /a/0/b/c is /a/0. The climb stops at the root, whose pointer is empty.
    for (int up = Pick(0, 3); up > 0 && !where.empty(); --up) {
      where = where.parent_pointer();
    }
    // Values 0 and 1 change the list around the chosen place, at an entry picked anew; if the
    // parent is an object, its values stay as they are. The other four, and any value when the
    // root was chosen, go on to the replacement.
    const int how = Pick(0, 5);
    if (how == 0 && !where.empty()) {
      json& parent = root.at(where.parent_pointer());
      if (parent.is_array() && !parent.empty()) {
        parent.erase(parent.begin() + Pick(0, static_cast<int>(parent.size()) - 1));
      }
      return root.dump(1);
    }
    if (how == 1 && !where.empty()) {
      json& parent = root.at(where.parent_pointer());
      if (parent.is_array() && !parent.empty()) {
        parent.push_back(
            parent[static_cast<std::size_t>(Pick(0, static_cast<int>(parent.size()) - 1))]);
      }
      return root.dump(1);
    }
    // A marker goes in first because a json number cannot hold 1e400 or NaN as written.
    root.at(where) = "@@raw@@";
    std::string dumped = root.dump(1);
    const std::string raw =
        kRawValues[static_cast<std::size_t>(Pick(0, static_cast<int>(kRawValues.size()) - 1))];
    // The 9 characters are the 7 of the marker and its two quotes, so the raw value lands bare:
    // "time": "@@raw@@" becomes "time": 1e400.
    dumped.replace(dumped.find("\"@@raw@@\""), 9, raw);
    return dumped;
  }

  // A byte flipped, dropped, doubled or inserted.
  std::string Bytes(std::string text) {
    // An earlier erase can leave nothing, and the range picked from below would then be 0 to -1.
    if (text.empty()) {
      return "{";
    }
    const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()) - 1));
    switch (Pick(0, 3)) {
    case 0:
      text[at] = static_cast<char>(text[at] ^ (1 << Pick(0, 7)));
      break;
    case 1:
      // Both erase and substr stop at the end of the text, so a length of up to 16 may reach past
      // it.
      text.erase(at, static_cast<std::size_t>(Pick(1, 16)));
      break;
    case 2:
      text.insert(at, text.substr(at, static_cast<std::size_t>(Pick(1, 16))));
      break;
    default:
      // The literal has 11 characters, so the indices run from 0 to 10; the two must change
      // together.
      text.insert(at, 1, "{}[],:\"0-e9"[Pick(0, 10)]);
      break;
    }
    return text;
  }

  std::mt19937 random_;
};

struct Target {
  std::string name;
  std::function<void(const fs::path& dir)> load;
};

std::vector<Target> Targets() {
  // The garage is checked against the intact shipped buses. Its lambda holds a copy because it
  // outlives this function.
  const BusCatalogue shipped = BusCatalogue::Load(kShipped);
  return {
      {"buses.json", [](const fs::path& dir) { BusCatalogue::Load(dir); }},
      {"garage.json", [shipped](const fs::path& dir) { GarageData::Load(dir, shipped); }},
      {"missions.json", [](const fs::path& dir) { MissionData::Load(dir); }},
      {"ads.json", [](const fs::path& dir) { AdsSettings::Load(dir); }},
      {"reminders.json",
       [](const fs::path& dir) {
         // Loading alone would not ask for any field, so the two reads put the mutated values
         // through the typed readers as well.
         const DataFile file = DataFile::Load(dir, "reminders.json");
         file.String("/title");
         file.Strings("/Content", 7);
       }},
  };
}

TEST(DataFileFuzzTest, MutatedDataFilesLoadOrAreRefusedNamingTheirFile) {
  const double seconds = EnvNumber("CITYBUS_FUZZ_SECONDS", 60.0);
  const auto seed = static_cast<unsigned>(EnvNumber("CITYBUS_FUZZ_SEED", 1.0));
  Mutator mutator(seed);
  TempDir dir;
  const std::vector<Target> targets = Targets();
  std::vector<std::string> originals;
  for (const Target& target : targets) {
    // Kept in the order of the targets, so one index serves both. Each run starts again from the
    // shipped text.
    originals.push_back(ReadFile(kShipped / target.name));
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = 0;
  long refused = 0;
  // The clock is read only between runs, so no load is cut short. The first failure ends the loop.
  while (std::chrono::steady_clock::now() < end && !HasFailure()) {
    // The files take turns: for run 7, runs is still 6 here, and 6 % 5 gives index 1, garage.json.
    const std::size_t which = static_cast<std::size_t>(runs) % targets.size();
    const Target& target = targets[which];
    const std::string text = mutator.Mutate(originals[which]);
    WriteFile(dir.Path() / target.name, text);
    ++runs;
    try {
      target.load(dir.Path());
    } catch (const DataError& e) {
      ++refused;
      const std::string message = e.what();
      // Searching backwards from position 0 makes this a starts-with check. The name must begin
      // with data/ although the file was read from a temporary directory.
      EXPECT_EQ(message.rfind("data/" + target.name + ": ", 0), 0u)
          << "run " << runs << " (seed " << seed << "): " << message << "\nfile:\n"
          << text;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "run " << runs << " (seed " << seed << ") of " << target.name
                    << " threw something else: " << e.what() << "\nfile:\n"
                    << text;
    }
  }
  std::cout << runs << " mutated files, " << refused << " refused, in " << seconds << " s\n";
  // A time of 0 or less tests nothing, and must not pass.
  EXPECT_GT(runs, 0);
}

} // namespace
} // namespace citybus
