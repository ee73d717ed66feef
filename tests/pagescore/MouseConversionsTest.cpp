// The mouse's pure conversions: DPI by sensor, stage writes, the settings
// record and the key table the page downloads.
#include <gtest/gtest.h>

#include "pages/core/MouseDpi.h"
#include "pages/core/MouseKeyTable.h"
#include "pages/core/MouseSettingsRecord.h"

namespace pages {
namespace {

const MouseSensor k3104{kSensor3104, 50, 114, 200};
const MouseSensor k3325{kSensor3325, 100, 83, 200};
const MouseSensor k7B36{kSensor7B36, 50, 159, 50};
const MouseSensor kOther{0x1234, 100, 110, 100};

// The index-to-DPI table repeats DPIs: indexes 1 and 2 both give 400, and 104 and above give 8000.
// The reverse lookup picks the lowest index with the largest DPI not above the value, so 449 maps
// to 1, 350 to 0 and 8000 to 104.
TEST(MouseDpiTest, Sensor3104IndexAndDpi) {
  struct Case {
    int index, dpi;
  };
  // The index-53 step back to 2900 and the 8000 cap are how this sensor's
  // table is laid out; both directions must agree with it.
  const Case toDpi[] = {{0, 200},   {1, 400},   {2, 400},   {3, 450},   {52, 2900},
                        {53, 2900}, {54, 3000}, {70, 4600}, {80, 5600}, {104, 8000},
                        {105, 8000}, {149, 8000}};
  for (const Case& c : toDpi) EXPECT_EQ(DpiFromIndex(k3104, c.index), c.dpi) << "index " << c.index;
  const Case toIndex[] = {{0, 0},     {0, 350},   {1, 400},   {1, 449},  {3, 450},
                          {46, 2600}, {53, 2900}, {70, 4600}, {80, 5600}, {104, 8000}};
  for (const Case& c : toIndex) EXPECT_EQ(IndexFromDpi(k3104, c.dpi), c.index) << c.dpi << " dpi";
}

// For these sensors the round trip must hold at every index up to the given maximum. The DPI pairs
// pin the points just past 5000 on the 3325 and the 7B36.
TEST(MouseDpiTest, EveryIndexOfTheLinearSensorsComesBackFromItsDpi) {
  struct Case {
    const char* name;
    MouseSensor sensor;
    int maxIndex;
  };
  const Case cases[] = {{"3325", k3325, 73}, {"7B36", k7B36, 149}, {"other", kOther, 100}};
  for (const Case& c : cases) {
    for (int i = 0; i <= c.maxIndex; ++i)
      EXPECT_EQ(IndexFromDpi(c.sensor, DpiFromIndex(c.sensor, i)), i) << c.name << " index " << i;
  }
  EXPECT_EQ(DpiFromIndex(k3325, 48), 5000);
  EXPECT_EQ(DpiFromIndex(k3325, 49), 5200);
  EXPECT_EQ(DpiFromIndex(k7B36, 99), 5000);
  EXPECT_EQ(DpiFromIndex(k7B36, 100), 5100);
}

// A step of zero, or a DPI below the sensor's base, gives index 0 rather than a division by zero
// or a negative index.
TEST(MouseDpiTest, BadBlocksAndLowValuesGiveIndexZero) {
  MouseSensor zeroStep = kOther;
  zeroStep.step = 0;
  EXPECT_EQ(IndexFromDpi(zeroStep, 1600), 0);
  MouseSensor zero3325 = k3325;
  zero3325.step = 0;
  EXPECT_EQ(IndexFromDpi(zero3325, 1600), 0);
  EXPECT_EQ(IndexFromDpi(kOther, 0), 0);  // below the base
  EXPECT_EQ(IndexFromDpi(k7B36, 0), 0);
}

TEST(MouseDpiTest, SliderRangeBySensor) {
  EXPECT_EQ(DpiSliderMax(k7B36), 149);
  EXPECT_EQ(DpiSliderMax(k3104), 104);
  // -1 here means the sensor gives no slider maximum.
  EXPECT_EQ(DpiSliderMax(k3325), -1);
  EXPECT_EQ(DpiSliderMax(kOther), -1);
}

// The 7B36 keeps the slider position in both bytes of dpiX (0x65 becomes 0x6565). The 3104 keeps
// it as a plain word. For other sensors the call succeeds but dpiX keeps its 7. dpiY is never
// changed. Reading back, the 7B36 uses one byte of 0xA5A5, while the 3104 uses the whole word
// 0x105.
TEST(MouseDpiTest, SliderPositionIsStoredTheWayTheSensorKeepsIt) {
  struct Case {
    uint16_t sensor;
    uint16_t expectedX;
  };
  // Position 0x65 on a stage whose X index was 7 and Y index 9.
  const Case cases[] = {{kSensor7B36, 0x6565}, {kSensor3104, 0x0065}, {kSensor3325, 7}, {0x1234, 7}};
  for (const Case& c : cases) {
    std::vector<DpiStage> stages(3);
    stages[2].dpiX = 7;
    stages[2].dpiY = 9;
    ASSERT_TRUE(StoreSliderPosition(stages, 2, 0x65, c.sensor));
    EXPECT_EQ(stages[2].dpiX, c.expectedX) << std::hex << c.sensor;
    EXPECT_EQ(stages[2].dpiY, 9);
  }
  EXPECT_EQ(StageSliderPosition(DpiStage{1, 0, 0xA5A5, 0, 0, 0, 0}, kSensor7B36), 0xA5);
  EXPECT_EQ(StageSliderPosition(DpiStage{1, 0, 0x0105, 0, 0, 0, 0}, kSensor3104), 0x105);
}

// A typed DPI or a slider position past the sensor's end lands on the end:
// the DPI shown for the index (what the page and vorlanthctl print) is the
// DPI of the index the stage stores, which is what the mouse gets.
TEST(MouseDpiTest, OutOfRangeValuesLandOnTheSensorsEndsAndShowWhatIsStored) {
  MouseSensor short3104 = k3104;
  short3104.range = 60;  // slider 0..50
  MouseSensor noRange3104 = k3104;
  noRange3104.range = 0;
  struct Case {
    const char* name;
    MouseSensor sensor;
    bool typed;  // value is a DPI typed in; else a slider position
    int value;
    int index;
    int dpi;
  };
  const Case cases[] = {
      {"7B36 30000 dpi", k7B36, true, 30000, 149, 10000},
      {"7B36 10000 dpi", k7B36, true, 10000, 149, 10000},
      {"7B36 10050 dpi", k7B36, true, 10050, 149, 10000},
      {"7B36 negative", k7B36, true, -400, 0, 50},
      {"7B36 position 0x1A5", k7B36, false, 0x1A5, 149, 10000},
      {"7B36 position 256", k7B36, false, 256, 149, 10000},
      {"3104 30000 dpi", k3104, true, 30000, 104, 8000},
      {"3104 position 0x1A5", k3104, false, 0x1A5, 104, 8000},
      {"3104 short slider 8000 dpi", short3104, true, 8000, 50, 2800},
      {"3104 short slider position 70", short3104, false, 70, 50, 2800},
      {"3104 without a range", noRange3104, true, 30000, 104, 8000},
      {"3104 huge", k3104, true, 2147483647, 104, 8000},
      {"3104 lowest", k3104, true, -2147483647 - 1, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A typed value goes through the DPI lookup and a slider position through ClampDpiIndex; the
    // two routes must agree on the index.
    const int index = c.typed ? IndexFromDpi(c.sensor, c.value) : ClampDpiIndex(c.sensor, c.value);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(DpiFromIndex(c.sensor, index), c.dpi);
    std::vector<DpiStage> stages(3);
    // For a slider case the raw position is stored, so the clamping must happen in
    // StoreSliderPosition too. Position 70 on the short slider has to read back as 50.
    ASSERT_TRUE(StoreSliderPosition(stages, 2, c.typed ? index : c.value, c.sensor));
    const int stored = StageSliderPosition(stages[2], c.sensor.id);
    EXPECT_EQ(stored, c.index);
    EXPECT_EQ(DpiFromIndex(c.sensor, stored), c.dpi);
  }
  // Knowing only the identifier, 0x3104 ends where its DPI table does.
  std::vector<DpiStage> stages(1);
  ASSERT_TRUE(StoreSliderPosition(stages, 0, 0x1A5, kSensor3104));
  EXPECT_EQ(stages[0].dpiX, 104);
  ASSERT_TRUE(StoreSliderPosition(stages, 0, 0x1A5, kSensor7B36));
  EXPECT_EQ(stages[0].dpiX, 0x9595);
  // The 3325 has no index cap of its own, which shows as 0xFFFF.
  EXPECT_EQ(DpiIndexMax(k3325), 0xFFFF);
  EXPECT_TRUE(SensorTakesSliderPosition(kSensor7B36));
  EXPECT_FALSE(SensorTakesSliderPosition(kSensor3325));
}

// Writing stage 4 into a one-stage list grows it to five. The stages added are zeroed and stage 0
// is kept. Indexes 7 and -1 are refused and leave the size at 5.
TEST(MouseDpiTest, ShortStageListGrowsWithZeroedStagesAndBadStageIsRefused) {
  std::vector<DpiStage> stages(1);
  stages[0].enabled = 1;
  ASSERT_TRUE(StoreSliderPosition(stages, 4, 30, kSensor3104));
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[0].enabled, 1);
  EXPECT_EQ(stages[3].enabled, 0);
  EXPECT_EQ(stages[4].dpiX, 30);
  EXPECT_FALSE(StoreSliderPosition(stages, 7, 30, kSensor3104));
  EXPECT_FALSE(StoreSliderPosition(stages, -1, 30, kSensor3104));
  EXPECT_EQ(stages.size(), 5u);
}

// Byte 0 takes the last argument (4), and bytes 1..8 the light, with speed 1 sent as 4 - 1 = 3.
// Only the low byte of reportRate (2) goes into byte 11. Stage 1's nine bytes start at byte 22,
// with its 16-bit words low byte first, so 0x0203 goes out as 3, 2. The double-click time appears
// nowhere.
TEST(MouseSettingsRecordTest, FieldsGoWhereTheMouseReadsThem) {
  LightInfo light;
  light.selectItem = 5;
  light.light = 3;
  light.speed = 1;
  light.fx = 1;
  light.multiColor = 1;
  light.red = 10;
  light.green = 20;
  light.blue = 30;
  MouseSystemSettings s;
  s.doubleClickTime = 0x1FF;  // host-only words never reach the record
  s.reportRate = 0x0102;      // low byte only
  s.silentAltitude = 1;
  s.linearCalibration = 1;
  s.ripple = 1;
  s.bleSleep1 = 11;
  s.bleSleep2 = 12;
  s.deviceSleep1 = 13;
  s.deviceSleep2 = 14;
  s.keyDebounceTime = 6;
  s.logoLedMode = 2;
  std::vector<DpiStage> stages(2);
  stages[1] = DpiStage{1, 0, 0x0203, 0x0405, 7, 8, 9};
  const MouseSettingsRecord r = BuildMouseSettingsRecord(light, s, stages, 1, 4);

  MouseSettingsRecord expected{};
  expected[0] = 4;
  expected[1] = 5;
  expected[2] = 3;
  expected[3] = 3;
  expected[4] = 1;
  expected[5] = 1;
  expected[6] = 10;
  expected[7] = 20;
  expected[8] = 30;
  expected[11] = 2;
  expected[12] = 1;
  const uint8_t stage1[9] = {1, 0, 3, 2, 5, 4, 7, 8, 9};
  std::copy(stage1, stage1 + 9, expected.begin() + 22);
  expected[77] = 11;
  expected[78] = 12;
  expected[79] = 13;
  expected[80] = 14;
  expected[81] = 6;
  expected[82] = 1;
  expected[83] = 1;
  expected[84] = 1;
  expected[86] = 2;
  EXPECT_EQ(r, expected);
}

TEST(MouseSettingsRecordTest, OnlyBuiltInEffectsAreSent) {
  struct Case {
    uint8_t effect, sent;
  };
  // Effects up to 11 go out unchanged; 12 and anything above go out as 0.
  const Case cases[] = {{0, 0}, {11, 11}, {12, 0}, {40, 0}, {255, 0}};
  for (const Case& c : cases) {
    LightInfo light;
    light.selectItem = c.effect;
    EXPECT_EQ(BuildMouseSettingsRecord(light, {}, {}, 0, 0)[record::kEffect], c.sent)
        << int{c.effect};
  }
  LightInfo fast;
  fast.speed = 9;  // out of range: sent as the fastest, not wrapped
  // Speed 9 would give 4 - 9 if taken straight; it is sent as 0 instead.
  EXPECT_EQ(BuildMouseSettingsRecord(fast, {}, {}, 0, 0)[record::kSpeed], 0);
}

// A device table with the factory triples in the lab's order (back and
// forward swapped against the page's key order).
std::vector<uint8_t> FactoryTable(int keys = 11) {
  // The table starts all zero at the full kKeyTableBytes, and the factory triples fill only the
  // first keys * 3 bytes.
  std::vector<uint8_t> t(kKeyTableBytes, 0);
  const int order[11] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
  for (int k = 0; k < keys && k < 11; ++k)
    std::copy(kMouseKeys[order[k]].factory, kMouseKeys[order[k]].factory + 3, t.begin() + 3 * k);
  return t;
}

// Every page key starts with its current and default assignment both equal to its factory triple.
std::vector<KeyAssignmentPair> DefaultKeys() {
  std::vector<KeyAssignmentPair> keys(kMousePageKeys);
  for (int j = 0; j < kMousePageKeys; ++j) {
    KeyAssignmentPair& k = keys[j];
    k.type = k.defaultType = kMouseKeys[j].factory[0];
    k.param1 = k.defaultParam1 = kMouseKeys[j].factory[1];
    k.param2 = k.defaultParam2 = kMouseKeys[j].factory[2];
  }
  return keys;
}

// A macro assignment: the type (0x70 unless given), the macro number in param1, and 1 in param2.
void AssignMacro(std::vector<KeyAssignmentPair>& keys, int key, uint8_t macro, uint8_t type = 0x70) {
  keys[key].type = type;
  keys[key].param1 = macro;
  keys[key].param2 = 1;
}

TEST(MouseKeyTableTest, PositionsFollowTheFactoryTriples) {
  std::vector<uint8_t> table = FactoryTable();
  table[3 * 1 + 1] = 0x40;  // the right button was reassigned earlier
  // The right button's altered triple matches no factory triple, so it gets kNoKeyPosition. Back
  // and forward are found at each other's positions, 4 and 3.
  const KeyPositionMap map = BuildKeyPositionMap(table.data(), 11);
  const KeyPositionMap expected = {0, kNoKeyPosition, 2, 4, 3, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(map, expected);
  // Positions beyond the key count are not searched.
  const KeyPositionMap few = BuildKeyPositionMap(FactoryTable().data(), 3);
  EXPECT_EQ(few[2], 2);
  EXPECT_EQ(few[3], kNoKeyPosition);
}

// Macros get slots in the order keys first use them: key 0's 7 gets slot 0, key 2's 5 slot 1 and
// key 4's 3 slot 2. Key 6 reuses slot 0. Macro 8 is not below the limit of 8, so it is dropped and
// key 9 sends its default.
TEST(MouseKeyTableTest, MacroSlotsAreNumberedInKeyOrderOfFirstUse) {
  const std::vector<uint8_t> device = FactoryTable();
  const KeyPositionMap map = BuildKeyPositionMap(device.data(), 11);
  std::vector<KeyAssignmentPair> keys = DefaultKeys();
  AssignMacro(keys, 0, 7);
  AssignMacro(keys, 4, 3, 0x71);
  AssignMacro(keys, 2, 5);
  AssignMacro(keys, 6, 7);  // shares macro 7's slot with key 0
  AssignMacro(keys, 9, 8);  // macro 8 is gone: the key's default goes out

  EXPECT_EQ(UsedMacros(keys, map, 8), (std::vector<int>{7, 5, 3}));
  const std::vector<uint8_t> table = BuildKeyTable(device.data(), 11, keys, map, 8);
  // 11 keys of three bytes each.
  ASSERT_EQ(table.size(), 33u);
  auto at = [&](int key) {
    const int p = map[key];
    return std::vector<uint8_t>(table.begin() + 3 * p, table.begin() + 3 * p + 3);
  };
  EXPECT_EQ(at(0), (std::vector<uint8_t>{0x70, 0, 1}));
  EXPECT_EQ(at(2), (std::vector<uint8_t>{0x70, 1, 1}));
  // The slot replaces the macro number, but the key's own type 0x71 is kept.
  EXPECT_EQ(at(4), (std::vector<uint8_t>{0x71, 2, 1}));
  EXPECT_EQ(at(6), (std::vector<uint8_t>{0x70, 0, 1}));
  EXPECT_EQ(at(9), (std::vector<uint8_t>{0x16, 0x90, 0x01}));
  // A key with no macro keeps its factory triple.
  EXPECT_EQ(at(1), (std::vector<uint8_t>{0x10, 0x02, 0x00}));
}

// The right button has no position, so its macro is neither counted nor written. The table comes
// back as the device's first 33 bytes, unchanged.
TEST(MouseKeyTableTest, KeyWithoutPositionIsNeitherWrittenNorCounted) {
  std::vector<uint8_t> device = FactoryTable();
  device[3 * 1 + 1] = 0x40;  // right button not found
  const KeyPositionMap map = BuildKeyPositionMap(device.data(), 11);
  std::vector<KeyAssignmentPair> keys = DefaultKeys();
  AssignMacro(keys, 1, 0);
  EXPECT_TRUE(UsedMacros(keys, map, 4).empty());
  const std::vector<uint8_t> table = BuildKeyTable(device.data(), 11, keys, map, 4);
  EXPECT_EQ(table, std::vector<uint8_t>(device.begin(), device.begin() + 33));
}

}  // namespace
}  // namespace pages
