/*
 * Prints why a command stops and returns its exit status: Refuse and Fail write to standard error,
 * while Failed writes the result code to standard output.
 */
#include "cli/CommandOutcome.h"

#include <cstdio>

int Refuse(const std::string& why) {
  std::fprintf(stderr, "vorlanthctl: %s\n", why.c_str());
  return 2;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "vorlanthctl: %s\n", why.c_str());
  return 1;
}

int Failed(const char* what, int result) {
  std::printf("%s failed: result %d\n", what, result);
  return 1;
}
