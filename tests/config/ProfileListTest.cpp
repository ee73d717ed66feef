/*
 * Exercises CProfileListModel against a temporary data folder. SetUp writes a default profile and
 * an empty kind folder and points the model at them. Tests then drive add, copy, import, rename,
 * delete, reset and export, and check three things: the index file, the per-profile .Json files
 * and the model's in-memory list. A parameterised suite feeds in damaged index files. The
 * MacroDeletion fixture seeds every profile with packed key assignments to check that DeleteMacro
 * rewrites all of them and the open page. Durable writes are off for speed, and TearDown restores
 * both JsonFile test hooks.
 */
#include "config/ProfileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "TempDataFolder.h"
#include "config/Hs6533Profiledata.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/MacroDeletion.h"
#include "config/MacroStore.h"

namespace {

// Default profile with one Device element. Copies, resets and the page's default document are
// compared against it, and SelectItem 1 is the value a reset must bring back.
const char kDefaultProfile[] = "{ \"Device\" : [ { \"LightInfo\" : { \"SelectItem\" : 1 } } ] }";

// After SetUp the model knows its folders but has loaded nothing. Each test must therefore call
// LoadProfileList, directly or through WriteProfiles.
class ProfileList : public ::testing::Test {
 protected:
  // The kind folder and the default file are created before the model is given their paths, so
  // later loads, adds and resets find both in place.
  void SetUp() override {
    // These tests write hundreds of files; flushing each to disk only costs time.
    jsonfile_testing::SetDurableWrites(false);
    std::filesystem::create_directory(dir_ / "mouse");
    TempDataFolder::WriteText(DefaultPath(), kDefaultProfile);
    model_.SetDeviceKind(2);
    model_.SetProfileFolders(Folder(), DefaultPath());
  }
  // Restores both hooks even after a failed assertion. Otherwise the failing rename installed by
  // FailedWriteLeavesListAndFolderAsTheyWere would make every write in later tests fail too.
  void TearDown() override {
    jsonfile_testing::SetRenameFunction(nullptr);
    jsonfile_testing::SetDurableWrites(true);
  }

  // The trailing slash lets IndexPath and "u<i>.Json" be appended directly. It also makes the
  // prefix check in LoadsWhatCanBeUsed match only paths inside the folder.
  std::string Folder() const { return dir_ / "mouse/"; }
  std::string DefaultPath() const { return dir_ / "mouse.Json"; }
  std::string IndexPath() const { return Folder() + "ProfileList.ini"; }
  // Reads the file on every call, so checks see what reached disk rather than the model's memory.
  Json::Value Index() const { return ReadJsonFile(IndexPath()); }

  // Writes an index with these names (UUIDs u0, u1, ...) and their files.
  void WriteProfiles(const std::vector<std::string>& names, int select = 0) {
    // Entry i and its file share UUID u<i>, so profile i lives in u<i>.Json. Each file is the
    // default profile plus the name and UUID.
    Json::Value index;
    for (std::size_t i = 0; i < names.size(); ++i) {
      Json::Value e;
      e["profilename"] = names[i];
      e["profileUUID"] = "u" + std::to_string(i);
      e["profileislink"] = 0;
      e["profilelinkmame"] = "";
      index["profilelist"].append(e);
      Json::Value file = ParseJsonText(kDefaultProfile);
      file["profilename"] = names[i];
      file["profileUUID"] = "u" + std::to_string(i);
      ASSERT_TRUE(WriteJsonFile(Folder() + "u" + std::to_string(i) + ".Json", file));
    }
    index["profileselect"] = select;
    ASSERT_TRUE(WriteJsonFile(IndexPath(), index));
    // Reloading makes the model's list follow this index alone. Files written by earlier calls
    // stay in the folder unless the test removes them.
    ASSERT_TRUE(model_.LoadProfileList());
  }

