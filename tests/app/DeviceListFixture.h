#pragma once
// The device list driven end to end: a main layout with the list's containers
// in a paint manager, a window on the message loop that hands the device
// messages to the controller, lab devices found by scan passes run on the UI
// thread (so arrival and loss arrive synchronously, as from the scan worker),
// and pages that do the mouse's real device work over the lab.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DeviceListController.h"
#include "app/RunUntil.h"
#include "app/DeviceOptionUI.h"
#include "app/MpDevicePowerUI.h"
#include "device/DeviceScanner.h"
#include "config/DataFolders.h"
#include "pages/ZenthariMouseDevice.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/qt/MessageLoop.h"
#include "sim/Lab.h"
#include "ui/ContainerUI.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/TabLayoutUI.h"

namespace app::test {

inline device::ChannelTiming QuickChannel() {
  device::ChannelTiming t;
  t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
  t.cableTimeoutMs = t.receiverTimeoutMs = 500;
  t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 500;
  return t;
}

// The mouse page itself, with short pauses, counting what the list asks of it.
class LabMousePage : public pages::CZenthariMouseDevice {
 public:
  explicit LabMousePage(device::HidBackend* lab) : CZenthariMouseDevice(lab) {
    CommandChannel().SetTiming(QuickChannel());
  }
  void ReadDeviceAll() override {
    ++readAll;
    CZenthariMouseDevice::ReadDeviceAll();
    lastReadResult = LastReadResult();
  }
  void ReadDeviceSettings() override {
    ++readSettings;
    CZenthariMouseDevice::ReadDeviceSettings();
  }
  void ReadBattery() override {
    ++batteryReads;
    CZenthariMouseDevice::ReadBattery();
  }
  bool CheckLink() override {
    ++linkChecks;
    return CZenthariMouseDevice::CheckLink();
  }

  int readAll = 0;
  int readSettings = 0;
  int batteryReads = 0;
  int linkChecks = 0;
  int lastReadResult = -1000;
};

// Every other page kind: the base page, counting what the list asks of it.
class CountingPage : public pages::CZenthariUSBDevice {
 public:
  explicit CountingPage(device::HidBackend* lab) : CZenthariUSBDevice(lab) {
    m_channel.SetTiming(QuickChannel());
  }
  void ReadDeviceAll() override { ++readAll; }
  int readAll = 0;
};

inline constexpr char kMainLayout[] = R"(<Window size="1000,640">
  <HorizontalLayout name="root">
    <VerticalLayout width="220">
      <VerticalLayout name="device_select_layout" bkcolor="#FF1E2129" inset="12,16,12,16"/>
      <TabLayout name="device_power_switch" height="64"/>
    </VerticalLayout>
    <VerticalLayout>
      <TabLayout name="device_switch"/>
      <Control name="No_device_Link" visible="false"/>
      <Control name="Error_device_Link" visible="false"/>
    </VerticalLayout>
  </HorizontalLayout>
</Window>)";

// The main window as the device list sees it.
class TestMainWindow : public platform::IMessageHandler,
                       public IDeviceListHost,
                       public ui::IDialogBuilderCallback,
                       public device::IDeviceScanListener {
 public:
  TestMainWindow(sim::CLab& lab, const std::string& folder) : m_lab(lab), m_folder(folder) {
    CDeviceOptionUI::RegisterControls();
    m_pm.Init();
    ui::CDialogBuilder builder;
    m_pm.AttachDialog(builder.Create(kMainLayout, this, &m_pm));
    m_hwnd = platform::CMessageLoop::Instance().RegisterWindow(this);
  }
  ~TestMainWindow() override {
    if (list) list->Shutdown();
    platform::CMessageLoop::Instance().UnregisterWindow(m_hwnd);
    m_pm.DetachAndDeleteRoot();
  }

  // IMessageHandler
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override {
    messages.push_back({msg, wParam, lParam});
    platform::LRESULT result = 0;
    if (list) list->HandleMessage(msg, wParam, lParam, result);
    return result;
  }
  // IDeviceListHost
  ui::CPaintManagerUI& PaintManager() override { return m_pm; }
  ui::IDialogBuilderCallback* BuilderCallback() override { return this; }
  platform::HWND MainWindowHandle() const override { return m_hwnd; }
  void BringToFront() override { ++raised; }
  void CloseChildWindows() override { ++childWindowsClosed; }
  void AbortEditing() override { ++editingAborted; }
  // IDialogBuilderCallback
  ui::CControlUI* CreateControl(const std::string& name) override {
    if (name == "ZenthariMouseDevice") return new LabMousePage(&m_lab);
    if (name == "ZenthariKeyboardDevice" || name == "ZenthariMousePadDevice" || name == "ZenthariHS6533Device")
      return new CountingPage(&m_lab);
    return nullptr;
  }
  // IDeviceScanListener: the scan worker sends both synchronously.
  void OnDeviceArrived(int entry) override {
    platform::CMessageLoop::Instance().Send(m_hwnd, kDeviceArrivedMessage, static_cast<platform::WPARAM>(entry), 0);
  }
  void OnDeviceLost(int entry) override {
    platform::CMessageLoop::Instance().Send(m_hwnd, kDeviceRemovedMessage, static_cast<platform::WPARAM>(entry), 0);
  }
  void OnFirstScanDone() override {}

  struct Message {
    platform::UINT msg;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
  };
  std::vector<Message> messages;
  int raised = 0;
  int childWindowsClosed = 0;
  int editingAborted = 0;
  CDeviceListController* list = nullptr;

 private:
  sim::CLab& m_lab;
  std::string m_folder;
  ui::CPaintManagerUI m_pm;
  platform::HWND m_hwnd = 0;
};

