// The mouse's device sequences against the lab firmware.
#include <algorithm>

#include "MouseLabFixture.h"
#include "device/DeviceCommands.h"

namespace pages::test {
namespace {

using device::CommandCode;
using sim::LabArea;
using sim::LabFirmwareKind;

// Turns a command into the byte that requests.commands records, so the expected lists can be
// compared with the log directly.
constexpr uint8_t Code(CommandCode c) { return static_cast<uint8_t>(c); }

// Puts known bytes into profile 2's record on the lab and checks that one full read reports the
// info block, keys, profile and stage to the page and saves them to the profile file.
TEST_F(MouseLabTest, ReadDeviceAllTakesBlockKeysAndCurrentProfileRecord) {
  // The mouse reports profile 2 as current, so the read must take record 2 and not record 0.
  lab.SetCurrentProfile(LabFirmwareKind::Mouse, 2);
  std::vector<uint8_t> settings = Area(LabArea::Settings);
  // Each profile record is 128 bytes in the settings area, so record 2 starts at byte 256.
  uint8_t* rec = settings.data() + 2 * 128;
  rec[11] = 3;    // report rate
  rec[82] = 0;    // lift-off: the profile keeps its own value
  // Bytes 83, 86 and 12 come back below as linearCalibration 1, logoLedMode 2 and stage 4.
  rec[83] = 1;
  rec[86] = 2;
  rec[12] = 4;
  // The whole area goes back from offset 0, so only the bytes changed above differ from the
  // factory image.
  ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Mouse, LabArea::Settings, 0, settings));
  const uint16_t liftOffBefore = [&] {
    CMouseProfiledata p = Stored();
    return p.GetMouseSystemSettings().silentAltitude;
  }();

  Connect(kCableRow);
  ASSERT_EQ(core.ReadDeviceAll(), 1);

  // Exactly one info-block message is expected, and RecordingHost records wParam 1 only for a
  // valid block.
  EXPECT_EQ(host.messages, (std::vector<RecordingHost::Message>{{platform::kInfoBlockMessage, 1}}));
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_EQ(host.sliderMax, 104);  // the lab's 0x3104 block: range 114 - 10
  EXPECT_EQ(core.KeyCount(), 11);
  // Where the lab's factory table keeps each page key.
  const KeyPositionMap expected = {0, 1, 2, 4, 3, 6, 7, 5, 10, 9, 8};
  EXPECT_EQ(core.KeyPositions(), expected);
  EXPECT_EQ(core.CurrentProfile(), 2);
  EXPECT_EQ(core.CurrentStage(), 4);
  // The record kept by the core starts with 2, the number of the current profile.
  EXPECT_EQ(core.LastSettingsRecord()[0], 2);

  // Stored() reloads Profile1.Json from disk, so these checks prove the values were saved and not
  // only held in memory.
  CMouseProfiledata stored = Stored();
  const MouseSystemSettings s = stored.GetMouseSystemSettings();
  EXPECT_EQ(s.reportRate, 3);
  EXPECT_EQ(s.linearCalibration, 1);
  EXPECT_EQ(s.logoLedMode, 2);
  EXPECT_EQ(s.silentAltitude, liftOffBefore);
  stored.GetDpiStages();
  EXPECT_EQ(stored.GetActiveStage(), 4);
  // Begin, block, key table, end, then the memory reads: the index, and
  // the record in two cable chunks.
  const std::vector<uint8_t> expectedFrames = {
      Code(CommandCode::BeginConfig), Code(CommandCode::ReadInfoBlock),
      Code(CommandCode::ReadKeyTable), Code(CommandCode::EndConfig),
      Code(CommandCode::ReadMemory)};
  // Runs of one command shrink to a single entry, so the ReadMemory, ReadMemory, ReadMemory tail
  // becomes one ReadMemory and the order can be checked apart from the count.
  std::vector<uint8_t> distinct;
  for (uint8_t c : requests.commands)
    if (distinct.empty() || distinct.back() != c) distinct.push_back(c);
  EXPECT_EQ(distinct, expectedFrames);
  // The shrunk list hides repeats, so the three memory reads are counted separately here.
  EXPECT_EQ(Sent(Code(CommandCode::ReadMemory)), 3u);
}

