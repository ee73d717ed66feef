// The keyboard's device work against the lab keyboard: settings records,
// effect bytes, key tables, per-key light blocks and streamed frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "common/LabDoubles.h"
#include "config/KeyboardProfiledata.h"
#include "device/ChannelConnector.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceCommands.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "lighting/LightEngine.h"
#include "pages/core/KeyboardDeviceCore.h"
#include "sim/Lab.h"

namespace pages::test {
namespace {

using device::CommandCode;
using sim::LabArea;
using sim::LabFirmwareKind;

// Row of the device list that SetUp takes as the keyboard on its cable. SetUp asserts that the
// scanner pass marked this row connected before it connects to it.
constexpr int kKeyboardCableRow = 0;
// Gives the raw command byte that both the lab's command log and the request tracer are counted
// by.
constexpr uint8_t Code(CommandCode c) { return static_cast<uint8_t>(c); }

// Records what the core asks of its host so tests can count it. The lock covers members that a
// ReadBattery call on another thread can fill, and the battery test reads them only after joining
// that thread.
class KeyboardHost : public IKeyboardDeviceHost {
 public:
  void ReportBattery(const uint8_t* status) override {
    std::lock_guard<std::mutex> g(lock);
    // Keeps the first six status bytes; the battery test checks that byte 3 is 0 on the cable.
    battery.assign(status, status + 6);
  }
  void RequestReadSettings(int delayMs) override {
    std::lock_guard<std::mutex> g(lock);
    readSettings.push_back(delayMs);
  }
  void RefreshPage() override {
    std::lock_guard<std::mutex> g(lock);
    ++refreshes;
  }
  void RestartLightEffect() override { ++restarts; }
  std::mutex lock;
  std::vector<uint8_t> battery;
  std::vector<int> readSettings;
  int refreshes = 0;
  int restarts = 0;
};

// Members are built in declaration order, so the lab, channel, profile and host exist before core,
// which is constructed on them. Moving core above any of them would hand it unbuilt objects.
class KeyboardCoreTest : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
  device::CDeviceCommandChannel channel{&lab};
  labtest::RequestLog requests;
  KeyboardHost host;
  CKeyboardProfiledata profile;
  CKeyboardDeviceCore core{channel, profile, host};
  std::filesystem::path folder;

