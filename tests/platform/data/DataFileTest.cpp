/*
 * Checks that JSON text is read into a data file unchanged and that refusals carry the exact
 * message, with the file's name first and then the JSON pointer to the bad value. Parsing is
 * tested by loading a levels.json written to a temporary directory, while the ranged readers work
 * on a DataFile built straight from a json value. Because messages are compared word for word, a
 * change of wording has to be made here too.
 */
#include "platform/data/DataFile.h"

#include "support/ProgramRun.h"

#include <functional>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Returns "accepted" when nothing was thrown, which equals none of the expected messages, so a
// wrongly accepted text shows up as a mismatch.
std::string Refusal(const std::string& text) {
  TempDir dir;
  WriteFile(dir.Path() / "levels.json", text);
  try {
    DataFile::Load(dir.Path(), "levels.json");
  } catch (const DataError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(DataFileTest, ANumberTooLargeForAnyFieldIsRefusedNamingItsPlace) {
  // In a JSON pointer a key's / is written ~1 and its ~ is written ~0, so a/b~c becomes /a~1b~0c.
  // A number that is the whole document has the empty pointer, hence the lone colon.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"buses": [{"body": {"mass": 1e400}}]})",
       "data/levels.json: /buses/0/body/mass: the number 1e400 is too large for any field"},
      {R"([1, [2, 3, -1e400]])",
       "data/levels.json: /1/2: the number -1e400 is too large for any field"},
      {R"({"a": [], "b": {}, "c": [[1], {"d": 1e999}]})",
       "data/levels.json: /c/1/d: the number 1e999 is too large for any field"},
      {R"({"a/b~c": 1e400})",
       "data/levels.json: /a~1b~0c: the number 1e400 is too large for any field"},
      {"1e400", "data/levels.json: : the number 1e400 is too large for any field"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(Refusal(text), message) << text;
  }
  // What follows the bracket is the parser's own wording, so only the start is compared.
  EXPECT_EQ(Refusal(R"({"levels": [1, }")").rfind("data/levels.json: not valid JSON (", 0), 0u);
}

TEST(DataFileTest, TheTreeIsReadExactly) {
  TempDir dir;
  const std::string text =
      R"({"levels": [{"time": 90, "busStops": [1, 2.5, "x", null, true, [], {}]}], "big": 18446744073709551615, "neg": -3})";
  WriteFile(dir.Path() / "levels.json", text);
  const DataFile file = DataFile::Load(dir.Path(), "levels.json");
  EXPECT_EQ(file.Root(), nlohmann::json::parse(text));
  // Rounded to a double, 2^64 - 1 would still compare equal above, so the stored kind is checked
  // separately.
  EXPECT_TRUE(file.Root()["big"].is_number_unsigned());
}

TEST(DataFileTest, RangedReadersTakeBothEndsAndRefuseBeyondThem) {
  const DataFile file("data/t.json",
                      nlohmann::json::parse(
                          R"({"low": 0, "high": 15, "over": 16, "huge": 18446744073709551615,
                                            "neg": -1, "half": 0.5, "text": "7", "big": 1e30})"));
  EXPECT_EQ(file.WholeNumber("/low", 0, 15), 0);
  EXPECT_EQ(file.WholeNumber("/high", 0, 15), 15);
  // With both ends at 0.5, only an inclusive range accepts the value.
  EXPECT_DOUBLE_EQ(file.Number("/half", 0.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(file.NumberAbove("/half", 0.0, 1.0), 0.5);
  const std::pair<std::function<void()>, const char*> refusals[] = {
      {[&] { file.WholeNumber("/over", 0, 15); },
       "data/t.json: /over: expected a whole number from 0 to 15"},
      {[&] { file.WholeNumber("/huge", 0, 15); },
       "data/t.json: /huge: expected a whole number from 0 to 15"},
      {[&] { file.WholeNumber("/neg", 0, 15); },
       "data/t.json: /neg: expected a whole number from 0 to 15"},
      {[&] { file.WholeNumber("/half", 0, 15); },
       "data/t.json: /half: expected a whole number from 0 to 15"},
      {[&] { file.WholeNumber("/text", 0, 15); },
       "data/t.json: /text: expected a whole number from 0 to 15"},
      {[&] { file.Number("/big", 0, 1e6); },
       "data/t.json: /big: expected a number from 0 to 1000000"},
      {[&] { file.NumberAbove("/low", 0, 1); },
       "data/t.json: /low: expected a number above 0 and at most 1"},
      {[&] { file.Number("/none", 0, 1); }, "data/t.json: /none: missing"},
  };
  for (const auto& [read, message] : refusals) {
    try {
      read();
      // Reached only when the read did not throw.
      ADD_FAILURE() << "accepted: " << message;
    } catch (const DataError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

} // namespace
} // namespace citybus
