/*
 * Works out the per-user data folder, the per-kind subfolders and the folder of shipped defaults,
 * and checks or creates folders along the way. Overrides set through the two Set functions live in
 * globals guarded by one mutex and take precedence over the environment. WithSlash keeps every
 * returned folder ending in a slash. The Path functions only compute paths, while UserDataFolder
 * and KindDataFolder also create whatever is missing through MakeFolders.
 */
#include "config/DataFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/ProgramDataFolder.h"

const char kProductTitle[] = "Vorlanth  T350-NOX  3-modes Gaming Mouse";
const char kMouseKindName[] = "mouse";
const char kKeyboardKindName[] = "keyboard";
const char kMousePadKindName[] = "MousePad";
const char kHeadsetKindName[] = "HD";

namespace {

// Guards only the two override strings; environment reads and folder creation happen outside it.
std::mutex g_lock;
std::string g_userOverride;
std::string g_defaultOverride;

// Empty text stays empty, so clearing an override restores the usual lookup.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  std::string path;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Each '/' after the first character ends one prefix to create, e.g. "/a/b/" tries "/a", then
    // "/a/b", then "/a/b/"; searching from pos + 1 skips a leading slash, so the root itself is
    // never made.
    const auto next = folder.find('/', pos + 1);
    path = folder.substr(0, next);
    if (!path.empty() && path != "/" && !IsFolder(path)) {
      // A folder that appears between the check and mkdir counts as success.
      if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    pos = next;
  }
  return IsFolder(folder);
}

std::string ProgramFolder() { return platform::ExecutableFolder(); }

void SetUserDataFolderOverride(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_userOverride = WithSlash(folder);
}

std::string UserDataFolderPath() {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // The override is copied under the lock so the environment lookup below runs without holding
    // it.
    folder = g_userOverride;
  }
  if (folder.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/') {
      base = xdg;
    } else {
      const char* home = std::getenv("HOME");
      // Without an absolute HOME there is no user folder, and every per-user path comes back
      // empty; HOME=/home/u gives "/home/u/.local/share/" followed by kProductTitle and "/".
      if (!home || home[0] != '/') return {};
      base = WithSlash(home) + ".local/share";
    }
    folder = WithSlash(base) + kProductTitle + "/";
  }
  return folder;
}

std::string UserDataFolder() {
  const std::string folder = UserDataFolderPath();
  if (!folder.empty()) MakeFolders(folder);
  return folder;
}

std::string KindDataFolderPath(const std::string& kindName) {
  if (!IsSafeFileStem(kindName)) return {};
  const std::string user = UserDataFolderPath();
  return user.empty() ? std::string() : user + kindName + "/";
}

std::string KindDataFolder(const std::string& kindName) {
  const std::string folder = KindDataFolderPath(kindName);
  // The user folder is made first so that the kind folder's parent exists.
  if (!folder.empty() && MakeFolders(UserDataFolderPath())) MakeFolders(folder);
  return folder;
}

DataFolderCheck CheckUserDataFolder(const std::string& folder) {
  if (folder.empty()) return DataFolderCheck::Empty;
  std::error_code ec;
  // weakly_canonical resolves "." and ".." without needing the path to exist, so "/tmp/.." is
  // caught as the root.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
  if (!ec && canonical == canonical.root_path() && !canonical.root_path().empty()) return DataFolderCheck::Root;
  struct stat st {};
  // A path that does not exist fails stat and is reported as usable, since it can still be
  // created.
  if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return DataFolderCheck::NotAFolder;
  return DataFolderCheck::Usable;
}

const char* DataFolderCheckText(DataFolderCheck check) {
  switch (check) {
    case DataFolderCheck::Usable: return "usable";
    case DataFolderCheck::Empty: return "the data folder is empty text";
    case DataFolderCheck::Root: return "the data folder is the root folder";
    case DataFolderCheck::NotAFolder: return "the data folder names something that is not a folder";
  }
  // Reached only for a value outside the four named ones.
  return "the data folder cannot be used";
}

void SetDefaultDataFolderOverride(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_defaultOverride = WithSlash(folder);
}

std::string DefaultDataFolder() {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_defaultOverride.empty()) return g_defaultOverride;
  }
  const char* env = std::getenv("VORLANTH_DEFAULT_DATA");
  if (env && env[0] != '\0') return WithSlash(env);
  const std::string beside = platform::ProgramDataFolder() + "DefaultData/";
  if (IsFolder(beside)) return beside;
  // Test and benchmark programs run inside the build tree, below the source tree.
  std::string dir = ProgramFolder();
  // Climbs at most four parents, e.g. from "/src/build/bin/" it tries "/src/build/DefaultData" and
  // then "/src/DefaultData"; the size check stops the climb at the root.
  for (int up = 0; up < 4 && dir.size() > 1; ++up) {
    dir.pop_back();  // the trailing slash
    const auto slash = dir.find_last_of('/');
    if (slash == std::string::npos) break;
    dir.resize(slash + 1);
    if (IsFolder(dir + "DefaultData")) return dir + "DefaultData/";
  }
  // When nothing is found, the path beside the program is returned even though it is not a folder.
  return beside;
}

bool IsSafeFileStem(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    // Bytes from 0x80 upward pass this check, so UTF-8 names are allowed.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}