  void SetUp() override {
    lab.Plug(sim::LabDevice::Keyboard);
    labtest::NullScanListener listener;
    device::CDeviceScanner scanner(list, listener, &lab);
    scanner.RunPass();
    device::ChannelTiming t;
    // No sleeps before writes, reads or the end of configuration keep the tests quick. The 2000 ms
    // timeouts must outlast the held reply in the busy-channel test, whose battery read is
    // expected to succeed.
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 2000;
    t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 2000;
    channel.SetTiming(t);
    channel.SetReportTracer(&requests);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep each test's folder apart. The folder is emptied first, so
    // nothing left by an earlier run is remembered.
    folder = std::filesystem::temp_directory_path() /
             ("kbcore_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The core works on this copy of the default keyboard profile; Stored reads it back to see
    // what was saved.
    std::filesystem::copy_file(DefaultData() + "keyboard.Json", folder / "Profile1.Json");
    Configure(core);
    device::SupportedDeviceEntry entry = list[kKeyboardCableRow];
    ASSERT_TRUE(entry.connected);
    labtest::NullConnectorHost connectorHost;
    ASSERT_TRUE(device::CChannelConnector().Connect(channel, entry, connectorHost));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static std::string DefaultData() { return std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/"; }
  std::string Folder() const { return folder.string() + "/"; }
  // Shared with the second cores some tests build, so they read the same folder, the same profile
  // file and any key positions the first core learnt there.
  void Configure(CKeyboardDeviceCore& c) {
    c.SetDataFolder(Folder());
    c.SetDefaultDataFolder(DefaultData());
    c.SetProfilePaths(Folder() + "Profile1.Json", DefaultData() + "keyboard.Json");
  }
  // Clears both logs after the full read, so each test's counts and offsets cover only its own
  // calls.
  void ReadAll() {
    ASSERT_EQ(core.ReadDeviceAll(), 1);
    requests.commands.clear();
    lab.ClearCommandLog(LabFirmwareKind::Keyboard);
  }
  std::vector<uint8_t> Area(LabArea area) const { return lab.ReadArea(LabFirmwareKind::Keyboard, area); }
  std::vector<sim::LabCommandRecord> Log(uint8_t command) const {
    std::vector<sim::LabCommandRecord> out;
    for (const auto& r : lab.CommandLog(LabFirmwareKind::Keyboard))
      if (r.command == command) out.push_back(r);
    return out;
  }
  // Loads a fresh profile from the file, so checks see what reached disk rather than the core's
  // profile object in memory.
  CKeyboardProfiledata Stored() const {
    CKeyboardProfiledata stored;
    stored.SetProfilePath(Folder() + "Profile1.Json");
    stored.LoadDocument(Folder() + "Profile1.Json");
    return stored;
  }
};

// For profiles 0 to 2, each record is written by one WriteMemory of 45 bytes at offset 25 times
// the profile (for example 50 for profile 2). It is read back from there once the keyboard reports
// that profile.
TEST_F(KeyboardCoreTest, EachProfileRecordIsWrittenAndReadAtProfileTimesTwentyFive) {
  ReadAll();
  for (int p : {0, 1, 2}) {
    SCOPED_TRACE(p);
    LightInfo light = profile.GetLightInfo();
    light.selectItem = static_cast<uint8_t>(3 + p);
    light.light = 3;
    light.speed = 1;
    light.red = static_cast<uint8_t>(10 + p);
    light.zzccLedMode = 7;
    light.customGroup = 2;
    profile.SetLightInfo(light);
    KeyboardSystemSettings s = profile.GetKeyboardSystemSettings();
    s.wFlag = 1;
    s.key6Flag = static_cast<uint16_t>(p % 2);
    s.winFlag = 1;
    s.pollingRate = 2;
    s.repeat = 99;  // stays on the host
    profile.SetKeyboardSystemSettings(s);
    // Cleared here so that writes holds only the single WriteSettings call below.
    lab.ClearCommandLog(LabFirmwareKind::Keyboard);

    ASSERT_EQ(core.WriteSettings(p, p), 1);
    const auto writes = Log(Code(CommandCode::WriteMemory));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, 25 * p);
    EXPECT_EQ(writes[0].length, 45);
    const std::vector<uint8_t> memory = Area(LabArea::Settings);
    const uint8_t* r = memory.data() + 25 * p;
    EXPECT_EQ(r[0], p);
    EXPECT_EQ(r[1], 3 + p);
    EXPECT_EQ(r[2], 3);
    EXPECT_EQ(r[3], 3);  // 4 minus the speed level
    EXPECT_EQ(r[6], 10 + p);
    EXPECT_EQ(r[18], 7);
    EXPECT_EQ(r[19], 1);
    EXPECT_EQ(r[20], p % 2);
    EXPECT_EQ(r[21], 1);
    EXPECT_EQ(r[22], 2);
    EXPECT_EQ(r[25], 2);
    // Byte positions not set by these settings must stay zero in the written record.
    for (int b : {9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 24, 26, 44}) EXPECT_EQ(r[b], 0) << "byte " << b;

    // The keyboard switched to that profile: the record comes back from there.
    lab.SetCurrentProfile(LabFirmwareKind::Keyboard, static_cast<uint8_t>(p));
    // Simulates changes made on the keyboard itself: light set to 1 and the six-key byte set to 1,
    // both of which the read must take in.
    std::vector<uint8_t> changed = Area(LabArea::Settings);
    changed[25 * p + 20] = 1;  // six-key mode set on the keyboard
    changed[25 * p + 2] = 1;
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Keyboard, LabArea::Settings, 0, changed));
    lab.ClearCommandLog(LabFirmwareKind::Keyboard);
    EXPECT_EQ(core.ReadKeyboardSettings(), p);
    const auto reads = Log(Code(CommandCode::ReadMemory));
    // Two memory reads are made, and the second one fetches the record at this profile's offset.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].offset, 25 * p);
    EXPECT_EQ(reads[1].length, 45);
    EXPECT_EQ(core.CurrentProfile(), p);
    EXPECT_EQ(core.LightSettings().selectItem, 3 + p);
    EXPECT_EQ(core.LightSettings().light, 1);
    // The values read reach the profile file, while repeat, which is never sent, keeps the 99 set
    // on the host.
    CKeyboardProfiledata stored = Stored();
    EXPECT_EQ(stored.GetKeyboardSystemSettings().key6Flag, 1);
    EXPECT_EQ(stored.GetKeyboardSystemSettings().repeat, 99);
    EXPECT_EQ(stored.GetLightInfo().light, 1);
  }
}

// Effects 29 and 30 are written to the device as 0xFE while the profile file keeps the page's
// number; other effects go out as they are. So a read of 0xFE keeps 29, while a read of 28 takes
// 28.
TEST_F(KeyboardCoreTest, MusicAndStreamEffectsGoAsKeepAndAKeepReadLeavesThePageEffect) {
  ReadAll();
  struct Case {
    int effect;
    uint8_t written;
  } cases[] = {{29, 0xFE}, {30, 0xFE}, {28, 28}, {20, 20}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    LightInfo light = profile.GetLightInfo();
    light.selectItem = static_cast<uint8_t>(c.effect);
    light.red = 77;
    ASSERT_EQ(core.CommitLightSettings(0, light), 1);
    EXPECT_EQ(Area(LabArea::Settings)[1], c.written);
    EXPECT_EQ(Stored().GetLightInfo().selectItem, c.effect);
    // Read back: 0xFE leaves the page's effect, every other byte is taken.
    std::vector<uint8_t> memory = Area(LabArea::Settings);
    memory[0] = 0;
    // Red is changed to 12 on the device, so the read shows that bytes other than 0xFE are taken
    // from it.
    memory[6] = 12;
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Keyboard, LabArea::Settings, 0, memory));
    ASSERT_EQ(core.ReadSettingsRecord(), 1);
    EXPECT_EQ(core.LightSettings().selectItem, c.effect);
    EXPECT_EQ(core.LightSettings().red, 12);
  }
}

