#include "platform/qt/SettingsStore.h"

#include <json/json.h>

#include <QDir>
#include <QFileInfo>

#include "platform/core/DiagnosticsSink.h"
#include "platform/core/JsonText.h"
#include "platform/core/StoredFile.h"

namespace platform {

namespace {
// The stored object; an empty one when the file is missing or cannot be used.
// damaged tells the second case apart: a deeply nested, truncated or foreign
// file must neither stop the program nor be lost on the next write.
Json::Value ReadObject(const std::string& path, bool& damaged) {
  damaged = false;
  std::string text;
  const FileReadStatus read = ReadStoredFile(path, text);
  if (read == FileReadStatus::Missing || (read == FileReadStatus::Ok && text.empty()))
    return Json::Value(Json::objectValue);
  Json::Value root;
  if (read != FileReadStatus::Ok || !ParseJsonText(text, root) || !root.isObject()) {
    damaged = true;
    return Json::Value(Json::objectValue);
  }
  return root;
}
}  // namespace

CSettingsStore::CSettingsStore(std::string filePath) : m_path(std::move(filePath)) {}

std::optional<int> CSettingsStore::GetInt(const std::string& name) const {
  bool damaged = false;
  const Json::Value root = ReadObject(m_path, damaged);
  const Json::Value* v = root.find(name.data(), name.data() + name.size());
  if (!v || !v->isInt()) return std::nullopt;
  return v->asInt();
}

bool CSettingsStore::SetInt(const std::string& name, int value) {
  bool damaged = false;
  Json::Value root = ReadObject(m_path, damaged);
  if (damaged) {
    // Its bytes are kept beside it; what cannot be moved is not overwritten.
    const std::string aside = SetFileAside(m_path);
    if (aside.empty()) {
      WriteDiagnostics("settings file " + m_path + " cannot be used and cannot be moved aside; not written");
      return false;
    }
    WriteDiagnostics("settings file " + m_path + " could not be used; kept as " + aside);
  }
  root[name] = value;
  QDir().mkpath(QFileInfo(QString::fromStdString(m_path)).absolutePath());
  // A settings file that is a link (kept with the user's other dotfiles) stays one.
  return WriteNamedFile(m_path, StyledJsonText(root)) == NamedFileWrite::Written;
}

}  // namespace platform
