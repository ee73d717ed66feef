#pragma once
#include <string>
#include <vector>

namespace platform {

// Fonts loaded from files for this process only, removed again in reverse order.
class CPrivateFonts {
 public:
  CPrivateFonts() = default;
  ~CPrivateFonts();
  CPrivateFonts(const CPrivateFonts&) = delete;
  CPrivateFonts& operator=(const CPrivateFonts&) = delete;

  // path relative to the program folder (or absolute). False when the file is
  // missing or not a font; that font is then simply absent.
  bool Load(const std::string& path);
  void RemoveAll();
  // Family names of the loaded fonts, in loading order.
  std::vector<std::string> Families() const;

 private:
  std::vector<int> m_ids;
};

}  // namespace platform