// Keys are placed by finding their factory triple in the key table: page key 54 sits at position
// 55 and page key 113 at 54. Keys whose triple is not in the table get kKeyboardNoPosition.
TEST_F(KeyboardCoreTest, KeysAreFoundByTheirFactoryFunctionAndWrittenWhereTheKeyboardHasThem) {
  ReadAll();
  const KeyboardPositions& p = core.KeyPositions();
  ASSERT_EQ(p.size(), 170u);
  EXPECT_EQ(p[0], 0);      // left Ctrl
  EXPECT_EQ(p[8], 8);      // A
  EXPECT_EQ(p[54], 55);    // the lab keeps usage 0x32 before 0x33
  EXPECT_EQ(p[113], 54);   // usage 0x32
  EXPECT_EQ(p[103], kKeyboardNoPosition);  // the lab has no menu key
  EXPECT_EQ(p[150], kKeyboardNoPosition);  // unused page keys match nothing

  // The assignment lands at the key's found position 55, and position 54 keeps page key 113's
  // triple untouched.
  ASSERT_TRUE(core.StoreKeyAssignment(54, KeyFunction{0x30, 0xE9, 0x00}));
  const CKeyboardDeviceCore::KeySendResult sent = core.SendKeyAssignments();
  // Only the one stored key is sent, and the send is saved.
  EXPECT_EQ(sent.keys, 1);
  EXPECT_TRUE(sent.saved);
  const std::vector<uint8_t> table = Area(LabArea::KeyTable);
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + 3 * 55, table.begin() + 3 * 56), (std::vector<uint8_t>{0x30, 0xE9, 0}));
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + 3 * 54, table.begin() + 3 * 55), (std::vector<uint8_t>{0x20, 0, 0x32}));

  // Another start: the reassigned key keeps the position learnt before.
  CKeyboardProfiledata again;
  // A second core with an empty profile but the same folder. Key 54's triple is gone from the
  // table, so its position can only come from what the first core remembered in the data folder.
  KeyboardHost otherHost;
  CKeyboardDeviceCore later(channel, again, otherHost);
  Configure(later);
  ASSERT_EQ(later.ReadDeviceAll(), 1);
  EXPECT_EQ(later.KeyPositions()[54], 55);
  EXPECT_EQ(later.KeyPositionSources()[54], KeyboardPositionSource::Remembered);
}

