#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace citybus {

// One line of an automation script: its verb and arguments, and where it stands.
struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
  std::string text; // the line as written, for messages
};

// A parsed automation script: one command a line, '#' starts a comment, double quotes keep
// spaces inside an argument.
class AutomationScript {
public:
  // Throws std::runtime_error naming the file and line of an unknown command or a wrong
  // number of arguments.
  static AutomationScript Load(const std::filesystem::path& file);
  static AutomationScript Parse(const std::string& text, const std::string& name);

  const std::string& Name() const { return name_; }
  const std::vector<ScriptCommand>& Commands() const { return commands_; }

private:
  std::string name_;
  std::vector<ScriptCommand> commands_;
};

} // namespace citybus