// The effect list maps a device number to its place in the list: 6 is "a" at place 0, 3 is "b" at
// place 1 and 0 is "c" at place 2, while 9 is missing and comes through as 9.
TEST_F(MouseLabTest, DeviceEffectNumberIsTakenAsItsPlaceInTheEffectList) {
  // An effect list whose device numbers are not their places.
  WriteText("default_light.json",
            R"({"DefaultLightName": [[{"LightName": "a", "value": 6}, {"LightName": "b", "value": 3},
                                      {"LightName": "c", "value": 0}]]})");
  // Pointing the default data folder at the test folder makes the core use the default_light.json
  // just written there.
  core.SetDefaultDataFolder(Folder());
  struct Case {
    uint8_t deviceEffect, page;
  };
  const Case cases[] = {{3, 1}, {6, 0}, {0, 2}, {9, 9}};  // 9: not listed, kept
  Connect(kCableRow);
  core.LoadProfileFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.deviceEffect});
    // Byte 1 of the settings area is record 0's effect byte, because record 0 starts at offset 0.
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Mouse, LabArea::Settings, 1, {c.deviceEffect}));
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Mouse, LabArea::Settings, 9, {7}));
    ASSERT_EQ(core.ReadMouseSettings(), 0);  // profile 0
    EXPECT_EQ(core.LastSettingsRecord()[1], c.page);
    EXPECT_EQ(core.LastSettingsRecord()[9], 0);
    // The mapped place reaches both the live light settings and the saved file.
    EXPECT_EQ(core.LightSettings().selectItem, c.page);
    EXPECT_EQ(Stored().GetLightInfo().selectItem, c.page);
  }
}

TEST_F(MouseLabTest, RewriteInfoBlockAfterAFirmwareUpdate) {
  ConnectAndRead();
  // Byte 7 of the info block holds the marker, and 0xFF is not one of the accepted values.
  ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Mouse, LabArea::Info, 7, {0xFF}));
  channel.SetHandsOff(true);  // set while the updater had the mouse
  ASSERT_EQ(core.RewriteInfoBlock(), 1);
  // A successful rewrite clears the hands-off flag.
  EXPECT_FALSE(channel.HandsOff());
  // The rewrite restores 9, the marker that InformationBlockMarker accepts as valid.
  EXPECT_EQ(Area(LabArea::Info)[7], 9);
  // The rewrite is a single WriteInfoBlock, with no BeginConfig or EndConfig around it.
  EXPECT_EQ(requests.commands, std::vector<uint8_t>{Code(CommandCode::WriteInfoBlock)});
  // The core asks the host for a full read after 500 ms, which RecordingHost logs under
  // kLinkTimerId.
  EXPECT_EQ(host.timers, (std::vector<std::pair<int, int>>{{platform::kLinkTimerId, 500}}));
}

TEST_F(MouseLabTest, InformationBlockMarker) {
  struct Case {
    const char* name;
    uint8_t marker;
    uint8_t signatureLow;
    int result;
    intptr_t message;
    uint8_t markerAfter;
    bool keysRead;
  };
  // Marker 9 passes. Marker 0 passes and is rewritten to 9 only when byte 0 holds 0xAA. Any other
  // case returns 0 and reads no keys.
  const Case cases[] = {
      {"valid", 9, 0xAA, 1, 1, 9, true},
      {"fresh block is repaired", 0, 0xAA, 1, 1, 9, true},
      {"fresh marker without signature", 0, 0x00, 0, 0, 0, false},
      {"unknown marker", 3, 0xAA, 0, 0, 3, false},
  };
  Connect(kCableRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A factory reset before each case keeps the marker repaired in one case from leaking into the
    // next.
    lab.ResetToFactory(LabFirmwareKind::Mouse);
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Mouse, LabArea::Info, 0, {c.signatureLow}));
    ASSERT_TRUE(lab.WriteArea(LabFirmwareKind::Mouse, LabArea::Info, 7, {c.marker}));
    // Both logs are cleared, so each case's checks see only its own messages and commands.
    host.messages.clear();
    requests.commands.clear();

    EXPECT_EQ(core.ReadInfoAndKeys(), c.result);
    EXPECT_EQ(Area(LabArea::Info)[7], c.markerAfter);
    EXPECT_EQ(host.messages, (std::vector<RecordingHost::Message>{{platform::kInfoBlockMessage, c.message}}));
    EXPECT_EQ(Sent(Code(CommandCode::ReadKeyTable)) > 0, c.keysRead);
    // WriteInfoBlock is expected only in the repair case: marker 0 with a valid signature.
    EXPECT_EQ(Sent(Code(CommandCode::WriteInfoBlock)) > 0, c.marker == 0 && c.keysRead);
    // The mouse is never left in configuration mode.
    ASSERT_FALSE(requests.commands.empty());
    EXPECT_EQ(requests.commands.back(), Code(CommandCode::EndConfig));
  }
}

