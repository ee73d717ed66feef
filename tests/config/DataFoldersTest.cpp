/*
 * Checks the rules that pick data folders. The user folder comes from XDG_DATA_HOME or HOME, and
 * there is one subfolder per device kind. The default data folder comes from an override or an
 * environment variable. The tests also cover the running program's folder and which file stems may
 * be used. These functions read process-wide environment variables and overrides, so the fixture
 * saves and restores them around every test.
 */
#include "config/DataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "TempDataFolder.h"

namespace {

// Saves and restores the environment and overrides the folder rules read.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("XDG_DATA_HOME", xdg_);
    Save("HOME", home_);
    Save("VORLANTH_DEFAULT_DATA", defaults_);
    // Clearing the override leaves the environment variables to decide the user folder.
    SetUserDataFolderOverride("");
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
    Restore("VORLANTH_DEFAULT_DATA", defaults_);
    SetUserDataFolderOverride("");
    SetDefaultDataFolderOverride("");
  }
  static void Save(const char* name, std::optional<std::string>& slot) {
    const char* v = std::getenv(name);
    // An unset variable leaves the slot empty, so Restore unsets it instead of setting it to empty
    // text.
    if (v) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) ::setenv(name, slot->c_str(), 1);
    else ::unsetenv(name);
  }
  std::optional<std::string> xdg_, home_, defaults_;
  TempDataFolder tmp_;
};

TEST_F(DataFoldersTest, UserFolderUnderXdgDataHomeIsNamedByTitleAndCreated) {
  ::setenv("XDG_DATA_HOME", (tmp_ / "xdg").c_str(), 1);
  // The result ends in a slash and the folder is created on the call.
  const std::string expected = tmp_ / "xdg/Vorlanth  T350-NOX  3-modes Gaming Mouse/";
  EXPECT_EQ(UserDataFolder(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST_F(DataFoldersTest, FallsBackToHomeWhenXdgIsUnsetOrRelative) {
  ::setenv("HOME", (tmp_ / "home").c_str(), 1);
  // An unset, empty or relative XDG_DATA_HOME is ignored, and the folder falls back to
  // HOME/.local/share.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    if (xdg) ::setenv("XDG_DATA_HOME", xdg, 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), tmp_ / "home/.local/share/Vorlanth  T350-NOX  3-modes Gaming Mouse/");
  }
}

TEST_F(DataFoldersTest, KindFoldersAreCreatedBelowTheOverride) {
  SetUserDataFolderOverride(tmp_ / "data");
  for (const char* kind : {kMouseKindName, kKeyboardKindName, kMousePadKindName, kHeadsetKindName}) {
    const std::string folder = KindDataFolder(kind);
    EXPECT_EQ(folder, tmp_ / "data/" + kind + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  // A kind that climbs out with ".." gives an empty path and creates nothing outside the data
  // folder.
  EXPECT_EQ(KindDataFolder("../escape"), "");
  EXPECT_FALSE(TempDataFolder::Exists(tmp_ / "escape"));
}

TEST_F(DataFoldersTest, DefaultDataFolderOverrideThenEnvironment) {
  ::setenv("VORLANTH_DEFAULT_DATA", (tmp_ / "env").c_str(), 1);
  // The override wins over the environment variable; clearing it lets the variable decide.
  SetDefaultDataFolderOverride(tmp_.Path() + "defaults");
  EXPECT_EQ(DefaultDataFolder(), tmp_ / "defaults/");
  SetDefaultDataFolderOverride("");
  EXPECT_EQ(DefaultDataFolder(), tmp_ / "env/");
  ::unsetenv("VORLANTH_DEFAULT_DATA");
  // With neither override nor variable set, some fallback path is still returned.
  EXPECT_FALSE(DefaultDataFolder().empty());
  // Only read: asking for it never creates it.
  EXPECT_FALSE(TempDataFolder::Exists(tmp_ / "env"));
}

TEST(ProgramFolderRule, IsTheFolderOfTheRunningExecutable) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The test binary is named config_tests, and /proc/self/exe resolves to the running executable
  // on Linux.
  EXPECT_TRUE(std::filesystem::equivalent(folder + "config_tests", "/proc/self/exe"));
}

// Stems are refused when empty, when they are "." or "..", when they hold a path separator of
// either kind, a NUL or a newline, or when they run to 201 characters.
TEST(FileStemRule, NamesFromFilesMustStayInTheirFolder) {
  const struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"2024_05_01_10_11_12_123", true},
      {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true},
      {"Wave light", true},
      {"\xe6\xb3\xa2\xe6\xb5\xaa", true},  // UTF-8 text
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/../../x", false},
      {"/etc/passwd", false},
      {"..\\x", false},
      {"dir/name", false},
      {std::string("a\0b", 3), false},
      {"line\nbreak", false},
      {std::string(201, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeFileStem(c.name), c.safe) << c.name;
}

}  // namespace
