#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/BasicProfiledata.h"
#include "config/ProfileRecords.h"
#include "device/DeviceCommandChannel.h"
#include "device/SupportedDevices.h"
#include "lighting/FramePacer.h"
#include "lighting/LightPreview.h"
#include "lighting/SyncLightWorker.h"
#include "pages/ProfileBarBinding.h"
#include "pages/core/NotificationListener.h"
#include "platform/core/MessageNumbers.h"
#include "ui/HorizontalLayoutUI.h"
#include "ui/UIDefs.h"

namespace audio {
class CHeadsetAudio;
}

namespace ui {
class CDeviceKeyButtonUI;
}

namespace pages {

class CDeviceProfileUI;
class IPowerDisplay;
class IUserNotice;

// What a page asks of its device-list entry control: the entry owns the
// page's timers (render, read all, read settings, battery, link check) and
// calls the page back when they fire. The device list implements it. Pages
// call it from their worker threads too (the listener asks for a settings
// read, the preview for frames), so an implementation must hand the request
// to the UI thread and must not block on it.
class IDeviceEntryTimers {
 public:
  virtual ~IDeviceEntryTimers() = default;
  // Draw the page's light preview frame (RenderLightFrame) after delayMs.
  virtual void RequestRender(unsigned delayMs) = 0;
  // Read the whole device again (ReadDeviceAll) after delayMs.
  virtual void RequestReadAll(unsigned delayMs) = 0;
  // Read the device's settings again (ReadDeviceSettings) after delayMs.
  virtual void RequestReadSettings(unsigned delayMs) = 0;
};

// Delay before the entry re-reads after such a notification.
inline constexpr unsigned kReadAgainDelayMs = 500;

// Preview and frame pacing. The defaults are what the user sees; tests
// shorten them.
struct PagePacing {
  lighting::PreviewPacing preview;
  // Shortest time from one drawn frame to the next: 60 frames a second on
  // the cable, the receiver's 20.
  int cableFrameMs = 16;
  int receiverFrameMs = 50;
};

// The base of every device page: a container control built from the page's
// layout file (its root element names the page class), holding the device's
// state, its command channel and its profile data. The light preview, the
// notification listeners and the profile bar binding are units of their
// own that the page wires up; the main window and the device list drive any
// page through the virtual operations.
//
// Threads: the UI thread calls everything; the notification listeners read
// the notification interfaces and hand each code to OnNotification; the
// light preview thread animates the LED frame and reports changed frames,
// which the page turns into one paced draw request at a time on its entry.
// No thread polls: a listener blocks in its read (closing the endpoint
// releases it), the preview sleeps until its next step is due and, while the
// window is hidden, the channel closed or the effect steady, until woken.
class CZenthariUSBDevice : public ui::CHorizontalLayoutUI, public ui::INotifyUI, public lighting::ISyncLightPage {
 public:
  // backend nullptr = the default HID backend (hidraw); the lab for tests and --simulate.
  explicit CZenthariUSBDevice(device::HidBackend* backend = nullptr);
  // Stops the listeners and the preview. A page kind whose notification
  // handling uses its own members closes the listeners in its destructor first.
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
  // Where the page says that something was not done; null: nobody to tell.
  void SetUserNotice(IUserNotice* notice) { m_userNotice = notice; }
  IUserNotice* UserNotice() const { return m_userNotice; }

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

  // Listening on the device's notification interface (role 255) of the
  // cable: kept when already listening on the path.
  bool OpenNotificationListener(const std::string& path);
  // Closes both links' listeners.
  void CloseNotificationListener();
  // The device list reports a notification interface found or lost through
  // these; the entry's kind tells the cable from the receiver.
  bool OpenNotificationListenerFor(const device::SupportedDeviceEntry& entry);
  void CloseNotificationListenerFor(const device::SupportedDeviceEntry& entry);
  // Either link's listener.
  bool NotificationListenerOpen() const { return m_listener.AnyOpen(); }
  // Closes every listener and stops the preview (the window is going).
  void StopPageThreads();

