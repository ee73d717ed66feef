/*
 * These tests check how ChooseProgramDataFolder picks the data folder from the executable's
 * folder. A DefaultData directory beside the executable wins. Otherwise the sibling prefix's
 * share/vorlanth directory is chosen if it exists, even when empty, and failing both it falls back
 * to the executable's folder. Files with those names do not count, and neither do other share
 * folders. ExecutableFolder is checked against the running binary.
 */
#include "platform/core/ProgramDataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch prefix laid out as each case needs, removed afterwards.
class ProgramDataFolderTest : public ::testing::Test {
 protected:
  // mkdtemp makes a unique directory. root_ keeps a trailing slash so relative paths can simply be
  // appended.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vorlanth-datafolder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Folder(const std::string& relative) { fs::create_directories(root_ + relative); }
  void File(const std::string& relative) {
    fs::create_directories(fs::path(root_ + relative).parent_path());
    std::ofstream(root_ + relative) << "x";
  }

  std::string root_;
};

TEST_F(ProgramDataFolderTest, BesideTheExecutableFirstThenTheInstalledShareFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> folders, files;  // made below the scratch root
    const char* expected;                     // relative to it
  };
  const Case cases[] = {
      {"build tree: data beside", {"bin/DefaultData"}, {}, "bin/"},
      {"installed under a prefix", {"share/vorlanth/DefaultData"}, {}, "share/vorlanth/"},
      {"installed, data folder still empty", {"share/vorlanth"}, {}, "share/vorlanth/"},
      {"both: beside wins", {"bin/DefaultData", "share/vorlanth/DefaultData"}, {}, "bin/"},
      {"neither: beside, so messages name it", {}, {}, "bin/"},
      {"a file named DefaultData is no data", {"share/vorlanth"}, {"bin/DefaultData"}, "share/vorlanth/"},
      {"a file named share/vorlanth is no data", {}, {"share/vorlanth"}, "bin/"},
      {"another program's share folder is not ours", {"share/other"}, {}, "bin/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new, empty scratch root with only bin made.
    TearDown();
    SetUp();
    Folder("bin");
    for (const std::string& f : c.folders) Folder(f);
    for (const std::string& f : c.files) File(f);
    EXPECT_EQ(platform::ChooseProgramDataFolder(root_ + "bin/"), root_ + c.expected);
    // The executable's folder may come without its final slash.
    EXPECT_EQ(platform::ChooseProgramDataFolder(root_ + "bin"), root_ + c.expected);
  }
}

// For usr/bin the answer is usr/share/vorlanth/, written out plainly rather than with a
// usr/bin/../ step.
TEST_F(ProgramDataFolderTest, InstalledPathHasNoDotDot) {
  Folder("usr/bin");
  Folder("usr/share/vorlanth");
  EXPECT_EQ(platform::ChooseProgramDataFolder(root_ + "usr/bin/"), root_ + "usr/share/vorlanth/");
}

TEST(ExecutableFolderRule, IsTheFolderOfTheRunningExecutable) {
  const std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // equivalent compares file identity, so the folder plus the test binary's name must be the same
  // file that /proc/self/exe refers to.
  EXPECT_TRUE(fs::equivalent(folder + "platform_tests", "/proc/self/exe"));
}

}  // namespace
