/*
 * Turns the command line into one application run and the outcome into the exit code. A parse
 * result that carries an exit code ends the program before anything is built.
 */
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ContentFolder.h"

#include <SDL.h>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  const citybus::ParsedCommandLine parsed = citybus::ParseCommandLine(argc, argv);
  if (parsed.exitCode) {
    (*parsed.exitCode == 0 ? std::cout : std::cerr)
        << parsed.message << (*parsed.exitCode == 0 ? "" : "\n");
    return *parsed.exitCode;
  }
  int status = 1;
  // The application lives inside this block, so it is destroyed before SDL_Quit, even when Run
  // throws.
  try {
    // Reading the save needs no game data.
    citybus::Application app(parsed.options, parsed.options.dumpPrefs
                                                 ? std::filesystem::path()
                                                 : citybus::ContentFolder::Find(argv[0]));
    status = app.Run();
  } catch (const std::exception& e) {
    std::cerr << "citybus: " << e.what() << '\n';
    status = 1;
  }
  SDL_Quit();
  return status;
}
