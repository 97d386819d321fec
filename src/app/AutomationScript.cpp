/*
 * Turns script text into a fully checked list of commands before a caller sees any of them. Load
 * reads the whole file and hands it to Parse, which takes each line through StripComment and
 * Split, looks up its first word in Verbs for the argument count, and has SubcommandFits judge the
 * first argument. The first bad line ends the parse with an exception, so a caller gets the
 * complete script or none of it.
 */
#include "app/AutomationScript.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace citybus {
namespace {

struct Arity {
  std::size_t min;
  std::size_t max;
};

// The commands and how many arguments each takes (the first argument of touch, key and expect
// is a sub-command).
const std::map<std::string, Arity>& Verbs() {
  // The range is only the outer limit where sub-commands differ: touch allows 2 to 4, so three
  // arguments pass here and are turned down by SubcommandFits.
  static const std::map<std::string, Arity> verbs = {
      {"wait", {1, 1}},    {"frames", {1, 1}},  {"tap", {1, 1}},        {"press", {1, 1}},
      {"release", {1, 1}}, {"touch", {2, 4}},   {"key", {2, 2}},        {"tilt", {1, 1}},
      {"expect", {2, 4}},  {"dump-ui", {0, 0}}, {"screenshot", {1, 1}}, {"quit", {0, 0}},
      {"focus", {1, 1}},   {"view", {1, 1}}};
  return verbs;
}

// Quotes switch a mode and are dropped, and they need not surround a whole word: a"b c"d gives the
// single word ab cd.
std::vector<std::string> Split(const std::string& line, bool& unterminated) {
  std::vector<std::string> words;
  std::string word;
  bool inQuotes = false;
  bool hasWord = false;
  for (char c : line) {
    if (c == '"') {
      inQuotes = !inQuotes;
      // A quote counts as the start of a word even with nothing in it, so "" yields an empty
      // argument instead of vanishing.
      hasWord = true;
    } else if (!inQuotes && (c == ' ' || c == '\t')) {
      if (hasWord) {
        words.push_back(word);
      }
      word.clear();
      hasWord = false;
    } else {
      word += c;
      hasWord = true;
    }
  }
  if (hasWord) {
    words.push_back(word);
  }
  unterminated = inQuotes;
  return words;
}

// Tracks quotes the same way as Split, so a # inside them stays text; the two must agree on what a
// quote is.
std::string StripComment(const std::string& line) {
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      inQuotes = !inQuotes;
    } else if (line[i] == '#' && !inQuotes) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Reads args.front(), so args must not be empty; Parse tests that before calling.
bool SubcommandFits(const std::string& verb, const std::vector<std::string>& args) {
  const std::string& sub = args.front();
  if (verb == "touch") {
    return (sub == "up" && args.size() == 2) ||
           ((sub == "down" || sub == "move") && args.size() == 4);
  }
  if (verb == "key") {
    return sub == "down" || sub == "up";
  }
  if (verb == "focus") {
    return sub == "lost" || sub == "gained";
  }
  if (verb == "expect") {
    if (sub == "active" || sub == "inactive" || sub == "interactable" || sub == "locked" ||
        sub == "scene") {
      return args.size() == 2;
    }
    if (sub == "pref") {
      return args.size() == 3 || args.size() == 4;
    }
    return (sub == "text" || sub == "state") && args.size() == 3;
  }
  return true;
}

} // namespace

AutomationScript AutomationScript::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    throw std::runtime_error("cannot read the script " + file.string());
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

AutomationScript AutomationScript::Parse(const std::string& text, const std::string& name) {
  AutomationScript script;
  script.name_ = name;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    bool unterminated = false;
    std::vector<std::string> words = Split(StripComment(line), unterminated);
    const auto fail = [&](const std::string& problem) {
      throw std::runtime_error(name + ":" + std::to_string(number) + ": " + problem);
    };
    if (unterminated) {
      fail("a quote is not closed");
    }
    if (words.empty()) {
      continue;
    }
    // The stored text is the raw line, comment included, while the words come from the stripped
    // one.
    ScriptCommand command{number, words.front(), {words.begin() + 1, words.end()}, line};
    auto verb = Verbs().find(command.verb);
    // fail throws on each call, so the lookup below never dereferences the end of the map.
    if (verb == Verbs().end()) {
      fail("unknown command \"" + command.verb + "\"");
    }
    if (command.args.size() < verb->second.min || command.args.size() > verb->second.max ||
        (!command.args.empty() && !SubcommandFits(command.verb, command.args))) {
      fail("wrong arguments for \"" + command.verb + "\": " + line);
    }
    script.commands_.push_back(std::move(command));
  }
  return script;
}

} // namespace citybus