  // Counts only names ending exactly in ".Json", so ProfileList.ini and any ".broken" file are
  // left out.
  std::size_t ProfileFiles() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Folder()))
      if (e.path().extension() == ".Json") ++n;
    return n;
  }

  // The file's text with each profile's UUID replaced by UUID<i>, so files
  // written at different times compare with one golden file.
  std::string WithStableUuids(std::string text) const {
    const Json::Value list = Index()["profilelist"];
    // Pairs each UUID with UUID<i>, where i is its position in the index as stored on disk.
    std::vector<std::pair<std::string, std::string>> uuids;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
      uuids.emplace_back(list[i]["profileUUID"].asString(), "UUID" + std::to_string(i));
    // Longest first: a UUID made in the same millisecond extends the earlier one.
    std::sort(uuids.begin(), uuids.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // Each search restarts at the start of the text, so one UUID is fully replaced before the
    // next, shorter one is tried. For example, if "u1" and "u" both appear, "u1" is rewritten
    // first and "u" cannot eat its prefix.
    for (const auto& [uuid, stable] : uuids)
      for (auto pos = text.find(uuid); pos != std::string::npos; pos = text.find(uuid)) text.replace(pos, uuid.size(), stable);
    return text;
  }

  // Declared before model_, so the folder exists for as long as the model uses paths inside it.
  TempDataFolder dir_;
  CProfileListModel model_;
};

// Loading an empty kind folder creates Profile1 and its file, compared with a golden file after
// the UUIDs are made stable. AddProfile then writes a two-entry index and a second file.
TEST_F(ProfileList, EmptyFolderGetsProfile1AndAddGivesProfile2) {
  ASSERT_TRUE(model_.LoadProfileList());
  EXPECT_EQ(model_.GetProfileNames(), std::vector<std::string>{"Profile1"});
  EXPECT_EQ(WithStableUuids(TempDataFolder::ReadText(model_.GetProfilePath(0))),
            GoldenText("profile_file_created.Json"));

  ASSERT_EQ(model_.AddProfile(), ProfileAddResult::Done);
  EXPECT_EQ(WithStableUuids(TempDataFolder::ReadText(IndexPath())), GoldenText("ProfileList_two.ini"));
  EXPECT_EQ(ProfileFiles(), 2u);
  EXPECT_EQ(model_.GetSelectedIndex(), 0);  // the shown selection stays
}

// Each case expects the smallest N for which "ProfileN" matches no existing name, ignoring case.
// For example, with PROFILE1 and Profile3, 1 and 3 are taken, so 2 is chosen. The letter case of
// the result is checked exactly as listed.
TEST_F(ProfileList, AddedNamesAreUniqueIgnoringCase) {
  const struct {
    std::vector<std::string> existing;
    const char* added;
  } cases[] = {
      {{"Profile1"}, "profile2"},
      {{"Profile1", "profile2"}, "profile3"},
      {{"PROFILE1", "Profile3"}, "profile2"},
      {{"profile2"}, "Profile1"},
      {{"Profile1", "PROFILE2", "x", "profile3"}, "profile4"},
  };
  // One model serves every case; WriteProfiles replaces the index and reloads it before each add.
  for (const auto& c : cases) {
    WriteProfiles(c.existing);
    ASSERT_EQ(model_.AddProfile(), ProfileAddResult::Done);
    EXPECT_EQ(model_.GetProfileNames().back(), c.added);
  }
}

// Both copies come from the selected profile, Game at index 0, since copying leaves the selection
// there. "Game copy" is taken after the first copy, so the second becomes "Game copy copy".
TEST_F(ProfileList, CopyAppendsCopyUntilFree) {
  WriteProfiles({"Game", "Work"});
  ASSERT_EQ(model_.CopyProfile(), ProfileAddResult::Done);
  ASSERT_EQ(model_.CopyProfile(), ProfileAddResult::Done);
  EXPECT_EQ(model_.GetProfileNames(), (std::vector<std::string>{"Game", "Work", "Game copy", "Game copy copy"}));
  EXPECT_EQ(Index()["profileselect"].asInt(), 0);
  // The copy carries its own new name and UUID, and the Device part of its source.
  const Json::Value copied = ReadJsonFile(model_.GetProfilePath(3));
  EXPECT_EQ(copied["profilename"].asString(), "Game copy copy");
  EXPECT_EQ(copied["profileUUID"].asString(), model_.GetProfileUuid(3));
  EXPECT_EQ(copied["Device"], ParseJsonText(kDefaultProfile)["Device"]);
}

