#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/DeviceListTiming.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class COptionUI;
class CLabelUI;
}  // namespace ui

namespace app {

class CMpDevicePowerUI;

// The selector item of one device in the device list. Its control timers
// (1000, 1001, 1002, 1005, 1007) drive the device's page; anyone may start
// them through the paint manager with this item as owner, or with
// RequestTimer from any thread. The render timer runs only when the page
// asked for a frame (and once after a device read), never on its own.
class CDeviceOptionUI : public ui::CHorizontalLayoutUI, public pages::IDeviceEntryTimers {
 public:
  static constexpr char kClassName[] = "DeviceOption";
  static constexpr char kSynchroSelectedImage[] = "common/device_ico/unknow_device_synchro_selected.png";
  static constexpr char kSynchroNormalImage[] = "common/device_ico/unknow_device_synchro_normal.png";
  static constexpr char kSelectedImage[] = "common/device_ico/unknow_device_selected.png";
  static constexpr char kNormalImage[] = "common/device_ico/unknow_device_normal.png";

  CDeviceOptionUI();
  ~CDeviceOptionUI() override;
  static ui::CControlUI* CreateInstance();
  // Registers "DeviceOption" and "MpDevicePower" with the control factory.
  static void RegisterControls();

  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  void DoEvent(ui::TEventUI& event) override;
  void SetManager(ui::CPaintManagerUI* manager, ui::CControlUI* parent, bool init = true) override;
  void SetVisible(bool visible = true) override;
  // Follows a click on the synchro tick with the matching icon pair.
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;

  // Icons and name key by device kind and role.
  void SetDeviceType(int kind, int role);
  int DeviceKind() const { return m_deviceKind; }
  int DeviceRole() const { return m_deviceRole; }
  const std::string& NameTextKey() const { return m_nameKey; }

  ui::COptionUI* SelectOption() const;
  ui::COptionUI* SynchroOption() const;
  ui::CLabelUI* NameLabel() const;
  bool IsSelected() const;
  bool IsSynchroTicked() const;
  void SetSynchroTicked(bool ticked);
  // Puts the selected/normal pair matching the synchro tick on the option.
  void ApplyIcons();
  const std::string& CurrentSelectedImage() const;
  const std::string& CurrentNormalImage() const;

  void SetPowerLayout(const std::string& name, int index) {
    m_powerLayoutName = name;
    m_powerIndex = index;
  }
  const std::string& PowerLayoutName() const { return m_powerLayoutName; }
  int PowerIndex() const { return m_powerIndex; }
  int LastVisible() const { return m_visible; }
  // The last link check through the receiver found the device asleep; a new
  // connection starts without knowing.
  bool LinkAsleep() const { return m_linkAsleep; }
  void ForgetLinkState() { m_linkAsleep = false; }

  void Link(pages::CZenthariUSBDevice* page, CMpDevicePowerUI* power) {
    m_page = page;
    m_power = power;
  }
  pages::CZenthariUSBDevice* Page() const { return m_page; }
  CMpDevicePowerUI* PowerControl() const { return m_power; }
  void SetTiming(const DeviceListTiming& timing) { m_timing = timing; }

  // Starts (or restarts) one of the item's timers; safe from any thread.
  void RequestTimer(int timerId, int delayMs);
  // IDeviceEntryTimers: the page's requests, from any thread.
  void RequestRender(unsigned delayMs) override;
  void RequestReadAll(unsigned delayMs) override;
  void RequestReadSettings(unsigned delayMs) override;
  // Called on the UI thread when a timer expires; public for the tests.
  void OnTimer(int timerId);

 private:
  void OnLinkTimer();
  void OnBatteryTimer();
  void OnReceiverCheckTimer();
  bool IsReceiverDevice() const;
  bool ChannelOpen() const;
  void SendLink(bool back);
  // A link check failed: the list hears of it when the item shows, and once
  // when the device is found asleep while hidden.
  void ReportLinkAsleep();
  void Arm(int timerId, int delayMs);

  std::string m_synchroSelectedImage = kSynchroSelectedImage;
  std::string m_synchroNormalImage = kSynchroNormalImage;
  std::string m_selectedImage = kSelectedImage;
  std::string m_normalImage = kNormalImage;
  std::string m_powerLayoutName;
  int m_powerIndex = -1;
  int m_visible = 1;
  bool m_linkAsleep = false;
  int m_deviceKind = 0;
  int m_deviceRole = 0;
  pages::CZenthariUSBDevice* m_page = nullptr;
  CMpDevicePowerUI* m_power = nullptr;
  std::string m_nameKey = "unknow_device_name_text";
  bool m_iconsSynchro = false;
  DeviceListTiming m_timing;
  // Lets timer requests from other threads find out whether the item still lives.
  std::shared_ptr<bool> m_alive;
};

}  // namespace app