TEST_F(MouseLabTest, ReportRateOptionIsStoredSavedAndWrittenOnce) {
  ConnectAndRead();
  MouseSystemSettings s = profile.GetMouseSystemSettings();
  s.reportRate = 2;
  // The changed copy goes straight to the commit, without SetMouseSystemSettings first.
  ASSERT_EQ(core.CommitSystemSettings(s), 1);

  EXPECT_EQ(Stored().GetMouseSystemSettings().reportRate, 2);
  // Byte 11 is record 0's report rate, record 0 being the current profile after ConnectAndRead.
  EXPECT_EQ(Area(LabArea::Settings)[11], 2);
  // The settings go in one session as two WriteMemory frames.
  const std::vector<uint8_t> once = {Code(CommandCode::BeginConfig), Code(CommandCode::WriteMemory),
                                     Code(CommandCode::WriteMemory), Code(CommandCode::EndConfig)};
  EXPECT_EQ(requests.commands, once);  // 87 bytes: 56 + 31 on the cable
}

TEST_F(MouseLabTest, DpiSliderStoresByTheSensor) {
  struct Case {
    uint16_t sensor;
    bool resolutionChanges;
  };
  // Moving the slider changes the X resolution for the 3104 and 7B36 sensors, but not for the
  // 3325.
  const Case cases[] = {{kSensor3104, true}, {kSensor7B36, true}, {kSensor3325, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sensor));
    lab.SetMouseSensor(c.sensor);
    // The shipped profile is restored each time, so stage 2 starts from the same value in every
    // case.
    std::filesystem::copy_file(DefaultData() + "mouse.Json", folder / "Profile1.Json",
                               std::filesystem::copy_options::overwrite_existing);
    // The channel is closed, so ConnectAndRead opens it again against the newly set sensor.
    channel.SetOpen(false);
    ConnectAndRead();
    const DpiStage before = Stored().GetDpiStages().at(2);

    ASSERT_EQ(core.CommitDpiSlider(2, 40), 1);

    const DpiStage saved = Stored().GetDpiStages().at(2);
    EXPECT_EQ(saved.dpiX != before.dpiX, c.resolutionChanges);
    // dpiY stays the same for every sensor.
    EXPECT_EQ(saved.dpiY, before.dpiY);
    const std::vector<uint8_t> memory = Area(LabArea::Settings);
    // Stages are 9 bytes apart from byte 13, so stage 2 starts at 13 + 18 = 31.
    const uint8_t* stage = memory.data() + 13 + 9 * 2;
    // Bytes 2 and 3 of the stage hold dpiX low byte first; for example 0x20 and 0x03 give 800.
    EXPECT_EQ(stage[2] | stage[3] << 8, saved.dpiX);
    // ConnectAndRead cleared the log, so these counts cover only the commit: one session of two
    // frames.
    EXPECT_EQ(Sent(Code(CommandCode::BeginConfig)), 1u);
    EXPECT_EQ(Sent(Code(CommandCode::WriteMemory)), 2u);
  }
}

TEST_F(MouseLabTest, UserEffectIsWrittenAsEffectZero) {
  ConnectAndRead();
  LightInfo light = profile.GetLightInfo();
  light.selectItem = 12;
  profile.SetLightInfo(light);
  ASSERT_EQ(core.SaveAndWriteSettings(), 1);
  // Effect page 12 goes to the mouse as effect 0.
  EXPECT_EQ(Area(LabArea::Settings)[1], 0);
  light.selectItem = 11;
  profile.SetLightInfo(light);
  ASSERT_EQ(core.SaveAndWriteSettings(), 1);
  // Page 11 goes to the mouse unchanged.
  EXPECT_EQ(Area(LabArea::Settings)[1], 11);
}

