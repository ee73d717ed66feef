/*
 * Checks how macro and recoil data become byte images. BuildEventImage lays out a 16-byte header,
 * then a 2-byte offset for each entry, then each entry as a 4-byte event count followed by 4 bytes
 * per event. UsedMacroIndices picks out the macros a key list refers to. BuildMacroImage reads the
 * macro list and its event files from a data folder and checks the limits before building, and
 * BuildShootImage does the same for four weapon files. The macro tests share a fixture that writes
 * the macro list and the matching event files.
 */
#include "config/EventImage.h"

#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "config/JsonFile.h"
#include "config/KeyFunction.h"
#include "config/ShootFiles.h"

namespace {

// Sizes traced: the first offset is 16 + 3 × 2 = 22. Entry 0 takes 4 + 2 × 4 = 12 bytes, so the
// next starts at 34; the empty entry takes 4, putting the last at 38. The last entry takes 4 + 4 =
// 8 bytes, giving the total of 46 that the header stores.
TEST(EventImage, LayoutByteForByte) {
  const std::vector<std::vector<MacroDeviceEvent>> entries{
      {{0x2C, 0x01, 0x8A, 0x04}, {0x00, 0x00, 0x0A, 0x04}},
      {},
      {{0xFF, 0xFF, 0x81, 0x01}},
  };
  const std::vector<uint8_t> expected{
      0xAA, 0x55, 0x2E, 0x00, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header: size 46, 3 entries
      0x16, 0x00, 0x22, 0x00, 0x26, 0x00,                                // offsets 22, 34, 38
      0x02, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x8A, 0x04, 0x00, 0x00, 0x0A, 0x04,
      0x00, 0x00, 0x00, 0x00,                                            // the empty entry
      0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x81, 0x01,
  };
  EXPECT_EQ(EventImageSize(entries), 46u);
  EXPECT_EQ(BuildEventImage(entries), expected);
  // With no entries the image is only the header, and its size field holds 16.
  EXPECT_EQ(BuildEventImage({}), (std::vector<uint8_t>{0xAA, 0x55, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Beyond the 16-bit size field there is no image.
  const std::vector<std::vector<MacroDeviceEvent>> huge{std::vector<MacroDeviceEvent>(16380)};
  // One entry of 16380 events needs 16 + 2 + 4 + 4 × 16380 = 65542 bytes, which is more than
  // 65535, so an empty vector is expected.
  EXPECT_TRUE(BuildEventImage(huge).empty());
}

// In these cases the middle byte of a key whose top byte is 0x70 or 0x71 is the macro number. Each
// number is reported once, at its first use, and only if it is below macroCount. Keys with other
// top bytes, including 0x72, add nothing.
TEST(EventImage, UsedMacrosInFirstUseOrder) {
  struct Case {
    std::vector<uint32_t> keys;
    int macroCount;
    std::vector<int> used;
  };
  const Case cases[] = {
      // Keys 0, 2, 4 with three different macros: slots follow key order.
      {{0x700000, 0x100200, 0x700200, 0x100800, 0x700100}, 3, {0, 2, 1}},
      // Two keys on one macro share it; the repeated kind counts too.
      {{0x710105, 0x700100, 0x700000}, 2, {1, 0}},
      // Numbers beyond the list do not count.
      {{0x700300, 0x700100}, 3, {1}},
      {{0x720000, 0xD0A201, 0x200104}, 5, {}},
      {{}, 5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(UsedMacroIndices(c.keys, c.macroCount), c.used);
}

// Writes a list of four macros whose Guids name their event files. Macros 0 to 2 hold 2, 64 and 65
// events, and entry 3 has a Guid that climbs out of the folder.
class MacroImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Json::Value list;
    for (int i = 0; i < 3; ++i) {
      list["MacroInfo"][i]["Guid"] = "g" + std::to_string(i);
      list["MacroInfo"][i]["MacroName"] = "m" + std::to_string(i);
    }
    list["MacroInfo"][3]["Guid"] = "../escape";
    list["MacroInfo"][3]["MacroName"] = "evil";
    ASSERT_TRUE(WriteJsonFile(tmp_ / "macro.config", list));
    WriteMacro("g0", 2);
    WriteMacro("g1", 64);
    WriteMacro("g2", 65);
    WriteMacro("../escape", 3);
  }
  // Events alternate between down and up. Buttons count up from 4, and the delays 0, 10, 20 and so
  // on are stored as text.
  void WriteMacro(const std::string& guid, int events) {
    Json::Value root;
    root["Events"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < events; ++i) {
      Json::Value e;
      e["Action"] = i % 2 ? "up" : "down";
      e["Button"] = 4 + i;
      e["Type"] = 10;
      e["Delay"] = std::to_string(i * 10);
      root["Events"].append(e);
    }
    ASSERT_TRUE(WriteJsonFile(tmp_ / guid + ".mac", root));
  }
  TempDataFolder tmp_;
};

TEST_F(MacroImageTest, EntriesFollowTheListAndEventsTheirFiles) {
  // Builds only macro 0 within 4096 bytes: 16 + 2 + 4 + 2 × 4 = 30, the size written in the
  // header.
  const MacroImage r = BuildMacroImage(tmp_.Path(), {0}, 4096);
  ASSERT_EQ(r.status, MacroImageStatus::Ready);
  EXPECT_EQ(r.result, 0);
  const std::vector<uint8_t> expected{
      0xAA, 0x55, 0x1E, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8A, 0x04, 0x0A, 0x00, 0x0A, 0x05,
  };
  EXPECT_EQ(r.image, expected);
}

TEST_F(MacroImageTest, RefusesBeforeBuildingWithCountsTheCallerCanShow) {
  const int oneMacro64 = 16 + 6 + 4 * 64;  // 278 bytes
  struct Case {
    std::vector<int> list;
    int memory;
    MacroImageStatus status;
    int result;
  };
  // The TooLarge counts equal the overflow divided by four, plus one: 1 byte over gives 1, 4 over
  // gives 2, 9 over gives 3, and a memory of 0 gives 278 / 4 + 1 = 70. With two macros, the count
  // reported is that of the macro holding 65 events.
  const Case cases[] = {
      {{1}, 4096, MacroImageStatus::Ready, 0},                  // 64 events fit
      {{2}, 4096, MacroImageStatus::TooManyEvents, 65},         // 65 do not
      {{0, 2}, 4096, MacroImageStatus::TooManyEvents, 65},
      {{1}, oneMacro64, MacroImageStatus::Ready, 0},            // exactly the memory
      {{1}, oneMacro64 - 1, MacroImageStatus::TooLarge, 1},
      {{1}, oneMacro64 - 4, MacroImageStatus::TooLarge, 2},
      {{1}, oneMacro64 - 9, MacroImageStatus::TooLarge, 3},
      {{1}, 0, MacroImageStatus::TooLarge, oneMacro64 / 4 + 1},
      {{}, 4096, MacroImageStatus::NothingToSend, 0},
  };
  for (const auto& c : cases) {
    const MacroImage r = BuildMacroImage(tmp_.Path(), c.list, c.memory);
    EXPECT_EQ(r.status, c.status) << c.memory;
    EXPECT_EQ(r.result, c.result) << c.memory;
    // Only a Ready result carries an image; every refusal leaves the image empty.
    EXPECT_EQ(r.image.empty(), c.status != MacroImageStatus::Ready);
    if (c.status == MacroImageStatus::Ready) {
      EXPECT_LE(r.image.size(), static_cast<size_t>(c.memory));
    }
  }
}

TEST_F(MacroImageTest, BrokenListsAndUnsafeEntriesSendNothingOrEmptyEntries) {
  // A Guid leaving the folder and a number beyond the list give empty entries,
  // keeping the later slots where the key table expects them.
  const MacroImage r = BuildMacroImage(tmp_.Path(), {3, 9, 0}, 4096);
  ASSERT_EQ(r.status, MacroImageStatus::Ready);
  // The image is a 16-byte header, then 18 bytes: three 2-byte offsets, two empty 4-byte entries
  // and macro 0's 4-byte count. Macro 0's two 4-byte events add the last 8. The entries therefore
  // start at 22, 26 and 30.
  ASSERT_EQ(r.image.size(), 16u + 18u + 8u);
  EXPECT_EQ(r.image[4], 3);
  EXPECT_EQ(r.image[22], 0);  // entry 0: no events
  EXPECT_EQ(r.image[26], 0);  // entry 1: no events
  EXPECT_EQ(r.image[30], 2);  // entry 2: macro 0

  // An empty, cut-off or non-JSON macro list gives NothingToSend with a zero result rather than an
  // image of empty entries.
  for (const char* text : {"", "{\"MacroInfo\": ", "garbage"}) {
    TempDataFolder::WriteText(tmp_ / "macro.config", text);
    const MacroImage broken = BuildMacroImage(tmp_.Path(), {0}, 4096);
    EXPECT_EQ(broken.status, MacroImageStatus::NothingToSend) << text;
    EXPECT_EQ(broken.result, 0);
  }
}

TEST(ShootImage, FourEntriesFromTheShootFiles) {
  TempDataFolder tmp;
  CShootFiles shoot;
  shoot.SetShootFolders(tmp.Path(), tmp.Path());
  ASSERT_TRUE(shoot.SaveBullet(0, 0, ShootBullet{true, 3, false, 300, 70000}));
  // Weapon 2 gets a one-event file written directly, which appears as a single 4-byte event.
  TempDataFolder::WriteText(tmp / ShootFileName(2), "{\"Events\": [{\"Action\": \"up\", \"Button\": 2, \"Type\": 5, "
                                                    "\"Delay\": \"12\"}]}");
  // Weapon 1 has no file, weapon 3 a broken one.
  TempDataFolder::WriteText(tmp / ShootFileName(3), "{");
  const ShootImage r = BuildShootImage(tmp.Path(), "");  // no shipped defaults either
  ASSERT_EQ(r.status, ShootImageStatus::Ready);
  // Offsets traced: entries begin after 16 + 4 × 2 = 24. Weapon 0 holds six events (4 + 24 bytes),
  // so weapon 1 starts at 52. The empty weapon 1 puts weapon 2 at 56, and weapon 2's single event
  // puts weapon 3 at 64. The image ends at 68.
  const std::vector<uint8_t> expected{
      0xAA, 0x55, 0x44, 0x00, 0x04, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x18, 0x00, 0x34, 0x00, 0x38, 0x00, 0x40, 0x00,
      0x06, 0x00, 0x00, 0x00,
      0x0A, 0x00, 0x81, 0x01,  // click press
      0x00, 0x00, 0x01, 0x01,  // release
      0x05, 0x00, 0x84, 0x03,  // 3 to the left
      0xFF, 0xFF, 0x05, 0x2C,  // 300 down keeps its low byte; the delay is limited
      0x00, 0x00, 0x84, 0x00,
      0x00, 0x00, 0x05, 0x00,
      0x00, 0x00, 0x00, 0x00,  // weapon 1
      0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x05, 0x02,
      0x00, 0x00, 0x00, 0x00,  // weapon 3
  };
  EXPECT_EQ(r.image, expected);
}

}  // namespace
