// Names that come from files follow the rules of typed names, and every
// refusal names its real cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TempDataFolder.h"
#include "config/JsonFile.h"
#include "config/MacroStore.h"
#include "config/NameRules.h"
#include "config/ProfileList.h"

namespace {

const std::string kGame = "\xe6\xb8\xb8\xe6\x88\x8f";  // two Chinese characters, four units

class NamesFromFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    jsonfile_testing::SetDurableWrites(false);
    std::filesystem::create_directories(dir_ / "mouse");
    // mouse.Json acts as the default profile data. Removing it later makes ResetProfile report
    // NoDefault.
    TempDataFolder::WriteText(dir_ / "mouse.Json", "{\"Device\": [{}]}");
    profiles_.SetProfileFolders(dir_ / "mouse/", dir_ / "mouse.Json");
    macros_.SetFolder(dir_ / "mouse/");
  }
  // TearDown runs even after a failed ASSERT, so the rename hook and durable writes are restored
  // for other tests.
  void TearDown() override {
    jsonfile_testing::SetRenameFunction(nullptr);
    jsonfile_testing::SetDurableWrites(true);
  }
  // A profile file named `title` ready for import.
  std::string ProfileFile(const std::string& title) {
    std::filesystem::create_directories(dir_ / "in");
    const std::string path = dir_ / "in/" + title + ".json";
    // Every import gets the same content, so only the file name decides the imported profile's
    // name.
    TempDataFolder::WriteText(path, "{\"profilename\": \"x\", \"profileUUID\": \"y\"}");
    return path;
  }
  TempDataFolder dir_;
  CProfileListModel profiles_;
  CMacroStore macros_;
};

