/*
 * Exercises CMacroStore against a real temporary folder. There, macro.config lists each macro's
 * name and Guid, and each Guid names an event file "<Guid>.mac" beside it. Tests either load a
 * golden fixture or start empty, select a macro (which loads its events) and edit Events() in
 * place. They then save, rename, delete, import or export, checking both the returned status and
 * the bytes on disk. Write failures are forced through the rename hook in jsonfile_testing, and
 * each failing operation must then leave memory and files as they were.
 */
#include "config/MacroStore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TempDataFolder.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace {

class MacroStoreTest : public ::testing::Test {
 protected:
  // Each test gets a fresh "mouse/" subfolder. The trailing slash matters because the tests build
  // file paths by appending names to folder_ as plain strings.
  void SetUp() override {
    ASSERT_FALSE(tmp_.Path().empty());
    folder_ = tmp_ / "mouse/";
    ASSERT_TRUE(std::filesystem::create_directory(folder_));
    store_.SetFolder(folder_);
  }
  // The three macros Fire, Reload, Jump with fixed Guids.
  void LoadFixture() {
    // The fixture must be written before LoadMacroList so the store reads it. Rows 0, 1 and 2 map
    // to the event files ending _006, _007 and _008 used below.
    TempDataFolder::WriteText(folder_ + "macro.config", GoldenText("macro_list_fixture.config"));
    store_.LoadMacroList();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& m : store_.Macros()) names.push_back(m.name);
    return names;
  }
  // Reads the list through a second store. This shows what was written to macro.config, not what
  // store_ holds in memory.
  std::vector<std::string> NamesOnDisk() const {
    CMacroStore fresh;
    fresh.SetFolder(folder_);
    fresh.LoadMacroList();
    return fresh.MacroNames();
  }

  TempDataFolder tmp_;
  std::string folder_;
  CMacroStore store_;
};

// The event file and the renamed list must match golden texts byte for byte, so any change in the
// writer's layout fails this test.
TEST_F(MacroStoreTest, WritesTheListAndEventFilesInTheStyledForm) {
  LoadFixture();
  EXPECT_EQ(store_.MacroNames(), (std::vector<std::string>{"Fire", "Reload", "Jump"}));
  store_.SelectMacro(1);
  // Fields are press, button, type, delay. The last event's delay, 65535, is the largest value a
  // delay keeps.
  store_.Events() = {{true, 4, 10, 300}, {false, 4, 10, 0}, {true, 1, 1, 65535}};
  ASSERT_EQ(store_.SaveMacroEvents(), 0);
  EXPECT_EQ(TempDataFolder::ReadText(folder_ + "2026_01_02_03_04_05_007.mac"), GoldenText("macro_event_file.mac"));

  // RenameMacro reports the renamed row and rewrites the list file at once, with no separate save
  // step.
  const RenameOutcome r = store_.RenameMacro("Grenade");
  EXPECT_EQ(r.status, RenameStatus::Renamed);
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(TempDataFolder::ReadText(folder_ + "macro.config"), GoldenText("macro_list_renamed.config"));
}

// Names are compared without regard to case. After "macro_1" becomes "Mine", 1 is free again. Once
// "MACRO_3" exists, 1, 2 and 3 are all taken, so the next name is macro_4.
TEST_F(MacroStoreTest, NewMacrosTakeTheFirstFreeNameWithoutRegardToCase) {
  EXPECT_EQ(store_.CreateMacro(), "macro_1");
  EXPECT_EQ(store_.CreateMacro(), "macro_2");
  store_.SelectMacro(0);
  ASSERT_EQ(store_.RenameMacro("Mine").status, RenameStatus::Renamed);
  EXPECT_EQ(store_.CreateMacro(), "macro_1");
  store_.SelectMacro(0);
  ASSERT_EQ(store_.RenameMacro("MACRO_3").status, RenameStatus::Renamed);
  EXPECT_EQ(store_.CreateMacro(), "macro_4");
  EXPECT_EQ(store_.CurrentMacro(), 3);  // the new macro is selected
  // New macros are appended and renamed ones keep their place, so the disk order is the order of
  // creation.
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"MACRO_3", "macro_2", "macro_1", "macro_4"}));
  // Every macro has its own Guid even when made within one millisecond.
  std::set<std::string> guids;
  for (const auto& m : store_.Macros()) EXPECT_TRUE(guids.insert(m.guid).second) << m.guid;
}

