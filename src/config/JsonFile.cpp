#include "config/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>

namespace {

jsonfile_testing::RenameFn g_rename = nullptr;
bool g_durable = true;

int DoRename(const char* from, const char* to) {
  return g_rename ? g_rename(from, to) : std::rename(from, to);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ReadJsonText(const std::string& path) {
  if (path.empty()) return {};
  // Non-blocking, so a FIFO or device node in place of a document cannot hang
  // the caller; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > kMaxJsonFileSize) {
    ::close(fd);
    return {};
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A file that changed length under us is as good as unreadable.
  if (got != text.size()) return {};
  const auto zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

Json::Value ParseJsonText(const std::string& text) {
  if (text.empty()) return Json::Value();
  Json::Value root;
  try {
    Json::Reader reader;  // comments allowed and kept
    if (!reader.parse(text, root, true)) return Json::Value();
  } catch (const std::exception&) {
    // jsoncpp throws on nesting deeper than its stack limit.
    return Json::Value();
  }
  return root;
}

Json::Value ReadJsonFile(const std::string& path) { return ParseJsonText(ReadJsonText(path)); }

std::string StyledJsonText(const Json::Value& value) {
  Json::StyledWriter writer;
  return writer.write(value) + "\n";
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  if (path.empty() || path.back() == '/') return false;
  const auto slash = path.find_last_of('/');
  std::string tmp = FolderOf(path) + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) +
                    ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;

  // Keep the permissions of the file we replace; a new file gets the usual 0644.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && (!g_durable || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (!ok || DoRename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dfd = g_durable ? ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool WriteJsonFile(const std::string& path, const Json::Value& value) {
  return WriteFileAtomically(path, StyledJsonText(value));
}

bool SetAsideUnreadableFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  if (ReadJsonFile(path).isObject()) return false;
  return std::rename(path.c_str(), (path + ".broken").c_str()) == 0;
}

std::string MakeTimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm {};
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d_%02d_%02d_%02d_%02d_%02d_%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::string FileTitleOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

namespace jsonfile_testing {
void SetRenameFunction(RenameFn fn) { g_rename = fn; }
void SetDurableWrites(bool durable) { g_durable = durable; }
}  // namespace jsonfile_testing
