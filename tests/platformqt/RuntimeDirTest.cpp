/*
 * Checks how ChooseRuntimeDir picks the folder for per-user sockets. It takes XDG_RUNTIME_DIR when
 * that is an absolute, existing folder owned by this user and not writable by others. Otherwise it
 * takes a per-user folder under the temporary folder, which it creates or narrows to 0700, and
 * failing that it returns nothing with an error. Each case builds its own tree under a fresh
 * temporary folder. The second test sets the environment and checks that CSingleInstance and
 * CPeerMessages put their sockets in the chosen folder, or run without one.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/AppPaths.h"
#include "platform/qt/PeerMessages.h"
#include "platform/qt/SingleInstance.h"

namespace {

namespace fs = std::filesystem;

// An arbitrary uid to give folders away to; chown to it needs root, so those cases are skipped
// otherwise.
constexpr uid_t kOtherUser = 4242;

// lstat reports a link itself, not its target, so a link at the fallback's place is never taken
// for a folder; -1 means nothing is there. Only the permission bits are kept: a folder mode of
// 040700 gives 0700.
int ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// chmod repeats the mode because mkdir applies the umask: 0777 under umask 022 would give 0755.
void MakeFolder(const std::string& path, mode_t mode) {
  ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

TEST(RuntimeDir, TheSessionFolderElseAPrivateOneUnderTheTemporaryFolder) {
  enum class Result { Session, Fallback, Refused };
  struct Case {
    const char* name;
    // Returns the XDG_RUNTIME_DIR value, made under root.
    std::function<std::string(const std::string& root)> session;
    // Puts something at the fallback's place beforehand.
    std::function<void(const std::string& fallback, const std::string& root)> before;
    Result result;
    bool needsRoot = false;
  };
  // Makes a proper private session folder; several cases start from it and change one thing.
  auto own = [](const std::string& root) {
    MakeFolder(root + "/run", 0700);
    return root + "/run";
  };
  const Case cases[] = {
      {"this user's session folder", own, {}, Result::Session},
      {"with a trailing slash", [&](const std::string& r) { return own(r) + "/"; }, {}, Result::Session},
      {"unset", [](const std::string&) { return std::string(); }, {}, Result::Fallback},
      {"relative", [](const std::string&) { return std::string("run"); }, {}, Result::Fallback},
      {"missing", [](const std::string& r) { return r + "/gone"; }, {}, Result::Fallback},
      {"a file", [](const std::string& r) {
         std::ofstream(r + "/file") << "x";
         return r + "/file";
       }, {}, Result::Fallback},
      {"writable by others", [](const std::string& r) {
         MakeFolder(r + "/open", 0777);
         return r + "/open";
       }, {}, Result::Fallback},
      {"another user's session folder", [&](const std::string& r) {
         const std::string d = own(r);
         EXPECT_EQ(chown(d.c_str(), kOtherUser, kOtherUser), 0);
         return d;
       }, {}, Result::Fallback, true},
      {"our earlier fallback, left open", {}, [](const std::string& f, const std::string&) { MakeFolder(f, 0755); },
       Result::Fallback},
      {"the fallback is a link to our own folder", {}, [](const std::string& f, const std::string& r) {
         MakeFolder(r + "/elsewhere", 0700);
         ASSERT_EQ(symlink((r + "/elsewhere").c_str(), f.c_str()), 0);
       }, Result::Refused},
      {"the fallback is a file", {}, [](const std::string& f, const std::string&) { std::ofstream(f) << "x"; },
       Result::Refused},
      {"the fallback is another user's", {}, [](const std::string& f, const std::string&) {
         MakeFolder(f, 0700);
         ASSERT_EQ(chown(f.c_str(), kOtherUser, kOtherUser), 0);
       }, Result::Refused, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) continue;  // only root can give a folder away
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string temp = root + "/tmp";
    MakeFolder(temp, 01777);
    // The fallback is named after this user's uid, so users sharing the temporary folder never
    // share it.
    const std::string fallback = temp + "/vorlanth-runtime-" + std::to_string(getuid());
    const std::string session = c.session ? c.session(root) : std::string();
    if (c.before) c.before(fallback, root);
    // Taken before the call, so Refused cases can show that whatever was there is left unchanged.
    const int fallbackModeBefore = ModeOf(fallback);

    std::string error;
    const std::string chosen = platform::ChooseRuntimeDir(session, temp, error);
    switch (c.result) {
      case Result::Session:
        // Both the plain and the already-slashed session path must come back with exactly one
        // trailing slash.
        EXPECT_EQ(chosen, root + "/run/");
        EXPECT_EQ(ModeOf(fallback), -1) << "nothing made under the temporary folder";
        break;
      case Result::Fallback:
        // This also covers a fallback left at 0755 beforehand: it is accepted but narrowed to
        // 0700.
        EXPECT_EQ(chosen, fallback + "/");
        EXPECT_EQ(ModeOf(fallback), S_IRWXU) << "private to this user";
        break;
      case Result::Refused:
        EXPECT_EQ(chosen, "");
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ModeOf(fallback), fallbackModeBefore) << "what sits there is left alone";
        break;
    }
  }
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // Saves the old value first so the destructor can restore it, or unset the variable if it had
  // none. Only the name pointer is kept, so that string must outlive the object.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(RuntimeDir, TheInstanceSocketAndThePeerFolderLiveThere) {
  const std::string key = "vorlanth runtime test " + std::to_string(getpid());
  QTemporaryDir dir;
  const std::string session = dir.path().toStdString() + "/run";
  MakeFolder(session, 0700);
  {
    ScopedEnv xdg("XDG_RUNTIME_DIR", session);
    platform::CSingleInstance instance(key);
    // rfind from position 0 tests for a prefix: 0 means the socket name starts with the session
    // folder.
    EXPECT_EQ(instance.ServerName().rfind(session + "/", 0), 0u) << instance.ServerName();
    ASSERT_TRUE(instance.Claim());
    EXPECT_TRUE(fs::is_socket(instance.ServerName()));
    EXPECT_EQ(platform::CPeerMessages::DefaultDirectory(key).rfind(session + "/", 0), 0u);
  }
  {
    // No session folder, and the fallback's place is taken by someone else's link:
    // no socket anywhere, yet the program runs.
    const std::string temp = dir.path().toStdString() + "/tmp";
    MakeFolder(temp, 01777);
    MakeFolder(temp + "/target", 0700);
    // A link at the fallback's place gets the fallback refused, and with XDG_RUNTIME_DIR unset
    // there is nothing else to choose.
    ASSERT_EQ(symlink((temp + "/target").c_str(), (temp + "/vorlanth-runtime-" + std::to_string(getuid())).c_str()), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmp("TMPDIR", temp);
    platform::CSingleInstance instance(key);
    EXPECT_EQ(instance.ServerName(), "");
    EXPECT_TRUE(instance.Claim());
    EXPECT_EQ(platform::CPeerMessages::DefaultDirectory(key), "");
    platform::CPeerMessages peers(platform::CPeerMessages::DefaultDirectory(key));
    EXPECT_FALSE(peers.Open(1, "MainWnd", "x"));
    // Nothing was created through the link inside its target.
    EXPECT_TRUE(fs::is_empty(temp + "/target"));
  }
}

}  // namespace