  // Light preview thread: runs while the command channel is open, the light
  // pause word clear and the window shows the page; stopping waits for it.
  void StartLightPreview();
  void StopLightPreview();
  bool LightPreviewRunning() const { return m_preview.Running(); }
  // The window shows or hides (or is minimised): a hidden page's preview
  // sleeps and asks for no frames; shown again, it draws the current frame.
  void SetPreviewVisible(bool visible);
  // The command channel opened or closed, or the light pause word changed:
  // lets a waiting preview look again at once.
  void WakeLightPreview();

  // --- synchronised lighting (the worker's thread) ---
  int SyncLightKind() const override { return m_deviceKind; }
  bool SyncChannelOpen() const override { return m_channel.IsOpen(); }
  bool FollowsSync() const override { return m_channel.LightPause() != 0; }
  // Every LED of the frame gets the value; one paced draw request.
  void ShowSyncColour(uint32_t led) override;

  // The page's profile bar ("DeviceProfileItem"); null when the layout has none.
  CDeviceProfileUI* ProfileControl() { return m_profileBar.Control(); }
  void BindProfileList() { m_profileBar.Bind(); }
  // The profile bar chose another profile (CProfileBarBinding::SwitchTo).
  int SwitchToProfile(const std::string& uuid) { return m_profileBar.SwitchTo(uuid); }

  device::CDeviceCommandChannel& CommandChannel() { return m_channel; }
  CNotificationListener& NotificationListener() { return m_listener; }
  CBasicProfiledata* ProfileData() { return m_profileData.get(); }
  lighting::CLightPreview& Preview() { return m_preview; }

  // Shortened pacing for tests; set before the threads start.
  void SetPacing(const PagePacing& pacing);
  const PagePacing& Pacing() const { return m_pacing; }

  const std::vector<ui::CDeviceKeyButtonUI*>& KeyControls() const { return m_keyControls; }
  const std::vector<ui::CDeviceKeyButtonUI*>& LedControls() const { return m_ledControls; }
  // Copies under the light lock, for the main window and tests.
  std::vector<uint32_t> LedFrame() const { return m_preview.Frame(); }
  LightInfo LightSettings() const { return m_preview.Settings(); }
  AudioLightInfo AudioLight() const { return m_audioLight; }
  std::vector<LightModeEntry> PerLedRecords() const { return m_preview.PerLedRecords(); }
  std::vector<LedEffectStep> CustomFrames() const { return m_preview.CustomFrames(); }
  int SelectedKey() const { return m_selectedKey; }
  const std::map<int, int>& KeyCodeMap() const { return m_keyCodeMap; }

