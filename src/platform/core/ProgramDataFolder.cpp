#include "platform/core/ProgramDataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace platform {

namespace {

// The folder that marks data beside the executable: both programs read it.
constexpr char kMarkerFolder[] = "DefaultData";
// Relative to the executable's folder once installed under a prefix.
constexpr char kInstalledDataFolder[] = "share/vorlanth/";

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// "/p/bin/" -> "/p/"; the root stays the root.
std::string ParentFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  const auto slash = f.find_last_of('/');
  if (slash == std::string::npos) return "../";
  return f.substr(0, slash + 1);
}

}  // namespace

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  const std::string exe(buf, static_cast<std::size_t>(n));
  const auto slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ChooseProgramDataFolder(const std::string& executableFolder) {
  const std::string beside = WithSlash(executableFolder);
  if (IsFolder(beside + kMarkerFolder)) return beside;
  const std::string installed = ParentFolder(beside) + kInstalledDataFolder;
  if (IsFolder(installed)) return installed;
  return beside;
}

std::string ProgramDataFolder() { return ChooseProgramDataFolder(ExecutableFolder()); }

}  // namespace platform
