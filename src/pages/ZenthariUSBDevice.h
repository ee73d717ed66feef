#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "config/BasicProfiledata.h"
#include "config/ProfileRecords.h"
#include "device/DeviceCommandChannel.h"
#include "device/SupportedDevices.h"
#include "pages/LightEngine.h"
#include "platform/core/MessageNumbers.h"
#include "ui/HorizontalLayoutUI.h"
#include "ui/UIDefs.h"

namespace ui {
class CDeviceKeyButtonUI;
}

namespace pages {

class CDeviceProfileUI;
class IPowerDisplay;

// What a page asks of its device-list entry control: the entry owns the
// page's timers (1000 render, 1001 read all, 1002 read settings, 1003/1004,
// 1005 battery, 1007 link check) and calls the page back when they fire.
// The device list implements it. Pages call it from their worker threads too
// (the notification listener asks for 1002), so an implementation must hand
// the request to the UI thread and must not block on it.
class IDeviceEntryTimers {
 public:
  virtual ~IDeviceEntryTimers() = default;
  virtual void RequestEntryTimer(unsigned timerId, unsigned elapseMs) = 0;
};

// The entry's settings read (timer numbers in platform/core/MessageNumbers.h).
inline constexpr unsigned kTimerReadSettings = platform::kReadSettingsTimerId;

// The usage a device sends on its notification interface when its settings
// changed on the device and the page should read them again.
inline constexpr uint16_t kUsageReadAgain = 0x0401;
// Delay before the entry re-reads after such a notification.
inline constexpr unsigned kReadAgainDelayMs = 500;

// Preview and thread pacing. The defaults are what the user sees; tests
// shorten them.
struct PagePacing {
  // While the channel is closed or the light pause word is set the preview
  // waits for a wake-up, re-checking after this long.
  int idleRecheckMs = 1000;
  // How often the per-LED effects advance while any is active.
  int perLedPassMs = 16;
  // Time allowed for a page thread to end once told to stop.
  int threadStopMs = 1000;
};

// The base of every device page: a container control built from the page's
// layout file (its root element names the page class), holding the device's
// state, its two command channels (commands; notification listeners only)
// and its profile data, and the light preview with its generators. The main
// window and the device list drive any page through the virtual operations.
//
// Threads: the UI thread calls everything; the notification listener thread
// reads the notification interface and asks the entry for timer 1002; the
// light preview thread animates the LED frame under the light lock. Neither
// thread polls: the listener blocks in its read (closing the endpoint releases
// it), the preview sleeps until its next step is due and, while the window is
// hidden or the channel closed, waits on its wake-up.
class CZenthariUSBDevice : public ui::CHorizontalLayoutUI, public ui::INotifyUI {
 public:
  // backend nullptr = the default HID backend (hidraw); the lab for tests and --simulate.
  explicit CZenthariUSBDevice(device::HidBackend* backend = nullptr);
  // Stops both threads. A page kind that overrides what they call (light
  // steps, OnNotificationUsage) stops them in its own destructor first.
  ~CZenthariUSBDevice() override;

  // Adds "ZenthariUSBDevice" to the control factory, so a page layout whose
  // root element is the base page builds one.
  static void RegisterControlClass();

  std::string GetClass() const override;  // "ZenthariUSBDevice"
  void* GetInterface(const std::string& name) override;

  // Notifications from the paint manager: passed to OnPageNotify only when
  // the sender is a control inside this page.
  void Notify(ui::TNotifyUI& msg) override;

  // --- Set up by the device list when it creates the page ---
  void SetMainWindow(platform::HWND hwnd) { m_mainWindow = hwnd; }
  platform::HWND MainWindow() const { return m_mainWindow; }
  void SetEntryControl(IDeviceEntryTimers* entry) { m_entryTimers.store(entry); }
  IDeviceEntryTimers* EntryControl() const { return m_entryTimers.load(); }
  void SetPowerControl(ui::CControlUI* power) { m_powerControl = power; }
  ui::CControlUI* PowerControl() const { return m_powerControl; }
  // Where battery reads are shown (the same control, seen from this layer).
  void SetPowerDisplay(IPowerDisplay* display) { m_powerDisplay = display; }
  IPowerDisplay* PowerDisplay() const { return m_powerDisplay; }

