#pragma once
#include <string>
#include <vector>

// Command groups of vorlanthctl. Each gets the words after its group name
// (its own options included), prints what it did or why it refused, and
// returns the exit status.
int RunProfileCommand(const std::vector<std::string>& args);  // profile ...
int RunMacroCommand(const std::vector<std::string>& args);    // macro ...
int RunKeyFnCommand(const std::vector<std::string>& args);    // keyfn ...
