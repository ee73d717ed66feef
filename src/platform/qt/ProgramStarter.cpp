/*
 * Starts a program detached through QProcess, and tests whether a path names a regular file this
 * user may execute.
 */
#include "platform/qt/ProgramStarter.h"

#include <QProcess>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool StartDetachedProgram(const std::string& file, const std::vector<std::string>& args, const std::string& workDir,
                          std::string* error) {
  QProcess process;
  process.setProgram(QString::fromStdString(file));
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  process.setArguments(list);
  process.setWorkingDirectory(QString::fromStdString(workDir));
  qint64 pid = 0;
  // The error text is written only on failure and comes from the QProcess that tried the start.
  if (process.startDetached(&pid)) return true;
  if (error) *error = process.errorString().toStdString();
  return false;
}

bool IsRunnableFile(const std::string& file) {
  struct stat st {};
  // stat follows symbolic links, so a link to an executable regular file passes; access checks the
  // real user id.
  return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

}  // namespace platform
