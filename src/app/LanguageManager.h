#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MessageNumbers.h"

namespace platform {
class CSettingsStore;
}
namespace ui {
class CPaintManagerUI;
}

namespace app {

// One row of "Language.config".
struct LanguageEntry {
  int id = 0;
  std::string name;      // "Language_name"
  std::string file;      // "Language_file", in the skin folder
  std::string textKey;   // "Language_text": key of the name shown in the list
};

// The rows in order (index = language index); empty when the file is missing or not JSON.
std::vector<LanguageEntry> ReadLanguageConfig(const std::string& path);

// The current language: which one applies at start, switching, and the font
// table that follows the language.
class CLanguageManager {
 public:
  static constexpr int kMissingId = 520;
  static constexpr char kSettingName[] = "LANGUAGE";

  CLanguageManager(std::string configPath, platform::CSettingsStore* store, ui::CPaintManagerUI* fonts);

  // The index whose id is stored; 0 when nothing matches.
  int DetermineLanguage() const;
  // Makes the language current: texts reload, fonts follow, the id is stored and
  // the listed windows get the language-changed message. The current one again does nothing.
  void ApplyLanguage(int index);
  int GetCurrent() const { return m_current; }
  const std::string& ConfigPath() const { return m_configPath; }
  bool StoreLanguageId(int id);
  // Replaces the font table with the program's sizes in one face.
  void RebuildFonts(const std::string& face);
  // Called with a face before the table takes it, so a font only one language
  // needs is registered only when that language is chosen.
  void SetFaceLoader(std::function<void(const std::string& face)> loader) { m_faceLoader = std::move(loader); }
  // Windows told about a change (settings, about, music lighting); gone ones are skipped.
  void AddListener(platform::HWND hwnd);

  // Whether switching from current to next rebuilds the fonts.
  static bool NeedsFontRebuild(int current, int next);
  // The face for a language index.
  static std::string FaceFor(int index);

 private:
  std::string m_configPath;
  platform::CSettingsStore* m_store;
  ui::CPaintManagerUI* m_fonts;
  int m_current = -1;
  std::function<void(const std::string& face)> m_faceLoader;
  std::vector<platform::HWND> m_listeners;
};

}  // namespace app
