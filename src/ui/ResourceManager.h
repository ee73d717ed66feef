#pragma once
#include <map>
#include <string>

#include "ui/UIDefs.h"

namespace ui {

// Resource index ("res.xml": resource names to layout files) and the language
// table (key to words). Language files are XML:
//   <Language name="English"><Text key="..." value="..."/>...</Language>
class CResourceManager {
 public:
  static CResourceManager* GetInstance();

  // Reads the index from the resource folder (or a path). False when missing or malformed.
  bool LoadResource(const std::string& file, const char* type = nullptr);
  // The layout file for a resource name; the name itself when the index lacks it.
  std::string GetXmlPath(const std::string& name) const;

  void SetLanguage(const std::string& name) { m_language = name; }
  const std::string& GetLanguage() const { return m_language; }
  // Replaces the table with the file's texts (resource folder or absolute path).
  // A missing or malformed file leaves an empty table; keys then show as themselves.
  bool LoadLanguage(const std::string& file);
  void AddText(const std::string& key, const std::string& text) { m_texts[key] = text; }
  // The words for a key: the query interface first, then the table, else the key.
  std::string GetText(const std::string& key, const std::string& type = {}) const;
  bool HasText(const std::string& key) const { return m_texts.count(key) != 0; }
  // Makes every window lay out and paint its resource texts again.
  void ReloadText();
  void SetTextQueryInterface(IQueryControlText* query) { m_query = query; }
  void Release();

 private:
  std::map<std::string, std::string> m_layouts;
  std::map<std::string, std::string> m_texts;
  std::string m_language;
  IQueryControlText* m_query = nullptr;
};

}  // namespace ui
