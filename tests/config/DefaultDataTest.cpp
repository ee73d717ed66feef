// The files shipped in DefaultData/ load through the profile classes and hold
// what the pages rely on.
#include <gtest/gtest.h>

#include <set>

#include "config/DataFolders.h"
#include "config/Hs6533Profiledata.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/KeyboardProfiledata.h"
#include "config/MouseProfiledata.h"

namespace {

// VORLANTH_SOURCE_DIR is set at build time, so these tests read the shipped files in the source
// tree.
std::string Shipped(const std::string& name) { return std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/" + name; }

// Loads a default file as a page does with the default path as profile path:
// the document comes straight from the file and nothing is written.
template <typename T>
void LoadDefault(T& data, const std::string& name) {
  const std::string path = Shipped(name);
  // Takes the file text before loading and compares it afterwards, so loading a document whose
  // profile path is the default path must not rewrite it.
  const std::string before = ReadJsonText(path);
  data.SetDefaultDataPath(path);
  ASSERT_TRUE(data.LoadDocument(path).isObject()) << name;
  ASSERT_EQ(ReadJsonText(path), before) << name;
}

TEST(DefaultData, EveryShippedFileParsesAsAnObjectInStyledForm) {
  for (const char* name : {"mouse.Json", "keyboard.Json", "MousePad.Json", "HD.Json", "default_light.json",
                           "color_option_info.config", "AudioFile.json"}) {
    const Json::Value v = ReadJsonFile(Shipped(name));
    ASSERT_TRUE(v.isObject()) << name;
    // Comparing the raw text with its styled re-serialisation requires each shipped file to be
    // stored exactly in that form; a file saved with other spacing fails here.
    EXPECT_EQ(ReadJsonText(Shipped(name)), StyledJsonText(v)) << name;
  }
}

TEST(DefaultData, MouseHasSevenStagesAndElevenFactoryKeys) {
  CMouseProfiledata mouse;
  LoadDefault(mouse, "mouse.Json");
  const auto stages = mouse.GetDpiStages();
  ASSERT_EQ(stages.size(), 7u);
  for (const auto& s : stages) EXPECT_EQ(s.enabled, 1);
  EXPECT_LT(mouse.GetActiveStage(), 7);
  // Each key's current and default triple must both equal the row of the same index.
  const std::uint8_t factory[11][3] = {{0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x10, 0x00},
                                       {0x10, 0x08, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00},
                                       {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01}, {0x14, 0x78, 0x02}};
  const auto keys = mouse.GetKeyList();
  ASSERT_EQ(keys.size(), 11u);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ((std::vector<int>{keys[i].type, keys[i].param1, keys[i].param2}),
              (std::vector<int>{factory[i][0], factory[i][1], factory[i][2]}))
        << i;
    EXPECT_EQ((std::vector<int>{keys[i].defaultType, keys[i].defaultParam1, keys[i].defaultParam2}),
              (std::vector<int>{factory[i][0], factory[i][1], factory[i][2]}))
        << i;
  }
  const MouseSystemSettings s = mouse.GetMouseSystemSettings();
  EXPECT_LE(s.reportRate, 3);
  EXPECT_GT(s.doubleClickTime, 0);
  EXPECT_EQ(mouse.GetLightList().size(), 12u);
  EXPECT_LT(mouse.GetLightInfo().selectItem, 12);
}

TEST(DefaultData, KeyboardHas170KeysAndCustomColours) {
  CKeyboardProfiledata keyboard;
  LoadDefault(keyboard, "keyboard.Json");
  const auto keys = keyboard.GetKeyList();
  ASSERT_EQ(keys.size(), 170u);
  EXPECT_EQ(keys[0].type, 0x20);  // left Ctrl
  EXPECT_EQ(keys[0].param1, 0x01);
  EXPECT_EQ(keys[8].param2, 0x04);  // A
  EXPECT_EQ(keyboard.GetCustomLightGroup(), 0);
  // One colour per key for group 0, with the top byte 255 on the first.
  const auto colours = keyboard.GetCustomLightColours(0, 170);
  ASSERT_EQ(colours.size(), 170u);
  EXPECT_EQ(colours[0] >> 24, 255u);
  EXPECT_EQ(keyboard.GetKeyboardSystemSettings().pollingRate, 3);
  EXPECT_EQ(keyboard.GetAudioLightInfo().colorTypeFlags, 1);
  EXPECT_EQ(keyboard.GetLightList().size(), 31u);
}

TEST(DefaultData, HeadsetHasTheTwelveEqualiserPresets) {
  CHs6533Profiledata headset;
  LoadDefault(headset, "HD.Json");
  const std::vector<std::vector<int>> presets = {
      {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},      {7, 11, 6, -3, -11, -1, 6, 13, 6, 13}, {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
      {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},        {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
      {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},     {2, 1, -2, -3, -5, -1, 7, 11, 15, 13}, {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
      {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},     {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},   {2, 1, -2, -4, -8, 4, 12, 16, 18, 15}};
  // Presets are numbered from 1, so preset p is compared with row p - 1.
  for (int p = 1; p <= 12; ++p) EXPECT_EQ(headset.GetEqBands(p), presets[static_cast<std::size_t>(p - 1)]) << p;
  const HeadsetSystemSettings s = headset.GetHeadsetSettings();
  EXPECT_GE(s.eqType, 1);
  EXPECT_LE(s.eqType, 12);
  EXPECT_TRUE(headset.GetCustomEqNames().empty());
  EXPECT_EQ(headset.GetLightList().size(), 9u);
}

TEST(DefaultData, MousePadHasLightingOnly) {
  CBasicProfiledata pad;
  LoadDefault(pad, "MousePad.Json");
  EXPECT_EQ(pad.GetLightList().size(), 9u);
  // A mouse pad document has lighting but no key list.
  EXPECT_TRUE(pad.GetKeyList().empty());
  EXPECT_LT(pad.GetLightInfo().selectItem, 9);
}

TEST(DefaultData, LightEffectRowsPerDeviceKind) {
  // Four rows in the order of the device-kind table, each entry needing a name, an integral
  // visible flag and a value equal to its position.
  const Json::Value rows = JsonMember(ReadJsonFile(Shipped("default_light.json")), "DefaultLightName");
  // Rows of the device-kind table: mouse, keyboard, mouse pad, headset.
  const std::size_t counts[] = {12, 31, 9, 9};
  ASSERT_EQ(JsonArraySize(rows), 4u);
  for (Json::ArrayIndex r = 0; r < 4; ++r) {
    ASSERT_EQ(JsonArraySize(rows[r]), counts[r]) << r;
    for (Json::ArrayIndex i = 0; i < rows[r].size(); ++i) {
      const Json::Value& e = rows[r][i];
      EXPECT_FALSE(JsonString(JsonMember(e, "LightName")).empty());
      EXPECT_TRUE(JsonMember(e, "visible").isIntegral());
      // Positions map to themselves, which the pages expect.
      EXPECT_EQ(JsonInt(JsonMember(e, "value"), -1), static_cast<int>(i));
    }
  }
}

TEST(DefaultData, ColourOptionsAndMusicStyles) {
  const Json::Value colours = JsonMember(ReadJsonFile(Shipped("color_option_info.config")), "coloroptioninfo");
  ASSERT_EQ(JsonArraySize(JsonMember(colours, "palletDialogcoloroption")), 20u);
  ASSERT_EQ(JsonArraySize(JsonMember(colours, "palletDialogcollectcoloroption")), 20u);
  for (const auto& c : colours["palletDialogcoloroption"]) {
    const std::string text = JsonString(JsonMember(c, "color"));
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
  }
  EXPECT_TRUE(JsonMember(colours, "palletDialogcoloroption_selectitem").isIntegral());

  const Json::Value audio = JsonMember(JsonMember(ReadJsonFile(Shipped("AudioFile.json")), "Device"), "AudioLightInfo");
  ASSERT_TRUE(audio.isObject());
  // Style names are numbered 1 to 4, but the colour keys use 0 to 3, so style s pairs
  // nStyleName(s+1) with nStyleR(s). Each colour value must lie in 0..9.
  for (int s = 0; s < 4; ++s) {
    EXPECT_FALSE(JsonString(JsonMember(audio, ("nStyleName" + std::to_string(s + 1)).c_str())).empty());
    for (const char* c : {"nStyleR", "nStyleG", "nStyleB"}) {
      const int v = JsonInt(JsonMember(audio, (c + std::to_string(s)).c_str()), -1);
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 9);
    }
  }
}

}  // namespace
