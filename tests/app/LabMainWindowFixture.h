/*
 * Runs the real main window over a simulated lab HID backend, with short timers, a data root of
 * its own per test and overridden user and default data folders. SetUpTestSuite registers the
 * control classes and messages once per suite. SetUp prepares the folder and the options, a test
 * plugs lab devices and then calls Start, which builds the window and waits for its first
 * discovery pass. BoundMousePage polls until the mouse page and its profile bar agree on one
 * profile uuid. TearDown closes the window through its exit menu item and then undoes each
 * override SetUp made.
 */
#pragma once
// The real main window over the lab with short intervals, a data root of its
// own whose mouse page layout holds the profile bar and the key info list,
// and user data in a temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/DeviceListTiming.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "app/RegisteredMessages.h"
#include "app/RunUntil.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "device/hid/HidBackend.h"
#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/MessageNumbers.h"
#include "sim/Lab.h"
#include "ui/custom/CustomControls.h"

namespace app::test {

// A reduced mouse page layout: the key info list, an empty control and the profile bar. SetUp
// writes it over the copied mousedevice.xml, so the mouse page is built from this text.
inline constexpr char kLabMousePageLayout[] =
    "<ZenthariMouseDevice><VerticalLayout><List name=\"device_setkeyinfo_list\"/><Control/>"
    "<DeviceProfileUI name=\"DeviceProfileItem\"/></VerticalLayout></ZenthariMouseDevice>\n";

class LabMainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::RegisterCustomControls();
    CDeviceOptionUI::RegisterControls();
    pages::CZenthariUSBDevice::RegisterControlClass();
    pages::CDeviceProfileUI::RegisterControlClass();
    RegisterInstanceMessage();
    RegisterProgramMessages();
  }
  void SetUp() override {
    jsonfile_testing::SetDurableWrites(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id plus test name keeps parallel processes and successive tests apart; remove_all
    // then clears what an earlier run with the same name left behind.
    root = std::filesystem::temp_directory_path() /
           ("labmainwnd_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML", root / "XML",
                          std::filesystem::copy_options::recursive);
    std::ofstream(root / "XML/DeviceXml/mousedevice.xml", std::ios::trunc) << kLabMousePageLayout;
    SetUserDataFolderOverride((root / "user").string());
    SetDefaultDataFolderOverride(VORLANTH_SOURCE_DIR "/DefaultData");
    // The lab serves both code that takes the default backend and the window through
    // options.backend; TearDown sets the default back to null.
    device::SetDefaultHidBackend(&lab);
    options.backend = &lab;
    // Intervals in milliseconds, kept short so that RunUntil waits in the tests end quickly.
    options.discoveryIntervalMs = 20;
    options.scaleTimerMs = 5;
    options.profileSwitchMs = 5;
    options.companionProbeMs = 20;
    options.companionRetryMs = 10;
    options.trayAvailable = 1;
    options.quitOnDestroy = false;
    options.dataRoot = root.string() + "/";
    options.deviceListTiming.linkDelayMs = 1;
    options.deviceListTiming.linkRetryMs = 10;
    options.deviceListTiming.receiverFirstCheckMs = 30;
    options.deviceListTiming.receiverCheckMs = 50;
    options.deviceListTiming.batteryMs = 100;
  }
  void TearDown() override {
    if (wnd && wnd->GetHWND()) {
      std::string exitItem = "exit";
      // The window closes through the same menu item a user picks, and the loop runs until its
      // handle is gone.
      wnd->SendMessage(platform::WM_MENUCLICK, 0, reinterpret_cast<platform::LPARAM>(&exitItem));
      RunUntil([&] { return wnd->GetHWND() == 0; });
    }
    wnd.reset();
    device::SetDefaultHidBackend(nullptr);
    SetUserDataFolderOverride("");
    SetDefaultDataFolderOverride("");
    jsonfile_testing::SetDurableWrites(true);
    std::filesystem::remove_all(root);
  }

  // Creates and lays out the window; the devices plugged before are found by its first pass.
  void Start() {
    wnd = std::make_unique<CMainWnd>(options);
    wnd->Create(0, "main", ui::WS_POPUP, 0, 0, 0, 800, 572);
    // An ASSERT here leaves only Start; the calling test goes on and fails at its own later
    // checks.
    ASSERT_TRUE(wnd->IsLayoutBuilt()) << wnd->GetBuildError();
    wnd->GetPaintManager()->UpdateLayout();
    ASSERT_TRUE(RunUntil([&] { return wnd->FirstDiscoveryDone(); }));
  }
  // The mouse page once it has read the mouse and bound its profile bar to
  // the profile uuid (empty: to whichever profile is selected).
  pages::CZenthariUSBDevice* BoundMousePage(const std::string& uuid = {}) {
    pages::CZenthariUSBDevice* page = nullptr;
    const bool bound = RunUntil([&] {
      const auto& mice = wnd->DeviceList()->MousePages();
      page = mice.empty() ? nullptr : mice.front();
      pages::CDeviceProfileUI* bar = page ? page->ProfileControl() : nullptr;
      // Bound means the bar has a uuid and the page's profile stem equals it; with an empty uuid
      // argument any such uuid ends the wait.
      if (!bar || bar->GetCurrentUuid().empty() || page->ProfileStem() != bar->GetCurrentUuid()) return false;
      return uuid.empty() || bar->GetCurrentUuid() == uuid;
    });
    return bound ? page : nullptr;
  }
  std::string MouseFolder() const { return (root / "user" / "mouse").string() + "/"; }

  // Declared before wnd, so the lab is destroyed after the window that uses it.
  sim::CLab lab;
  std::filesystem::path root;
  CMainWnd::Options options;
  std::unique_ptr<CMainWnd> wnd;
};

}  // namespace app::test