TEST_F(MouseLabTest, ThreeMacrosGetSlotsInKeyOrderAndDownloadInThatOrder) {
  // Creates three macros: m0 with 2 events, m1 with 3 and m2 with 4.
  WriteMacros({2, 3, 4});
  ConnectAndRead();
  std::vector<KeyAssignmentPair> keys = core.KeyAssignments();
  ASSERT_GE(keys.size(), 11u);
  // Type 0x70 puts a macro on the key, with param1 as the macro's number.
  auto assign = [&](int key, uint8_t macro) {
    keys[key].type = 0x70;
    keys[key].param1 = macro;
  };
  assign(0, 2);
  assign(4, 0);
  assign(2, 1);
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.SaveDocument());
  // Reloading from the saved file makes the core work from the edited key list.
  ASSERT_EQ(core.LoadProfileFile(), 1);
  ASSERT_EQ(core.WriteKeysFromPage(0), 1);

  const std::vector<uint8_t> table = Area(LabArea::KeyTable);
  // Each key-table entry is 3 bytes at the key's position, and byte 1 holds the macro slot.
  auto slot = [&](int key) { return table[3 * core.KeyPositions()[key] + 1]; };
  // Slots follow key order and not macro number: key 0 (macro 2) gets slot 0, key 2 (macro 1) slot
  // 1 and key 4 (macro 0) slot 2.
  EXPECT_EQ(slot(0), 0);
  EXPECT_EQ(slot(2), 1);
  EXPECT_EQ(slot(4), 2);

  // The download follows the same order: macros 2, 1, 0.
  const std::vector<int> used = core.GetUsedMacros();
  EXPECT_EQ(used, (std::vector<int>{2, 1, 0}));
  requests.commands.clear();
  // WriteMacros returns 0 on success, unlike the calls that return 1.
  ASSERT_EQ(core.WriteMacros(used), 0);
  const std::vector<uint8_t> image = Area(LabArea::Macro);
  // The image starts with 0x55AA, low byte first, and byte 4 holds the number of macros.
  EXPECT_EQ(image[0] | image[1] << 8, 0x55AA);
  EXPECT_EQ(image[4], 3);
  // The first macro's offset is read from bytes 16 and 17, low byte first.
  const int first = image[16] | image[17] << 8;
  EXPECT_EQ(first, 16 + 6);
  EXPECT_EQ(image[first], 4);  // macro 2 has four events
  // The download opens with an info-block read and ends by leaving configuration mode.
  EXPECT_EQ(requests.commands.front(), Code(CommandCode::ReadInfoBlock));
  EXPECT_EQ(requests.commands.back(), Code(CommandCode::EndConfig));
}

TEST_F(MouseLabTest, AProfileGoesInOneSessionAndMacrosOnlyWhenKeysUseThem) {
  WriteMacros({2});
  ConnectAndRead();
  MouseSystemSettings s = profile.GetMouseSystemSettings();
  s.reportRate = 3;
  profile.SetMouseSystemSettings(s);
  std::vector<KeyAssignmentPair> keys = core.KeyAssignments();
  keys[1].type = 0x10;
  keys[1].param1 = 0x04;  // right button now clicks the middle button
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.SaveDocument());
  ASSERT_EQ(core.LoadProfileFile(), 1);

  // Settings and keys both changed, yet no key uses a macro, so no macro data is expected.
  ASSERT_EQ(core.WriteProfile(), 1);
  using C = CommandCode;
  // Two WriteMemory frames carry the settings and one WriteKeyTable carries the keys, all between
  // a single BeginConfig and EndConfig after the info-block read.
  const std::vector<uint8_t> session = {Code(C::ReadInfoBlock), Code(C::BeginConfig),  Code(C::WriteMemory),
                                        Code(C::WriteMemory),   Code(C::WriteKeyTable), Code(C::EndConfig)};
  EXPECT_EQ(requests.commands, session);
  EXPECT_EQ(Area(LabArea::Settings)[11], 3);
  // Byte 1 of key 1's 3-byte entry holds the new parameter 0x04.
  EXPECT_EQ(Area(LabArea::KeyTable)[3 * core.KeyPositions()[1] + 1], 0x04);

  // A key on a macro: the macro download follows the session.
  keys[4].type = 0x70;
  keys[4].param1 = 0;
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.SaveDocument());
  ASSERT_EQ(core.LoadProfileFile(), 1);
  requests.commands.clear();
  ASSERT_EQ(core.WriteProfile(), 1);
  // The same session is sent first as a prefix, and the macro download comes after it.
  ASSERT_GT(requests.commands.size(), session.size());
  EXPECT_TRUE(std::equal(session.begin(), session.end(), requests.commands.begin()));
  EXPECT_EQ(Sent(Code(C::WriteMacroData)) > 0, true);
}