// Each profile has 510 colour bytes, three per page key for 170 keys, in a 512-byte slot of the
// light area. For example, profile 2 byte 4 is 4*7+2*31 = 90.
TEST_F(KeyboardCoreTest, PerKeyColoursOfEveryProfileComeBackAsWritten) {
  ReadAll();
  for (int p = 0; p < kKeyboardProfiles; ++p) {
    std::vector<uint8_t> colours(510);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 7 + p * 31);
    ASSERT_EQ(core.WritePerKeyColours(p, colours), 1);
  }
  const std::vector<uint8_t> area = Area(LabArea::Light);
  EXPECT_EQ(area[2 * 512 + 4], static_cast<uint8_t>(4 * 7 + 2 * 31));
  // No block write reaches the last two bytes of a slot.
  for (const auto& w : Log(Code(CommandCode::WriteBlock))) EXPECT_LT(w.offset % 512, 510);

  CKeyboardProfiledata again;
  KeyboardHost otherHost;
  // A fresh core reads every profile's block back, so the check does not rest on what the writer
  // kept.
  CKeyboardDeviceCore reader(channel, again, otherHost);
  Configure(reader);
  ASSERT_EQ(reader.ReadPerKeyLight(), 1);
  for (int p = 0; p < kKeyboardProfiles; ++p) {
    SCOPED_TRACE(p);
    const std::vector<uint8_t> got = reader.PerKeyColours(p);
    ASSERT_EQ(got.size(), 510u);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<uint8_t>(i * 7 + p * 31)) << i;
  }
}

// Only kKeyboardPerKeyEffect writes the frame; effect 3 returns 0 and makes no block write.
TEST_F(KeyboardCoreTest, ThePerKeyEffectWritesTheFrameByLedPositionAndOtherEffectsWriteNothing) {
  ReadAll();
  std::vector<uint32_t> frame(170, 0);
  frame[54] = lighting::PackLed({200, 100, 50}, 128);  // the key the lab keeps at 55
  frame[103] = lighting::PackLed({1, 2, 3}, 255);      // no position: not sent
  LightInfo light = core.LightSettings();
  light.selectItem = 3;
  core.SetLightSettings(light);
  EXPECT_EQ(core.WritePerKeyLight(1, frame), 0);
  EXPECT_TRUE(Log(Code(CommandCode::WriteBlock)).empty());

  light.selectItem = kKeyboardPerKeyEffect;
  core.SetLightSettings(light);
  ASSERT_EQ(core.WritePerKeyLight(1, frame), 1);
  const std::vector<uint8_t> area = Area(LabArea::Light);
  // Page key 54's colour lands at LED position 55 of profile 1's slot as 200, 100, 50, with
  // brightness 128 not applied here.
  EXPECT_EQ(std::vector<uint8_t>(area.begin() + 512 + 3 * 55, area.begin() + 512 + 3 * 56),
            (std::vector<uint8_t>{200, 100, 50}));
  // Only those three bytes of the slot are non-zero, so key 103, which has no position, sent
  // nothing.
  EXPECT_EQ(std::count(area.begin() + 512, area.begin() + 1024, 0), 512 - 3);
}