// Each collision appends the next counter to the name so far rather than replacing the last
// suffix. "fire" meets "Fire" and becomes "fire(2)", then meets "Fire(2)" and becomes
// "fire(2)(3)". A blank wanted name takes the first free macro_N.
TEST_F(MacroStoreTest, WantedNamesGainASuffixPerCollision) {
  struct Step {
    const char* wanted;
    const char* got;
  };
  const Step steps[] = {
      {"Fire", "Fire"}, {"Fire", "Fire(2)"}, {"fire", "fire(2)(3)"}, {"Reload", "Reload"}, {"  ", "macro_1"},
  };
  for (const auto& s : steps) EXPECT_EQ(store_.AddMacroNamed(s.wanted), s.got) << s.wanted;
}

// A store with no selection refuses at once and reports position -1.
TEST_F(MacroStoreTest, RenameRefusesDuplicatesBlanksAndNoSelection) {
  CMacroStore none;
  none.SetFolder(folder_);
  EXPECT_EQ(none.RenameMacro("x").status, RenameStatus::NoSelection);
  EXPECT_EQ(none.RenameMacro("x").position, -1);

  LoadFixture();
  store_.SelectMacro(0);
  struct Case {
    const char* name;
    RenameStatus status;
    int position;
  };
  // Both duplicate cases report 0, even "RELOAD", which clashes with row 1. Whitespace-only names
  // count as blank and report -1.
  const Case cases[] = {
      {"RELOAD", RenameStatus::Duplicate, 0},
      {"fire", RenameStatus::Duplicate, 0},  // its own name counts too
      {"   ", RenameStatus::Blank, -1},
      {"", RenameStatus::Blank, -1},
      {"\t\n", RenameStatus::Blank, -1},
  };
  const std::string before = TempDataFolder::ReadText(folder_ + "macro.config");
  for (const auto& c : cases) {
    const RenameOutcome r = store_.RenameMacro(c.name);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.position, c.position) << c.name;
  }
  // Refused renames leave both the list file and the in-memory names as they were.
  EXPECT_EQ(TempDataFolder::ReadText(folder_ + "macro.config"), before);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Fire", "Reload", "Jump"}));
}

// Every event file here holds exactly one event, so the event count after deletion shows that row
// 0's file was loaded.
TEST_F(MacroStoreTest, DeleteRemovesTheEntryAndItsFileAndReportsThePosition) {
  LoadFixture();
  for (const char* guid : {"2026_01_02_03_04_05_006", "2026_01_02_03_04_05_007", "2026_01_02_03_04_05_008"})
    TempDataFolder::WriteText(folder_ + guid + ".mac", "{\"Events\":[{\"Action\":\"down\",\"Button\":4,\"Type\":10}]}");
  store_.SelectMacro(1);
  // The deleted row is returned and only that row's event file is removed. The selection then
  // moves to row 0.
  EXPECT_EQ(store_.DeleteMacroEntry(), 1);
  EXPECT_FALSE(TempDataFolder::Exists(folder_ + "2026_01_02_03_04_05_007.mac"));
  EXPECT_TRUE(TempDataFolder::Exists(folder_ + "2026_01_02_03_04_05_006.mac"));
  EXPECT_TRUE(TempDataFolder::Exists(folder_ + "2026_01_02_03_04_05_008.mac"));
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Fire", "Jump"}));
  EXPECT_EQ(store_.CurrentMacro(), 0);
  EXPECT_EQ(store_.Events().size(), 1u);  // row 0's events

  // Deleting the last entry leaves the selection at -1. A further delete then returns -1, the same
  // value a failed write gives later.
  store_.SelectMacro(0);
  EXPECT_EQ(store_.DeleteMacroEntry(), 0);
  EXPECT_EQ(store_.DeleteMacroEntry(), 0);
  EXPECT_EQ(store_.CurrentMacro(), -1);
  EXPECT_EQ(store_.DeleteMacroEntry(), -1);
  EXPECT_TRUE(NamesOnDisk().empty());
}

