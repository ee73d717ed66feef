// The mouse pad's and the headset's device work against the lab firmware:
// the light record per profile in both directions, the light settings
// commit, a closed channel, the headset's light output reports and its
// audio state read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/LabDoubles.h"
#include "config/Hs6533Profiledata.h"
#include "device/ChannelConnector.h"
#include "device/DeviceCommands.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "pages/core/HeadsetDeviceCore.h"
#include "pages/core/MousePadDeviceCore.h"
#include "sim/Lab.h"

namespace pages::test {
namespace {

using device::CommandCode;
using sim::LabArea;
using sim::LabFirmwareKind;

// These are positions in list; Plug hands the entry at that position to the connector.
constexpr int kPadRow = 8;
constexpr int kHeadsetRow = 10;
// Gives the command byte as it appears in requests.commands.
constexpr uint8_t Code(CommandCode c) { return static_cast<uint8_t>(c); }

std::string DefaultData() { return std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/"; }

// A channel on a plugged lab device, opened as the connector does, and a
// data folder of its own holding the kind's shipped profile.
class LightRecordLab : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
  device::CDeviceCommandChannel channel{&lab};
  labtest::RequestLog requests;
  std::filesystem::path folder;

  // Each test gets zero sleeps, 300 ms time-outs and a traced channel. Its folder is removed and
  // made again, then filled with a copy of the kind's shipped profile. With open false, the device
  // is only plugged and scanned, never connected.
  void Plug(sim::LabDevice device, int row, const char* kindName, bool open = true) {
    ASSERT_TRUE(lab.Plug(device));
    labtest::NullScanListener listener;
    device::CDeviceScanner scanner(list, listener, &lab);
    scanner.RunPass();
    device::ChannelTiming t;
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 300;
    channel.SetTiming(t);
    channel.SetReportTracer(&requests);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id plus the test name keep concurrent runs and different tests out of each
    // other's folders.
    folder = std::filesystem::temp_directory_path() /
             ("padcore_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(DefaultData() + kindName + ".Json", folder / "Profile1.Json");
    if (!open) return;
    labtest::NullConnectorHost host;
    ASSERT_TRUE(device::CChannelConnector().Connect(channel, list[static_cast<size_t>(row)], host));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Folder() const { return folder.string() + "/"; }
  // The core's profile file is the per-test copy, so saves never touch the shipped data; the
  // shipped file stays the default.
  void SetUp(CMousePadDeviceCore& core, const char* kindName) {
    core.SetDataFolder(Folder());
    core.SetDefaultDataFolder(DefaultData());
    core.SetProfilePaths(Folder() + "Profile1.Json", DefaultData() + kindName + ".Json");
  }
  std::vector<uint8_t> Settings(LabFirmwareKind kind) const { return lab.ReadArea(kind, LabArea::Settings); }
  // The lab record of a profile as the device keeps it.
  std::vector<uint8_t> Record(LabFirmwareKind kind, int profile) const {
    const std::vector<uint8_t> s = Settings(kind);
    // Each profile takes 64 bytes of the settings area, and its record is the first 21 of them.
    // For profile 2 that is bytes 128 to 148.
    return {s.begin() + profile * 64, s.begin() + profile * 64 + 21};
  }
};

// ---------------------------------------------------------------- pad

class PadCoreTest : public LightRecordLab {
 protected:
  CBasicProfiledata profile;
  CMousePadDeviceCore core{channel, profile};
  void SetUp() override {
    Plug(sim::LabDevice::MousePad, kPadRow, "MousePad");
    LightRecordLab::SetUp(core, "MousePad");
  }
  void PutRecord(int profile, const std::vector<uint8_t>& bytes) {
    // Writes the bytes at the start of the profile's 64-byte slot, leaving the rest of the slot as
    // it was.
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::MousePad, LabArea::Settings, static_cast<size_t>(profile) * 64, bytes));
  }
};

TEST_F(PadCoreTest, EachProfileIsReadAndWrittenAtItsOwnRecord) {
  // Different records in each profile, so a read or write at the wrong
  // offset shows.
  for (int p = 0; p < kPadProfileCount; ++p)
    PutRecord(p, {static_cast<uint8_t>(p), static_cast<uint8_t>(p), 4, static_cast<uint8_t>(4 - p % 5), 0, 1,
                  static_cast<uint8_t>(10 * p), 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(0xA0 + p)});
  // For current 2 the record is read from bytes 128 on: effect 2, device speed byte 4 - 2 = 2
  // giving level 2, and red 20. Each read issues exactly two memory reads.
  for (int current : {0, 2, 4}) {
    lab.SetCurrentProfile(LabFirmwareKind::MousePad, static_cast<uint8_t>(current));
    requests.commands.clear();
    ASSERT_EQ(core.ReadSettings(), 1) << current;
    EXPECT_EQ(core.CurrentProfile(), current);
    const PadLightRecord& r = core.LightRecord();
    EXPECT_EQ(r[padrecord::kEffect], current) << "effect list position of device effect " << current;
    EXPECT_EQ(r[padrecord::kSpeed], current % 5) << "speed level = 4 - device byte";
    EXPECT_EQ(r[padrecord::kRed], 10 * current);
    EXPECT_EQ(r[20], 0xA0 + current) << "the further bytes are kept";
    EXPECT_EQ(requests.commands, (std::vector<uint8_t>{Code(CommandCode::ReadMemory), Code(CommandCode::ReadMemory)}));
  }

  // Written into each profile: only that record changes, byte 0 is the
  // profile and the speed goes back as 4 minus the level.
  core.LoadProfileFile();  // the shipped light: breathing, level 4, speed 2, red
  // Expected bytes: profile p, effect 2, brightness 4, device speed 4 - 2 = 2, then bytes 0 and 1,
  // and colour 255, 0, 0. Byte 20 is 0xA4 because profile 4 was the last one read.
  for (int p = 0; p < kPadProfileCount; ++p) {
    const std::vector<uint8_t> before = Settings(LabFirmwareKind::MousePad);
    ASSERT_EQ(core.WriteLightRecord(p), 1) << p;
    const std::vector<uint8_t> rec = Record(LabFirmwareKind::MousePad, p);
    EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.begin() + 9),
              (std::vector<uint8_t>{static_cast<uint8_t>(p), 2, 4, 2, 0, 1, 255, 0, 0}))
        << p;
    EXPECT_EQ(rec[20], 0xA4) << "bytes 9..20 go back as last read";
    std::vector<uint8_t> after = Settings(LabFirmwareKind::MousePad);
    // Every byte outside this profile's 21-byte record must stay as it was.
    for (size_t i = 0; i < after.size(); ++i)
      if (i < static_cast<size_t>(p) * 64 || i >= static_cast<size_t>(p) * 64 + 21) {
        ASSERT_EQ(after[i], before[i]) << "profile " << p << " wrote byte " << i;
      }
  }
  // A profile outside 0 to kPadProfileCount - 1 is refused with the closed-or-read-failed result.
  EXPECT_EQ(core.WriteLightRecord(kPadProfileCount), device::kResultClosedOrReadFailed);
  EXPECT_EQ(core.WriteLightRecord(-1), device::kResultClosedOrReadFailed);
}

