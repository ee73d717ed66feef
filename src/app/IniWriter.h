#pragma once
#include <string>

namespace app {

// Writes one key of an ordinary initialisation file, keeping everything else
// in it; creates the file and the section when missing. False when it cannot write.
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace app