// Once kMaxMacros entries exist, CreateMacro and AddMacroNamed return an empty name and
// ImportMacro reports ListFull. None of them rewrites the list.
TEST_F(MacroStoreTest, ListHoldsAtMostFiftyMacros) {
  for (int i = 0; i < CMacroStore::kMaxMacros; ++i) ASSERT_FALSE(store_.CreateMacro().empty()) << i;
  const std::string before = TempDataFolder::ReadText(folder_ + "macro.config");
  TempDataFolder::WriteText(tmp_ / "Extra.mac", "{}");
  EXPECT_EQ(store_.CreateMacro(), "");
  EXPECT_EQ(store_.AddMacroNamed("Extra"), "");
  EXPECT_EQ(store_.ImportMacro(tmp_ / "Extra.mac").status, ImportStatus::ListFull);
  EXPECT_EQ(store_.Macros().size(), 50u);
  EXPECT_EQ(TempDataFolder::ReadText(folder_ + "macro.config"), before);
}

// More than sixty events are refused, and the result is how many are over: 61 gives 1 and 75 gives
// 15, with the old file left untouched. Sixty events and zero events are both written.
TEST_F(MacroStoreTest, SaveKeepsAtMostSixtyEvents) {
  LoadFixture();
  store_.SelectMacro(0);
  const std::string path = folder_ + "2026_01_02_03_04_05_006.mac";
  TempDataFolder::WriteText(path, "old");
  struct Case {
    int rows;
    int result;
    bool written;
  };
  const Case cases[] = {{61, 1, false}, {75, 15, false}, {60, 0, true}, {0, 0, true}};
  for (const auto& c : cases) {
    TempDataFolder::WriteText(path, "old");
    store_.Events().assign(c.rows, MacroEvent{true, 4, 10, 1});
    EXPECT_EQ(store_.SaveMacroEvents(), c.result) << c.rows;
    EXPECT_EQ(TempDataFolder::ReadText(path) != "old", c.written) << c.rows;
    if (c.written) {
      EXPECT_EQ(JsonArraySize(JsonMember(ReadJsonFile(path), "Events")), static_cast<Json::ArrayIndex>(c.rows));
    }
  }
  // With no macro selected, the save gives kSaveNoMacro even though events are in memory.
  CMacroStore none;
  none.SetFolder(folder_);
  none.Events().assign(3, MacroEvent{});
  EXPECT_EQ(none.SaveMacroEvents(), CMacroStore::kSaveNoMacro);
}

TEST_F(MacroStoreTest, EventFilesFromElsewhereLoadWithClampedDelays) {
  LoadFixture();
  TempDataFolder::WriteText(folder_ + "2026_01_02_03_04_05_006.mac", R"({"Events": [
      {"Action": "down", "Button": 4, "Type": 10, "Delay": "300"},
      {"Action": "up", "Button": 4, "Type": 10, "Delay": 250},
      {"Action": "DOWN", "Button": "5", "Type": "10", "Delay": "70000"},
      {"Action": "sideways", "Button": 1, "Type": 1, "Delay": -5},
      {"Action": 1, "Button": {"x": 1}, "Type": [9], "Delay": "abc"},
      42,
      "text",
      {"Button": 2.5, "Type": true, "Delay": 65536}
  ]})");
  store_.SelectMacro(0);
  // Eight entries give six events, because the number and string entries are skipped. "DOWN" still
  // reads as a press and any other Action as a release. Numbers in text are parsed, 2.5 reads as 2
  // and true reads as 1. Delays of 70000, 65536 and -5 all read as 65535, and fields that cannot
  // be read give 0.
  const std::vector<MacroEvent> expected{
      {true, 4, 10, 300},  {false, 4, 10, 250}, {true, 5, 10, 65535},
      {false, 1, 1, 65535}, {false, 0, 0, 0},    {false, 2, 1, 65535},
  };
  EXPECT_EQ(store_.Events(), expected);

  // The next save writes every delay as text.
  ASSERT_EQ(store_.SaveMacroEvents(), 0);
  const Json::Value saved = ReadJsonFile(folder_ + "2026_01_02_03_04_05_006.mac");
  EXPECT_EQ(saved["Events"][1]["Delay"], Json::Value("250"));
  EXPECT_EQ(saved["Events"][2]["Delay"], Json::Value("65535"));
}