  void SetDeviceEntry(const device::SupportedDeviceEntry& entry);
  const device::SupportedDeviceEntry& DeviceEntry() const { return m_entry; }
  int DeviceKind() const { return m_deviceKind; }
  int DeviceRole() const { return m_deviceRole; }

  // Resize what depends on them; no change when equal.
  void SetLedCount(int count);
  void SetKeyCount(int count);
  int LedCount() const { return m_ledCount; }
  int KeyCount() const { return m_keyCount; }
  void SetKindRow(int row) { m_kindRow = row; }
  int KindRow() const { return m_kindRow; }
  void SetBatteryFlag(int battery) { m_battery = battery; }
  int BatteryFlag() const { return m_battery; }
  void SetExtraLedIndex(int index) { m_extraLedIndex = index; }
  int ExtraLedIndex() const { return m_extraLedIndex; }

  void SetProfileStem(const std::string& stem) { m_profileStem = stem; }
  const std::string& ProfileStem() const { return m_profileStem; }
  void SetLightFileStem(const std::string& stem) { m_lightStem = stem; }
  const std::string& LightFileStem() const { return m_lightStem; }
  void SetKindName(const std::string& name) { m_kindName = name; }
  const std::string& KindName() const { return m_kindName; }
  // The kind's folder in the user's data folder (created when missing), and
  // the shipped default profile of the kind; empty without a kind name.
  std::string DataFolder() const;
  std::string DefaultProfilePath() const;

  // Keyboards take their lights back from the device's own effects.
  void SetHostLightControl(bool on);
  bool HostLightControl() const { return m_hostLightControl; }

  // Listening on the device's notification interface (role 255).
  bool OpenNotificationListener(const std::string& path);
  void CloseNotificationListener();
  // The device list reports a notification interface found or lost through
  // these; a kind that listens on cable and receiver tells them apart by the
  // entry. The base listens on the one path.
  virtual bool OpenNotificationListenerFor(const device::SupportedDeviceEntry& entry);
  virtual void CloseNotificationListenerFor(const device::SupportedDeviceEntry& entry);
  // Closes every listener and stops the preview (the window is going).
  virtual void StopPageThreads();
  virtual bool NotificationListenerOpen() const { return m_notifyChannel.IsOpen() != 0; }

  // Light preview thread: runs while the command channel is open and the
  // window shows the page; stopping waits for it to end.
  void StartLightPreview();
  void StopLightPreview();
  bool LightPreviewRunning() const { return m_preview.running.load(); }
  // The window shows or hides: a hidden page's preview sleeps until shown.
  void SetPreviewVisible(bool visible);
  // The command channel opened or closed, or the light pause word changed:
  // lets a waiting preview look again at once.
  void WakeLightPreview();

  // The page's profile bar ("DeviceProfileItem"); null when the layout has none.
  CDeviceProfileUI* ProfileControl();
  // Binds the profile bar to the kind's data folder, loads its list and takes
  // the selected profile's UUID as the profile stem.
  void BindProfileList();
  // The profile bar chose another profile: load it, show it and send it.
  // Returns what SendProfileToDevice returned.
  int SwitchToProfile(const std::string& uuid);

  device::CDeviceCommandChannel& CommandChannel() { return m_channel; }
  device::CDeviceCommandChannel& NotificationChannel() { return m_notifyChannel; }
  CBasicProfiledata* ProfileData() { return m_profileData.get(); }

  // Shortened pacing for tests; set before the threads start.
  void SetPacing(const PagePacing& pacing) { m_pacing = pacing; }
  const PagePacing& Pacing() const { return m_pacing; }

