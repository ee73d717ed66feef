/*
 * Loads two XML tables from the resource folder: the resource index, mapping names to layout
 * files, and the language table, mapping keys to words. Both go through ReadElements, which walks
 * every start element and hands its attributes to a filter. The instance is a function-local
 * static shared by all callers. Lookups fall back to the key or name itself when a table lacks it,
 * and GetText asks the query interface before the table.
 */
#include "ui/ResourceManager.h"

#include <QFile>
#include <QXmlStreamReader>

#include "platform/core/DiagnosticsSink.h"
#include "ui/ControlUI.h"
#include "ui/PaintManagerUI.h"

namespace ui {

namespace {
// A leading slash marks an absolute path; anything else, including an empty name, is prefixed with
// the resource path.
std::string InResourceFolder(const std::string& file) {
  if (!file.empty() && file[0] == '/') return file;
  return CPaintManagerUI::GetResourcePath() + file;
}

// Calls onElement(name, attributes) for every element; false when unreadable.
template <class F>
bool ReadElements(const std::string& path, F onElement) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    platform::WriteDiagnostics("cannot read " + path);
    return false;
  }
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) onElement(xml.name(), xml.attributes());
  }
  return !xml.hasError();
}
}  // namespace

CResourceManager* CResourceManager::GetInstance() {
  static CResourceManager manager;
  return &manager;
}

bool CResourceManager::LoadResource(const std::string& file, const char*) {
  std::map<std::string, std::string> layouts;
  // Both element names fill the index. A repeated name keeps its last path, and a missing
  // attribute yields an empty string.
  bool ok = ReadElements(InResourceFolder(file), [&](QStringView name, const QXmlStreamAttributes& a) {
    if (name == u"layout" || name == u"xml")
      layouts[a.value("name").toString().toStdString()] = a.value("path").toString().toStdString();
  });
  // The parsed map replaces the index only on success, so a failed load keeps the previous one.
  if (ok) m_layouts = std::move(layouts);
  return ok;
}

std::string CResourceManager::GetXmlPath(const std::string& name) const {
  auto it = m_layouts.find(name);
  return it == m_layouts.end() ? name : it->second;
}

bool CResourceManager::LoadLanguage(const std::string& file) {
  // The table is cleared before the checks, so an empty or unreadable file leaves no old words
  // behind.
  m_texts.clear();
  if (file.empty()) return false;
  std::map<std::string, std::string> texts;
  bool ok = ReadElements(InResourceFolder(file), [&](QStringView name, const QXmlStreamAttributes& a) {
    if (name == u"Text") texts[a.value("key").toString().toStdString()] = a.value("value").toString().toStdString();
  });
  if (!ok) return false;
  m_texts = std::move(texts);
  return true;
}

std::string CResourceManager::GetText(const std::string& key, const std::string& type) const {
  if (m_query) {
    std::string text;
    if (m_query->QueryControlText(key, type, text)) return text;
  }
  auto it = m_texts.find(key);
  return it == m_texts.end() ? key : it->second;
}

void CResourceManager::ReloadText() {
  // Texts resolve when drawn; a new layout pass lets sizes follow the new words.
  for (CPaintManagerUI* m : CPaintManagerUI::Managers()) {
    if (CControlUI* root = m->GetRoot()) root->NeedUpdate();
    m->NeedUpdate();
  }
}

void CResourceManager::Release() {
  m_layouts.clear();
  m_texts.clear();
  m_language.clear();
  m_query = nullptr;
}

}  // namespace ui