// A list file that is missing, empty, cut short or not JSON loads as an empty list. The same holds
// when MacroInfo is not an array. The next CreateMacro then overwrites the file with a one-entry
// list.
TEST_F(MacroStoreTest, BrokenListFilesReadAsEmptyAndAreReplacedOnTheNextWrite) {
  const char* files[] = {
      nullptr,  // missing
      "",
      "{\"MacroInfo\": [{\"Guid\": \"a\", \"MacroName\": \"x\"",  // cut short
      "not json at all",
      "{\"MacroInfo\": {\"Guid\": \"a\"}}",
      "{\"MacroInfo\": 7}",
      "[1, 2, 3]",
  };
  for (const char* text : files) {
    std::filesystem::remove(folder_ + "macro.config");
    if (text) TempDataFolder::WriteText(folder_ + "macro.config", text);
    CMacroStore store;
    store.SetFolder(folder_);
    store.LoadMacroList();
    EXPECT_TRUE(store.Macros().empty()) << (text ? text : "missing");
    EXPECT_EQ(store.CreateMacro(), "macro_1");
    EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"macro_1"}) << (text ? text : "missing");
  }
}

TEST_F(MacroStoreTest, WrongTypedEntriesKeepTheirPositions) {
  // Key assignments refer to positions, so an odd entry must not shift the rest.
  TempDataFolder::WriteText(folder_ + "macro.config",
                            R"({"MacroInfo": [{"Guid": 5, "MacroName": 9}, "junk", {"Guid": "g", "MacroName": "Ok"}]})");
  store_.LoadMacroList();
  // All three entries are kept, wrong types included, so "Ok" stays at position 2.
  ASSERT_EQ(store_.Macros().size(), 3u);
  EXPECT_EQ(store_.Macros()[2].name, "Ok");
  store_.SelectMacro(0);
  store_.Events().assign(1, MacroEvent{});
  EXPECT_EQ(store_.SaveMacroEvents(), CMacroStore::kSaveNoMacro);  // no Guid, no file
  // Row 0's Guid is not a string, so the row has no event path and no file named only ".mac" may
  // appear.
  EXPECT_FALSE(TempDataFolder::Exists(folder_ + ".mac"));
}

// Each Guid holds a separator or is a dot name, so EventFilePath gives an empty path. Selecting
// loads nothing, saving gives kSaveNoMacro and export does not copy. The delete still removes the
// list entry while the file outside keeps its content.
TEST_F(MacroStoreTest, GuidsThatWouldLeaveTheFolderAreNeverUsedAsPaths) {
  const std::string outside = tmp_ / "outside.mac";
  for (const char* guid : {"../outside", "/etc/passwd", "a/b", "..", ".", "a\\b"}) {
    TempDataFolder::WriteText(outside, "{\"Events\": [{\"Action\": \"down\", \"Button\": 4, \"Type\": 10}]}");
    Json::Value root;
    root["MacroInfo"][0]["Guid"] = guid;
    root["MacroInfo"][0]["MacroName"] = "Evil";
    ASSERT_TRUE(WriteJsonFile(folder_ + "macro.config", root));
    CMacroStore store;
    store.SetFolder(folder_);
    store.LoadMacroList();
    EXPECT_EQ(store.EventFilePath(0), "") << guid;
    store.SelectMacro(0);
    EXPECT_TRUE(store.Events().empty()) << guid;
    store.Events().assign(2, MacroEvent{});
    EXPECT_EQ(store.SaveMacroEvents(), CMacroStore::kSaveNoMacro) << guid;
    EXPECT_NE(store.ExportMacro(tmp_ / "exported.mac"), TextCopyResult::Copied) << guid;
    EXPECT_EQ(store.DeleteMacroEntry(), 0) << guid;
    EXPECT_TRUE(TempDataFolder::Exists(outside)) << guid;
    EXPECT_EQ(TempDataFolder::ReadText(outside).substr(0, 10), "{\"Events\":") << guid;
  }
}

