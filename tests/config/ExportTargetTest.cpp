// Exports write into what the user named and nowhere else; readers create
// nothing; a data folder that cannot hold the data is told apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "TempDataFolder.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/MacroStore.h"
#include "config/ProfileList.h"
#include "config/ShootFiles.h"

namespace {

namespace fs = std::filesystem;

// Folds the different result types of the three exports into one outcome that the target table can
// name.
enum class Outcome { Written, Refused, Failed };

// Only a destination that is not a file counts as refused; every other copy failure is Failed.
Outcome FromCopy(TextCopyResult r) {
  switch (r) {
    case TextCopyResult::Copied: return Outcome::Written;
    case TextCopyResult::DestinationNotAFile: return Outcome::Refused;
    default: return Outcome::Failed;
  }
}

// The three exports of the program, each set up in its own folder.
struct Export {
  const char* name;
  // Creates its data under dir, then exports it to target and reports the outcome.
  std::function<Outcome(const std::string& dir, const std::string& target)> run;
};

const Export kExports[] = {
    {"profile",
     [](const std::string& dir, const std::string& target) {
       fs::create_directories(dir + "mouse");
       TempDataFolder::WriteText(dir + "mouse.Json", "{\"Device\": [{}]}");
       CProfileListModel m;
       m.SetProfileFolders(dir + "mouse/", dir + "mouse.Json");
       if (!m.LoadProfileList()) return Outcome::Failed;
       const ProfileResult r = m.ExportProfile(target);
       // A ProfileResult is true on success; a NotAFile status means the target was refused, and
       // any other status is a failure.
       return r ? Outcome::Written : r == ProfileStatus::NotAFile ? Outcome::Refused : Outcome::Failed;
     }},
    {"macro",
     [](const std::string& dir, const std::string& target) {
       fs::create_directories(dir + "mouse");
       CMacroStore s;
       s.SetFolder(dir + "mouse/");
       // A macro must be created and its events saved, with status 0, before there is anything to
       // export.
       if (s.CreateMacro().empty() || s.SaveMacroEvents() != 0) return Outcome::Failed;
       return FromCopy(s.ExportMacro(target));
     }},
    {"recoil pattern",
     [](const std::string& dir, const std::string& target) {
       fs::create_directories(dir + "mouse");
       CShootFiles s;
       s.SetShootFolders(dir + "mouse/", dir);
       if (!s.SaveBullet(0, 0, ShootBullet{true, 1, true, 1, 1})) return Outcome::Failed;
       return FromCopy(s.ExportShoot(target));
     }},
};

// Holds what lstat reports about a path without following a link, plus the text of a regular file.
struct FileState {
  bool exists = false;
  bool link = false;
  bool regular = false;
  bool fifo = false;
  std::string text;
};

FileState StateOf(const std::string& path) {
  FileState s;
  struct stat st {};
  // A path that cannot be examined leaves every flag false and the text empty.
  if (::lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.link = S_ISLNK(st.st_mode);
  s.regular = S_ISREG(st.st_mode);
  s.fifo = S_ISFIFO(st.st_mode);
  if (s.regular) s.text = TempDataFolder::ReadText(path);
  return s;
}

// Class 4: a new name or a regular file is written; a link to a regular file
// is written through and stays a link; anything else is refused untouched.
TEST(ExportTargets, ExportsWriteIntoWhatTheUserNamed) {
  // Each target is made by make inside a fresh folder, and make returns the path to hand to the
  // export.
  const struct {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // the target path
    Outcome outcome;
  } targets[] = {
      {"new name", [](const std::string& dir) { return dir + "out.json"; }, Outcome::Written},
      {"existing file",
       [](const std::string& dir) {
         TempDataFolder::WriteText(dir + "out.json", "old");
         ::chmod((dir + "out.json").c_str(), 0600);
         return dir + "out.json";
       },
       Outcome::Written},
      {"link to a file",
       [](const std::string& dir) {
         fs::create_directories(dir + "real");
         TempDataFolder::WriteText(dir + "real/file.json", "old");
         fs::create_symlink(dir + "real/file.json", dir + "link.json");
         return dir + "link.json";
       },
       Outcome::Written},
      {"dangling link",
       [](const std::string& dir) {
         fs::create_symlink(dir + "nowhere/file.json", dir + "link.json");
         return dir + "link.json";
       },
       Outcome::Refused},
      {"fifo",
       [](const std::string& dir) {
         ::mkfifo((dir + "pipe").c_str(), 0600);
         return dir + "pipe";
       },
       Outcome::Refused},
      {"folder",
       [](const std::string& dir) {
         fs::create_directories(dir + "folder");
         return dir + "folder";
       },
       Outcome::Refused},
      // A node of its own (only root may make one; others get a FIFO in its
      // place), never a real one of /dev.
      {"device node",
       [](const std::string& dir) {
         const std::string node = dir + "null";
         if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) ::mkfifo(node.c_str(), 0600);
         return node;
       },
       Outcome::Refused},
      {"missing folder", [](const std::string& dir) { return dir + "no/such/out.json"; }, Outcome::Failed},
  };
  // Every export runs against every target, each pair in its own temporary folder so that nothing
  // carries over between runs.
  for (const Export& e : kExports) {
    for (const auto& t : targets) {
      SCOPED_TRACE(std::string(e.name) + " to " + t.name);
      TempDataFolder dir;
      const std::string target = t.make(dir.Path());
      // The state is taken before and after the export, so a refusal can be shown to leave the
      // target untouched.
      const FileState before = StateOf(target);
      ASSERT_EQ(e.run(dir.Path(), target), t.outcome);
      const FileState after = StateOf(target);
      if (t.outcome == Outcome::Written) {
        EXPECT_EQ(after.link, before.link) << "a link stays a link";
        // canonical follows the link, so the written text is checked in the file the link points
        // at, not in the link itself.
        const FileState file = StateOf(fs::canonical(target).string());
        EXPECT_TRUE(file.regular);
        EXPECT_NE(file.text, "old");
        EXPECT_FALSE(file.text.empty());
        struct stat st {};
        // stat follows links. The permission check applies only to the existing file that was set
        // to 0600 beforehand.
        if (before.exists && ::stat(target.c_str(), &st) == 0 && std::string(t.name) == "existing file") {
          EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file's permissions stay";
        }
      } else {
        // A refused or failed export must not create, remove or change the kind of the target.
        EXPECT_EQ(after.exists, before.exists);
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.fifo, before.fifo);
        EXPECT_EQ(after.regular, before.regular);
      }
    }
  }
}