// Class 7: an imported profile takes its file name cleaned to the typed-name
// rules; a macro's file name and stored names are cleaned the same way; typed
// macro names that break the rules are refused with the reason.
TEST_F(NamesFromFiles, NamesFromFilesAreCleanedAndTypedOnesRefusedWithTheReason) {
  ASSERT_TRUE(profiles_.LoadProfileList());  // Profile1
  ASSERT_TRUE(profiles_.RenameProfile("ABCDEFGHIJKLMNOP") == ProfileRenameResult::Done);
  // Names are cut to 16 units, at two units per Chinese character. Control bytes, the C1 pair and
  // invalid UTF-8 bytes are dropped, and spaces become underscores. A name left empty becomes
  // Profile1. A clash adds "(1)" and shortens the base to fit, so "ABCDEFGHIJKLMNOP" becomes
  // "ABCDEFGHIJKLM(1)".
  const struct {
    std::string title;
    std::string name;
  } imports[] = {
      {"Game", "Game"},
      {"Ga\x1b[31mme\x07", "Ga[31mme"},
      {"Ga\xc2\x9b" "31mme", "Ga31mme"},  // the one-byte escape introducer of the C1 range
      {"my game", "my_game"},
      {"VeryLongProfileNameOver16", "VeryLongProfileN"},
      {kGame + kGame + kGame + kGame + kGame, kGame + kGame + kGame + kGame},
      {"\x01\x02", "Profile1"},
      {"Profile1", "Profile1(1)"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM(1)"},
      {"bad\xff\xfeutf8", "badutf8"},
  };
  for (const auto& c : imports) {
    ASSERT_EQ(profiles_.ImportProfile(ProfileFile(c.title)), ProfileAddResult::Done) << c.title;
    const std::string name = profiles_.GetProfileNames().back();
    EXPECT_EQ(name, c.name) << c.title;
    // Every cleaned name must also pass CheckTypedName, so names from files meet the rules for
    // typed ones.
    EXPECT_EQ(CProfileListModel::CheckTypedName(name), ProfileRenameResult::Done) << name;
  }
  // Copies stay within the length too, and stay apart.
  ASSERT_TRUE(profiles_.SelectProfile(0));
  // Copies add " copy" and, on a clash, "(2)", shortening the base to stay within 16 units: 11 +
  // 5, then 8 + 5 + 3.
  ASSERT_EQ(profiles_.CopyProfile(), ProfileAddResult::Done);
  ASSERT_EQ(profiles_.CopyProfile(), ProfileAddResult::Done);
  const auto names = profiles_.GetProfileNames();
  EXPECT_EQ(names[names.size() - 2], "ABCDEFGHIJK copy");
  EXPECT_EQ(names.back(), "ABCDEFGH copy(2)");

  // Macro names allow 32 units, so 33 "x" is too long while eight kGame, also 32 units, fits.
  // Escape bytes, newlines and a character cut short are BadCharacter. 100 KiB of spaces reports
  // Blank rather than TooLong.
  const struct {
    std::string name;
    RenameStatus status;
  } renames[] = {
      {std::string(100 * 1024, 'x'), RenameStatus::TooLong},
      {std::string(32, 'x'), RenameStatus::Renamed},
      {std::string(33, 'x'), RenameStatus::TooLong},
      {kGame + kGame + kGame + kGame + kGame + kGame + kGame + kGame, RenameStatus::Renamed},
      {"a\x1b[2Jb", RenameStatus::BadCharacter},
      {"a\xc2\x9b" "2Jb", RenameStatus::BadCharacter},
      {"a\nb", RenameStatus::BadCharacter},
      {"cut\xe6\xb8", RenameStatus::BadCharacter},
      {std::string(100 * 1024, ' '), RenameStatus::Blank},
  };
  ASSERT_FALSE(macros_.CreateMacro().empty());
  for (const auto& c : renames) {
    SCOPED_TRACE(c.name.substr(0, 40));
    const std::string before = macros_.Macros()[0].name;
    const RenameOutcome r = macros_.RenameMacro(c.name);
    EXPECT_EQ(r.status, c.status);
    // A refused rename leaves the stored name as it was.
    EXPECT_EQ(macros_.Macros()[0].name, r.status == RenameStatus::Renamed ? c.name : before);
  }

  // Control bytes are dropped but the text after an escape stays. A name left empty takes the
  // first free macro_N.
  const struct {
    std::string title;
    std::string name;
  } macroImports[] = {
      {"Fire\x1b]0;pwned\x07", "Fire]0;pwned"},
      {"\x1b\x1b", "macro_1"},
  };
  std::filesystem::create_directories(dir_ / "in");
  for (const auto& c : macroImports) {
    const std::string path = dir_ / "in/" + c.title + ".mac";
    TempDataFolder::WriteText(path, "{\"Events\": []}");
    const ImportOutcome r = macros_.ImportMacro(path);
    ASSERT_EQ(r.status, ImportStatus::Imported);
    EXPECT_EQ(r.name, c.name);
  }
  // A long wanted name is cut to 32 units. On a clash the base is cut to 29 so that "(2)" still
  // fits.
  EXPECT_EQ(macros_.AddMacroNamed(std::string(100 * 1024, 'F')), std::string(32, 'F'));
  EXPECT_EQ(macros_.AddMacroNamed(std::string(100 * 1024, 'F')), std::string(29, 'F') + "(2)");

  // Names stored by something else are cleaned when read.
  TempDataFolder::WriteText(dir_ / "mouse/macro.config",
                            "{\"MacroInfo\": [{\"Guid\": \"a\", \"MacroName\": \"x\\u001b[31my\"},"
                            " {\"Guid\": \"b\", \"MacroName\": \"" + std::string(5000, 'n') + "\"}]}");
  CMacroStore stored;
  stored.SetFolder(dir_ / "mouse/");
  stored.LoadMacroList();
  ASSERT_EQ(stored.Macros().size(), 2u);
  EXPECT_EQ(stored.Macros()[0].name, "x[31my");
  EXPECT_EQ(stored.Macros()[1].name, std::string(32, 'n'));
}

// Class 7, causes: when the folder cannot be written, the result says so and
// is not mistaken for "no such profile" or "the last profile".
TEST_F(NamesFromFiles, RefusalsNameTheirRealCause) {
  ASSERT_TRUE(profiles_.LoadProfileList());
  ASSERT_EQ(profiles_.AddProfile(), ProfileAddResult::Done);
  // Each case runs once with every write failing and once normally. Selecting, resetting and
  // deleting depend on the write, while a missing profile or a directory as the export target
  // gives the same status either way.
  const struct {
    const char* name;
    std::function<ProfileStatus()> run;
    ProfileStatus writable;  // with a folder that takes writes
    ProfileStatus readOnly;  // when every write fails
  } cases[] = {
      {"select the other profile", [&] { return profiles_.SelectProfile(1).status; }, ProfileStatus::Done,
       ProfileStatus::WriteFailed},
      {"select a missing profile", [&] { return profiles_.SelectProfile(5).status; }, ProfileStatus::NoSuchProfile,
       ProfileStatus::NoSuchProfile},
      {"reset", [&] { return profiles_.ResetProfile().status; }, ProfileStatus::Done, ProfileStatus::WriteFailed},
      {"export into a folder", [&] { return profiles_.ExportProfile(dir_.Path()).status; }, ProfileStatus::NotAFile,
       ProfileStatus::NotAFile},
      {"delete one of two", [&] { return profiles_.DeleteProfile().status; }, ProfileStatus::Done,
       ProfileStatus::WriteFailed},
  };
  // The read-only pass goes first, while deletes cannot succeed. After the writable delete, the
  // list is topped back up to two profiles.
  for (bool readOnly : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (readOnly ? ", read-only" : ""));
      ASSERT_TRUE(profiles_.SelectProfile(0));
      // The hook is cleared right after each run, so the next SelectProfile(0) can write.
      if (readOnly) jsonfile_testing::SetRenameFunction([](const char*, const char*) { return -1; });
      EXPECT_EQ(c.run(), readOnly ? c.readOnly : c.writable);
      jsonfile_testing::SetRenameFunction(nullptr);
      if (!readOnly && profiles_.GetProfileCount() < 2) {
        ASSERT_EQ(profiles_.AddProfile(), ProfileAddResult::Done);
      }
    }
  }
  while (profiles_.GetProfileCount() > 1) ASSERT_TRUE(profiles_.DeleteProfile());
  // With one profile left, a delete reports LastProfile, which stays distinct from WriteFailed.
  EXPECT_EQ(profiles_.DeleteProfile().status, ProfileStatus::LastProfile);
  std::filesystem::remove(dir_ / "mouse.Json");
  EXPECT_EQ(profiles_.ResetProfile().status, ProfileStatus::NoDefault);
  EXPECT_EQ(profiles_.ImportProfile(dir_ / "missing.json"), ProfileAddResult::SourceUnreadable);

  jsonfile_testing::SetRenameFunction([](const char*, const char*) { return -1; });
  EXPECT_EQ(profiles_.RenameProfile("Other"), ProfileRenameResult::Failed);
  EXPECT_EQ(macros_.CreateMacro(), "");
  EXPECT_FALSE(macros_.IsFull()) << "an empty result with room left means the write failed";
  jsonfile_testing::SetRenameFunction(nullptr);
}

