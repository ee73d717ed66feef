#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DeviceListTiming.h"
#include "device/ChannelConnector.h"
#include "device/SupportedDevices.h"
#include "platform/core/MessageNumbers.h"

namespace ui {
class CControlUI;
class CPaintManagerUI;
class IDialogBuilderCallback;
}  // namespace ui

namespace pages {
class CZenthariUSBDevice;
class IUserNotice;
}

namespace app {

class CDeviceOptionUI;
class CMpDevicePowerUI;

// Messages the device list reacts to; the main window forwards them.
using platform::kBatteryReadMessage;
using platform::kDeviceArrivedMessage;
using platform::kDeviceRemovedMessage;
using platform::kInfoBlockMessage;
using platform::kReceiverLinkMessage;
// Sent to the main window to remove the input hook.
using platform::kHookControlMessage;

// What the device list needs from the window that owns it.
class IDeviceListHost {
 public:
  virtual ~IDeviceListHost() = default;
  virtual ui::CPaintManagerUI& PaintManager() = 0;
  // Creates the page kinds and composite controls of the layouts.
  virtual ui::IDialogBuilderCallback* BuilderCallback() = 0;
  // The main window's handle: pages and timers send their messages there.
  virtual platform::HWND MainWindowHandle() const = 0;
  virtual void BringToFront() {}
  virtual void CloseChildWindows() {}
  // The selected device goes away during a key capture or macro recording:
  // stop the recording (the input hook is removed with kHookControlMessage).
  virtual void AbortEditing() {}
  // Where the pages tell what they could not do; null: nowhere.
  virtual pages::IUserNotice* UserNotice() { return nullptr; }
};

// The device list of the main window: the device-list entries, one selector
// item, page and power control per device (created on first sight, reused when
// it returns), the attach and loss of interfaces with the hand-over between
// cable and receiver, selection, and the two notices. UI thread only.
class CDeviceListController {
 public:
  explicit CDeviceListController(IDeviceListHost& host, DeviceListTiming timing = {});
  ~CDeviceListController();
  CDeviceListController(const CDeviceListController&) = delete;
  CDeviceListController& operator=(const CDeviceListController&) = delete;

  // First layout: the entries from the catalogue, then the mouse and keyboard
  // items and pages (hidden).
  void Initialise();
  // Closes every channel and listener and unlinks items from pages; call
  // before the window's tree goes.
  void Shutdown();

  // Where "XML\..." layout names are found; default: the program folder.
  void SetDataRoot(const std::string& folder) { m_dataRoot = folder; }
  const DeviceListTiming& Timing() const { return m_timing; }

  // Creates the item, page and power control of an entry's device; false when
  // the device has no device-kind row or a layout does not build.
  bool CreateDeviceItem(size_t entryIndex, uint16_t role);

  // Messages from the scan worker and the pages, run on the UI thread. True
  // when the message is one of the device list's.
  bool HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                     platform::LRESULT& result);
  void OnDeviceArrived(size_t entryIndex);
  void OnDeviceRemoved(size_t entryIndex);
  void OnReceiverLink(int itemIndex, bool back);
  void OnInfoBlock(bool valid);
  void OnBatteryRead();

  void ShowItem(int index, bool show, bool select);
  void HideItem(int index);
  void SetEditingState(bool includeList, bool enabled);
  bool IsEditingEnabled() const { return m_editingEnabled; }
  pages::CZenthariUSBDevice* SelectedPage() const;
  // First visible item (-1 when none) and the number of visible items.
  void AnyConnected(int& first, int& count) const;
  void SetMultiDevice(bool multi);
  bool IsMultiDevice() const { return m_multiDevice; }

  // "selectchanged" of a "device_select" option.
  void OnSelectionChanged();
  void SelectPrevious();
  void SelectNext();
  int SelectedIndex() const { return m_selectedIndex; }
  int SelectedKind() const { return m_selectedKind; }
  int SelectedRole() const { return m_selectedRole; }

  // "No_device_Link" follows the visible items while the notice is enabled.
  void UpdateNoDeviceNotice();
  bool IsNoDeviceNoticeEnabled() const { return m_noDeviceNotice; }
  // While the firmware updater has the device the notice is shown and stops
  // following the items; released, it follows them again.
  void HoldNoDeviceNotice();
  void ReleaseNoDeviceNotice();
  // A wireless device whose receiver is connected but whose link checks find
  // it asleep: its item is hidden, and the notice says it sleeps.
  bool AnyDeviceAsleep() const;

  std::vector<device::SupportedDeviceEntry>& Entries() { return m_entries; }
  const std::vector<device::SupportedDeviceEntry>& Entries() const { return m_entries; }
  int ItemCount() const;
  CDeviceOptionUI* ItemAt(int index) const;
  int ItemIndexOfPage(const pages::CZenthariUSBDevice* page) const;
  const std::vector<pages::CZenthariUSBDevice*>& MousePages() const { return m_mousePages; }
  const std::vector<pages::CZenthariUSBDevice*>& KeyboardPages() const { return m_keyboardPages; }
  const std::vector<pages::CZenthariUSBDevice*>& MousePadPages() const { return m_mousePadPages; }
  const std::vector<pages::CZenthariUSBDevice*>& HeadsetPages() const { return m_headsetPages; }
  std::vector<pages::CZenthariUSBDevice*> AllPages() const;
  const std::vector<CMpDevicePowerUI*>& PowerControls() const { return m_powerControls; }

 private:
  class CConnectorHost;
  pages::CZenthariUSBDevice* PageOfEntry(size_t entryIndex) const;
  CDeviceOptionUI* ItemOfPage(const pages::CZenthariUSBDevice* page) const;
  void AttachCommand(size_t entryIndex);
  void DetachCommand(size_t entryIndex);
  bool HandOver(pages::CZenthariUSBDevice* page, size_t entryIndex);
  std::string LayoutPath(const std::string& name) const;
  void RecountVisible();
  // The no-device notice's words (nothing, or a sleeping device), and the
  // pages hidden while a notice covers them: hosted widgets of a page would
  // otherwise draw through it.
  void ApplyNotices();

  IDeviceListHost& m_host;
  DeviceListTiming m_timing;
  device::CChannelConnector m_connector;
  std::string m_dataRoot;
  std::vector<device::SupportedDeviceEntry> m_entries;
  std::vector<pages::CZenthariUSBDevice*> m_mousePadPages, m_mousePages, m_keyboardPages,
      m_headsetPages;
  std::vector<CMpDevicePowerUI*> m_powerControls;
  std::vector<std::unique_ptr<CConnectorHost>> m_connectorHosts;
  bool m_editingEnabled = true;
  bool m_noDeviceNotice = true;
  bool m_multiDevice = false;
  int m_selectedIndex = -1;
  int m_selectedKind = 0;
  int m_selectedRole = 0;
};

}  // namespace app