// The name comes from the file title, not from the "x" stored inside. Game is taken, Game(1) is
// taken, and the next candidate appends (2) to the previous one, giving Game(1)(2).
TEST_F(ProfileList, ImportAppendsCountersToTheFileTitle) {
  WriteProfiles({"Game", "Game(1)"});
  const std::string file = dir_ / "Game.json";
  TempDataFolder::WriteText(file,
                            "{ \"profilename\" : \"x\", \"profileUUID\" : \"../../etc\","
                            " \"Device\" : [ { \"LightInfo\" : { \"Red\" : 5 } } ] }");
  ASSERT_EQ(model_.ImportProfile(file), ProfileAddResult::Done);
  EXPECT_EQ(model_.GetProfileNames().back(), "Game(1)(2)");
  const Json::Value imported = ReadJsonFile(model_.GetProfilePath(2));
  // The UUID "../../etc" in the file is replaced, and ProfileFiles of 3 shows the copy was written
  // inside the kind folder.
  EXPECT_EQ(imported["profileUUID"].asString(), model_.GetProfileUuid(2));  // never the file's own
  EXPECT_EQ(imported["Device"][0]["LightInfo"]["Red"].asInt(), 5);
  EXPECT_EQ(ProfileFiles(), 3u);
}

// Empty text, an object without profileUUID, an array root and truncated JSON are each refused as
// NotAProfile.
TEST_F(ProfileList, ImportRefusesFilesThatAreNoProfile) {
  WriteProfiles({"Game"});
  const std::string file = dir_ / "x.json";
  for (const char* text : {"", "{ \"profilename\" : \"x\" }", "[ { \"profilename\" : \"x\", \"profileUUID\" : \"y\" } ]",
                           "{ \"profilename\" : \"x\", \"profileUUID\" : "}) {
    TempDataFolder::WriteText(file, text);
    EXPECT_EQ(model_.ImportProfile(file), ProfileAddResult::NotAProfile) << text;
  }
  // A file that cannot be read is not called "no profile".
  EXPECT_EQ(model_.ImportProfile(dir_ / "missing.json"), ProfileAddResult::SourceUnreadable);
  EXPECT_EQ(model_.GetProfileCount(), 1);
}

// LoadProfileList makes Profile1, and kMaxProfiles - 1 adds bring the list to the 50 the test
// expects. From there AddProfile, CopyProfile and ImportProfile all return ListFull.
TEST_F(ProfileList, FiftyProfilesAtMost) {
  ASSERT_TRUE(model_.LoadProfileList());
  for (int i = 1; i < CProfileListModel::kMaxProfiles; ++i) ASSERT_EQ(model_.AddProfile(), ProfileAddResult::Done);
  EXPECT_EQ(model_.GetProfileCount(), 50);
  const std::string file = dir_ / "Game.json";
  TempDataFolder::WriteText(file, "{ \"profilename\" : \"x\", \"profileUUID\" : \"y\" }");
  EXPECT_EQ(model_.AddProfile(), ProfileAddResult::ListFull);
  EXPECT_EQ(model_.CopyProfile(), ProfileAddResult::ListFull);
  EXPECT_EQ(model_.ImportProfile(file), ProfileAddResult::ListFull);
  EXPECT_EQ(model_.GetProfileCount(), 50);
  // Every profile has its own file even when they are made within one millisecond.
  EXPECT_EQ(ProfileFiles(), 50u);
  // Fifty distinct entries in the set show that no UUID repeats.
  std::set<std::string> uuids;
  for (int i = 0; i < 50; ++i) uuids.insert(model_.GetProfileUuid(i));
  EXPECT_EQ(uuids.size(), 50u);
}