// Both copies turn every line ending into CRLF and stop at the 0x1A byte, dropping what follows.
// The imported name is the source file name without its extension.
TEST_F(MacroStoreTest, ImportAndExportCopyTheFileAsText) {
  const std::string source = tmp_ / "Fire.mac";
  TempDataFolder::WriteText(source, "{\n\"Events\": [],\r\n\"Guid\": \"other\"\n}\n\x1A trailing");
  const std::string converted = "{\r\n\"Events\": [],\r\n\"Guid\": \"other\"\r\n}\r\n";

  ImportOutcome first = store_.ImportMacro(source);
  EXPECT_EQ(first.status, ImportStatus::Imported);
  EXPECT_EQ(first.name, "Fire");
  EXPECT_EQ(TempDataFolder::ReadText(store_.EventFilePath(0)), converted);
  EXPECT_EQ(store_.ImportMacro(source).name, "Fire(2)");
  EXPECT_EQ(store_.ImportMacro(source).name, "Fire(2)(3)");
  // Each import selects the new macro, so after three imports the current row is 2.
  EXPECT_EQ(store_.CurrentMacro(), 2);

  store_.SelectMacro(0);
  ASSERT_EQ(store_.ExportMacro(tmp_ / "out.mac"), TextCopyResult::Copied);
  EXPECT_EQ(TempDataFolder::ReadText(tmp_ / "out.mac"), converted);
}

// A missing path, a directory and an empty path all give SourceUnreadable. None of them adds an
// entry or rewrites the list.
TEST_F(MacroStoreTest, UnreadableImportsAddNothing) {
  LoadFixture();
  const std::string before = TempDataFolder::ReadText(folder_ + "macro.config");
  std::filesystem::create_directory(tmp_ / "Folder.mac");
  for (const std::string& source : {tmp_ / "missing.mac", tmp_ / "Folder.mac", std::string()}) {
    EXPECT_EQ(store_.ImportMacro(source).status, ImportStatus::SourceUnreadable) << source;
    EXPECT_EQ(store_.Macros().size(), 3u);
    EXPECT_EQ(TempDataFolder::ReadText(folder_ + "macro.config"), before);
  }
  TempDataFolder::WriteText(tmp_ / "Huge.mac", "");
  // One byte over kMaxJsonFileSize is enough for SourceTooLarge. resize_file makes the file
  // without writing its contents.
  std::filesystem::resize_file(tmp_ / "Huge.mac", kMaxJsonFileSize + 1);
  EXPECT_EQ(store_.ImportMacro(tmp_ / "Huge.mac").status, ImportStatus::SourceTooLarge);
  EXPECT_EQ(store_.Macros().size(), 3u);
  EXPECT_EQ(TempDataFolder::ReadText(folder_ + "macro.config"), before);
}

TEST(MacroDeviceEvent, PacksDelayTypePressAndButton) {
  struct Case {
    MacroEvent e;
    MacroDeviceEvent bytes;
  };
  // In the first case the delay 300 is 0x012C and goes out low byte first as 0x2C, 0x01. The press
  // sets 0x80 over type 10, giving 0x8A. Button 4 is the last byte.
  const Case cases[] = {
      {{true, 4, 10, 300}, {0x2C, 0x01, 0x8A, 0x04}},
      {{false, 4, 10, 300}, {0x2C, 0x01, 0x0A, 0x04}},
      {{true, 0x20, 9, 0}, {0x00, 0x00, 0x89, 0x20}},
      {{false, 300, 4, 5}, {0x05, 0x00, 0x04, 44}},  // distances keep their low byte
      {{true, 1, 1, 65535}, {0xFF, 0xFF, 0x81, 0x01}},
      {{true, 1, 0x85, 1}, {0x01, 0x00, 0x85, 0x01}},  // the press bit is the Action's alone
  };
  for (const auto& c : cases) EXPECT_EQ(ToDeviceEvent(c.e), c.bytes);
  Json::Value v;
  v["Action"] = "down";
  v["Button"] = 4;
  v["Type"] = 10;
  v["Delay"] = "300";
  // The same event read from JSON, with Delay given as text, packs to the same four bytes.
  EXPECT_EQ(ToDeviceEvent(MacroEventFromJson(v)), (MacroDeviceEvent{0x2C, 0x01, 0x8A, 0x04}));
}