  // --- Virtual operations, in the order every page kind keeps ---
  virtual void InitControls();
  // Takes the loaded profile's lighting into the page: light settings,
  // per-LED records (restarted and stepped once), light index, custom frames;
  // a new effect restarts the key flash. Page kinds add their own record and
  // controls. 1, or 0 without profile data.
  virtual int ApplyProfileToPage();
  // Shows the LED frame on the LED controls; the device-list entry calls it
  // when the preview asked for a frame and after a device read.
  virtual void RenderLightFrame();
  virtual void SetLedValue(int index, uint32_t value);
  virtual uint32_t GetLedValue(int index) const;
  virtual void ReadDeviceAll() {}
  virtual void ReadDeviceSettings() {}
  virtual void ReadBattery() {}
  virtual bool CheckLink() { return true; }
  virtual void LoadProfileFile() {}
  virtual void RefreshPage() {}
  virtual void RepairMacroAssignments() {}
  // Makes the profile file the kind's default again and loads it; false when
  // the file could not be written (the page keeps the profile it had).
  virtual bool LoadDefaultProfile() { return true; }
  virtual std::vector<std::string> GetUsedMacros() { return {}; }
  virtual int WriteKeys() { return 0; }
  virtual int WriteKeysFromPage(int /*page*/) { return 0; }
  virtual int WriteMacros() { return 0; }
  virtual int WriteSettings(int /*profile*/, int /*value*/) { return 0; }
  virtual void LoadDefaults() {}
  virtual void SetKeyCodeMap(const std::map<int, int>& map) { m_keyCodeMap = map; }
  virtual void SetFunctionTab(int type);
  virtual int GetFunctionTab() const { return m_functionTab; }
  virtual void BuildProfilePaths() {}
  virtual std::string GetProfileFilePath() { return {}; }
  virtual void SaveProfile() {}
  virtual void SetDeviceTypeCode(int code) { m_deviceTypeCode = code; }
  virtual int GetDeviceTypeCode() const { return m_deviceTypeCode; }
  virtual void SetLightSettings(const LightInfo& info);
  // The music light record; kinds with a lighting editor show it there and
  // read it back from it.
  virtual void SetAudioLight(const AudioLightInfo& info) { m_audioLight = info; }
  virtual AudioLightInfo GetAudioLight(bool /*readColour*/) { return m_audioLight; }
  virtual void SelectKey(int index) { m_selectedKey = index; }
  virtual void FeedAudioLevels(const int32_t* /*levels*/, int /*count*/) {}
  virtual void FeedAudioSettings(const int32_t* /*values*/, int /*count*/) {}
  // Writes what the loaded profile holds to the device (settings, keys,
  // macros, as the kind stores them); 1 when everything was written.
  virtual int SendProfileToDevice() { return 0; }
  // Whether this kind writes its profile to the device at all; where it does
  // not, a 0 from the writes above means "nothing to do", not a failure.
  virtual bool WritesProfileToDevice() const { return false; }
  // The headset's audio settings and actions (the headset page); null for other kinds.
  virtual audio::CHeadsetAudio* HeadsetAudio() { return nullptr; }
  // The language changed: texts the page set itself are set again.
  virtual void ReloadTexts() {}
  // The main window is active or hovered (1) or neither (0).
  virtual void SetActiveState(int state) { m_activeState = state; }
  int ActiveState() const { return m_activeState; }

 protected:
  // Notifications from this page's own controls.
  virtual void OnPageNotify(ui::TNotifyUI& /*msg*/) {}
  // A notification code from either link (listener thread). The base asks
  // the entry to re-read the settings on kReadAgainCode.
  virtual void OnNotification(uint16_t code, bool fromCable);
  // Sets the page's profile-data object (the page kinds bring their own type).
  void SetProfileData(std::unique_ptr<CBasicProfiledata> data) { m_profileData = std::move(data); }
  void SetManager(ui::CPaintManagerUI* manager, ui::CControlUI* parent, bool init = true) override;

  lighting::CLightEngine& Engine() { return m_preview.Engine(); }
  std::recursive_mutex& LightLock() const { return m_preview.LightLock(); }
  std::recursive_mutex& CustomFrameLock() const { return m_preview.CustomFrameLock(); }

  device::CDeviceCommandChannel m_channel;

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
  std::map<int, int> m_keyCodeMap;
  int m_functionTab = 1;
  int m_selectedKey = -1;
  int m_deviceTypeCode = 0;
  AudioLightInfo m_audioLight{};
  bool m_hostLightControl = false;
  device::SupportedDeviceEntry m_entry;
  platform::HWND m_mainWindow = 0;
  ui::CControlUI* m_powerControl = nullptr;
  IPowerDisplay* m_powerDisplay = nullptr;
  IUserNotice* m_userNotice = nullptr;
  int m_activeState = 0;
  std::atomic<IDeviceEntryTimers*> m_entryTimers{nullptr};
  std::unique_ptr<CBasicProfiledata> m_profileData;

 private:
  // The preview changed the frame (preview thread): one paced draw request.
  void OnPreviewFrame();
  static bool ParseIndexedName(const std::string& name, const char* prefix, int count, int& index);

  uint64_t m_renderedGeneration = ~0ull;
  int m_appliedEffect = -1;  // effect of the last applied profile
  ui::CPaintManagerUI* m_notifierManager = nullptr;

  PagePacing m_pacing;
  lighting::CFramePacer m_framePacer;
  CProfileBarBinding m_profileBar{*this};
  // Last: the threads go first.
  CNotificationListener m_listener;
  lighting::CLightPreview m_preview;
};

}  // namespace pages
