#pragma once
#include <string>

// How a vorlanthctl device command ends when it cannot go on; each returns
// the exit status to give.

// Bad usage: nothing was opened or changed (exit 2).
int Refuse(const std::string& why);
// A step that could not be done (exit 1).
int Fail(const std::string& why);
// A device request refused with a result code (exit 1).
int Failed(const char* what, int result);
