/*
 * Checks how ColourOptionFile reads and writes the colour picker document: twenty preset colours,
 * twenty collected slots and two selection indices under "coloroptioninfo", with a default copy to
 * fall back on. Before each fixture test, SetUp writes a small default document into a temporary
 * folder. Each test then builds a fresh ColourOptionFile over the user and default paths and calls
 * Load before any accessor or Save. The cases cover the hex colour text, a full save and reload,
 * damaged or malformed user files, arrays longer than twenty, and a missing default copy.
 */
#include "config/ColourOptionFile.h"

#include <gtest/gtest.h>

#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "TempDataFolder.h"

namespace {

// A small default copy: preset i is 0xFF000000 + i, collected slots empty, preset selection 4.
std::string DefaultDocument() {
  Json::Value doc;
  Json::Value& info = doc["coloroptioninfo"];
  // Twenty entries per array, so preset 19 reads as 0xFF000000 + 19 = 0xFF000013, the value the
  // damaged-file cases expect after a fallback.
  for (Json::ArrayIndex i = 0; i < 20; ++i) {
    info["palletDialogcoloroption"][i]["color"] = ColourOptionFile::FormatColour(0xFF000000u + i);
    info["palletDialogcollectcoloroption"][i]["color"] = "FF000000";
    info["palletDialogcollectcoloroption"][i]["UserData"] = "0";
  }
  // The damaged-file cases expect a preset selection of 4 whenever the user file gives no usable
  // one.
  info["palletDialogcoloroption_selectitem"] = 4;
  info["palletDialogcollectcoloroption_selectitem"] = 0;
  // The replaced-file cases compare the user file byte for byte with this exact text.
  return StyledJsonText(doc);
}

class ColourOptionFileTest : public ::testing::Test {
 protected:
  // Only the default copy exists at the start of each test; the user file appears once Load or
  // Save writes it.
  void SetUp() override { TempDataFolder::WriteText(DefaultPath(), DefaultDocument()); }
  std::string UserPath() const { return dir / "color_option_info.config"; }
  std::string DefaultPath() const { return dir / "default.config"; }
  // A new object per call, so each Load sees only what is on disk and nothing held from an earlier
  // object.
  ColourOptionFile File() const { return ColourOptionFile(UserPath(), DefaultPath()); }
  TempDataFolder dir;
};

// Formatting always pads to eight upper-case hex digits, so 0xA becomes "0000000A". Parsing
// accepts either case and shorter text ("A" gives 0xA). It refuses empty text, nine digits,
// non-hex letters, a sign and a "0x" prefix.
TEST(ColourText, FormatAndParse) {
  EXPECT_EQ(ColourOptionFile::FormatColour(0xFFFF0000u), "FFFF0000");
  EXPECT_EQ(ColourOptionFile::FormatColour(0x0000000Au), "0000000A");
  struct Case {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {{"FFFF0000", 0xFFFF0000u}, {"ff00ff00", 0xFF00FF00u}, {"A", 0xAu},   {"", std::nullopt},
               {"FFFF00001", std::nullopt}, {"GG000000", std::nullopt}, {"-1", std::nullopt}, {"0x12", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ColourOptionFile::ParseColour(c.text), c.value) << c.text;
}

TEST_F(ColourOptionFileTest, RoundTripKeepsPresetsCollectedSlotsAndOtherMembers) {
  ColourOptionFile first = File();
  ASSERT_TRUE(first.Load());  // missing: the default copy is written in its place
  ASSERT_TRUE(TempDataFolder::Exists(UserPath()));
  first.SetPreset(3, 0xFF123456u);
  first.SetPresetSelection(3);
  // Collecting sets both the colour and the filled flag of slot 7; the raw checks below show the
  // flag stored as the string "1".
  ASSERT_TRUE(first.Collect(7, 0xFFABCDEFu));
  first.SetCollectedSelection(7);
  ASSERT_TRUE(first.Save());

  // Reads the raw JSON rather than reloading, to pin the on-disk form: colours as hex text and
  // filled flags as "1" or "0".
  const Json::Value saved = ReadJsonFile(UserPath());
  const Json::Value& info = saved["coloroptioninfo"];
  EXPECT_EQ(info["palletDialogcoloroption"][3]["color"].asString(), "FF123456");
  EXPECT_EQ(info["palletDialogcollectcoloroption"][7]["color"].asString(), "FFABCDEF");
  EXPECT_EQ(info["palletDialogcollectcoloroption"][7]["UserData"].asString(), "1");
  EXPECT_EQ(info["palletDialogcollectcoloroption"][6]["UserData"].asString(), "0");
  EXPECT_EQ(info["palletDialogcollectcoloroption_selectitem"].asInt(), 7);

  ColourOptionFile second = File();
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(second.Preset(3), 0xFF123456u);
  // A preset that was never set keeps the default document's value.
  EXPECT_EQ(second.Preset(4), 0xFF000004u);
  EXPECT_EQ(second.PresetSelection(), 3);
  ASSERT_TRUE(second.CollectedSlot(7));
  EXPECT_TRUE(second.CollectedSlot(7)->filled);
  EXPECT_EQ(second.CollectedSlot(7)->colour, 0xFFABCDEFu);
  EXPECT_FALSE(second.CollectedSlot(6)->filled);
  // Every load starts without a chosen slot, whatever the file says.
  EXPECT_EQ(second.CollectedSelection(), -1);
  // Slots outside the twenty are refused, not written past the end.
  EXPECT_FALSE(second.Collect(20, 1));
  EXPECT_FALSE(second.Collect(-1, 1));
  EXPECT_FALSE(second.CollectedSlot(20));

  // Members the picker does not know survive a save.
  Json::Value withExtra = ReadJsonFile(UserPath());
  // A top-level member outside "coloroptioninfo", which the object never reads.
  withExtra["other"] = 5;
  ASSERT_TRUE(WriteJsonFile(UserPath(), withExtra));
  ColourOptionFile third = File();
  ASSERT_TRUE(third.Load());
  ASSERT_TRUE(third.Save());
  EXPECT_EQ(ReadJsonFile(UserPath())["other"].asInt(), 5);
}

// Three documents are unusable in their structure, so the default copy replaces them and the old
// bytes go to ".broken". The other three are readable, and each missing, mistyped or out-of-range
// value falls back to the default one by one. For example, "short arrays" keeps FF0000AA for
// preset 0 but takes 0xFF000013 for preset 19 from the default.
TEST_F(ColourOptionFileTest, BadFilesFallBackToTheDefaultCopyWithoutLosingTheUsersBytes) {
  struct Case {
    const char* name;
    const char* text;
    bool replaced;           // the file is swapped for the default copy (old bytes set aside)
    std::uint32_t preset0;   // what preset 0 reads as afterwards
    std::uint32_t preset19;
    int presetSelection;
  } cases[] = {
      {"unparsable", "{ \"coloroptioninfo\": [", true, 0xFF000000u, 0xFF000013u, 4},
      {"not an object", "[1, 2, 3]", true, 0xFF000000u, 0xFF000013u, 4},
      {"info of the wrong type", "{\"coloroptioninfo\": 7}", true, 0xFF000000u, 0xFF000013u, 4},
      {"short arrays", "{\"coloroptioninfo\": {\"palletDialogcoloroption\": [{\"color\": \"FF0000AA\"}]}}", false,
       0xFF0000AAu, 0xFF000013u, 4},
      {"wrong member types",
       "{\"coloroptioninfo\": {\"palletDialogcoloroption\": [{\"color\": 5}, 3], "
       "\"palletDialogcoloroption_selectitem\": \"9\", \"palletDialogcollectcoloroption\": {}}}",
       false, 0xFF000000u, 0xFF000013u, 4},
      {"selection out of range", "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 400}}", false,
       0xFF000000u, 0xFF000013u, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the aside copy first makes each case's ".broken" hold its own bytes rather than
    // pushing the next copy to another name.
    std::filesystem::remove(UserPath() + ".broken");
    TempDataFolder::WriteText(UserPath(), c.text);
    ColourOptionFile file = File();
    EXPECT_TRUE(file.Load());
    EXPECT_EQ(file.Preset(0), c.preset0);
    EXPECT_EQ(file.Preset(19), c.preset19);
    EXPECT_EQ(file.PresetSelection(), c.presetSelection);
    ASSERT_TRUE(file.CollectedSlot(0));
    // Collected slot 0 is unfilled in every case, because the default marks all its slots with
    // UserData "0".
    EXPECT_FALSE(file.CollectedSlot(0)->filled);
    if (c.replaced) {
      EXPECT_EQ(TempDataFolder::ReadText(UserPath()), DefaultDocument());
      EXPECT_EQ(TempDataFolder::ReadText(UserPath() + ".broken"), c.text);
    } else {
      // A readable document is left as the user has it until something is saved.
      EXPECT_EQ(TempDataFolder::ReadText(UserPath()), c.text);
    }
  }
}

// Writes 25 filled collected slots; only the first twenty are read, so slot 19 is 0xFF00FF00 + 19
// = 0xFF00FF13, and the save must keep all 25 entries.
TEST_F(ColourOptionFileTest, LongArraysUseTheFirstTwentyAndKeepTheRest) {
  Json::Value doc = ReadJsonFile(DefaultPath());
  for (Json::ArrayIndex i = 0; i < 25; ++i) {
    Json::Value& slot = doc["coloroptioninfo"]["palletDialogcollectcoloroption"][i];
    slot["color"] = ColourOptionFile::FormatColour(0xFF00FF00u + i);
    slot["UserData"] = "1";
  }
  ASSERT_TRUE(WriteJsonFile(UserPath(), doc));
  ColourOptionFile file = File();
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.CollectedSlot(19)->colour, 0xFF00FF13u);
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(JsonArraySize(ReadJsonFile(UserPath())["coloroptioninfo"]["palletDialogcollectcoloroption"]), 25u);
}

// With neither file present, Load fails, the accessors return empty results and the preset
// selection stays 4. Nothing is written until Save.
TEST_F(ColourOptionFileTest, NoDefaultCopyEitherLoadsNothingAndWritesNothing) {
  std::filesystem::remove(DefaultPath());
  ColourOptionFile file = File();
  EXPECT_FALSE(file.Load());
  EXPECT_FALSE(file.Preset(0));
  EXPECT_FALSE(file.CollectedSlot(0));
  EXPECT_EQ(file.PresetSelection(), 4);
  EXPECT_FALSE(TempDataFolder::Exists(UserPath()));
  // A save then still gives a readable document.
  ASSERT_TRUE(file.Collect(2, 0xFF010203u));
  ASSERT_TRUE(file.Save());
  ColourOptionFile again = File();
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.CollectedSlot(2)->colour, 0xFF010203u);
}

}  // namespace