  const std::vector<ui::CDeviceKeyButtonUI*>& KeyControls() const { return m_keyControls; }
  const std::vector<ui::CDeviceKeyButtonUI*>& LedControls() const { return m_ledControls; }
  // Copies under the light lock, for the main window and tests.
  std::vector<uint32_t> LedFrame() const;
  LightInfo LightSettings() const;
  AudioLightInfo AudioLight() const { return m_audioLight; }
  std::vector<LightModeEntry> PerLedRecords() const;
  std::vector<LedEffectStep> CustomFrames() const;
  int SelectedKey() const { return m_selectedKey; }
  const std::map<int, int>& KeyCodeMap() const { return m_keyCodeMaps[2]; }

  // --- Virtual operations, in the order every page kind keeps ---
  virtual void InitControls();
  // Takes the loaded profile's lighting into the page: light settings,
  // per-LED records (restarted and stepped once), light index, custom frames;
  // a new effect restarts the key flash. Page kinds add their own record and
  // controls. 1, or 0 without profile data.
  virtual int ApplyProfileToPage();
  virtual void LightStepBreathing();
  virtual void LightStepSevenColourBreathing();
  virtual void LightStepSteady();
  virtual void LightStepColourWheel();
  // The blinking steps get the ms since their previous step.
  virtual void LightStepBlinking(int elapsedMs);
  virtual void LightStepFourColourBlinking(int elapsedMs);
  virtual void LightStepDark();
  virtual void RenderLightFrame();
  virtual void SetLedValue(int index, uint32_t value);
  virtual uint32_t GetLedValue(int index) const;
  virtual void ReadDeviceAll() {}
  virtual void ReadDeviceSettings() {}
  virtual void OnTimer1003() {}
  virtual void OnTimer1004() {}
  virtual void ReadBattery() {}
  virtual bool CheckLink() { return true; }
  virtual void LoadProfileFile() {}
  virtual void RefreshPage() {}
  virtual void RepairMacroAssignments() {}
  virtual void LoadDefaultProfile() {}
  virtual std::vector<std::string> GetUsedMacros() { return {}; }
  virtual int WriteKeys() { return 0; }
  virtual int WriteKeysFromPage(int /*page*/) { return 0; }
  virtual int WriteMacros() { return 0; }
  virtual int WriteSettings(int /*profile*/, int /*value*/) { return 0; }
  virtual void LoadDefaults() {}
  virtual void SetKeyCodeMap(const std::map<int, int>& map);
  virtual void KeyFlashStep();
  virtual void KeyFlashMarks();
  virtual void KeyFlashRotate(bool forward);
  virtual void KeyFlashClear();
  virtual void SetFunctionTab(int type);
  virtual int GetFunctionTab() const { return m_functionTab; }
  virtual void BuildProfilePaths() {}
  virtual std::string GetProfileFilePath() { return {}; }
  virtual void SaveProfile() {}
  virtual void SetDeviceTypeCode(int code) { m_deviceTypeCode = code; }
  virtual int GetDeviceTypeCode() const { return m_deviceTypeCode; }
  virtual void SetLightSettings(const LightInfo& info);
  virtual void SetAudioLight(const AudioLightInfo& info);
  virtual AudioLightInfo GetAudioLight(bool readColour);
  virtual void SelectKey(int index) { m_selectedKey = index; }
  virtual void FeedAudioLevels(const int32_t* /*levels*/, int /*count*/) {}
  virtual void FeedAudioSettings(const int32_t* /*values*/, int /*count*/) {}
  // Writes what the loaded profile holds to the device (settings, keys,
  // macros, as the kind stores them); 1 when everything was written.
  virtual int SendProfileToDevice() { return 0; }
  // The language changed: texts the page set itself are set again.
  virtual void ReloadTexts() {}
  // The main window is active or hovered (1) or neither (0).
  virtual void SetActiveState(int state) { m_activeState = state; }
  int ActiveState() const { return m_activeState; }