TEST_F(PadCoreTest, EffectNumbersTravelThroughTheEffectList) {
  // A list whose device numbers differ from the positions.
  std::filesystem::create_directories(folder / "defaults");
  // Only the third list of default lights is filled. Its device numbers 7, 3 and 12 sit at
  // positions 0, 1 and 2.
  std::ofstream(folder / "defaults" / "default_light.json")
      << R"({"DefaultLightName": [[], [], [{"LightName": "a", "value": 7}, {"LightName": "b", "value": 3},
                                           {"LightName": "c", "value": 12}]]})";
  core.SetDefaultDataFolder(Folder() + "defaults/");
  core.LoadDefaults();
  struct Row {
    uint8_t device;
    uint8_t page;
  };
  const Row reads[] = {{7, 0}, {3, 1}, {12, 2}, {9, 9} /* not in the list: kept */};
  // Reading maps a device number to its position in the list, and a number that is not in the
  // list, such as 9, is kept as it is.
  for (const Row& r : reads) {
    PutRecord(0, {0, r.device, 4, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(core.ReadSettings(), 1);
    EXPECT_EQ(core.LightRecord()[padrecord::kEffect], r.page) << int(r.device);
  }
  const Row writes[] = {{7, 0}, {3, 1}, {12, 2}, {9, 9}};
  // Committing maps the other way, from position to device number, and 9 again passes through
  // unchanged.
  for (const Row& w : writes) {
    LightInfo light = core.LightSettings();
    light.selectItem = w.page;
    // Never loaded: nothing saved, the device still written.
    ASSERT_EQ(core.CommitLightSettings(light, 1), 1);
    EXPECT_EQ(Record(LabFirmwareKind::MousePad, 1)[padrecord::kEffect], w.device) << int(w.page);
  }
}

TEST_F(PadCoreTest, CommitStoresSavesAndWritesTheCurrentProfile) {
  lab.SetCurrentProfile(LabFirmwareKind::MousePad, 3);
  ASSERT_EQ(core.ReadSettings(), 1);
  ASSERT_EQ(core.LoadProfileFile(), 1);
  LightInfo light = core.LightSettings();
  light.selectItem = 7;
  light.light = 1;
  light.speed = 3;
  light.fx = 1;
  light.multiColor = 0;
  light.red = 1;
  light.green = 2;
  light.blue = 3;
  requests.commands.clear();
  // A commit is one configuration session: begin, a single memory write, end.
  ASSERT_EQ(core.CommitLightSettings(light), 1);
  EXPECT_EQ(requests.commands, (std::vector<uint8_t>{Code(CommandCode::BeginConfig), Code(CommandCode::WriteMemory),
                                                     Code(CommandCode::EndConfig)}));
  const std::vector<uint8_t> rec = Record(LabFirmwareKind::MousePad, 3);
  // The record reads profile 3, effect 7, light 1, device speed 4 - 3 = 1, fx 1, multiColor 0, and
  // red, green and blue 1, 2, 3.
  EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.begin() + 9), (std::vector<uint8_t>{3, 7, 1, 1, 1, 0, 1, 2, 3}));
  CBasicProfiledata stored;
  // The commit also saved the values to the profile file, which a separate document reads back
  // here.
  stored.LoadDocument(Folder() + "Profile1.Json");
  const LightInfo saved = stored.GetLightInfo();
  EXPECT_EQ(saved.selectItem, 7);
  EXPECT_EQ(saved.speed, 3);
  EXPECT_EQ(saved.fx, 1);
  EXPECT_EQ(saved.blue, 3);
  EXPECT_FALSE(core.LastSaveFailed());
}