// Up to 16 letters are Done and 17 are TooLong. Multi-byte characters count two each: 14 letters
// plus one such character sum to 16 and pass, while 15 plus one sum to 17 and fail. A lone tab and
// the three-byte sequence are Blank. Whitespace between other characters, an invalid byte and a
// cut-off sequence are ForbiddenCharacter.
TEST(ProfileNameRules, TypedNames) {
  const struct {
    std::string name;
    ProfileRenameResult result;
  } cases[] = {
      {"abcdefghijklmnop", ProfileRenameResult::Done},
      {"abcdefghijklmnopq", ProfileRenameResult::TooLong},
      // Chinese characters count two each: eight fit, nine do not, mixed
      // with letters the sum counts.
      {"\xe6\xb8\xb8\xe6\x88\x8f\xe6\xb8\xb8\xe6\x88\x8f\xe6\xb8\xb8\xe6\x88\x8f\xe6\xb8\xb8\xe6\x88\x8f",
       ProfileRenameResult::Done},
      {"\xe6\xb8\xb8\xe6\x88\x8f\xe6\xb8\xb8\xe6\x88\x8f\xe6\xb8\xb8\xe6\x88\x8f\xe6\xb8\xb8\xe6\x88\x8f\xe4\xb8\x80",
       ProfileRenameResult::TooLong},
      {"abcdefghijklmn\xe6\xb8\xb8", ProfileRenameResult::Done},
      {"abcdefghijklmno\xe6\xb8\xb8", ProfileRenameResult::TooLong},
      {"a b", ProfileRenameResult::ForbiddenCharacter},
      {"", ProfileRenameResult::Empty},
      {"\t", ProfileRenameResult::Blank},
      {"\xe3\x80\x80", ProfileRenameResult::Blank},
      {"a\tb", ProfileRenameResult::ForbiddenCharacter},
      {"bad\xff", ProfileRenameResult::ForbiddenCharacter},
      {"cut\xe6\xb8", ProfileRenameResult::ForbiddenCharacter},
  };
  for (const auto& c : cases) EXPECT_EQ(CProfileListModel::CheckTypedName(c.name), c.result) << c.name;
  // Each listed character is placed mid-name, between "ab" and "c", so it is caught anywhere, not
  // only at the ends.
  for (char ch : std::string("<>:\" /\\|?#%&*=")) {
    EXPECT_EQ(CProfileListModel::CheckTypedName(std::string("ab") + ch + "c"), ProfileRenameResult::ForbiddenCharacter)
        << ch;
  }
}

// Static lookups per device kind. Kinds 2, 6 and 9 hide and show nothing, and kind 1 hides only
// the cursor tab. Kinds 3 and 7 hide all four pad tabs, and kind 7 also shows three extra tabs.
TEST(ProfileFunctionTabs, ByDeviceKind) {
  using Tabs = std::vector<std::string>;
  const Tabs padTabs{"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"};
  const struct {
    int kind;
    Tabs hidden;
    Tabs shown;
  } cases[] = {
      {1, {"cursor_Op_tab"}, {}},
      {2, {}, {}},
      {6, {}, {}},
      {3, padTabs, {}},
      {7, padTabs, {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}},
      {9, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CProfileListModel::HiddenFunctionTabs(c.kind), c.hidden) << c.kind;
    EXPECT_EQ(CProfileListModel::ShownFunctionTabs(c.kind), c.shown) << c.kind;
  }
}

// "work" clashes with the other profile "Work" ignoring case, so it is Duplicate. "GAME" differs
// only from the selected profile's own name, so it is Done. The new name reaches the index and the
// selected file, and the other file keeps "Work".
TEST_F(ProfileList, RenameComparesOnlyOtherProfiles) {
  WriteProfiles({"Game", "Work"}, 0);
  EXPECT_EQ(model_.RenameProfile("work"), ProfileRenameResult::Duplicate);
  EXPECT_EQ(model_.RenameProfile("a b"), ProfileRenameResult::ForbiddenCharacter);
  EXPECT_EQ(model_.RenameProfile("GAME"), ProfileRenameResult::Done);
  EXPECT_EQ(model_.GetProfileNames()[0], "GAME");
  EXPECT_EQ(Index()["profilelist"][0]["profilename"].asString(), "GAME");
  EXPECT_EQ(ReadJsonFile(model_.GetProfilePath(0))["profilename"].asString(), "GAME");
  EXPECT_EQ(ReadJsonFile(model_.GetProfilePath(1))["profilename"].asString(), "Work");
}