// Intervals short enough that every timed path runs in a few milliseconds.
inline DeviceListTiming QuickTiming() {
  DeviceListTiming t;
  t.linkDelayMs = 1;
  t.linkRetryMs = 10;
  t.firstFrameMs = 1;
  t.receiverFirstCheckMs = 5;
  t.receiverCheckMs = 10;
  t.batteryFirstMs = 1;
  t.batteryMs = 10;
  t.connector.linkCheckTries = 3;
  t.connector.linkCheckPauseMs = 1;
  return t;
}

class DeviceListTest : public ::testing::Test {
 protected:
  // Layout files of the device list from the source tree; page layouts that
  // name the page kinds. pageLayouts false leaves the page layouts out.
  void SetUpFolders(bool pageLayouts = true) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("devicelist_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "XML" / "CustomControlXML");
    std::filesystem::create_directories(root / "XML" / "DeviceXml");
    std::filesystem::create_directories(root / "mouse");
    // The pages keep their profiles under the test's own folder.
    SetUserDataFolderOverride(root.string());
    const std::filesystem::path source = std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML" / "CustomControlXML";
    for (const char* f : {"DeviceOption.xml", "MpDevicePower.xml"})
      std::filesystem::copy_file(source / f, root / "XML" / "CustomControlXML" / f);
    std::filesystem::copy_file(std::filesystem::path(VORLANTH_SOURCE_DIR) / "DefaultData" / "mouse.Json",
                               root / "mouse" / "Profile1.Json");
    if (!pageLayouts) return;
    WritePageLayout("mousedevice.xml", "ZenthariMouseDevice");
    WritePageLayout("keyboarddevice.xml", "ZenthariKeyboardDevice");
    WritePageLayout("mousepaddevice.xml", "ZenthariMousePadDevice");
    WritePageLayout("hs6533device.xml", "ZenthariHS6533Device");
  }
  void WritePageLayout(const std::string& file, const std::string& element) {
    std::ofstream(root / "XML" / "DeviceXml" / file) << "<" << element << "/>\n";
  }

  void Start(bool pageLayouts = true, DeviceListTiming timing = QuickTiming()) {
    SetUpFolders(pageLayouts);
    window = std::make_unique<TestMainWindow>(lab, (root / "mouse").string() + "/");
    list = std::make_unique<CDeviceListController>(*window, timing);
    list->SetDataRoot(root.string());
    window->list = list.get();
    list->Initialise();
    scanner = std::make_unique<device::CDeviceScanner>(list->Entries(), *window, &lab);
  }

  void TearDown() override {
    scanner.reset();
    window.reset();  // shuts the list down first
    list.reset();
    SetUserDataFolderOverride("");
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  // One scan pass on this (the UI) thread.
  void Scan() { scanner->RunPass(); }
  void Plug(sim::LabDevice d) {
    ASSERT_TRUE(lab.Plug(d));
    Scan();
  }
  void Unplug(sim::LabDevice d) {
    ASSERT_TRUE(lab.Unplug(d));
    Scan();
  }

  ui::CControlUI* Find(const char* name) { return window->PaintManager().FindControl(name); }
  bool Shown(const char* name) {
    ui::CControlUI* c = Find(name);
    return c && c->IsVisible();
  }
  CDeviceOptionUI* Item(int i) { return list->ItemAt(i); }
  LabMousePage* MousePage() { return static_cast<LabMousePage*>(Item(0)->Page()); }
  CountingPage* KeyboardPage() { return static_cast<CountingPage*>(Item(1)->Page()); }
  int VisibleItems() {
    int first = -1, count = 0;
    list->AnyConnected(first, count);
    return count;
  }
  int SelectedItem() { return list->ItemIndexOfPage(list->SelectedPage()); }
  int ReceiverLinkMessages(platform::LPARAM lParam) {
    int n = 0;
    for (const auto& m : window->messages)
      if (m.msg == kReceiverLinkMessage && m.lParam == lParam) ++n;
    return n;
  }

  sim::CLab lab;
  std::filesystem::path root;
  std::unique_ptr<TestMainWindow> window;
  std::unique_ptr<CDeviceListController> list;
  std::unique_ptr<device::CDeviceScanner> scanner;
};

}  // namespace app::test