// Frames go out only with transport 1 and effect 29 or 30. With transport 2 or any other effect,
// StreamFrame returns 0 and the lab counts no frame.
TEST_F(KeyboardCoreTest, FramesStreamOnlyOnTheCableAndOnlyForTheMusicAndStreamEffects) {
  ReadAll();
  std::vector<uint32_t> frame(170, 0);
  frame[8] = lighting::PackLed({255, 128, 0}, 128);
  struct Case {
    int effect;
    bool receiver;
    bool sent;
  } cases[] = {{29, false, true}, {30, false, true}, {20, false, false}, {3, false, false}, {29, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.effect << (c.receiver ? " receiver" : " cable"));
    const size_t before = lab.StreamedFrames(LabFirmwareKind::Keyboard);
    requests.commands.clear();
    // Reset to 1 after each case so the next one starts on transport 1.
    channel.SetTransport(c.receiver ? 2 : 1);
    const int r = core.StreamFrame(frame, c.effect);
    channel.SetTransport(1);
    EXPECT_EQ(r, c.sent ? 1 : 0);
    EXPECT_EQ(lab.StreamedFrames(LabFirmwareKind::Keyboard), before + (c.sent ? 1 : 0));
    // 510 bytes in 56-byte pieces is 9 full pieces (504 bytes) plus one piece of 6, so 10
    // requests.
    EXPECT_EQ(requests.Count(Code(CommandCode::StreamLightFrame)), c.sent ? 10u : 0u);  // 510 bytes in 56s
  }
  // Brightness 128 halves the colour.
  const std::vector<uint8_t> stream = Area(LabArea::Stream);
  // LED 8 starts at byte 24. At brightness 128, 255 becomes 127 and 128 becomes 64, as value times
  // 128 over 256, truncated, would give.
  EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 24, stream.begin() + 27), (std::vector<uint8_t>{127, 64, 0}));
}

// A ReadStatus reply held until released (delay -1) keeps the battery read on another thread in
// the channel. Waiting for one more handled report makes sure that read is in flight before the
// frame is tried.
TEST_F(KeyboardCoreTest, AFrameThatMeetsABusyChannelIsDroppedAndAFailedSendPausesTheStream) {
  ReadAll();
  std::vector<uint32_t> frame(170, lighting::PackLed({9, 9, 9}, 255));
  sim::LabFault held;
  held.kind = sim::LabFaultKind::LateReply;
  held.command = Code(CommandCode::ReadStatus);
  held.delayMs = -1;
  lab.InjectFault(sim::LabDevice::Keyboard, held);
  const uint64_t handled = lab.HandledReports();
  int batteryResult = 0;
  std::thread reader([&] { batteryResult = core.ReadBattery(); });
  ASSERT_TRUE(lab.WaitForHandledReports(handled + 1, 5000));
  const size_t before = lab.StreamedFrames(LabFirmwareKind::Keyboard);
  requests.commands.clear();
  // The frame is dropped, not queued: no stream request goes out now, and the frame count is still
  // unchanged after the reply is released.
  core.StreamFrame(frame, 30);
  EXPECT_EQ(requests.Count(Code(CommandCode::StreamLightFrame)), 0u);
  lab.ReleaseHeldReplies();
  reader.join();
  EXPECT_EQ(batteryResult, 1);
  EXPECT_EQ(lab.StreamedFrames(LabFirmwareKind::Keyboard), before);
  EXPECT_EQ(host.battery.size(), 6u);
  EXPECT_EQ(host.battery[3], 0);  // on the cable

  // A refused frame: the keyboard is left alone for the pause.
  core.SetLightPauseMs(600000);
  sim::LabFault refused;
  refused.kind = sim::LabFaultKind::Status;
  refused.command = Code(CommandCode::StreamLightFrame);
  lab.InjectFault(sim::LabDevice::Keyboard, refused);
  // The refused status comes back as kResultRefused. With a 600000 ms pause, the next frame
  // returns 0 without sending any request.
  EXPECT_EQ(core.StreamFrame(frame, 30), device::kResultRefused);
  requests.commands.clear();
  EXPECT_EQ(core.StreamFrame(frame, 30), 0);
  EXPECT_TRUE(requests.commands.empty());
}