TEST_F(ProfileList, DeleteMovesSelectionAndRemovesTheFile) {
  const struct {
    int select;
    int after;
    std::vector<std::string> left;
  } cases[] = {
      {0, 0, {"B", "C"}},
      {1, 0, {"A", "C"}},
      {2, 1, {"A", "B"}},
  };
  // Deleting index 0 or 1 selects index 0. Deleting the last profile, index 2, moves the selection
  // to index 1, the new last.
  for (const auto& c : cases) {
    // Emptying the folder makes each case start from exactly the index and three files that
    // WriteProfiles writes.
    for (const auto& e : std::filesystem::directory_iterator(Folder())) std::filesystem::remove(e.path());
    WriteProfiles({"A", "B", "C"}, c.select);
    // The path is taken before deleting, because afterwards index c.select names another profile.
    const std::string removed = model_.GetProfilePath(c.select);
    ASSERT_TRUE(model_.DeleteProfile());
    EXPECT_EQ(model_.GetProfileNames(), c.left);
    EXPECT_EQ(model_.GetSelectedIndex(), c.after);
    EXPECT_EQ(Index()["profileselect"].asInt(), c.after);
    EXPECT_FALSE(TempDataFolder::Exists(removed));
  }
  // The only profile is never deleted, and the count stays 1.
  WriteProfiles({"Only"});
  EXPECT_FALSE(model_.DeleteProfile());
  EXPECT_EQ(model_.GetProfileCount(), 1);
}

// The same model runs once as kind 2 and once as kHeadsetKind. WriteProfiles reloads the list
// after each SetDeviceKind. The profile is overwritten with SelectItem 9 and custom EQ members,
// and reset must bring back SelectItem 1 while keeping the name and UUID. Only the headset keeps
// the custom EQ members, which the default lacks.
TEST_F(ProfileList, ResetTakesTheDefaultButHeadsetKeepsCustomEqualiser) {
  for (int kind : {2, CProfileListModel::kHeadsetKind}) {
    model_.SetDeviceKind(kind);
    WriteProfiles({"Music"});
    TempDataFolder::WriteText(model_.GetProfilePath(0),
                              "{ \"profilename\" : \"Music\", \"profileUUID\" : \"u0\", \"Device\" : [ {"
                              " \"LightInfo\" : { \"SelectItem\" : 9 }, \"CustomEQNameInfo\" : [ { \"Name\" : \"Live\" } ],"
                              " \"CustomEQHzValueInfo\" : [ [ { \"value\" : 4 } ] ] } ] }");
    ASSERT_TRUE(model_.ResetProfile());
    const Json::Value root = ReadJsonFile(model_.GetProfilePath(0));
    EXPECT_EQ(root["profilename"].asString(), "Music");
    EXPECT_EQ(root["profileUUID"].asString(), "u0");
    const Json::Value& doc = root["Device"][0];
    EXPECT_EQ(doc["LightInfo"]["SelectItem"].asInt(), 1);
    const bool kept = kind == CProfileListModel::kHeadsetKind;
    EXPECT_EQ(doc.isMember("CustomEQNameInfo"), kept) << kind;
    if (kept) {
      EXPECT_EQ(doc["CustomEQHzValueInfo"][0][0]["value"].asInt(), 4);
    }
  }
}

// Without the default file the reset fails, and the profile file stays byte for byte as it was.
TEST_F(ProfileList, ResetWithoutDefaultFileKeepsTheProfile) {
  WriteProfiles({"Music"});
  const std::string before = TempDataFolder::ReadText(model_.GetProfilePath(0));
  std::filesystem::remove(DefaultPath());
  EXPECT_FALSE(model_.ResetProfile());
  EXPECT_EQ(TempDataFolder::ReadText(model_.GetProfilePath(0)), before);
}