TEST_F(PadCoreTest, ARefusedWriteStillEndsTheSessionAndSaysSo) {
  ASSERT_EQ(core.LoadProfileFile(), 1);
  sim::LabFault fault;
  fault.kind = sim::LabFaultKind::Status;
  fault.command = Code(CommandCode::WriteMemory);
  fault.status = 0xFF;
  // The lab answers the memory write with status 0xFF.
  lab.InjectFault(sim::LabDevice::MousePad, fault);
  const std::vector<uint8_t> before = Settings(LabFirmwareKind::MousePad);
  requests.commands.clear();
  // The write is refused, yet the session still ends with EndConfig and the device's settings stay
  // unchanged.
  EXPECT_EQ(core.WriteLightRecord(1), device::kResultRefused);
  EXPECT_EQ(requests.commands.back(), Code(CommandCode::EndConfig));
  EXPECT_EQ(Settings(LabFirmwareKind::MousePad), before);
}

TEST_F(PadCoreTest, ClosedChannelReportsTheLastProfileAndClearsTheRecord) {
  lab.SetCurrentProfile(LabFirmwareKind::MousePad, 2);
  ASSERT_EQ(core.ReadDeviceSettings(), 2);
  ASSERT_NE(core.LightRecord()[padrecord::kBrightness], 0);
  // Once the channel is closed, the core keeps the last profile number (2) and zeroes every other
  // record byte. The calls that need the device fail without sending a single request.
  channel.SetOpen(false);
  requests.commands.clear();
  EXPECT_EQ(core.ReadDeviceSettings(), 2);
  PadLightRecord expected{};
  expected[0] = 2;
  EXPECT_EQ(core.LightRecord(), expected);
  EXPECT_EQ(core.ReadInfoBlock(), device::kResultClosedOrReadFailed);
  EXPECT_EQ(core.WriteSettings(), device::kResultClosedOrReadFailed);
  EXPECT_TRUE(requests.commands.empty());
}