// Each case resets the lab to profile 0 and clears the host's counts. Codes 0x0401, 0x0402 and
// 0x0000 on the cable ask for one settings read with delay 50, 0x0000 off the cable asks for
// nothing, and 0x1003 and 0x1124 switch the core to profiles 3 and 4 with one page refresh each.
TEST_F(KeyboardCoreTest, NotificationCodesAskForReadsAndSwitchProfiles) {
  ReadAll();
  LightInfo light = core.LightSettings();
  light.selectItem = kKeyboardPerKeyEffect;
  core.SetLightSettings(light);
  struct Case {
    uint16_t code;
    bool cable;
    size_t reads;
    int profile;
    int refreshes;
  } cases[] = {
      {0x0401, true, 1, 0, 0}, {0x0402, true, 1, 0, 0}, {0x0000, true, 1, 0, 0},
      {0x0000, false, 0, 0, 0}, {0x1003, true, 0, 3, 1}, {0x1124, false, 0, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    host.readSettings.clear();
    host.refreshes = 0;
    lab.SetCurrentProfile(LabFirmwareKind::Keyboard, 0);
    core.HandleNotification(c.code, c.cable);
    EXPECT_EQ(host.readSettings.size(), c.reads);
    if (c.reads) EXPECT_EQ(host.readSettings[0], 50);
    EXPECT_EQ(host.refreshes, c.refreshes);
    if (c.refreshes) EXPECT_EQ(core.CurrentProfile(), c.profile);
  }
  // After the cases, the core reports SecondValue 2 and a pending reload, and ReadDeviceSettings
  // clears the pending flag.
  EXPECT_EQ(core.SecondValue(), 2);
  EXPECT_TRUE(core.ReloadPending());
  core.ReadDeviceSettings();
  EXPECT_FALSE(core.ReloadPending());
}

// CommitKeyboardSettings writes pollingRate to settings byte 22 and winFlag to byte 21, and saves
// them. SaveKeyboardSettings only saves, so repeat and repeatDelay reach the profile file with no
// command sent.
TEST_F(KeyboardCoreTest, PanelValuesAreStoredSavedAndWrittenButRepeatStaysOnTheHost) {
  ReadAll();
  KeyboardSystemSettings s = core.SystemSettings();
  s.pollingRate = 1;
  s.winFlag = 1;
  ASSERT_EQ(core.CommitKeyboardSettings(s), 1);
  EXPECT_EQ(Area(LabArea::Settings)[22], 1);
  EXPECT_EQ(Area(LabArea::Settings)[21], 1);
  EXPECT_EQ(Stored().GetKeyboardSystemSettings().pollingRate, 1);

  lab.ClearCommandLog(LabFirmwareKind::Keyboard);
  s.repeat = 5;
  s.repeatDelay = 3;
  ASSERT_TRUE(core.SaveKeyboardSettings(s));
  EXPECT_TRUE(lab.CommandLog(LabFirmwareKind::Keyboard).empty());
  EXPECT_EQ(Stored().GetKeyboardSystemSettings().repeat, 5);
  EXPECT_EQ(Stored().GetKeyboardSystemSettings().repeatDelay, 3);
}

// With the channel closed after SetUp connected it, each read, write and stream returns 0 and the
// tracer sees no request.
TEST_F(KeyboardCoreTest, AClosedChannelCostsNoExchange) {
  channel.SetOpen(false);
  requests.commands.clear();
  EXPECT_EQ(core.ReadDeviceAll(), 0);
  EXPECT_EQ(core.WriteSettings(0, 0), 0);
  EXPECT_EQ(core.ReadPerKeyLight(), 0);
  EXPECT_EQ(core.StreamFrame(std::vector<uint32_t>(170, 0), 30), 0);
  EXPECT_EQ(core.ReadKeyboardSettings(), 0);
  EXPECT_TRUE(requests.commands.empty());
}

}  // namespace
}  // namespace pages::test