// Export copies the selected profile's text, index 1. Once that file is gone, export fails and
// creates no output file.
TEST_F(ProfileList, ExportWritesTheSelectedProfile) {
  WriteProfiles({"A", "B"}, 1);
  const std::string out = dir_ / "out.json";
  ASSERT_TRUE(model_.ExportProfile(out));
  EXPECT_EQ(TempDataFolder::ReadText(out), TempDataFolder::ReadText(model_.GetProfilePath(1)));
  std::filesystem::remove(model_.GetProfilePath(1));
  EXPECT_FALSE(model_.ExportProfile(dir_ / "out2.json"));
  EXPECT_FALSE(TempDataFolder::Exists(dir_ / "out2.json"));
}

// name becomes the test-name suffix, text is the raw index content, and names and selected are
// what the model must show after loading it.
struct IndexCase {
  const char* name;
  const char* text;
  std::vector<std::string> names;
  int selected;
};

// Inherits ProfileList's SetUp, so the default file and the kind folder exist before each damaged
// index is written.
class ProfileListDamagedIndex : public ProfileList, public ::testing::WithParamInterface<IndexCase> {};

// Every damaged index still loads. Each profile has a non-empty path inside the kind folder (rfind
// at 0 is a prefix test), and there are as many distinct UUIDs as names.
TEST_P(ProfileListDamagedIndex, LoadsWhatCanBeUsed) {
  TempDataFolder::WriteText(IndexPath(), GetParam().text);
  ASSERT_TRUE(model_.LoadProfileList());
  EXPECT_EQ(model_.GetProfileNames(), GetParam().names);
  EXPECT_EQ(model_.GetSelectedIndex(), GetParam().selected);
  std::set<std::string> uuids;
  for (int i = 0; i < model_.GetProfileCount(); ++i) {
    const std::string path = model_.GetProfilePath(i);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(Folder(), 0), 0u) << path;  // inside the kind folder
    uuids.insert(model_.GetProfileUuid(i));
  }
  EXPECT_EQ(uuids.size(), GetParam().names.size());
}

