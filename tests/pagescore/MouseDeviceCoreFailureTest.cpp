// Every multi-step operation of the mouse core reports the step that failed:
// a refused device command, a profile file that cannot be written, a profile
// that cannot be read. None of them may come back as success.
#include <fstream>
#include <functional>
#include <iterator>

#include "MouseLabFixture.h"
#include "config/JsonFile.h"
#include "device/DeviceCommands.h"

namespace pages::test {
namespace {

using device::CommandCode;
using sim::LabArea;
using sim::LabFirmwareKind;

// Turns a command code into the int that a fault's command field takes.
constexpr int Code(CommandCode c) { return static_cast<int>(c); }

class MouseFailureTest : public MouseLabTest {
 protected:
  // The rename hook is reset even when a case stops early, so later tests can still replace files.
  void TearDown() override {
    jsonfile_testing::SetRenameFunction(nullptr);
    MouseLabTest::TearDown();
  }
  // Reads the whole profile file, so a failed save can be shown to have left it byte for byte as
  // before.
  std::string ProfileText() const {
    std::ifstream in(folder / "Profile1.Json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A refused device command outranks a failed save. A read with both returns kResultRefused and
// LastSaveFailed stays false. A DPI slider change with both returns kResultRefused but still
// reports the failed save. When only the save fails, the slider and system settings still reach
// the mouse.
TEST_F(MouseFailureTest, EachFailingStepIsTheResult) {
  struct Case {
    const char* name;
    int refusedCommand;  // -1: the device answers everything
    bool writesFail;     // the profile file cannot be replaced
    std::function<int()> run;
    int result;
    int saveFailed;      // -1: the operation does not save
    bool deviceWritten;  // the settings record reached the mouse
  };
  MouseSystemSettings changed;
  changed.reportRate = 2;
  const int none = -1;
  const int readMemory = Code(CommandCode::ReadMemory);
  const int writeMemory = Code(CommandCode::WriteMemory);
  const Case cases[] = {
      {"read: settings refused after the key table", readMemory, false,
       [&] { return core.ReadDeviceAll(); }, device::kResultRefused, 0, false},
      {"read: profile file not writable", none, true, [&] { return core.ReadDeviceAll(); },
       kResultProfileNotSaved, 1, false},
      {"read: settings refused and file not writable", readMemory, true,
       [&] { return core.ReadDeviceAll(); }, device::kResultRefused, 0, false},
      {"settings record: profile file not writable", none, true,
       [&] { return core.ReadSettingsRecord(); }, kResultProfileNotSaved, 1, false},
      {"dpi slider: profile file not writable", none, true,
       [&] { return core.CommitDpiSlider(2, 40); }, kResultProfileNotSaved, 1, true},
      {"dpi slider: device refuses, file not writable", writeMemory, true,
       [&] { return core.CommitDpiSlider(2, 40); }, device::kResultRefused, 1, false},
      {"dpi slider: device refuses", writeMemory, false,
       [&] { return core.CommitDpiSlider(2, 40); }, device::kResultRefused, 0, false},
      {"system settings: profile file not writable", none, true,
       [&] { return core.CommitSystemSettings(changed); }, kResultProfileNotSaved, 1, true},
      {"host settings: profile file not writable", none, true,
       [&] { return core.SaveSystemSettings(changed) ? 1 : 0; }, 0, 1, false},
      {"profile switch: key table refused", Code(CommandCode::WriteKeyTable), false,
       [&] { return core.WriteProfile(); }, device::kResultRefused, -1, true},
  };
  // One read, then for each case: the profile is reloaded, faults are cleared and the lab mouse is
  // reset to factory, so every case starts from the same memory and file.
  ConnectAndRead();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(core.LoadProfileFile(), 1);
    lab.ClearFaults(sim::LabDevice::Mouse);
    lab.ResetToFactory(LabFirmwareKind::Mouse);
    const std::vector<uint8_t> memoryBefore = Area(LabArea::Settings);
    const std::string fileBefore = ProfileText();
    if (c.refusedCommand >= 0) {
      sim::LabFault fault;
      fault.kind = sim::LabFaultKind::Status;
      fault.command = c.refusedCommand;
      fault.count = -1;
      lab.InjectFault(sim::LabDevice::Mouse, fault);
    }
    // A rename that always fails makes replacing the profile file fail.
    if (c.writesFail) jsonfile_testing::SetRenameFunction([](const char*, const char*) { return -1; });

    EXPECT_EQ(c.run(), c.result);
    // Hooks and faults are removed right after the run, so the checks below read the file and
    // memory normally.
    jsonfile_testing::SetRenameFunction(nullptr);
    lab.ClearFaults(sim::LabDevice::Mouse);
    if (c.saveFailed >= 0) {
      EXPECT_EQ(core.LastSaveFailed(), c.saveFailed == 1);
    }
    if (c.writesFail) {
      EXPECT_EQ(ProfileText(), fileBefore);
    }
    // Written means the mouse's settings memory differs from its factory contents.
    EXPECT_EQ(Area(LabArea::Settings) != memoryBefore, c.deviceWritten);
  }
}

// The profile file is deleted and the default path names a file that does not exist, so no profile
// can load. The device read still runs: it picks up current profile 3 and refreshes the host once,
// yet the result is kResultNoProfile.
TEST_F(MouseFailureTest, NoProfileAndNoDefaultIsSaidSoAndTheReadStillShows) {
  Connect(kCableRow);
  std::filesystem::remove(folder / "Profile1.Json");
  core.SetProfilePaths(Folder() + "Profile1.Json", Folder() + "no-default.Json");
  EXPECT_EQ(core.LoadProfileFile(), kResultNoProfile);
  lab.SetCurrentProfile(LabFirmwareKind::Mouse, 3);
  EXPECT_EQ(core.ReadDeviceAll(), kResultNoProfile);
  EXPECT_EQ(core.CurrentProfile(), 3);  // the device part was read
  EXPECT_EQ(host.refreshes, 1);
}

}  // namespace
}  // namespace pages::test