// Event files that are missing, empty or cut short give no events on select, as do files whose
// Events is not an array. A save then overwrites them, and the next select reads back exactly the
// one event saved.
TEST_F(MacroStoreTest, BrokenEventFilesGiveNoEventsAndAreReplacedOnSave) {
  LoadFixture();
  const std::string path = folder_ + "2026_01_02_03_04_05_006.mac";
  const char* files[] = {
      nullptr, "", "{\"Events\": [{\"Action\": \"down\", \"Butt", "{\"Events\": {\"Action\": \"down\"}}",
      "{\"Events\": \"many\"}", "[]", "64",
  };
  for (const char* text : files) {
    std::filesystem::remove(path);
    if (text) TempDataFolder::WriteText(path, text);
    store_.SelectMacro(0);
    EXPECT_TRUE(store_.Events().empty()) << (text ? text : "missing");
    store_.Events().push_back(MacroEvent{true, 4, 10, 20});
    ASSERT_EQ(store_.SaveMacroEvents(), 0);
    store_.SelectMacro(0);
    EXPECT_EQ(store_.Events(), std::vector<MacroEvent>{(MacroEvent{true, 4, 10, 20})}) << (text ? text : "missing");
  }
}

// Makes every file write fail at its last step while it lives.
struct FailingWrites {
  // Passing nullptr in the destructor restores the normal rename. Later tests therefore write
  // normally even if an assertion inside the scope fails.
  FailingWrites() { jsonfile_testing::SetRenameFunction([](const char*, const char*) { return -1; }); }
  ~FailingWrites() { jsonfile_testing::SetRenameFunction(nullptr); }
};

TEST_F(MacroStoreTest, FailedWritesChangeNothingAndSaySo) {
  LoadFixture();
  const std::string eventFile = folder_ + "2026_01_02_03_04_05_007.mac";
  TempDataFolder::WriteText(eventFile, "{\"Events\": []}");
  TempDataFolder::WriteText(tmp_ / "Import.mac", "{}");
  const std::string before = TempDataFolder::ReadText(folder_ + "macro.config");
  store_.SelectMacro(1);
  {
    FailingWrites failing;
    EXPECT_EQ(store_.CreateMacro(), "");
    // An empty name while the list still has room tells a failed write apart from a full list.
    EXPECT_FALSE(store_.IsFull());
    EXPECT_EQ(store_.AddMacroNamed("Other"), "");
    EXPECT_EQ(store_.RenameMacro("Grenade").status, RenameStatus::WriteFailed);
    // A failed delete reports -1, as a delete with no selection does.
    EXPECT_EQ(store_.DeleteMacroEntry(), -1);
    store_.Events().assign(2, MacroEvent{});
    EXPECT_EQ(store_.SaveMacroEvents(), CMacroStore::kSaveWriteFailed);
    EXPECT_EQ(store_.ImportMacro(tmp_ / "Import.mac").status, ImportStatus::WriteFailed);
  }
  // Once the scope ends, the names, the selection, the list bytes and the event file must all
  // match what was there before.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Fire", "Reload", "Jump"}));
  EXPECT_EQ(store_.CurrentMacro(), 1);
  EXPECT_EQ(TempDataFolder::ReadText(folder_ + "macro.config"), before);
  EXPECT_EQ(TempDataFolder::ReadText(eventFile), "{\"Events\": []}");
}

}  // namespace
