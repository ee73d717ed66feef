#pragma once
#include <string>
#include <vector>

namespace platform {

// Fonts registered for this process only, removed again in reverse order.
// Files are registered by path: the font engine maps them, so only the glyphs in
// use stay in memory (a CJK collection is 20 MiB a style).
class CPrivateFonts {
 public:
  CPrivateFonts() = default;
  ~CPrivateFonts();
  CPrivateFonts(const CPrivateFonts&) = delete;
  CPrivateFonts& operator=(const CPrivateFonts&) = delete;

  // Names a file shipped with the program that holds one style of a family (path
  // relative to the program folder, or absolute). Nothing is registered yet.
  void AddBundled(const std::string& family, const std::string& style, const std::string& path);
  // Makes a family usable: each bundled style of it that the system's fonts do not
  // already provide is registered from its file; one the system has costs nothing.
  // False when the family is not known here or one of its styles stays missing.
  bool Require(const std::string& family);

  // Registers a file by path. False when the file is missing or not a font; that
  // font is then simply absent.
  bool Load(const std::string& path);
  void RemoveAll();
  // Family names of the registered fonts, in loading order.
  std::vector<std::string> Families() const;

 private:
  struct Bundled {
    std::string family;
    std::string style;
    std::string path;
    bool available = false;
    bool loaded = false;
  };
  std::vector<Bundled> m_bundled;
  std::vector<int> m_ids;
};

}  // namespace platform
