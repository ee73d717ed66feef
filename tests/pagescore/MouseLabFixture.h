/*
 * Builds a fresh lab with the mouse and receiver plugged for each test, scans them, sets the
 * channel timing to zero pauses and 300 ms timeouts, and gives the test a data folder seeded with
 * the shipped profile. MouseLabTest owns the channel, profile and core and logs every command
 * sent. RecordingHost stores what the core reports to the page. Tests call Connect or
 * ConnectAndRead first. The helpers then let a test write macro files, read the lab's memory
 * areas, count commands and reload the saved profile.
 */
#pragma once
// The mouse page's device work against the lab: the mouse and its receiver
// plugged, found by a scan pass, the command channel opened by the connector
// with short pauses, and a data folder of its own with the shipped profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/LabDoubles.h"
#include "config/MouseProfiledata.h"
#include "device/ChannelConnector.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "pages/core/MouseDeviceCore.h"
#include "sim/Lab.h"

namespace pages::test {

// Rows in MakeDeviceList; the scan in SetUp marks them connected, and the notification rows give
// the listener its paths.
inline constexpr int kCableRow = 4;
inline constexpr int kCableNotificationRow = 5;
inline constexpr int kReceiverRow = 6;
inline constexpr int kReceiverNotificationRow = 7;

// What the core told the page and the main window.
class RecordingHost : public IMouseDeviceHost {
 public:
  // One message the host would post, compared by both fields.
  struct Message {
    uint32_t message;
    intptr_t wParam;
    bool operator==(const Message&) const = default;
  };
  // Named reports, recorded as the messages and timers they stand for.
  void ReportInfoBlock(bool valid) override {
    std::lock_guard<std::mutex> g(lock);
    messages.push_back({platform::kInfoBlockMessage, valid ? 1 : 0});
  }
  // Assumes status holds at least six bytes and copies exactly six.
  void ReportBattery(const uint8_t* status) override {
    std::lock_guard<std::mutex> g(lock);
    battery.assign(status, status + 6);
    messages.push_back({platform::kBatteryReadMessage, 0});
  }
  void RequestReadAll(int delayMs) override {
    std::lock_guard<std::mutex> g(lock);
    timers.emplace_back(platform::kLinkTimerId, delayMs);
  }
  void RequestReadSettings(int delayMs) override {
    std::lock_guard<std::mutex> g(lock);
    timers.emplace_back(platform::kReadSettingsTimerId, delayMs);
  }
  void RefreshPage() override {
    std::lock_guard<std::mutex> g(lock);
    ++refreshes;
  }
  void KeyListChanged() override { ++keyListChanges; }
  void SetDpiRanges(int sliderMax, int) override { this->sliderMax = sliderMax; }

  std::mutex lock;
  std::vector<Message> messages;
  std::vector<std::pair<int, int>> timers;
  int refreshes = 0;
  int keyListChanges = 0;
  // Stays -2 until SetDpiRanges is called.
  int sliderMax = -2;
  std::vector<uint8_t> battery;
};

using labtest::NullConnectorHost;
using labtest::NullScanListener;
using labtest::RequestLog;

class MouseLabTest : public ::testing::Test {
 protected:
  // Declaration order matters: lab, channel, profile and host are built before core, which takes
  // references to them.
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
  device::CDeviceCommandChannel channel{&lab};
  RequestLog requests;
  RecordingHost host;
  CMouseProfiledata profile;
  CMouseDeviceCore core{channel, profile, host};
  std::filesystem::path folder;

  void SetUp() override {
    // Both devices are plugged before the scan pass, so the scan can mark their rows connected,
    // which Connect asserts.
    lab.Plug(sim::LabDevice::Mouse);
    lab.Plug(sim::LabDevice::Receiver);
    NullScanListener listener;
    device::CDeviceScanner scanner(list, listener, &lab);
    scanner.RunPass();
    device::ChannelTiming t;
    // Zero pauses and short timeouts keep the tests fast.
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 300;
    t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 300;
    channel.SetTiming(t);
    channel.SetReportTracer(&requests);

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the process id, suite and test name, so parallel runs and tests do not
    // share files.
    folder = std::filesystem::temp_directory_path() /
             ("pagescore_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
              info->name());
    // Files left by an earlier run with the same name are removed.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Seeds the data folder with the shipped profile, which Stored() and the core both read.
    std::filesystem::copy_file(DefaultData() + "mouse.Json", folder / "Profile1.Json");
    core.SetDataFolder(Folder());
    core.SetDefaultDataFolder(DefaultData());
    core.SetProfilePaths(Folder() + "Profile1.Json", DefaultData() + "mouse.Json");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static std::string DefaultData() { return std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/"; }
  // Ends in a slash because callers append file names directly.
  std::string Folder() const { return folder.string() + "/"; }

  void Connect(int row) {
    device::SupportedDeviceEntry entry = list[static_cast<size_t>(row)];
    ASSERT_TRUE(entry.connected);
    NullConnectorHost connectorHost;
    ASSERT_TRUE(device::CChannelConnector().Connect(channel, entry, connectorHost));
  }
  // Reads the device the way the page does once the channel is open.
  void ConnectAndRead(int row = kCableRow) {
    Connect(row);
    ASSERT_EQ(core.ReadDeviceAll(), 1);
    // Clears the read's commands, so tests see only what they send themselves.
    requests.commands.clear();
    lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  }

  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
  }
  // "macro.config" with macros m0, m1... whose files hold the given numbers
  // of key events.
  void WriteMacros(const std::vector<int>& eventCounts) {
    // For example, {2, 3} writes guid0.mac with 2 events on button 4, guid1.mac with 3 events on
    // button 5, and a macro.config that lists m0 and m1.
    std::string list = "{\"MacroInfo\": [";
    for (size_t i = 0; i < eventCounts.size(); ++i) {
      const std::string guid = "guid" + std::to_string(i);
      list += (i ? "," : "") + std::string("{\"Guid\": \"") + guid + "\", \"MacroName\": \"m" +
              std::to_string(i) + "\"}";
      std::string events = "{\"Events\": [";
      for (int e = 0; e < eventCounts[i]; ++e)
        events += (e ? "," : "") + std::string("{\"Action\": \"down\", \"Button\": ") +
                  std::to_string(4 + static_cast<int>(i)) + ", \"Type\": 10, \"Delay\": \"5\"}";
      WriteText(guid + ".mac", events + "]}");
    }
    WriteText("macro.config", list + "]}");
  }

  std::vector<uint8_t> Area(sim::LabArea area) const {
    return lab.ReadArea(sim::LabFirmwareKind::Mouse, area);
  }
  size_t Sent(uint8_t command) const {
    return static_cast<size_t>(
        std::count(requests.commands.begin(), requests.commands.end(), command));
  }
  // The profile as stored in its file.
  CMouseProfiledata Stored() const {
    CMouseProfiledata stored;
    stored.SetProfilePath(Folder() + "Profile1.Json");
    stored.LoadDocument(Folder() + "Profile1.Json");
    return stored;
  }
};

}  // namespace pages::test
