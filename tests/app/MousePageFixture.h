/*
 * Builds a mouse page for tests from a generated layout and connects it to the lab's simulated
 * mouse. SetUp gives each test its own data folder and makes the lab the default HID backend.
 * Start generates the layout and creates the page through PageControls, gives its command channel
 * zero pauses and 300 ms timeouts, runs a device scan, connects, reads everything from the mouse
 * and then clears both logs, so tests see only the traffic they cause. SettingsWrites, Stored,
 * StoredText and DeviceRecord read back what the mouse or the profile file holds, and TearDown
 * stops the page's threads before the control tree is deleted.
 */
#pragma once
// The mouse page built from a small layout with every control the page and
// the performance panel use, its command channel on the lab's cable mouse
// with short pauses, and a data folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramControls.h"
#include "app/RunUntil.h"
#include "common/LabDoubles.h"
#include "config/DataFolders.h"
#include "config/MouseProfiledata.h"
#include "device/ChannelConnector.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidBackend.h"
#include "pages/ZenthariMouseDevice.h"
#include "sim/Lab.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/custom/CustomControls.h"
#include "ui/custom/DeviceKeyButtonUI.h"
#include "ui/custom/SelectPanelUI.h"

namespace app::test {

// The controls of the mouse page by name; the page finds them wherever they are.
// With the lighting editor the page embeds it from its real layout file.
inline std::string MousePageLayout(bool withLightEditor = false) {
  // The counts must match what Start tells the page: 11 key buttons for SetKeyCount(11) and 15
  // light buttons for SetLedCount(15), plus seven DPI rows of five controls each.
  std::ostringstream x;
  x << R"(<Window size="780,592"><ZenthariMouseDevice name="page"><VerticalLayout>)";
  // PageControls creates this element only when it has a paint manager, as Start gives it.
  if (withLightEditor) x << R"(<LightSetControlUI name="LightControlItem"/>)";
  x << R"(<SelectPanel name="mouse_device_key_light" width="300">)";
  for (int k = 0; k < 11; ++k) x << "<DeviceKeyButton name=\"key_" << k << "\"/>";
  for (int l = 0; l < 15; ++l) x << "<DeviceKeyButton name=\"light_" << l << "\"/>";
  x << R"(<DeviceKeyButton name="logo"/></SelectPanel>)";
  for (int i = 0; i < 7; ++i)
    x << "<HorizontalLayout name=\"DPI_layout_" << i << "\"><CheckBox name=\"DPI_enable_check_" << i
      << "\"/><Option name=\"DPI_select_check_" << i << "\" group=\"dpi_stage\"/><Slider name=\"DPI_slider_" << i
      << "\" min=\"0\" max=\"149\"/><Edit name=\"DPI_edit_" << i << "\"/><Button name=\"DPI_color_option_" << i
      << "\"/></HorizontalLayout>";
  for (int i = 0; i < 5; ++i) x << "<Option name=\"polling_rate_option_" << i << "\" group=\"rate\"/>";
  for (const char* g : {"Silent_Altitude_option_", "Linear_Calibration_option_", "Ripple_option_"})
    for (int i = 0; i < 2; ++i) x << "<Option name=\"" << g << i << "\" group=\"" << g << "\"/>";
  for (const char* c : {"ble_sleep1_combo", "ble_sleep2_combo", "device_sleep1_combo", "device_sleep2_combo"}) {
    x << "<Combo name=\"" << c << "\">";
    // The sleep combos carry each value as user data, which the read test compares with the
    // setting; the two six-item combos below have none and are checked by index.
    for (int v : {1, 2, 5, 10, 30}) x << "<ListLabelElement text=\"" << v << "\" userdata=\"" << v << "\"/>";
    x << "</Combo>";
  }
  for (const char* c : {"Anti_Shake_combo_timeSelect", "logo_led_mode_combo"}) {
    x << "<Combo name=\"" << c << "\">";
    for (int v = 0; v < 6; ++v) x << "<ListLabelElement text=\"item" << v << "\"/>";
    x << "</Combo>";
  }
  x << R"(<Slider name="pointer_speed_slider" min="1" max="20"/><CheckBox name="pointer_precision_check"/>)"
    << R"(<Slider name="scroll_speed_slider" min="1" max="20"/><CheckBox name="scrolls_page_check"/>)"
    << R"(<Slider name="double_click_slider" min="200" max="900"/>)"
    << R"(<Slider name="yorbe_DPI_slider_2" min="200" max="6500"/><Edit name="yorbe_DPI_edit_2"/>)"
    << R"(<HorizontalLayout name="mouse_option_layout"><Option name="mouse_device_seting_option_0" group="tabs"/>)"
    << R"(<Option name="mouse_device_seting_option_1" group="tabs"/><Option name="mouse_device_seting_option_2" group="tabs"/></HorizontalLayout>)"
    << R"(<TabLayout name="mouse_device_seting_layout"><Control/><Control/><Control/></TabLayout>)"
    << R"(<List name="device_setkeyinfo_list"/><Label name="text_test" visible="false"/>)";
  x << "</VerticalLayout></ZenthariMouseDevice></Window>";
  return x.str();
}

// The element names the main window creates for the page layouts.
class PageControls : public ui::IDialogBuilderCallback {
 public:
  // pm may be null, in which case the lighting editor element is not created.
  explicit PageControls(ui::CPaintManagerUI* pm = nullptr) : m_pm(pm) {}
  // Answers nullptr for every element name not listed here.
  ui::CControlUI* CreateControl(const std::string& name) override {
    if (name == "LightSetControlUI" && m_pm) return app::CreateProgramControl(name, *m_pm, VORLANTH_SOURCE_DIR "/");
    if (name == "ZenthariMouseDevice") return new pages::CZenthariMouseDevice();
    if (name == "SelectPanel") return new ui::CSelectPanelUI();
    if (name == "DeviceKeyButton") return new ui::CDeviceKeyButtonUI();
    return nullptr;
  }