TEST_F(MouseLabTest, MacroDownloadLimits) {
  struct Case {
    const char* name;
    std::vector<int> eventCounts;
    int result;
    bool sent;
  };
  // The first case fits. The second returns the oversized macro's count of 65. The third returns
  // (5256 - 4096) / 4 + 1 = 291.
  const Case cases[] = {
      {"64 events fit", {64}, 0, true},
      {"65 events are refused with their count", {3, 65}, 65, false},
      // 16 + 6 x 20 + 4 x 1280 = 5256 bytes against 4096.
      {"image beyond the macro memory", std::vector<int>(20, 64), (5256 - 4096) / 4 + 1, false},
  };
  ConnectAndRead();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMacros(c.eventCounts);
    // Asks for every macro written, 0 to n - 1.
    std::vector<int> all(c.eventCounts.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    requests.commands.clear();
    EXPECT_EQ(core.WriteMacros(all), c.result);
    EXPECT_EQ(Sent(Code(CommandCode::WriteMacroData)) > 0, c.sent);
    // A refused download is stopped before BeginConfig, so nothing reaches the mouse.
    EXPECT_EQ(Sent(Code(CommandCode::BeginConfig)) > 0, c.sent);
  }
  requests.commands.clear();
  // An empty list returns 0 and sends no macro data.
  EXPECT_EQ(core.WriteMacros({}), 0);
  EXPECT_EQ(Sent(Code(CommandCode::WriteMacroData)), 0u);
}

TEST_F(MouseLabTest, WriteKeysNeedsATableReadFromTheMouse) {
  Connect(kCableRow);
  // Without ReadDeviceAll the core has no key table, so both calls return 0 and send nothing.
  EXPECT_EQ(core.WriteKeys(0, core.KeyAssignments()), 0);
  EXPECT_TRUE(requests.commands.empty());
  EXPECT_EQ(core.RewriteInfoBlock(), 0);
  EXPECT_TRUE(requests.commands.empty());
}

TEST_F(MouseLabTest, MacroAssignmentsToMissingMacrosAreRepaired) {
  // Two macros exist, numbers 0 and 1, so macro 2 is missing.
  WriteMacros({1, 1});
  ConnectAndRead();
  std::vector<KeyAssignmentPair> keys = core.KeyAssignments();
  keys[1].type = 0x71;
  keys[1].param1 = 1;  // exists
  keys[3].type = 0x70;
  keys[3].param1 = 2;  // gone
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.SaveDocument());
  core.LoadProfileFile();

  // Returns true because key 3 changed, and tells the host once.
  ASSERT_TRUE(core.RepairMacroAssignments());
  EXPECT_EQ(host.keyListChanges, 1);
  const std::vector<KeyAssignmentPair> repaired = profile.GetKeyList();
  EXPECT_EQ(repaired[1].type, 0x71);
  // The key that pointed at the missing macro goes back to its default type and parameter.
  EXPECT_EQ(repaired[3].type, repaired[3].defaultType);
  EXPECT_EQ(repaired[3].param1, repaired[3].defaultParam1);
  // A second pass finds nothing to repair, returns false and does not tell the host again.
  EXPECT_FALSE(core.RepairMacroAssignments());
  EXPECT_EQ(host.keyListChanges, 1);
}

TEST_F(MouseLabTest, ShootDataAndBatteryOnTheCable) {
  // Four shoot files are copied from the shipped data into the test folder.
  for (int i = 0; i < 4; ++i)
    std::filesystem::copy_file(DefaultData() + "ShootData_" + std::to_string(i) + ".Shoot",
                               folder / ("ShootData_" + std::to_string(i) + ".Shoot"));
  ConnectAndRead();
  ASSERT_EQ(core.WriteShootData(), 1);
  const std::vector<uint8_t> shoot = Area(LabArea::Shoot);
  EXPECT_EQ(shoot[0] | shoot[1] << 8, 0x55AA);
  // Byte 4 of the shoot image holds the number of files written, 4.
  EXPECT_EQ(shoot[4], 4);
  EXPECT_EQ(requests.commands.front(), Code(CommandCode::ReadInfoBlock));

  lab.SetBattery(LabFirmwareKind::Mouse, 60, true);
  host.messages.clear();
  ASSERT_EQ(core.ReadBattery(), 1);
  // ReportBattery copies six status bytes, the first being the level 60.
  ASSERT_EQ(host.battery.size(), 6u);
  EXPECT_EQ(host.battery[0], 60);
  EXPECT_EQ(host.battery[3], 0);  // cable
  EXPECT_EQ(host.messages, (std::vector<RecordingHost::Message>{{platform::kBatteryReadMessage, 0}}));
  core.SetBatterySuppressed(true);
  // Once battery reading is suppressed, ReadBattery returns 0.
  EXPECT_EQ(core.ReadBattery(), 0);
}

