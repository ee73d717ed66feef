/*
 * Builds the program's per-user folders: XDG data and config folders, created when missing, and a
 * runtime folder for sockets. ChooseRuntimeDir decides which runtime folder may be used, and
 * UserRuntimeDir feeds it the environment and reports a refusal to the diagnostics.
 */
#include "platform/qt/AppPaths.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/DiagnosticsSink.h"
#include "platform/core/ProgramDataFolder.h"

namespace platform {

namespace {
std::string XdgDir(const char* variable, const char* fallback, const std::string& title) {
  QString base;
  const char* value = std::getenv(variable);
  // Only an absolute value is used; an unset, empty or relative variable falls back under the home
  // folder.
  if (value && *value == '/') {
    base = QString::fromUtf8(value);
  } else {
    base = QDir::homePath() + "/" + fallback;
  }
  QString dir = base + "/" + QString::fromStdString(title) + "/";
  QDir().mkpath(dir);
  return dir.toStdString();
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
}  // namespace

std::string ProgramDir() { return ProgramDataFolder(); }

std::string UserDataDir(const std::string& productTitle) {
  return XdgDir("XDG_DATA_HOME", ".local/share", productTitle);
}

std::string UserConfigDir(const std::string& productTitle) {
  return XdgDir("XDG_CONFIG_HOME", ".config", productTitle);
}

std::string ChooseRuntimeDir(const std::string& xdgRuntimeDir, const std::string& tempDir, std::string& error) {
  error.clear();
  const uid_t uid = getuid();
  struct stat st {};
  // XDG_RUNTIME_DIR is taken only when it is absolute, a folder, owned by this user and not
  // writable by group or others; stat follows links here.
  if (!xdgRuntimeDir.empty() && xdgRuntimeDir.front() == '/' && stat(xdgRuntimeDir.c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
    return WithSlash(xdgRuntimeDir);

  // The temporary folder is shared: ours only when we made it, or it is ours and no link.
  std::string base = tempDir.empty() ? std::string("/tmp") : tempDir;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string dir = base + "/vorlanth-runtime-" + std::to_string(uid);
  // EEXIST is accepted because the folder may remain from an earlier run or have been made by
  // someone else; the lstat checks below decide whether it can be used.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make " + dir + ": " + std::strerror(errno);
    return {};
  }
  if (lstat(dir.c_str(), &st) != 0) {
    error = "cannot look at " + dir + ": " + std::strerror(errno);
    return {};
  }
  if (S_ISLNK(st.st_mode)) {
    error = dir + " is a link";
    return {};
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + " is not a folder";
    return {};
  }
  if (st.st_uid != uid) {
    error = dir + " belongs to another user";
    return {};
  }
  // A folder of ours with group or other bits set, such as 0755, is narrowed to 0700 rather than
  // refused.
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
    error = "cannot make " + dir + " private: " + std::strerror(errno);
    return {};
  }
  return dir + "/";
}

std::string UserRuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string error;
  std::string dir = ChooseRuntimeDir(xdg ? xdg : "", QDir::tempPath().toStdString(), error);
  if (dir.empty()) WriteDiagnostics("no runtime folder: " + error);
  return dir;
}

}  // namespace platform
