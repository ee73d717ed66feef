#include <cstdio>

#include "cli/CliCommands.h"

int RunProfileCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "not available yet\n");
  return 1;
}