 private:
  ui::CPaintManagerUI* m_pm;
};

// kWriteMemory is the command byte that SettingsWrites counts; kCableRow indexes the entry the
// page is bound to and connected through.
inline constexpr uint8_t kWriteMemory = 0x06;
inline constexpr int kCableRow = 4;

class MousePageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::RegisterCustomControls();
  }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id, suite name and test name make the folder unique for each test and each run,
    // and anything left from an earlier run is removed first.
    folder = std::filesystem::temp_directory_path() /
             ("mousepage_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(folder);
    SetUserDataFolderOverride(folder.string());
    device::SetDefaultHidBackend(&lab);
  }
  void TearDown() override {
    // The page's threads stop before DetachAndDeleteRoot deletes the control tree that holds the
    // page.
    if (page) page->StopPageThreads();
    pm.DetachAndDeleteRoot();
    device::SetDefaultHidBackend(nullptr);
    SetUserDataFolderOverride("");
    std::filesystem::remove_all(folder);
  }

  // Builds the page and, with a mouse plugged, opens its channel and reads it.
  void Start(uint16_t sensor = 0, bool withLightEditor = false) {
    // A sensor of 0 keeps the lab's own.
    if (sensor) lab.SetMouseSensor(sensor);
    lab.Plug(sim::LabDevice::Mouse);
    pm.Init();
    ui::CDialogBuilder builder;
    PageControls controls(&pm);
    pm.AttachDialog(builder.Create(MousePageLayout(withLightEditor), &controls, &pm));
    ui::CControlUI* made = pm.FindControl("page");
    ASSERT_NE(made, nullptr);
    page = static_cast<pages::CZenthariMouseDevice*>(made->GetInterface(pages::CZenthariMouseDevice::kClassName));
    ASSERT_NE(page, nullptr);
    device::ChannelTiming t;
    // Zero pauses and 300 ms timeouts keep each exchange with the lab short.
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 300;
    t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 300;
    page->CommandChannel().SetTiming(t);
    page->CommandChannel().SetReportTracer(&log);
    page->SetKindName("mouse");
    page->SetKeyCount(11);
    page->SetLedCount(15);
    page->SetDeviceEntry(entries[kCableRow]);
    page->InitControls();

    labtest::NullScanListener listener;
    // The scan pass runs over entries before row kCableRow is connected.
    device::CDeviceScanner(entries, listener, &lab).RunPass();
    labtest::NullConnectorHost host;
    ASSERT_TRUE(device::CChannelConnector().Connect(page->CommandChannel(), entries[kCableRow], host));
    page->ReadDeviceAll();
    page->StopLightPreview();
    // Both logs are cleared after the initial reads, so every test's counts start at zero.
    log.commands.clear();
    lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  }

  // Settings records the mouse received (each write starts at its profile's offset 0).
  size_t SettingsWrites() const {
    size_t n = 0;
    // Counts one per write-memory record at offset 0, so a write sent as several records counts
    // once.
    for (const sim::LabCommandRecord& r : lab.CommandLog(sim::LabFirmwareKind::Mouse))
      n += r.command == kWriteMemory && r.offset == 0 ? 1 : 0;
    return n;
  }

  // The selected profile as stored in its file.
  CMouseProfiledata Stored() const {
    CMouseProfiledata stored;
    // Loaded fresh from disk, so it shows what was saved rather than what the page holds in
    // memory.
    stored.LoadDocument(page->GetProfileFilePath());
    return stored;
  }
  std::string StoredText() const { return StoredTextOf(page); }
  static std::string StoredTextOf(pages::CZenthariMouseDevice* p) {
    std::ifstream in(p->GetProfileFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The settings record of device profile 0.
  std::vector<uint8_t> DeviceRecord() const {
    std::vector<uint8_t> area = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Settings);
    // Pads with zeros to at least 87 bytes so that begin()+87 stays in range; the result is always
    // 87 bytes long.
    area.resize(std::max<size_t>(area.size(), 87));
    return std::vector<uint8_t>(area.begin(), area.begin() + 87);
  }
  template <typename T>
  T* Control(const std::string& name, const char* iface) {
    // nullptr when no sub-control of the page has that name.
    ui::CControlUI* c = page->FindSubControl(name);
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }

  // lab is declared before pm and page, so the control tree goes first at destruction.
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> entries = device::MakeDeviceList();
  std::filesystem::path folder;
  ui::CPaintManagerUI pm;
  pages::CZenthariMouseDevice* page = nullptr;
  labtest::RequestLog log;
};

}  // namespace app::test