// ---------------------------------------------------------------- headset reports

std::vector<uint32_t> FrameOf(const std::vector<std::array<int, 4>>& leds) {
  std::vector<uint32_t> frame;
  for (const auto& l : leds)
    frame.push_back(static_cast<uint32_t>(l[0]) | static_cast<uint32_t>(l[1]) << 8 | static_cast<uint32_t>(l[2]) << 16 |
                    static_cast<uint32_t>(l[3]) << 24);
  return frame;
}

TEST(HeadsetLightReportsTest, ChannelsAreScaledCappedAndLaidOutPerBlock) {
  // LED i: red i + 1 at full brightness (255 / 256 of the value, so +1 to
  // come out exact is not needed: 1..13 x 256 / 256); LED 0 saturated.
  std::vector<std::array<int, 4>> leds;
  for (int i = 0; i < 13; ++i) leds.push_back({i + 1, 2 * (i + 1), 3 * (i + 1), 256 - 1});
  std::vector<uint32_t> frame = FrameOf(leds);
  // Brightness 255 takes one off odd values: set it exact with 256ths.
  for (int i = 0; i < 13; ++i) frame[static_cast<size_t>(i)] = (frame[static_cast<size_t>(i)] & 0x00FFFFFF) | 0xFF000000;
  const HeadsetLightReports reports = BuildHeadsetLightReports(frame);
  auto scaled = [](int v) { return std::min(v * 255 / 256, kHeadsetChannelMax); };
  // These are the expected target and block bytes of the twelve reports, in order, as laid out by
  // the builder.
  const uint8_t targets[12] = {0x22, 0x22, 0x44, 0x44, 0x22, 0x22, 0x44, 0x44, 0x22, 0x22, 0x44, 0x44};
  const uint8_t blocks[12] = {0xAA, 0xAD, 0xAA, 0xAD, 0xAB, 0xAE, 0xAB, 0xAE, 0xAC, 0xAF, 0xAC, 0xAF};
  // Reports 0 to 3 carry red, 4 to 7 green and 8 to 11 blue. Even reports hold LEDs 1 to 7 and odd
  // reports LEDs 8 to 13. Bytes 11 to 16 are always zero.
  for (size_t r = 0; r < 12; ++r) {
    const HeadsetLightReport& rep = reports[r];
    EXPECT_EQ(rep[0], 0xFF);
    EXPECT_EQ(rep[1], targets[r]) << r;
    EXPECT_EQ(rep[2], blocks[r]) << r;
    EXPECT_EQ(rep[3], 0);
    const int channel = static_cast<int>(r / 4) + 1;  // red x1, green x2, blue x3
    const bool second = r % 2 == 1;
    for (int k = 0; k < (second ? 6 : 7); ++k)
      EXPECT_EQ(rep[4 + static_cast<size_t>(k)], scaled(channel * ((second ? 8 : 1) + k))) << r << "/" << k;
    // A six-byte block still carries the seventh byte of the report before.
    if (second) {
      EXPECT_EQ(rep[10], scaled(channel * 7)) << r;
    }
    for (size_t b = 11; b < 17; ++b) EXPECT_EQ(rep[b], 0) << r << "/" << b;
  }
  // Report 2 of red values 1..13 at brightness 256/256: bytes 8..13, then 7.
  std::vector<uint32_t> exact;
  // Value 2i at brightness 128 scales as 2i × 128 / 256 = i, so the second report shows 8 to 13
  // and then 7 exactly.
  for (uint32_t i = 1; i <= 13; ++i) exact.push_back(i * 2 | 0x80000000u);  // x 128 / 256 = i
  const HeadsetLightReport second = BuildHeadsetLightReports(exact)[1];
  EXPECT_EQ(std::vector<uint8_t>(second.begin() + 4, second.begin() + 11), (std::vector<uint8_t>{8, 9, 10, 11, 12, 13, 7}));
  // (255, 128, 0, 255): 254 capped at 247, 127, 0.
  const HeadsetLightReports edge = BuildHeadsetLightReports(FrameOf({{255, 128, 0, 255}}));
  EXPECT_EQ(edge[0][4], 247);
  EXPECT_EQ(edge[4][4], 127);
  EXPECT_EQ(edge[8][4], 0);
  // Missing LEDs are dark.
  EXPECT_EQ(edge[1][4], 0);
}

