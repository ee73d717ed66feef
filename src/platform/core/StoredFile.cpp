/*
 * Reads and writes whole stored files, refusing anything that is not a regular file or is over the
 * size limit, and replaces a file by writing a hidden temporary file beside it and renaming that
 * over it. WriteFileAtomically is WriteFileBeside followed by SwitchFileIn. WriteNamedFile adds
 * link resolution and an in-place fallback on top of that. The test globals are shared by every
 * call: each temporary write and each switch is one counted step, and g_durable gates every fsync.
 */
#include "platform/core/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// These are process-wide test hooks, atomic so they can be set from another thread: the rename
// override (null means std::rename), whether fsync runs, the step to fail (0 for none) and the
// running step count.
std::atomic<storedfile_testing::RenameFn> g_rename{nullptr};
std::atomic<bool> g_durable{true};
std::atomic<int> g_failStep{0};
std::atomic<int> g_steps{0};

// Counts a step; false when the tests asked this one to fail.
bool StepAllowed() {
  // With g_failStep set to 3, only the third call fails, with errno EIO; n equals fail just once
  // until FailStep resets the count.
  const int n = ++g_steps;
  const int fail = g_failStep.load();
  if (fail > 0 && n == fail) {
    errno = EIO;
    return false;
  }
  return true;
}

int DoRename(const char* from, const char* to) {
  const storedfile_testing::RenameFn fn = g_rename.load();
  return fn ? fn(from, to) : std::rename(from, to);
}

// Returns the folder without a trailing slash: "a/b.txt" gives "a", "/b.txt" gives "/", and a bare
// "b.txt" gives ".".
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

// The fsync on the folder persists the rename's directory entry; failures to open or sync it are
// ignored, so a switch that already renamed still reports success.
void SyncFolderOf(const std::string& path) {
  if (!g_durable) return;
  const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Names for copies of a damaged file: ".broken", then ".broken.2", ".broken.3"...
constexpr int kMaxAsideCopies = 999;
std::string AsideName(const std::string& path, int n) {
  return n == 1 ? path + ".broken" : path + ".broken." + std::to_string(n);
}

// Moves from to to unless to exists. 1 moved, 0 to exists, -1 failed.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE checks and moves in one step, so an existing copy is never overwritten;
  // EINVAL or ENOSYS mean the flag is unsupported, and the hard-link fallback is tried.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 1;
  }
  if (errno == EEXIST) return 0;
  struct stat st {};
  // If link failed for another reason, an existing name still counts as taken; only a free name
  // falls through to a plain rename.
  if (::lstat(to.c_str(), &st) == 0) return 0;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 1 : -1;
}

}  // namespace

FileReadStatus ReadStoredFile(const std::string& path, std::string& bytes, std::size_t maxSize) {
  bytes.clear();
  if (path.empty()) return FileReadStatus::Missing;
  struct stat st {};
  // Looked at before opening: opening some device nodes has effects of its own.
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Unreadable;
  if (!S_ISREG(st.st_mode)) return FileReadStatus::NotAFile;
  // Non-blocking, so a FIFO swapped in after the check cannot hang the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Unreadable;
  // The type is checked again on the open descriptor, because the path may have been replaced
  // between stat and open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileReadStatus::NotAFile;
  }
  // This is checked before resize, so a huge recorded size never allocates.
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxSize) {
    ::close(fd);
    return FileReadStatus::TooLarge;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  bool failed = false;
  // Reads until got reaches the size fstat reported; a zero read (the file got shorter) breaks out
  // with got short, which becomes Unreadable below.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A file that changed length under us is as good as unreadable.
  if (failed || got != bytes.size()) {
    bytes.clear();
    return FileReadStatus::Unreadable;
  }
  return FileReadStatus::Ok;
}

const char* FileReadStatusText(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::Ok: return "read";
    case FileReadStatus::Missing: return "missing";
    case FileReadStatus::NotAFile: return "not a regular file";
    case FileReadStatus::TooLarge: return "larger than 16 MB";
    case FileReadStatus::Unreadable: return "not readable";
  }
  return "not readable";
}

