/*
 * Passes script text straight to AutomationScript::Parse without starting the program. Good text
 * becomes a list of commands, each with its source line, verb and arguments; bad text throws a
 * std::runtime_error that begins with the given script name and the line number. Unknown verbs and
 * wrong arguments are thus refused while reading, before a command could run.
 */
#include "app/AutomationScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(AutomationScriptTest, CommandsCommentsAndQuotedArgumentsAreRead) {
  const AutomationScript script = AutomationScript::Parse(R"(# a menu walk
tap Canvas/MainMenuPanel/Play   # the big button

expect text Canvas/Coins/Text "1 500 coins # not a comment"
wait 0.5
touch down 1 0.25 0.75
key down Up
quit
)",
                                                          "walk.txt");
  // The eight lines give six commands, since the comment line and the blank line give none.
  ASSERT_EQ(script.Commands().size(), 6u);
  const ScriptCommand& tap = script.Commands()[0];
  EXPECT_EQ(tap.line, 2);
  EXPECT_EQ(tap.verb, "tap");
  EXPECT_THAT(tap.args, ElementsAre("Canvas/MainMenuPanel/Play"));
  const ScriptCommand& expect = script.Commands()[1];
  EXPECT_EQ(expect.line, 4);
  // Inside quotes, spaces and # belong to the argument, and the quotes themselves are dropped.
  // Outside them # starts a comment, as after the tap above.
  EXPECT_THAT(expect.args, ElementsAre("text", "Canvas/Coins/Text", "1 500 coins # not a comment"));
  // Numbers stay as text in the arguments.
  EXPECT_THAT(script.Commands()[3].args, ElementsAre("down", "1", "0.25", "0.75"));
}

TEST(AutomationScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
  // The same message, wrong arguments, covers too few (tap alone), too many (a third value after
  // Coins) and an unknown word after the verb (colour, sideways).
  const std::pair<const char*, const char*> cases[] = {
      {"frames 2\ntapp Canvas/Play\n", "walk.txt:2: unknown command \"tapp\""},
      {"tap\n", "walk.txt:1: wrong arguments"},
      {"wait 1\n\ntouch down 1 0.5\n", "walk.txt:3: wrong arguments"},
      {"expect text Canvas/Title\n", "walk.txt:1: wrong arguments"},
      {"expect colour Canvas/Title red\n", "walk.txt:1: wrong arguments"},
      {"key sideways Up\n", "walk.txt:1: wrong arguments"},
      {"expect pref Coins 1 0.5 9\n", "walk.txt:1: wrong arguments"},
      {"expect locked\n", "walk.txt:1: wrong arguments"},
      {"expect text A \"open\n", "walk.txt:1: a quote is not closed"},
  };
  for (const auto& [text, message] : cases) {
    try {
      AutomationScript::Parse(text, "walk.txt");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(message)) << text;
    }
  }
}

} // namespace
} // namespace citybus
