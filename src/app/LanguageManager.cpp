/*
 * Chooses and switches the interface language from a JSON list that is read again on each use.
 * DetermineLanguage maps the stored id to a row index. ApplyLanguage rebuilds fonts when needed,
 * loads that row's texts into the resource manager, stores the id, tells listener windows and
 * marks the interface for update. Fonts are rebuilt through the optional face loader first, then
 * through the paint manager's font table.
 */
#include "app/LanguageManager.h"

#include <json/json.h>

#include <fstream>

#include "platform/core/DiagnosticsSink.h"
#include "platform/core/MessageNumbers.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/SettingsStore.h"
#include "ui/ControlUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

namespace app {

namespace {
// Font ids the layouts use, with size, bold and underline.
struct FontRow {
  int id;
  int size;
  bool bold;
  bool underline;
};
// Each font id keeps the same size and style whatever the face; id 50 is the only bold one and id
// 1 the only underlined one.
constexpr FontRow kFontTable[] = {{0, 15, false, false},  {1, 14, false, true},   {2, 18, false, false},
                                  {3, 30, false, false},  {4, 16, false, false},  {5, 20, false, false},
                                  {6, 22, false, false},  {7, 14, false, false},  {8, 12, false, false},
                                  {9, 11, false, false},  {10, 10, false, false}, {11, 28, false, false},
                                  {50, 18, true, false}};
// A row position in the language list, not a language id.
constexpr int kThaiIndex = 15;
}  // namespace

std::vector<LanguageEntry> ReadLanguageConfig(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  Json::Value root;
  std::string errors;
  // Comments are allowed; a parse failure or a root that is not an object gives an empty list.
  if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) return {};
  const Json::Value& list = root["Language"];
  if (!list.isArray()) return {};
  std::vector<LanguageEntry> out;
  for (const Json::Value& e : list) {
    LanguageEntry row;
    // Entries that are not objects still add a default row, so every index keeps matching its
    // position in the file.
    if (e.isObject()) {
      // A field of the wrong type reads as 0 or empty.
      row.id = e["Language_ID"].isInt() ? e["Language_ID"].asInt() : 0;
      row.name = e["Language_name"].isString() ? e["Language_name"].asString() : "";
      row.file = e["Language_file"].isString() ? e["Language_file"].asString() : "";
      row.textKey = e["Language_text"].isString() ? e["Language_text"].asString() : "";
    }
    out.push_back(row);
  }
  return out;
}

CLanguageManager::CLanguageManager(std::string configPath, platform::CSettingsStore* store, ui::CPaintManagerUI* fonts)
    : m_configPath(std::move(configPath)), m_store(store), m_fonts(fonts) {}

int CLanguageManager::DetermineLanguage() const {
  // With no store or no stored value, kMissingId is searched; a row with that id still matches,
  // otherwise index 0.
  int id = kMissingId;
  if (m_store)
    if (auto stored = m_store->GetInt(kSettingName)) id = *stored;
  std::vector<LanguageEntry> rows = ReadLanguageConfig(m_configPath);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].id == id) return static_cast<int>(i);
  return 0;
}

bool CLanguageManager::NeedsFontRebuild(int current, int next) {
  // Indices 0, 2 and kThaiIndex need their own fonts, and the first apply (current -1) always
  // rebuilds. E.g. 3 to 4 keeps the fonts, while 3 to 15 and 15 to 3 both rebuild.
  auto special = [](int i) { return i == 0 || i == 2 || i == kThaiIndex; };
  return special(next) || current == -1 || special(current);
}

std::string CLanguageManager::FaceFor(int index) {
  // Thai needs its own face; the CJK face carries Latin and Chinese alike.
  return index == kThaiIndex ? "Loma" : "Noto Sans CJK SC";
}

void CLanguageManager::ApplyLanguage(int index) {
  // The same index again returns before anything reloads or is stored.
  if (index == m_current) return;
  if (NeedsFontRebuild(m_current, index)) RebuildFonts(FaceFor(index));
  // Set only after NeedsFontRebuild has compared against the old value.
  m_current = index;
  std::vector<LanguageEntry> rows = ReadLanguageConfig(m_configPath);
  LanguageEntry row;
  // An index outside the list still becomes current, with an empty name and file passed to the
  // resource manager.
  const bool known = index >= 0 && static_cast<size_t>(index) < rows.size();
  if (known) row = rows[static_cast<size_t>(index)];
  auto* rm = ui::CResourceManager::GetInstance();
  rm->SetLanguage(row.name);
  rm->LoadLanguage(row.file);
  rm->ReloadText();
  // Without a list there is no id to keep: the stored choice stays for the next start.
  if (known) StoreLanguageId(row.id);
  auto& loop = platform::CMessageLoop::Instance();
  for (platform::HWND hwnd : m_listeners)
    if (loop.IsWindow(hwnd)) loop.Send(hwnd, platform::kLanguageChangedMessage, 0, 0);
  if (m_fonts) {
    if (ui::CControlUI* root = m_fonts->GetRoot()) root->NeedUpdate();
    m_fonts->NeedUpdate();
  }
}

bool CLanguageManager::StoreLanguageId(int id) {
  if (!m_store || !m_store->SetInt(kSettingName, id)) return false;
  platform::WriteDiagnostics("language id stored");
  return true;
}

void CLanguageManager::RebuildFonts(const std::string& face) {
  if (m_faceLoader) m_faceLoader(face);
  if (!m_fonts) return;
  m_fonts->RemoveAllFonts(true);
  m_fonts->RemoveAllFonts(false);
  // The default font is size 14, then every table row is added in the same face.
  m_fonts->SetDefaultFont(face, 14, false, false, false, true);
  for (const FontRow& f : kFontTable) m_fonts->AddFont(f.id, face, f.size, f.bold, f.underline, false, true);
}

void CLanguageManager::AddListener(platform::HWND hwnd) { m_listeners.push_back(hwnd); }

}  // namespace app