// Points XDG_DATA_HOME into a temporary folder for each test, and afterwards restores the old
// value, or unsets the variable if it had none.
class DataFolderRules : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("XDG_DATA_HOME")) xdg_ = v;
    ::setenv("XDG_DATA_HOME", (tmp_ / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (xdg_) ::setenv("XDG_DATA_HOME", xdg_->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    SetUserDataFolderOverride("");
  }
  std::optional<std::string> xdg_;
  TempDataFolder tmp_;
};

TEST_F(DataFolderRules, ReadersCreateNoFolders) {
  // Only computes the path; the check below shows the folder is not created by this call.
  const std::string kind = KindDataFolderPath(kMouseKindName);
  EXPECT_EQ(kind, tmp_ / "xdg/Vorlanth  T350-NOX  3-modes Gaming Mouse/mouse/");
  EXPECT_FALSE(TempDataFolder::Exists(tmp_ / "xdg"));
  CProfileListModel list;
  list.SetProfileFolders(kind, tmp_ / "none.Json");
  // Reading a profile list and a macro list from a folder that does not exist must not create that
  // folder.
  list.ReadProfileList();
  CMacroStore macros;
  macros.SetFolder(kind);
  macros.LoadMacroList();
  EXPECT_FALSE(TempDataFolder::Exists(tmp_ / "xdg"));
  // KindDataFolder returns the same path as KindDataFolderPath but also creates the folder.
  EXPECT_EQ(KindDataFolder(kMouseKindName), kind);  // the writers' path makes it
  EXPECT_TRUE(fs::is_directory(kind));
}

TEST_F(DataFolderRules, FoldersThatCannotHoldTheDataAreToldApart) {
  TempDataFolder::WriteText(tmp_ / "file", "x");
  fs::create_directories(tmp_ / "dir");
  const struct {
    std::string folder;
    DataFolderCheck check;
  } cases[] = {
      {"", DataFolderCheck::Empty},
      {"/", DataFolderCheck::Root},
      {"//", DataFolderCheck::Root},
      {"/.", DataFolderCheck::Root},
      {tmp_ / "..", DataFolderCheck::Usable},
      {"/tmp/..", DataFolderCheck::Root},
      {"/tmp/../", DataFolderCheck::Root},
      {tmp_ / "file", DataFolderCheck::NotAFolder},
      {tmp_ / "dir", DataFolderCheck::Usable},
      {tmp_ / "new/data", DataFolderCheck::Usable},
  };
  // Paths that normalise to the root, such as /tmp/.., are refused as Root, while tmp_/.. is an
  // ordinary parent folder. A folder that does not exist yet still counts as usable.
  for (const auto& c : cases) EXPECT_EQ(CheckUserDataFolder(c.folder), c.check) << c.folder;
  // Checking a folder must not create it.
  EXPECT_FALSE(TempDataFolder::Exists(tmp_ / "new"));
}

}  // namespace