// Unparsable, empty and non-array lists rebuild a single Profile1. Selection 7 is out of range,
// and the text "1" is not treated as a number, so both select 0. UUIDs that are paths or a number
// keep their names but get paths inside the folder. A shared UUID is split in two, and a
// non-object entry is kept with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileListDamagedIndex,
    ::testing::Values(
        IndexCase{"Unparsable", "{ \"profilelist\" : [ { \"profilename\" : ", {"Profile1"}, 0},
        IndexCase{"EmptyList", "{ \"profilelist\" : [], \"profileselect\" : 3 }", {"Profile1"}, 0},
        IndexCase{"ListNotArray", "{ \"profilelist\" : { \"a\" : 1 } }", {"Profile1"}, 0},
        IndexCase{"SelectOutOfRange",
                  "{ \"profilelist\" : [ { \"profilename\" : \"A\", \"profileUUID\" : \"a\" } ], \"profileselect\" : 7 }",
                  {"A"}, 0},
        IndexCase{"SelectText",
                  "{ \"profilelist\" : [ { \"profilename\" : \"A\", \"profileUUID\" : \"a\" },"
                  " { \"profilename\" : \"B\", \"profileUUID\" : \"b\" } ], \"profileselect\" : \"1\" }",
                  {"A", "B"}, 0},
        IndexCase{"UuidsLeavingTheFolder",
                  "{ \"profilelist\" : [ { \"profilename\" : \"A\", \"profileUUID\" : \"../../x\" },"
                  " { \"profilename\" : \"B\", \"profileUUID\" : \"/etc/passwd\" },"
                  " { \"profilename\" : \"C\", \"profileUUID\" : 12 } ], \"profileselect\" : 1 }",
                  {"A", "B", "C"}, 1},
        IndexCase{"SharedUuid",
                  "{ \"profilelist\" : [ { \"profilename\" : \"A\", \"profileUUID\" : \"same\" },"
                  " { \"profilename\" : \"B\", \"profileUUID\" : \"same\" } ] }",
                  {"A", "B"}, 0},
        IndexCase{"EntryNotObject",
                  "{ \"profilelist\" : [ 5, { \"profilename\" : \"B\", \"profileUUID\" : \"b\" } ] }", {"", "B"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The unreadable bytes are kept as ProfileList.ini.broken before the index is rebuilt.
TEST_F(ProfileList, UnparsableIndexIsSetAsideBeforeRebuild) {
  TempDataFolder::WriteText(IndexPath(), "{ broken");
  ASSERT_TRUE(model_.LoadProfileList());
  EXPECT_EQ(TempDataFolder::ReadText(IndexPath() + ".broken"), "{ broken");
}

// A and B share same.Json, and B is selected. Loading gives B a copy, so deleting B leaves
// same.Json for A.
TEST_F(ProfileList, DeletingAProfileWithSharedUuidKeepsTheOthersFile) {
  TempDataFolder::WriteText(IndexPath(),
                            "{ \"profilelist\" : [ { \"profilename\" : \"A\", \"profileUUID\" : \"same\" },"
                            " { \"profilename\" : \"B\", \"profileUUID\" : \"same\" } ], \"profileselect\" : 1 }");
  TempDataFolder::WriteText(Folder() + "same.Json", "{ \"Device\" : [ { \"Mine\" : 1 } ] }");
  ASSERT_TRUE(model_.LoadProfileList());
  // B got a file of its own, a copy of the shared one.
  EXPECT_EQ(ReadJsonFile(model_.GetProfilePath(1))["Device"][0]["Mine"].asInt(), 1);
  ASSERT_TRUE(model_.DeleteProfile());
  EXPECT_TRUE(TempDataFolder::Exists(Folder() + "same.Json"));
}

TEST_F(ProfileList, FailedWriteLeavesListAndFolderAsTheyWere) {
  WriteProfiles({"A"});
  const std::string before = TempDataFolder::ReadText(IndexPath());
  // A rename hook returning -1 makes each write's final step fail.
  jsonfile_testing::SetRenameFunction([](const char*, const char*) { return -1; });
  // Both a failed add and a failed rename leave the index text, the single .Json file and the
  // in-memory names as they were.
  EXPECT_EQ(model_.AddProfile(), ProfileAddResult::WriteFailed);
  EXPECT_EQ(model_.RenameProfile("B"), ProfileRenameResult::Failed);
  jsonfile_testing::SetRenameFunction(nullptr);
  EXPECT_EQ(TempDataFolder::ReadText(IndexPath()), before);
  EXPECT_EQ(ProfileFiles(), 1u);
  EXPECT_EQ(model_.GetProfileNames(), std::vector<std::string>{"A"});
}

// Keys of three profiles using macros 0..2 of eight; macro 1 is deleted.
class MacroDeletion : public ProfileList {
 protected:
  static constexpr int kMacro = 0x70;
  // Packs the three parts as type * 65536 + p1 * 256 + p2. For example, Key(kMacro, 1, 1, ...)
  // gives 0x700101.
  static Json::Value Key(int type, int p1, int p2, int def) {
    Json::Value k;
    k["Assignment"] = type * 65536 + p1 * 256 + p2;
    k["DefaultAssignment"] = def;
    return k;
  }
  // Profiles A, B and C are written with B selected, each with the same four keys. Eight macros
  // are created in the kind folder, and the page loads profile 1 and the default file, as an open
  // editor would.
  void SetUp() override {
    ProfileList::SetUp();
    WriteProfiles({"A", "B", "C"}, 1);
    for (int i = 0; i < 3; ++i) {
      Json::Value root = ReadJsonFile(model_.GetProfilePath(i));
      Json::Value& keys = root["Device"][0]["KeyList"];
      keys.append(Key(kMacro, 0, 1, 0x100100));
      keys.append(Key(kMacro, 1, 1, 0x100200));
      keys.append(Key(0x71, 2, 5, 0x100400));
      keys.append(Key(0x20, 1, 4, 0x100800));  // a key whose p1 happens to be 1
      ASSERT_TRUE(WriteJsonFile(model_.GetProfilePath(i), root));
    }
    macros_.SetFolder(Folder());
    // CreateMacro returning an empty string counts as failure here.
    for (int m = 0; m < 8; ++m) ASSERT_FALSE(macros_.CreateMacro().empty());
    page_.SetDefaultDataPath(DefaultPath());
    page_.SetProfilePath(model_.GetProfilePath(1));
    page_.LoadDocument(model_.GetProfilePath(1));
    page_.LoadDefaultDocument(DefaultPath());
  }
  // Reads from disk, so checks see what DeleteMacro wrote, not the page's memory.
  std::vector<int> Assignments(int profile) {
    std::vector<int> a;
    const Json::Value root = ReadJsonFile(model_.GetProfilePath(profile));
    for (const auto& k : root["Device"][0]["KeyList"])
      a.push_back(k["Assignment"].asInt());
    return a;
  }
  CMacroStore macros_;
  CHs6533Profiledata page_;
};

// Deleting macro 1, traced per key. 0x700001 uses macro 0 and stays. 0x700101 uses macro 1 and
// falls back to its default 0x100200. 0x710205 points at 2 and moves down to 0x710105. 0x200104 is
// not a macro key and stays. The callback is asked once for all three profiles, and the change is
// reported because the selected profile held such a key.
TEST_F(MacroDeletion, KeysFallBackOrMoveDownInEveryProfile) {
  int asked = 0;
  const MacroDeletionResult r = DeleteMacro(macros_, 1, &model_, &page_, [&] { return ++asked, true; });
  ASSERT_EQ(r.status, MacroDeletionStatus::Deleted);
  EXPECT_EQ(r.position, 1);
  EXPECT_TRUE(r.selectedProfileChanged);
  EXPECT_EQ(asked, 1);
  const std::vector<int> expected{0x700001, 0x100200, 0x710105, 0x200104};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Assignments(i), expected) << i;
  // The page's document holds what its file holds; its default document is left alone.
  EXPECT_EQ(page_.GetDocument(), ReadJsonFile(model_.GetProfilePath(1))["Device"][0]);
  EXPECT_EQ(page_.GetDefaultDocument(), ParseJsonText(kDefaultProfile)["Device"][0]);
  // The store and its list file both drop from eight macros to seven.
  EXPECT_EQ(macros_.Macros().size(), 7u);
  EXPECT_EQ(JsonArraySize(JsonMember(ReadJsonFile(macros_.MacroListPath()), "MacroInfo")), 7u);
}

// Declining leaves every profile's keys and all eight macros untouched.
TEST_F(MacroDeletion, DecliningChangesNoProfile) {
  const std::vector<int> before = Assignments(0);
  EXPECT_EQ(DeleteMacro(macros_, 1, &model_, &page_, [] { return false; }).status, MacroDeletionStatus::Declined);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Assignments(i), before) << i;
  EXPECT_EQ(macros_.Macros().size(), 8u);
}

// No key uses macro 7, so nobody is asked and the keys keep their original values.
TEST_F(MacroDeletion, UnusedMacroAsksNothing) {
  bool asked = false;
  const MacroDeletionResult r = DeleteMacro(macros_, 7, &model_, &page_, [&] { return asked = true; });
  ASSERT_EQ(r.status, MacroDeletionStatus::Deleted);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(r.selectedProfileChanged);
  EXPECT_EQ(Assignments(0), (std::vector<int>{0x700001, 0x700101, 0x710205, 0x200104}));
  // A second delete of 7 finds nothing, and a null callback is accepted on that path.
  EXPECT_EQ(DeleteMacro(macros_, 7, &model_, &page_, nullptr).status, MacroDeletionStatus::NoSuchMacro);
}

}  // namespace
