#pragma once
#include <optional>
#include <string>

namespace platform {

// The program's few stored choices (the language id), one JSON object in a
// file. Written whole through a temporary file, so a crash never leaves half of it.
// A file that cannot be used (not JSON, nested too deeply, not a regular file)
// reads as empty; the next write first moves a damaged file aside to a
// ".broken" copy, and refuses to replace what is not a regular file.
class CSettingsStore {
 public:
  explicit CSettingsStore(std::string filePath);

  // Empty when the file or the value is missing or not an integer.
  std::optional<int> GetInt(const std::string& name) const;
  // Keeps the other values; false when the file could not be written.
  bool SetInt(const std::string& name, int value);
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace platform
