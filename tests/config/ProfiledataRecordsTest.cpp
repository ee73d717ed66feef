/*
 * Checks how the profile-data classes turn one Device element into records and back. The Loaded
 * helper writes a document to a temporary p.Json, loads it, and saves it again to show what
 * reached disk. Tests cover type coercion and byte truncation on read, fields that are never
 * written, list padding and limits, EQ preset index mapping, and custom light effects read through
 * a separate index file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TempDataFolder.h"
#include "config/Hs6533Profiledata.h"
#include "config/JsonFile.h"
#include "config/KeyboardProfiledata.h"
#include "config/MouseProfiledata.h"

namespace {

// Loads a document given as text into a profile-data object.
template <typename T>
class Loaded {
 public:
  // The text becomes the only Device element. The profile path is set before loading so that
  // SaveDocument writes back to the same file.
  explicit Loaded(const std::string& documentText) {
    TempDataFolder::WriteText(dir_ / "p.Json", "{ \"Device\" : [ " + documentText + " ] }");
    data.SetProfilePath(dir_ / "p.Json");
    data.LoadDocument(dir_ / "p.Json");
  }
  // Checks that the save succeeded, then returns element 0 as read back from disk.
  Json::Value Saved() {
    EXPECT_TRUE(data.SaveDocument());
    return ReadJsonFile(dir_ / "p.Json")["Device"][0];
  }
  std::string SavedText() {
    EXPECT_TRUE(data.SaveDocument());
    return TempDataFolder::ReadText(dir_ / "p.Json");
  }
  std::string Folder() const { return dir_.Path(); }
  T data;

 private:
  TempDataFolder dir_;
};

// The whole saved text is compared, so a change in any record's key names, order or number format
// shows up here, as does the loss of the unknown member.
TEST(ProfileRecords, SavedMouseProfileMatchesGoldenFile) {
  Loaded<CMouseProfiledata> p("{ \"Unknown\" : { \"kept\" : true } }");
  LightInfo li;
  li.selectItem = 3;
  li.light = 4;
  li.speed = 2;
  li.fx = 1;
  li.multiColor = 5;  // stored as 1
  li.red = 255;
  li.green = 128;
  li.blue = 0;
  li.reserved[0] = 9;  // never stored
  li.zzccLedMode = 6;
  li.customGroup = 2;
  li.oldLedMode = 1;
  p.data.SetLightInfo(li);
  p.data.SetDpiStages({{1, 0, 7, 7, 255, 0, 0}, {1, 1, 149, 300, 0, 255, 0}});
  p.data.SetActiveStage(1);
  MouseSystemSettings s;
  s.doubleClickTime = 500;
  s.wheelScrollLines = 3;
  s.reportRate = 3;
  s.keyDebounceTime = 4;
  s.logoLedMode = 1;
  p.data.SetMouseSystemSettings(s);
  p.data.SetKeyList({{0, 0x10, 0x01, 0x00, 0, 0, 0, 0, 0, 0}, {1, 0x70, 0x02, 0x03, 0, 1, 0, 0, 0, 0}});
  EXPECT_EQ(p.SavedText(), GoldenText("mouse_profile_saved.Json"));
}

// Worked values: Light 260 gives 4, the low byte; Speed 2.9 gives 2; Fx true gives 1; Red [1]
// gives 0; Green -1 gives 0xFF. A string SelectItem also reads as 0.
TEST(ProfileRecords, LightInfoReadsWrongTypesAsZeroAndKeepsLowByte) {
  Loaded<CBasicProfiledata> p(
      "{ \"LightInfo\" : { \"SelectItem\" : \"3\", \"Light\" : 260, \"Speed\" : 2.9, \"Fx\" : true,"
      " \"MultiColor\" : 7, \"Red\" : [1], \"Green\" : -1, \"Blue\" : 1e40, \"ZZCCLedMode\" : 4 } }");
  const LightInfo li = p.data.GetLightInfo();
  EXPECT_EQ(li.selectItem, 0);    // text where a number belongs
  EXPECT_EQ(li.light, 260 & 0xFF);
  EXPECT_EQ(li.speed, 2);
  EXPECT_EQ(li.fx, 1);
  EXPECT_EQ(li.multiColor, 1);     // truth value
  EXPECT_EQ(li.red, 0);
  EXPECT_EQ(li.green, 0xFF);
  EXPECT_EQ(li.blue, 0xFF);        // clamped to INT_MAX, low byte
  EXPECT_EQ(li.zzccLedMode, 4);
  EXPECT_EQ(li.customGroup, 0);    // missing
}

// A non-zero 7ColorFlags of 3 reads as 1. ColorTypeFlags reads 1 even when stored as 0, as long as
// the record exists, and 0 when it does not.
TEST(ProfileRecords, AudioLightInfoReadsColourTypeAsOne) {
  Loaded<CBasicProfiledata> p(
      "{ \"AudioLightInfo\" : { \"AudioMode\" : 2, \"BkColorB\" : 9, \"FgColorR\" : 8,"
      " \"7ColorFlags\" : 3, \"ColorTypeFlags\" : 0 } }");
  const AudioLightInfo a = p.data.GetAudioLightInfo();
  EXPECT_EQ(a.audioMode, 2);
  EXPECT_EQ(a.bkBlue, 9);
  EXPECT_EQ(a.fgRed, 8);
  EXPECT_EQ(a.sevenColorFlags, 1);
  EXPECT_EQ(a.colorTypeFlags, 1);
  Loaded<CBasicProfiledata> none("{}");
  EXPECT_EQ(none.data.GetAudioLightInfo().colorTypeFlags, 0);
}

// Entries keep their positions. null is marked absent, and the number 4 is present with every
// field zero. LEDDirection 2 reads as 1. A LightList that is an object rather than an array yields
// no entries.
TEST(ProfileRecords, LightListMarksPresentEntries) {
  Loaded<CBasicProfiledata> p(
      "{ \"LightList\" : [ { \"LEDREGMode\" : 5, \"LEDDirection\" : 2, \"red\" : 10, \"Red\" : 99 }, null, 4 ] }");
  const auto list = p.data.GetLightList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].regMode, 5);
  EXPECT_EQ(list[0].direction, 1);
  EXPECT_EQ(list[0].red, 10);  // the lower-case key
  EXPECT_EQ(list[0].present, 1);
  EXPECT_EQ(list[1].present, 0);
  EXPECT_EQ(list[2].present, 1);  // present, but not an object: all fields zero
  EXPECT_EQ(list[2].regMode, 0);
  Loaded<CBasicProfiledata> wrong("{ \"LightList\" : { \"0\" : {} } }");
  EXPECT_TRUE(wrong.data.GetLightList().empty());
}

// 197890 is 0x030502, giving type 3, param1 5 and param2 2. 1048832 is 0x100100, giving
// defaultType 0x10 and defaultParam1 1. A string Assignment reads 0, and the bare 5 still gets
// keyIndex 2. On save only Assignment is written: 0x70, 4, 0 becomes 0x700400, and entry 2 gains
// Assignment 0 but no DefaultAssignment.
TEST(ProfileRecords, KeyListUnpacksAndWritesOnlyAssignments) {
  Loaded<CBasicProfiledata> p(
      "{ \"KeyList\" : [ { \"Assignment\" : 197890, \"DefaultAssignment\" : 1048832 },"
      " { \"Assignment\" : \"x\", \"DefaultAssignment\" : 1048576 }, 5 ] }");
  auto keys = p.data.GetKeyList();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].type, 3);  // 197890 = 0x030502
  EXPECT_EQ(keys[0].param1, 5);
  EXPECT_EQ(keys[0].param2, 2);
  EXPECT_EQ(keys[0].defaultType, 0x10);
  EXPECT_EQ(keys[0].defaultParam1, 1);
  EXPECT_EQ(keys[1].type, 0);
  EXPECT_EQ(keys[2].keyIndex, 2);
  keys[1].type = 0x70;
  keys[1].param1 = 4;
  keys[1].defaultType = 0x55;  // never written
  p.data.SetKeyList(keys);
  const Json::Value saved = p.Saved();
  EXPECT_EQ(saved["KeyList"][0]["Assignment"].asInt(), 197890);  // unchanged round trip
  EXPECT_EQ(saved["KeyList"][1]["Assignment"].asInt(), 0x700400);
  EXPECT_EQ(saved["KeyList"][1]["DefaultAssignment"].asInt(), 1048576);
  EXPECT_EQ(saved["KeyList"][2]["Assignment"].asInt(), 0);
  EXPECT_FALSE(saved["KeyList"][2].isMember("DefaultAssignment"));
}

// One object is reused across loads, so each count must come from the document just loaded. At
// most 7 stages are read, so 9 stored gives 7. dpiY 70000 keeps its low 16 bits, and the last dpiX
// is 100 + read - 1.
TEST(ProfileRecords, DpiStagesFollowTheDocumentNotTheLastProfile) {
  CMouseProfiledata data;
  TempDataFolder dir;
  auto stageText = [](int n) {
    std::string s = "{ \"Device\" : [ { \"DPIStages\" : { \"StageActive\" : 1, \"StageDPIs\" : [";
    for (int i = 0; i < n; ++i)
      s += std::string(i ? "," : "") + "{ \"StageActive\" : 1, \"StageDPIX\" : " + std::to_string(100 + i) +
           ", \"StageDPIY\" : 70000, \"StageColorG\" : 9 }";
    return s + "] } } ] }";
  };
  const struct {
    int stored;
    std::size_t read;
  } cases[] = {{7, 7}, {3, 3}, {9, 7}, {0, 0}};
  for (const auto& c : cases) {
    TempDataFolder::WriteText(dir / "p.Json", stageText(c.stored));
    data.LoadDocument(dir / "p.Json");
    const auto stages = data.GetDpiStages();
    ASSERT_EQ(stages.size(), c.read) << c.stored;
    EXPECT_EQ(data.GetActiveStage(), 1);
    if (!stages.empty()) {
      EXPECT_EQ(stages.back().dpiX, 100 + c.read - 1);
      EXPECT_EQ(stages.back().dpiY, 70000 & 0xFFFF);
      EXPECT_EQ(stages.back().green, 9);
    }
  }
}

// One stage overwrites only the first stored entry; entries 2 and 3 keep their values.
TEST(ProfileRecords, SetDpiStagesKeepsStoredStagesBeyondTheList) {
  Loaded<CMouseProfiledata> p(
      "{ \"DPIStages\" : { \"StageDPIs\" : [ { \"StageDPIX\" : 1 }, { \"StageDPIX\" : 2 }, { \"StageDPIX\" : 3 } ] } }");
  p.data.SetDpiStages({DpiStage{1, 0, 50, 50, 0, 0, 0}});
  const Json::Value saved = p.Saved();
  ASSERT_EQ(saved["DPIStages"]["StageDPIs"].size(), 3u);
  EXPECT_EQ(saved["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt(), 50);
  EXPECT_EQ(saved["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 3);
}

// The key names are read as spelled in the document. The report words are filled only when both
// SystemStages and ReportStages exist; with ReportStages alone, reportRate stays 0.
TEST(ProfileRecords, MouseSettingsWithoutReportStagesLeaveThoseWordsZero) {
  Loaded<CMouseProfiledata> p(
      "{ \"SystemStages\" : { \"DoubleClickTime\" : 400, \"ScorllPage\" : 1, \"WheelScorlllinse\" : 5,"
      " \"Logoledmode\" : 2 } }");
  MouseSystemSettings s = p.data.GetMouseSystemSettings();
  EXPECT_EQ(s.doubleClickTime, 400);
  EXPECT_EQ(s.scrollPage, 1);
  EXPECT_EQ(s.wheelScrollLines, 5);
  EXPECT_EQ(s.logoLedMode, 2);
  EXPECT_EQ(s.reportRate, 0);
  Loaded<CMouseProfiledata> full(
      "{ \"SystemStages\" : {}, \"ReportStages\" : { \"StageActive\" : 2, \"ble_sleep2\" : 30,"
      " \"key_debounce_time\" : 6, \"Ripple\" : 1 } }");
  s = full.data.GetMouseSystemSettings();
  EXPECT_EQ(s.reportRate, 2);
  EXPECT_EQ(s.bleSleep2, 30);
  EXPECT_EQ(s.keyDebounceTime, 6);
  EXPECT_EQ(s.ripple, 1);
  EXPECT_EQ(s.reserved, 0);
  Loaded<CMouseProfiledata> reportOnly("{ \"ReportStages\" : { \"StageActive\" : 2 } }");
  EXPECT_EQ(reportOnly.data.GetMouseSystemSettings().reportRate, 0);
}

// memcmp compares every byte of the record read back with the one written.
TEST(ProfileRecords, KeyboardSettingsRoundTrip) {
  Loaded<CKeyboardProfiledata> p("{}");
  KeyboardSystemSettings s{20, 1, 1, 3, 0, 1};
  p.data.SetKeyboardSystemSettings(s);
  const Json::Value saved = p.Saved();
  EXPECT_EQ(saved["SystemStages"]["Repeat"].asInt(), 20);
  EXPECT_EQ(saved["SystemStages"]["WinFlag"].asInt(), 1);
  const KeyboardSystemSettings back = p.data.GetKeyboardSystemSettings();
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

// Group 1, three LEDs: the one stored colour, 0 for null and 0 for the missing third. Reading
// writes the padded list back, so three entries are saved, the last with Alpha 0.
TEST(ProfileRecords, CustomLightColoursFillMissingLedsWithZero) {
  Loaded<CKeyboardProfiledata> p(
      "{ \"CustomLightMode\" : { \"CustomLightModeGroupIndex\" : 1, \"LightColorInfo\" : [ [],"
      " [ { \"Red\" : 1, \"Green\" : 2, \"Blue\" : 3, \"Alpha\" : 255 }, null ] ] } }");
  EXPECT_EQ(p.data.GetCustomLightGroup(), 1);
  const auto colours = p.data.GetCustomLightColours(1, 3);
  EXPECT_EQ(colours, (std::vector<LedColour>{MakeLedColour(1, 2, 3, 255), 0, 0}));
  const Json::Value leds = p.Saved()["CustomLightMode"]["LightColorInfo"][1];
  ASSERT_EQ(leds.size(), 3u);
  EXPECT_EQ(leds[2]["Alpha"].asInt(), 0);
  // A group the document lacks is made of zero colours.
  EXPECT_EQ(p.data.GetCustomLightColours(4, 2), (std::vector<LedColour>{0, 0}));
  EXPECT_EQ(p.Saved()["CustomLightMode"]["LightColorInfo"][4].size(), 2u);
}

// A stored group of 2000000000 reads as 0. Out-of-range groups give an empty list, and the LED
// count is capped at kMaxLeds. Setting group 1 << 30 creates no LightColorInfo entry at index 1.
TEST(ProfileRecords, CustomLightIndicesOutOfRangeNeverGrowTheDocument) {
  Loaded<CKeyboardProfiledata> p("{ \"CustomLightMode\" : { \"CustomLightModeGroupIndex\" : 2000000000 } }");
  EXPECT_EQ(p.data.GetCustomLightGroup(), 0);
  EXPECT_TRUE(p.data.GetCustomLightColours(2000000000, 170).empty());
  EXPECT_TRUE(p.data.GetCustomLightColours(-1, 170).empty());
  EXPECT_EQ(p.data.GetCustomLightColours(0, 1 << 30).size(), static_cast<std::size_t>(CKeyboardProfiledata::kMaxLeds));
  p.data.SetCustomLightColours({1, 2}, 1 << 30);
  EXPECT_FALSE(p.Saved()["CustomLightMode"]["LightColorInfo"].isValidIndex(1));
}

// Array entry p holds value p * 10. Presets 1 to 12 read entry p. Preset 0, 14, 20 and -3 all read
// entry 1. Preset 13 is the custom preset: reading it gives nothing and setting it writes nothing.
// Band 9 is never stored, so it reads 0.
TEST(ProfileRecords, EqPresetNumbersMapToArrayIndices) {
  std::string presets = "[";
  for (int p = 0; p <= 12; ++p) presets += std::string(p ? "," : "") + "[ { \"value\" : " + std::to_string(p * 10) + " } ]";
  Loaded<CHs6533Profiledata> p("{ \"EQHzValueInfo\" : " + presets + "] }");
  const struct {
    int preset;
    int firstBand;  // -1: empty list
  } cases[] = {{0, 10}, {1, 10}, {12, 120}, {13, -1}, {14, 10}, {20, 10}, {-3, 10}};
  for (const auto& c : cases) {
    const auto bands = p.data.GetEqBands(c.preset);
    if (c.firstBand < 0) {
      EXPECT_TRUE(bands.empty());
      continue;
    }
    ASSERT_EQ(bands.size(), 10u) << c.preset;
    EXPECT_EQ(bands[0], c.firstBand) << c.preset;
    EXPECT_EQ(bands[9], 0) << c.preset;  // missing band reads 0
  }
  p.data.SetEqBands(13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // the custom preset: nothing
  EXPECT_EQ(p.Saved()["EQHzValueInfo"].size(), 13u);
}

// A missing preset reads as ten zeros and is stored. A short list is padded with zeros, and a long
// one is cut to ten. Custom indices -1 and kMaxCustomPresets give empty lists.
TEST(ProfileRecords, EqBandsShortOrLongListsAndMissingPresets) {
  Loaded<CHs6533Profiledata> p("{}");
  EXPECT_EQ(p.data.GetEqBands(4), std::vector<int>(10, 0));  // missing: zeros, stored
  EXPECT_EQ(p.Saved()["EQHzValueInfo"][4].size(), 10u);
  p.data.SetEqBands(5, {1, 2, 3});  // short: the rest stored as 0
  EXPECT_EQ(p.data.GetEqBands(5), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  p.data.SetCustomEqBands(0, std::vector<int>(14, 7));  // long: ten taken
  EXPECT_EQ(p.Saved()["CustomEQHzValueInfo"][0].size(), 10u);
  EXPECT_TRUE(p.data.GetCustomEqBands(-1).empty());
  EXPECT_TRUE(p.data.GetCustomEqBands(CHs6533Profiledata::kMaxCustomPresets).empty());
}

// Keys are read as spelled in the document. A name that is not a string, or an entry that is not
// an object, reads as "". Setting two names replaces the whole list.
TEST(ProfileRecords, HeadsetSettingsAndCustomNames) {
  Loaded<CHs6533Profiledata> p(
      "{ \"SystemSetStages\" : { \"EqType\" : 13, \"CustomEqSeletIndex\" : 2, \"MicMoniterValue\" : 55 },"
      " \"CustomEQNameInfo\" : [ { \"Name\" : \"Live\" }, { \"Name\" : 5 }, 3 ] }");
  const HeadsetSystemSettings s = p.data.GetHeadsetSettings();
  EXPECT_EQ(s.eqType, 13);
  EXPECT_EQ(s.customEqSelectIndex, 2);
  EXPECT_EQ(s.micMonitorValue, 55);
  EXPECT_EQ(p.data.GetCustomEqNames(), (std::vector<std::string>{"Live", "", ""}));
  p.data.SetCustomEqNames({"Bass \xe4\xbd\x8e", "Voice"});
  EXPECT_EQ(p.Saved()["CustomEQNameInfo"][0]["Name"].asString(), "Bass \xe4\xbd\x8e");
  EXPECT_EQ(p.data.GetCustomEqNames().size(), 2u);
}

// The index file and g1.light are copied into sub, and effect files are looked up beside the index
// there. outside.light in the parent folder is reachable only through the "../outside" Guid.
class CustomEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    TempDataFolder::WriteText(dir_ / "yorbe_light.config",
                              "{ \"LightInfo\" : [ [ { \"LightName\" : \"Sunset\", \"Guid\" : \"g1\" },"
                              " { \"LightName\" : \"Escape\", \"Guid\" : \"../outside\" },"
                              " { \"LightName\" : \"Abs\", \"Guid\" : \"/tmp/abs\" } ] ] }");
    TempDataFolder::WriteText(dir_ / "g1.light",
                              "{ \"LEDEffectList\" : [ { \"LEDREGMode\" : 2, \"red\" : 9, \"Time\" : 300,"
                              " \"Cyle\" : 70000 }, { \"LEDSpeed\" : 3 } ] }");
    // A file that a Guid with ".." would reach.
    TempDataFolder::WriteText(dir_ / "outside.light", "{ \"LEDEffectList\" : [ {} ] }");
    TempDataFolder::WriteText(dir_ / "p.Json", "{ \"Device\" : [ { \"LightInfo\" : { \"SelectItem\" : 0 } } ] }");
    data_.SetLightIndexPath(dir_ / "sub/yorbe_light.config");
    std::filesystem::create_directory(dir_ / "sub");
    std::filesystem::copy_file(dir_ / "yorbe_light.config", dir_ / "sub/yorbe_light.config");
    std::filesystem::copy_file(dir_ / "g1.light", dir_ / "sub/g1.light");
    data_.LoadLightIndex(dir_ / "sub/yorbe_light.config");
    data_.LoadDocument(dir_ / "p.Json");
  }
  // Sets only selectItem; the other LightInfo fields keep their defaults.
  void Select(int item) {
    LightInfo li;
    li.selectItem = static_cast<std::uint8_t>(item);
    data_.SetLightInfo(li);
  }
  TempDataFolder dir_;
  CBasicProfiledata data_;
};

// Item 0 is the Sunset entry, so steps come from sub/g1.light. Time and Cyle keep their full
// values, with 70000 not cut to a byte or 16 bits.
TEST_F(CustomEffect, ReadsStepsOfTheSelectedEffectBesideTheIndexFile) {
  Select(0);
  const auto steps = data_.GetCustomEffect();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].regMode, 2);
  EXPECT_EQ(steps[0].red, 9);
  EXPECT_EQ(steps[0].time, 300);
  EXPECT_EQ(steps[0].cycle, 70000);
  EXPECT_EQ(steps[1].speed, 3);
  EXPECT_EQ(data_.GetCustomEffectNames(), (std::vector<std::string>{"Sunset", "Escape", "Abs"}));
}

// Items 1 and 2 name Guids with ".." or an absolute path; 3 and 200 have no entry in the index.
TEST_F(CustomEffect, GuidsThatLeaveTheFolderAreNotFollowed) {
  for (int item : {1, 2, 3, 200}) {
    Select(item);
    EXPECT_TRUE(data_.GetCustomEffect().empty()) << item;
  }
}

// With 12 built-in modes, selectItem 5 is a built-in mode with no custom steps, and 12 maps to
// custom entry 0.
TEST_F(CustomEffect, BuiltInModesComeBeforeCustomEffects) {
  data_.SetBuiltInModeCount(12);
  Select(5);
  EXPECT_TRUE(data_.GetCustomEffect().empty());
  Select(12);
  EXPECT_EQ(data_.GetCustomEffect().size(), 2u);
}

}  // namespace
