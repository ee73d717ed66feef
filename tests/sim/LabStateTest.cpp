/*
 * Covers saving and loading the lab's state file, a styled JSON document. Its Devices object
 * holds, per firmware, readable fields (CurrentProfile, Battery, Charging, Asleep, Version) and
 * hex-encoded memory Areas. Each test gets its own temporary directory. ChangeEverything moves
 * every firmware away from factory state through the command interfaces, so a failed load shows as
 * a reset. CreateLab ties the file to a running lab whose device-list options take priority over
 * it.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LabTestSupport.h"
#include "sim/LabDeviceList.h"

namespace sim::test {
namespace {

namespace fs = std::filesystem;

class LabStateTest : public ::testing::Test, public LabFixtureBase {
 protected:
  void SetUp() override {
    // The process ID and test name keep runs and tests from sharing a file, and remove_all first
    // clears leftovers from an earlier run.
    dir = fs::temp_directory_path() /
          ("lab-state-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "lab.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteText(const std::string& text) {
    // Binary and trunc make the bytes, garbage included, land exactly as given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  // Changes in every firmware, through the command interfaces where a host would.
  void ChangeEverything() {
    for (LabDevice d : {LabDevice::Mouse, LabDevice::Keyboard, LabDevice::MousePad,
                        LabDevice::Headset})
      lab.Plug(d);
    // The first byte, 3, is what the tests later read back as the mouse's CurrentProfile.
    const uint8_t data[5] = {3, 0x99, 0x98, 0x97, 0x96};
    for (LabDevice d : {LabDevice::Mouse, LabDevice::Keyboard, LabDevice::MousePad,
                        LabDevice::Headset}) {
      NodeFd fd = OpenCommands(d);
      ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdWriteMemory, 5, 0, data, 5)));
    }
    NodeFd kb = OpenCommands(LabDevice::Keyboard);
    // Offset 1024 + 30 = 1054 on the keyboard, well past the 5 bytes written at offset 0.
    ASSERT_TRUE(Exchange(kb.get(), LabMakeRequest(CmdWriteBlock, 3, 1024 + 30, data + 1, 3)));
    NodeFd mouse = OpenCommands(LabDevice::Mouse);
    ASSERT_TRUE(Exchange(mouse.get(), LabMakeRequest(CmdWriteMacroData, 4, 4000, data, 4)));
    lab.SetBattery(LabFirmwareKind::Mouse, 17, true);
    lab.SetLinkAsleep(true);
    // The sensor is kept through a reset, so AllFactory compares against the factory image for
    // this sensor.
    lab.SetMouseSensor(0x7B36);
  }

  // Factory memory, for the sensor ChangeEverything fitted: a reset keeps the hardware.
  bool AllFactory(const CLab& l) {
    for (LabFirmwareKind k : kKinds) {
      // Only memory areas count; link state and version are not compared.
      if (l.FirmwareState(k).areas != CLabFirmware::FactoryState(k, 0x7B36).areas) return false;
    }
    return true;
  }

  // The firmwares compared by AllFactory and SavedStateComesBackWhole.
  static constexpr LabFirmwareKind kKinds[] = {LabFirmwareKind::Mouse, LabFirmwareKind::Keyboard,
                                               LabFirmwareKind::MousePad,
                                               LabFirmwareKind::Headset};
  fs::path dir;
  std::string path;
};

TEST_F(LabStateTest, SavedStateComesBackWhole) {
  ChangeEverything();
  std::string error;
  ASSERT_EQ(lab.SaveState(path, &error), LabStateResult::Ok) << error;
  // No temporary file is left beside the target after a successful save.
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  CLab other;
  ASSERT_EQ(other.LoadState(path, &error), LabStateResult::Ok) << error;
  // A successful load leaves the error text empty.
  EXPECT_TRUE(error.empty());
  for (LabFirmwareKind k : kKinds) {
    SCOPED_TRACE(LabFirmwareName(k));
    EXPECT_EQ(other.FirmwareState(k).areas, lab.FirmwareState(k).areas);
  }
  EXPECT_TRUE(other.LinkAsleep());
  EXPECT_EQ(other.CurrentProfile(LabFirmwareKind::Mouse), 3);

  // And a host sees it through the receiver: asleep.
  other.Plug(LabDevice::Receiver);
  // The restored link state reaches a host as an unreachable reply from the receiver.
  NodeFd fd(other.OpenNode(CLab::CommandNode(LabDevice::Receiver), true, true));
  auto reply = Exchange(fd.get(), LabMakeRequest(CmdLinkCheck));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Command], LabUnreachableCode);
}

TEST_F(LabStateTest, AFlashedVersionIsKeptAndReportedOnTheDevicesBus) {
  lab.Plug(LabDevice::Mouse);
  lab.Plug(LabDevice::Receiver);
  // The defaults, as the checks below show: mouse 0x0105, keyboard 0x0110 and receiver 0x0203.
  EXPECT_EQ(lab.FirmwareVersion(LabDevice::Mouse), 0x0105);
  lab.SetFirmwareVersion(LabFirmwareKind::Mouse, 0x0126);
  device::HidNodeInfo info;
  ASSERT_TRUE(lab.QueryNode(CLab::CommandNode(LabDevice::Mouse), info));
  EXPECT_EQ(info.versionNumber, 0x0126);
  ASSERT_TRUE(lab.QueryNode(CLab::CommandNode(LabDevice::Receiver), info));
  EXPECT_EQ(info.versionNumber, 0x0203) << "the receiver has its own firmware";
  lab.ResetToFactory(LabFirmwareKind::Mouse);
  EXPECT_EQ(lab.FirmwareVersion(LabDevice::Mouse), 0x0126) << "a reset clears memory, not the firmware";
  std::string error;
  ASSERT_EQ(lab.SaveState(path, &error), LabStateResult::Ok) << error;
  CLab other;
  ASSERT_EQ(other.LoadState(path, &error), LabStateResult::Ok) << error;
  EXPECT_EQ(other.FirmwareVersion(LabDevice::Mouse), 0x0126);
  EXPECT_EQ(other.FirmwareVersion(LabDevice::Keyboard), 0x0110) << "an unflashed device keeps its own";
  // Version 0 drops the flashed version and falls back to the device's default.
  other.SetFirmwareVersion(LabFirmwareKind::Mouse, 0);
  EXPECT_EQ(other.FirmwareVersion(LabDevice::Mouse), 0x0105);
}

TEST_F(LabStateTest, FileIsAStyledJsonDocumentWithReadableFields) {
  ChangeEverything();
  ASSERT_EQ(lab.SaveState(path), LabStateResult::Ok);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  ASSERT_FALSE(s.empty());
  // The file ends with a newline and parses with the jsoncpp Reader.
  EXPECT_EQ(s.back(), '\n');
  Json::Value root;
  ASSERT_TRUE(Json::Reader().parse(s, root));
  const Json::Value& mouse = root["Devices"]["mouse"];
  EXPECT_EQ(mouse["CurrentProfile"].asInt(), 3);
  EXPECT_EQ(mouse["Battery"].asInt(), 17);
  EXPECT_TRUE(mouse["Charging"].asBool());
  EXPECT_TRUE(mouse["Asleep"].asBool());
  // Areas are hex text, two characters per byte.
  EXPECT_EQ(mouse["Areas"]["Info"].asString().size(), 2 * LabInfoBlockSize);
  EXPECT_TRUE(root["Devices"]["headset"].isObject());
}

TEST_F(LabStateTest, ReadableFieldsOverrideTheAreasAndMissingAreasAreFactory) {
  // Comments are accepted. Fields given by name override what the areas would hold, and any area
  // left out loads as factory.
  WriteText(R"({
    // hand-written: comments are allowed
    "Devices": { "mouse": { "CurrentProfile": 6, "Battery": 40, "Charging": false } }
  })");
  std::string error;
  ASSERT_EQ(lab.LoadState(path, &error), LabStateResult::Ok) << error;
  EXPECT_EQ(lab.CurrentProfile(LabFirmwareKind::Mouse), 6);
  auto status = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Status);
  // Battery lands in byte 0 of the Status area.
  EXPECT_EQ(status[0], 40);
  EXPECT_EQ(lab.ReadArea(LabFirmwareKind::Mouse, LabArea::KeyTable),
            CLabFirmware::FactoryState(LabFirmwareKind::Mouse, LabDefaultMouseSensor)
                .areas.at(LabArea::KeyTable));
}

TEST_F(LabStateTest, MissingFileChangesNothing) {
  // A fresh lab is in factory state; what was set up before the load (the
  // device list's options) stays.
  ChangeEverything();
  const auto before = lab.FirmwareState(LabFirmwareKind::Mouse);
  // Set beforehand to prove that a Missing load empties the error text.
  std::string error = "stale";
  EXPECT_EQ(lab.LoadState((dir / "none.json").string(), &error), LabStateResult::Missing);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(lab.FirmwareState(LabFirmwareKind::Mouse).areas, before.areas);
  EXPECT_TRUE(lab.LinkAsleep());

  CLab fresh;
  // A lab that loaded nothing stays in factory state for the default sensor.
  EXPECT_EQ(fresh.LoadState((dir / "none.json").string()), LabStateResult::Missing);
  EXPECT_EQ(fresh.FirmwareState(LabFirmwareKind::Mouse).areas,
            CLabFirmware::FactoryState(LabFirmwareKind::Mouse, LabDefaultMouseSensor).areas);
}

struct BadFileCase {
  const char* name;
  std::string text;
  const char* mentioned;  // the error names the culprit
};

TEST_F(LabStateTest, MalformedFileMeansFactoryStateAndAClearError) {
  // Info hex of the right length; the long-area case adds one more byte to it.
  const std::string infoHex(2 * LabInfoBlockSize, 'a');
  // Covers bad syntax, wrong types, unknown names, areas of the wrong size or of another device,
  // and out-of-range numbers. It also covers numbers beyond any integer type and very deep
  // nesting. Every case must return Malformed.
  const BadFileCase cases[] = {
      {"not JSON", "{\"Devices\": {", "JSON"},
      {"binary garbage", std::string("\x00\xff\xfe{", 4), "JSON"},
      {"empty", "", "JSON"},
      {"array", "[1, 2]", "Devices"},
      {"devices not an object", R"({"Devices": 5})", "Devices"},
      {"unknown device", R"({"Devices": {"toaster": {}}})", "toaster"},
      {"device not an object", R"({"Devices": {"mouse": []}})", "mouse"},
      {"unknown area", R"({"Devices": {"mouse": {"Areas": {"Flash": "00"}}}})", "Flash"},
      {"area of another device", R"({"Devices": {"mouse": {"Areas": {"Light": "00"}}}})",
       "Light"},
      {"odd hex", R"({"Devices": {"mouse": {"Areas": {"Info": "abc"}}}})", "Info"},
      {"not hex", R"({"Devices": {"mouse": {"Areas": {"Info": ")" + std::string(68, 'z') + R"("}}}})",
       "Info"},
      {"short area", R"({"Devices": {"pad": {"Areas": {"Info": "aa55"}}}})", "34"},
      {"long area",
       R"({"Devices": {"keyboard": {"Areas": {"Info": ")" + infoHex + R"(00"}}}})", "34"},
      {"battery out of range", R"({"Devices": {"mouse": {"Battery": 300}}})", "Battery"},
      {"profile negative", R"({"Devices": {"mouse": {"CurrentProfile": -1}}})", "CurrentProfile"},
      {"asleep as text", R"({"Devices": {"mouse": {"Asleep": "yes"}}})", "Asleep"},
      {"version as text", R"({"Devices": {"mouse": {"Version": "0126"}}})", "Version"},
      {"version zero", R"({"Devices": {"mouse": {"Version": 0}}})", "Version"},
      {"version above 16 bits", R"({"Devices": {"pad": {"Version": 65536}}})", "Version"},
      {"version beyond 64 bits", R"({"Devices":{"mouse":{"Version":18446744073709551615}}})", "Version"},
      {"version as a huge real", R"({"Devices":{"mouse":{"Version":1e19}}})", "Version"},
      // Each of these once ended the program with an uncaught exception.
      {"battery beyond 64 bits", R"({"Devices":{"mouse":{"Battery":1e19}}})", "Battery"},
      {"profile beyond 64 bits", R"({"Devices":{"mouse":{"CurrentProfile":-1e300}}})", "CurrentProfile"},
      {"battery as a huge integer", R"({"Devices":{"mouse":{"Battery":18446744073709551615}}})", "Battery"},
      {"deep nesting", R"({"Devices":)" + std::string(20000, '['), "JSON"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed again each round so the reset done by the failed load is visible every time.
    ChangeEverything();
    WriteText(c.text);
    std::string error;
    EXPECT_EQ(lab.LoadState(path, &error), LabStateResult::Malformed);
    EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    // The error names the file as well as the culprit.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // A malformed file resets every firmware to factory but keeps the fitted sensor.
    EXPECT_TRUE(AllFactory(lab));
    EXPECT_TRUE(lab.LinkAsleep()) << "the link is the device's condition, not its memory";
  }
}

TEST_F(LabStateTest, AFifoIsRefusedAtOnceAndALinkIsWrittenThrough) {
  // Mode 0600 gives the owner read and write.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string error;
  // No writer on the FIFO: a blocking read would never return.
  EXPECT_EQ(lab.LoadState(path, &error), LabStateResult::Malformed);
  // Refused by file type, with a message that says so.
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // Saving onto the FIFO fails too and leaves the FIFO in place.
  EXPECT_EQ(lab.SaveState(path, &error), LabStateResult::IoError);
  EXPECT_TRUE(fs::is_fifo(path));

  const std::string real = (dir / "kept-elsewhere.json").string();
  fs::remove(path);
  WriteText("{}");
  fs::rename(path, real);
  // path becomes a symlink to real. The save must write through it, keeping the link a link and
  // putting the content at the target.
  fs::create_symlink(real, path);
  ChangeEverything();
  ASSERT_EQ(lab.SaveState(path, &error), LabStateResult::Ok) << error;
  EXPECT_TRUE(fs::is_symlink(path));
  CLab other;
  ASSERT_EQ(other.LoadState(real, &error), LabStateResult::Ok) << error;
  EXPECT_EQ(other.CurrentProfile(LabFirmwareKind::Mouse), 3);
}

TEST_F(LabStateTest, UnwritablePlaceIsAnErrorNotACrash) {
  std::string error;
  // A missing parent directory gives IoError with a message.
  EXPECT_EQ(lab.SaveState((dir / "no" / "such" / "dir.json").string(), &error),
            LabStateResult::IoError);
  EXPECT_FALSE(error.empty());
}

TEST_F(LabStateTest, ConfigurationSequenceIsSavedBeforeItsEndIsAnswered) {
  std::string error;
  LabStateResult loaded;
  std::string loadError;
  // With a state file, loaded reports the load's result, which is Missing here since no file
  // exists yet.
  auto run = CreateLab("mouse", path, error, loaded, loadError);
  ASSERT_TRUE(run) << error;
  EXPECT_EQ(loaded, LabStateResult::Missing);
  {
    NodeFd fd(run->OpenNode(CLab::CommandNode(LabDevice::Mouse), true, true));
    const uint8_t data[2] = {0x5C, 0x5D};
    ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdBeginConfig)));
    ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdWriteMemory, 2, 900, data, 2)));
    // The next lab loads right after this reply, so the file must already hold the write when
    // EndConfig is answered.
    ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdEndConfig)));
  }
  CLab next;
  ASSERT_EQ(next.LoadState(path), LabStateResult::Ok);
  const auto settings = next.ReadArea(LabFirmwareKind::Mouse, LabArea::Settings);
  EXPECT_EQ(settings[900], 0x5C);
  // Offset 900 of Settings holds the two bytes in order.
  EXPECT_EQ(settings[901], 0x5D);
}

TEST_F(LabStateTest, DeviceListOptionsWinOverTheStateFile) {
  WriteText(R"({"Devices": {"mouse": {"Asleep": false}}})");
  std::string error, loadError;
  LabStateResult loaded;
  // The file says awake and the list says asleep, and the list wins.
  auto run = CreateLab("receiver:asleep", path, error, loaded, loadError);
  ASSERT_TRUE(run);
  EXPECT_EQ(loaded, LabStateResult::Ok);
  EXPECT_TRUE(run->LinkAsleep());

  WriteText("not json");
  // A malformed file does not stop CreateLab. It reports Malformed with its own loadError, and the
  // list's sensor still applies.
  run = CreateLab("mouse:sensor=3325", path, error, loaded, loadError);
  ASSERT_TRUE(run);
  EXPECT_EQ(loaded, LabStateResult::Malformed);
  EXPECT_FALSE(loadError.empty());
  const auto info = run->ReadArea(LabFirmwareKind::Mouse, LabArea::Info);
  // Info bytes 9 and 10 hold the sensor ID little-endian: 0x25 | 0x33 << 8 = 0x3325.
  EXPECT_EQ(info[9] | info[10] << 8, 0x3325);
}

}  // namespace
}  // namespace sim::test
