#include "platform/qt/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace platform {

namespace {
std::string XdgDir(const char* variable, const char* fallback, const std::string& title) {
  QString base;
  const char* value = std::getenv(variable);
  if (value && *value == '/') {
    base = QString::fromUtf8(value);
  } else {
    base = QDir::homePath() + "/" + fallback;
  }
  QString dir = base + "/" + QString::fromStdString(title) + "/";
  QDir().mkpath(dir);
  return dir.toStdString();
}
}  // namespace

std::string ProgramDir() {
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return (dir + "/").toStdString();
}

std::string UserDataDir(const std::string& productTitle) {
  return XdgDir("XDG_DATA_HOME", ".local/share", productTitle);
}

std::string UserConfigDir(const std::string& productTitle) {
  return XdgDir("XDG_CONFIG_HOME", ".config", productTitle);
}

}  // namespace platform