// NameUnits gives one unit per ASCII or stray byte and two per multi-byte character, so kGame's
// six bytes are 4 units. FitName shortens the base so base plus suffix stays within the limit:
// "Game" with "(12)" in 6 keeps "Ga". IsPrintableName rejects overlong and surrogate encodings.
TEST(NameRules, UnitsCleaningAndFitting) {
  EXPECT_EQ(NameUnits("abc"), 3u);
  EXPECT_EQ(NameUnits(kGame), 4u);
  EXPECT_EQ(NameUnits("\xff"), 1u);
  EXPECT_EQ(CleanNameFromFile("  a\tb  ", 16), "ab");
  EXPECT_EQ(CleanNameFromFile("a" + kGame, 4), "a" + kGame.substr(0, 3)) << "cut on a character boundary";
  EXPECT_EQ(CleanNameFromFile("x" + std::string(1000, ' ') + "y", 16), "x");
  EXPECT_EQ(FitName("Game", "(12)", 6), "Ga(12)");
  EXPECT_EQ(FitName(kGame, "(1)", 5), kGame.substr(0, 3) + "(1)");
  EXPECT_FALSE(IsPrintableName("\xc0\xaf"));  // an overlong slash
  EXPECT_FALSE(IsPrintableName("\xed\xa0\x80"));  // a lone surrogate
  EXPECT_TRUE(IsPrintableName("caf\xc3\xa9"));
}

}  // namespace