class HeadsetCoreTest : public LightRecordLab {
 protected:
  CHs6533Profiledata profile;
  CHeadsetDeviceCore core{channel, profile};
  void SetUp() override {
    // The headset is connected from list position 10, and its shipped profile file is named HD.
    Plug(sim::LabDevice::Headset, kHeadsetRow, "HD");
    LightRecordLab::SetUp(core, "HD");
  }
};

TEST_F(HeadsetCoreTest, AFrameReachesTheHeadsetAsItsTwelveReports) {
  std::vector<uint32_t> frame;
  // LED 1, for example, is red 19, green 254, blue 7 and brightness 201.
  for (uint32_t i = 0; i < 13; ++i) frame.push_back((i * 19) | (255 - i) << 8 | (i * 7) << 16 | (200 + i) << 24);
  lab.ClearHeadsetLightReports();
  const uint64_t handled = lab.HandledReports();
  // A frame becomes twelve reports, and the call returns how many were sent. The lab is given five
  // seconds to handle twelve reports beyond those it had handled before.
  ASSERT_EQ(core.SendLightFrame(frame), 12);
  ASSERT_TRUE(lab.WaitForHandledReports(handled + 12, 5000));
  const HeadsetLightReports expected = BuildHeadsetLightReports(frame);
  const auto received = lab.HeadsetLightReports();
  ASSERT_EQ(received.size(), 12u);
  for (size_t r = 0; r < 12; ++r)
    EXPECT_EQ(received[r], std::vector<uint8_t>(expected[r].begin(), expected[r].end())) << r;
  // The light reports are no command frames: the firmware saw none.
  EXPECT_TRUE(lab.CommandLog(LabFirmwareKind::Headset).empty());
  channel.SetOpen(false);
  // On a closed channel nothing is sent, and the count is 0.
  EXPECT_EQ(core.SendLightFrame(frame), 0);
}

TEST_F(HeadsetCoreTest, TheHeadsetKeepsThePadsRecordPerProfile) {
  lab.SetCurrentProfile(LabFirmwareKind::Headset, 1);
  ASSERT_EQ(core.ReadSettings(), 1);
  EXPECT_EQ(core.CurrentProfile(), 1);
  ASSERT_EQ(core.LoadAudioProfile(), 1);
  ASSERT_EQ(core.WriteSettings(), 1);
  // The headset stores the pad's record layout in its own settings area, at the same 64-byte slot
  // of profile 1.
  EXPECT_EQ(Record(LabFirmwareKind::Headset, 1)[padrecord::kProfile], 1);
  EXPECT_EQ(Record(LabFirmwareKind::Headset, 1)[padrecord::kEffect], 2);  // the shipped breathing
}

TEST_F(HeadsetCoreTest, TheCustomPresetTakesItsBandsFromTheCustomList) {
  ASSERT_EQ(core.LoadAudioProfile(), 1);
  HeadsetSystemSettings s = profile.GetHeadsetSettings();
  // With the custom preset, the bands come from the custom list at customEqSelectIndex (here list
  // 1), not from the preset table.
  s.eqType = CHs6533Profiledata::kCustomPreset;
  s.customEqSelectIndex = 1;
  profile.SetHeadsetSettings(s);
  profile.SetCustomEqBands(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  profile.SetCustomEqBands(1, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6});
  profile.SetEqBands(4, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  profile.SetCustomEqNames({"Voice", "Bass"});
  ASSERT_TRUE(profile.SaveDocument());
  // The profile is saved and then loaded again, so the core's values come from the file.
  ASSERT_EQ(core.LoadAudioProfile(), 1);
  EXPECT_EQ(core.EqValues(), (std::vector<int>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(core.CustomEqNames(), (std::vector<std::string>{"Voice", "Bass"}));
  // Any other type, here 4, takes the preset table's bands at that index.
  s.eqType = 4;
  profile.SetHeadsetSettings(s);
  ASSERT_TRUE(profile.SaveDocument());
  ASSERT_EQ(core.LoadAudioProfile(), 1);
  EXPECT_EQ(core.EqValues(), std::vector<int>(10, 9));
}

}  // namespace
}  // namespace pages::test
