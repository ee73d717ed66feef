#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts a program on its own (it outlives this process), with its arguments
// and working folder. False with the reason when it could not be started.
bool StartDetachedProgram(const std::string& file, const std::vector<std::string>& args, const std::string& workDir,
                          std::string* error = nullptr);

// A regular file this user may run.
bool IsRunnableFile(const std::string& file);

}  // namespace platform
