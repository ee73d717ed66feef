#include "platform/qt/SettingsStore.h"

#include <json/json.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fstream>
#include <sstream>

namespace platform {

namespace {
Json::Value ReadObject(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Json::Value(Json::objectValue);
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  Json::Value root;
  std::string errors;
  if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) return Json::Value(Json::objectValue);
  return root;
}
}  // namespace

CSettingsStore::CSettingsStore(std::string filePath) : m_path(std::move(filePath)) {}

std::optional<int> CSettingsStore::GetInt(const std::string& name) const {
  Json::Value root = ReadObject(m_path);
  const Json::Value& v = root[name];
  if (!v.isInt()) return std::nullopt;
  return v.asInt();
}

bool CSettingsStore::SetInt(const std::string& name, int value) {
  // A damaged file is replaced rather than kept: it holds nothing we could read.
  Json::Value root = ReadObject(m_path);
  root[name] = value;
  QString path = QString::fromStdString(m_path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  Json::StyledWriter writer;
  std::string text = writer.write(root);
  file.write(text.data(), static_cast<qint64>(text.size()));
  return file.commit();
}

}  // namespace platform