bool WriteFileBeside(const std::string& path, const std::string& bytes, std::string& tmpPath) {
  tmpPath.clear();
  if (path.empty() || path.back() == '/') return false;
  if (!StepAllowed()) return false;
  const auto slash = path.find_last_of('/');
  // "/d/a.cfg" becomes "/d/.a.cfg.XXXXXX", in the same folder so the later rename stays on one
  // file system; mkstemp fills in the Xs and creates the file exclusively.
  std::string tmp =
      FolderOf(path) + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  // Keep the permissions of the file we replace; a new file gets the usual 0644.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && (!g_durable || ::fsync(fd) == 0);
  // close runs even after an earlier failure, and a failing close also fails the write.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  tmpPath = tmp;
  return true;
}

bool SwitchFileIn(const std::string& tmpPath, const std::string& path) {
  // A failed step or rename leaves the temporary file in place; WriteFileAtomically unlinks it.
  if (!StepAllowed() || DoRename(tmpPath.c_str(), path.c_str()) != 0) return false;
  SyncFolderOf(path);  // makes the rename itself durable
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string tmp;
  if (!WriteFileBeside(path, bytes, tmp)) return false;
  if (!SwitchFileIn(tmp, path)) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

NamedFileWrite WriteNamedFile(const std::string& path, const std::string& bytes) {
  if (path.empty() || path.back() == '/') return NamedFileWrite::NotAFile;
  struct stat st {};
  // lstat, not stat, so a symbolic link is seen as a link and the file it resolves to is replaced
  // while the link stays.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return NamedFileWrite::WriteFailed;
    return WriteFileAtomically(path, bytes) ? NamedFileWrite::Written : NamedFileWrite::WriteFailed;
  }
  std::string target = path;
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return NamedFileWrite::NotAFile;  // dangling
    target = resolved;
    if (::stat(target.c_str(), &st) != 0) return NamedFileWrite::NotAFile;
  }
  if (!S_ISREG(st.st_mode)) return NamedFileWrite::NotAFile;
  if (WriteFileAtomically(target, bytes)) return NamedFileWrite::Written;
  // A writable file in a folder we may not write into: write it in place.
  if (::access(FolderOf(target).c_str(), W_OK) == 0 || ::access(target.c_str(), W_OK) != 0)
    return NamedFileWrite::WriteFailed;
  // O_NONBLOCK keeps a FIFO swapped in here from blocking the open, and the fstat check then
  // refuses it; O_TRUNC empties the file first, so this path is not atomic.
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return NamedFileWrite::WriteFailed;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, bytes) &&
            (!g_durable || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  return ok ? NamedFileWrite::Written : NamedFileWrite::WriteFailed;
}

std::string SetFileAside(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Stops at the first name moved into; a taken name moves on to the next number, and any other
  // failure gives up at once.
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    const std::string name = AsideName(path, n);
    const int r = MoveWithoutReplacing(path, name);
    if (r > 0) return name;
    if (r < 0) return {};
  }
  return {};
}

std::string KeepCopyAside(const std::string& path, const std::string& bytes) {
  if (path.empty() || !StepAllowed()) return {};
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    const std::string name = AsideName(path, n);
    // O_EXCL makes creation fail on a taken name instead of overwriting an earlier copy.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    bool ok = WriteAll(fd, bytes) && (!g_durable || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
      ::unlink(name.c_str());
      return {};
    }
    return name;
  }
  return {};
}

namespace storedfile_testing {
void SetRenameFunction(RenameFn fn) { g_rename = fn; }
void SetDurableWrites(bool durable) { g_durable = durable; }
void FailStep(int n) {
  g_steps = 0;
  g_failStep = n;
}
int StepsTaken() { return g_steps; }
}  // namespace storedfile_testing

}  // namespace platform
