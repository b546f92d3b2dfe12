/*
 * Parses the command line and picks one of three ends: an error with the usage text and exit code
 * 2, the help, or the run itself. Errors are tested before help.
 */
#include <cstdio>

#include "App.h"
#include "CommandLine.h"

int main(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "skyfare";
  skyfare::ParsedCommandLine parsed = skyfare::ParseCommandLine(argc, argv);
  if (!parsed.ok) {
    std::fprintf(stderr, "skyfare: %s\n\n%s", parsed.error.c_str(), skyfare::Usage(program).c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s\n%s", skyfare::Usage(program).c_str(), skyfare::SceneHelp().c_str());
    return 0;
  }
  return skyfare::RunApp(parsed.options);
}
