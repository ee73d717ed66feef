#pragma once
#include <string>

// The kind's profile list (made from the shipped default when missing) and
// the selected profile's file; empty after printing why. defaultProfile and
// folder receive the kind's shipped default file and its data folder.
std::string SelectedProfilePath(int deviceKind, const char* kindName, std::string& defaultProfile,
                                std::string& folder);
