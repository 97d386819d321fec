/*
 * Runs a program to completion and hands back its exit code and output, with file helpers that
 * tests use as well. RunProgram points the child's stdout and stderr at files in its own TempDir,
 * waits for the child, then reads them back before that folder is removed. With files rather than
 * pipes, large output cannot block the child.
 */
#include "support/ProgramRun.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace citybus::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "citybus-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // Owner rights come back first, since a folder left read-only could not be emptied; errors are
  // swallowed because a destructor must not throw.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

ProgramResult RunProgram(const std::vector<std::string>& args, const ProgramOptions& options) {
  TempDir capture;
  chmod(capture.Path().c_str(), 0777); // the child may run as another user
  const std::string outFile = (capture.Path() / "out").string();
  const std::string errFile = (capture.Path() / "err").string();

  std::vector<std::string> command;
  if (options.wrapper) {
    command.push_back(*options.wrapper);
    command.push_back("-a");
    if (options.xvfbScreen) {
      command.push_back("-s");
      command.push_back("-screen 0 " + *options.xvfbScreen);
    }
  }
  command.push_back(options.program.value_or(CITYBUS_BINARY));
  command.insert(command.end(), args.begin(), args.end());

  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) {
      // _exit skips the exit handlers and buffered output that fork copied from the parent.
      _exit(126);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto& [name, value] : options.environment) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    // The group changes first: once setuid has given up root, setgid would be refused.
    if (options.userId && geteuid() == 0) {
      if (setgid(*options.userId) != 0 || setuid(*options.userId) != 0) {
        _exit(126);
      }
    }
    std::vector<char*> argv;
    for (std::string& part : command) {
      argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramResult result;
  // A child killed by a signal gives 128 plus the signal's number, as in shells: SIGSEGV (11)
  // becomes 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}

} // namespace citybus::testing