TEST_F(MouseLabTest, FailedSettingsReadLeavesProfileAndPageAlone) {
  ConnectAndRead();
  const int profileBefore = core.CurrentProfile();
  // The file's bytes are kept, so the end of the test can show the failed read did not save
  // anything.
  const std::string fileBefore = [&] {
    std::ifstream in(folder / "Profile1.Json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  sim::LabFault fault;
  fault.kind = sim::LabFaultKind::Status;
  fault.command = Code(CommandCode::ReadMemory);
  fault.skip = 1;  // the index read succeeds, the record read is refused
  lab.InjectFault(sim::LabDevice::Mouse, fault);
  // The mouse now reports profile 5, which the failed read must not adopt.
  lab.SetCurrentProfile(LabFirmwareKind::Mouse, 5);

  EXPECT_EQ(core.ReadMouseSettings(), 0);
  EXPECT_EQ(core.CurrentProfile(), profileBefore);
  std::ifstream in(folder / "Profile1.Json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), fileBefore);
}

// Through the receiver with the mouse asleep, every operation asks the link
// once, gets no answer and sends nothing more.
TEST_F(MouseLabTest, ReceiverOperationsWithTheMouseAsleepStopAfterTheLinkCheck) {
  WriteMacros({2});
  // Over the receiver, so each operation first checks the link.
  ConnectAndRead(kReceiverRow);
  lab.SetLinkAsleep(true);
  struct Case {
    const char* name;
    std::function<int()> run;
    int result;
  };
  // WriteMacros reports failure as kMacroDownloadFailed, since 0 is its success value; the other
  // operations return 0 on failure.
  const Case cases[] = {
      {"ReadDeviceAll", [&] { return core.ReadDeviceAll(); }, 0},
      {"ReadInfoAndKeys", [&] { return core.ReadInfoAndKeys(); }, 0},
      {"ReadMouseSettings", [&] { return core.ReadMouseSettings(); }, 0},
      {"ReadDeviceSettings", [&] { return core.ReadDeviceSettings(); }, 0},
      {"WriteSettings", [&] { return core.WriteSettings(0, 0); }, 0},
      {"WriteKeys", [&] { return core.WriteKeysFromPage(0); }, 0},
      {"WriteProfile", [&] { return core.WriteProfile(); }, 0},
      {"WriteMacros", [&] { return core.WriteMacros({0}); }, kMacroDownloadFailed},
      {"WriteShootData", [&] { return core.WriteShootData(); }, 0},
      {"ReadBattery", [&] { return core.ReadBattery(); }, 0},
      {"RewriteInfoBlock", [&] { return core.RewriteInfoBlock(); }, 0},
      {"CheckLink", [&] { return core.CheckLink() ? 1 : 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests.commands.clear();
    EXPECT_EQ(c.run(), c.result);
    // The log holds exactly one LinkCheck per case.
    EXPECT_EQ(requests.commands, std::vector<uint8_t>{Code(CommandCode::LinkCheck)});
  }
  // Once the mouse wakes, the same core works again over the receiver.
  lab.SetLinkAsleep(false);
  EXPECT_TRUE(core.CheckLink());
  requests.commands.clear();
  EXPECT_EQ(core.WriteSettings(0, 0), 1);
  ASSERT_EQ(core.ReadBattery(), 1);
  EXPECT_EQ(host.battery.at(3), 1);  // through the receiver
}

TEST_F(MouseLabTest, ClosedChannelSendsNothing) {
  // SetUp never connects, so the channel is still closed and every call returns its failure value.
  EXPECT_EQ(core.ReadDeviceAll(), 0);
  EXPECT_EQ(core.WriteSettings(0, 0), 0);
  EXPECT_EQ(core.WriteMacros({0}), kMacroDownloadFailed);
  EXPECT_EQ(core.ReadBattery(), 0);
  EXPECT_FALSE(core.CheckLink());
  EXPECT_TRUE(requests.commands.empty());
}

}  // namespace
}  // namespace pages::test
