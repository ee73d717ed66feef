/*
 * Sets one key in an INI-style file. It reads the whole file, splits it into lines and finds the
 * section, matching names without regard to case. It then replaces the first matching key line
 * inside that section, or inserts a new line, and writes the result back atomically with CRLF line
 * ends. Trim and SameName do the matching. A read that fails for any reason other than the file
 * being missing leaves the file untouched.
 */
#include "app/IniWriter.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "config/JsonFile.h"
#include "platform/core/StoredFile.h"

namespace app {

namespace {
// Strips spaces, tabs and CR from both ends; an all-blank line gives an empty string, e.g. "
// \tk=1\r" becomes "k=1".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
// ASCII case-insensitive equality; a length difference fails at once, so "Main" matches "MAIN" but
// not "Main ".
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  // Line breaks would add keys of their own; such a value is refused.
  if (section.empty() || key.empty() || value.find_first_of("\r\n") != std::string::npos ||
      key.find_first_of("=\r\n[]") != std::string::npos || section.find_first_of("\r\n[]") != std::string::npos)
    return false;
  // A FIFO or device node in its place must not block us, and a file that
  // cannot be read must not be replaced by one holding only this key.
  std::string bytes;
  const platform::FileReadStatus status = platform::ReadStoredFile(path, bytes);
  if (status != platform::FileReadStatus::Ok && status != platform::FileReadStatus::Missing) return false;
  std::vector<std::string> lines;
  {
    std::istringstream in(bytes);
    std::string line;
    // getline splits on LF only, so a trailing CR is dropped here to read CRLF and LF files alike;
    // a last line without a newline is still read.
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  const std::string entry = key + "=" + value;
  // sectionStart is the header's line index, or -1 until found; sectionEnd stays at the end of the
  // file unless another header follows the section.
  int sectionStart = -1;
  int sectionEnd = static_cast<int>(lines.size());
  bool written = false;
  for (int i = 0; i < static_cast<int>(lines.size()) && !written; ++i) {
    std::string t = Trim(lines[static_cast<size_t>(i)]);
    // A header is any trimmed line in brackets; once inside the target section, the next header
    // ends the search, so only the first matching section is ever changed.
    if (!t.empty() && t.front() == '[' && t.back() == ']') {
      if (sectionStart >= 0) {
        sectionEnd = i;
        break;
      }
      if (SameName(Trim(t.substr(1, t.size() - 2)), section)) sectionStart = i;
      continue;
    }
    // Lines before the section are skipped; inside it, a line like " Key = old " matches key "key"
    // and is replaced whole by "key=value", dropping its old spacing.
    if (sectionStart < 0) continue;
    size_t eq = t.find('=');
    if (eq != std::string::npos && SameName(Trim(t.substr(0, eq)), key)) {
      lines[static_cast<size_t>(i)] = entry;
      written = true;
    }
  }
  if (!written) {
    // With no such section, a new header and the entry are appended at the end of the file.
    if (sectionStart < 0) {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    } else {
      // After the section's last non-empty line.
      int at = sectionEnd;
      while (at - 1 > sectionStart && Trim(lines[static_cast<size_t>(at - 1)]).empty()) --at;
      // Example: lines [Main], a=1, "", [Other] give sectionEnd 3; at steps back past the blank to
      // 2, so the entry lands after a=1 and the blank line stays before [Other].
      lines.insert(lines.begin() + at, entry);
    }
  }
  std::string text;
  // Every line, including the last, ends with CRLF, whatever the file used before.
  for (const std::string& l : lines) text += l + "\r\n";
  return WriteFileAtomically(path, text);
}

}  // namespace app