 protected:
  // Notifications from this page's own controls.
  virtual void OnPageNotify(ui::TNotifyUI& /*msg*/) {}
  // Preview modes 0, 6 and 7 belong to the page kinds; the base shows nothing new.
  virtual void KindLightStep(int /*mode*/) {}
  // One whole-device step of a preview mode (the custom frame list gets the
  // elapsed time); takes the locks. Kinds with their own effect table override.
  virtual void StepForMode(int mode, int elapsedMs);
  // Ms until the next step of a mode after one ran; -1 when nothing moves
  // until the settings change (the preview then sleeps until woken).
  virtual int PreviewIntervalMs(int mode, int speed);
  // Hands a notification usage to the page (listener thread). The base asks
  // the entry to re-read the settings on kUsageReadAgain.
  virtual void OnNotificationUsage(uint16_t usage);
  // The embedded lighting editor's music light, for pages that embed one:
  // show the record, and read it back (false: no editor, keep the page's).
  virtual void ShowAudioLightInEditor(const AudioLightInfo& /*info*/) {}
  virtual bool ReadAudioLightFromEditor(bool /*readColour*/, AudioLightInfo& /*info*/) { return false; }
  // Sets the page's profile-data object (the page kinds bring their own type).
  void SetProfileData(std::unique_ptr<CBasicProfiledata> data) { m_profileData = std::move(data); }
  void SetManager(ui::CPaintManagerUI* manager, ui::CControlUI* parent, bool init = true) override;

  light::CLightEngine& Engine() { return m_engine; }
  std::recursive_mutex& LightLock() const { return m_lightLock; }
  std::recursive_mutex& CustomFrameLock() const { return m_customLock; }
  // One pass of the per-LED effects; takes the light lock.
  void StepPerLedEffects(int elapsedMs);

  // Command channel first, then the notification channel: every command goes
  // through the first, only the endpoints of the second are used.
  device::CDeviceCommandChannel m_channel;
  device::CDeviceCommandChannel m_notifyChannel;

  std::string m_unusedText;
  std::string m_profileStem;
  std::string m_lightStem;
  std::string m_kindName;
  int m_deviceKind = 0;
  int m_deviceRole = 0;
  int m_ledCount = 0;
  int m_keyCount = 0;
  int m_battery = 0;
  int m_extraLedIndex = -1;
  int m_kindRow = -1;
  std::vector<ui::CDeviceKeyButtonUI*> m_keyControls;
  std::vector<ui::CDeviceKeyButtonUI*> m_ledControls;
  std::array<std::map<int, int>, 3> m_keyCodeMaps;
  Json::Value m_documents[3];
  int m_functionTab = 1;
  int m_selectedKey = -1;
  int m_deviceTypeCode = 0;
  AudioLightInfo m_audioLight{};
  bool m_hostLightControl = false;
  device::SupportedDeviceEntry m_entry;
  platform::HWND m_mainWindow = 0;
  ui::CControlUI* m_powerControl = nullptr;
  IPowerDisplay* m_powerDisplay = nullptr;
  int m_activeState = 0;
  std::atomic<IDeviceEntryTimers*> m_entryTimers{nullptr};
  std::unique_ptr<CBasicProfiledata> m_profileData;

 private:
  struct PageThread {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
  };
  void ListenerLoop(size_t reportLength);
  void PreviewLoop();
  void StopListenerThread();
  bool PreviewMayRun() const;
  static bool ParseIndexedName(const std::string& name, const char* prefix, int count, int& index);

  // Light lock: the LED frame, light settings and per-LED state; custom-frame
  // lock: the custom frame list. Taken in that order.
  mutable std::recursive_mutex m_lightLock;
  mutable std::recursive_mutex m_customLock;
  light::CLightEngine m_engine;
  uint64_t m_renderedGeneration = ~0ull;
  int m_appliedEffect = -1;  // effect of the last applied profile
  ui::CPaintManagerUI* m_notifierManager = nullptr;

  PagePacing m_pacing;
  PageThread m_listener;
  PageThread m_preview;
  std::mutex m_previewWakeLock;
  std::condition_variable m_previewWake;
  bool m_previewWakePending = false;
  std::atomic<bool> m_previewVisible{true};
};

}  // namespace pages
