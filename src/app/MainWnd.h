#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DeviceListController.h"
#include "app/FirmwareUpdateLauncher.h"
#include "app/KeyEditorFlows.h"
#include "app/MacroEditorFlows.h"
#include "app/MainWndPeers.h"
#include "app/MusicLighting.h"
#include "app/NotifyRouter.h"
#include "app/ProfileFlows.h"
#include "app/SkinObserver.h"
#include "app/ShootEditorFlows.h"
#include "app/SetWnd.h"
#include "app/StatusNotice.h"
#include "config/ProfileRecords.h"
#include "device/DeviceScanner.h"
#include "editors/DeviceHook.h"
#include "lighting/SyncLightWorker.h"
#include "pages/KeyboardPerformancePanel.h"
#include "pages/MousePerformancePanel.h"
#include "platform/qt/WorkerThread.h"
#include "ui/TrayIcon.h"
#include "ui/WindowImplBase.h"

namespace device {
class HidBackend;
class HidReportTracer;
}

namespace pages {
class CZenthariUSBDevice;
}

namespace app {

class CLanguageManager;

// Window messages the main window takes besides the device list's.
using platform::kLanguageChangedMessage;
using platform::kShowSettingProgressMessage;
using platform::kTrayCallbackMessage;
using platform::PBT_APMRESUMEAUTOMATIC;
using platform::PBT_APMSUSPEND;
using platform::WM_ACTIVATE;
using platform::WM_COPYDATA;
using platform::WM_DISPLAYCHANGE;
using platform::WM_MOUSEHOVER;
using platform::WM_MOUSELEAVE;
using platform::WM_POWERBROADCAST;

// What WM_COPYDATA's lParam points to while the handler runs.
struct CopyDataRecord {
  std::uintptr_t dwData = 0;
  std::uint32_t cbData = 0;
  const void* lpData = nullptr;
};

// Window timers; each is one-shot.
using platform::kTimerGameRestore;
using platform::kTimerProfileSwitch;
using platform::kTimerScaleAndCompanion;
using platform::kTimerTrayMenu;

// The game event messages other programs send, by registered name.
inline constexpr const char* kGameEventNames[] = {"Game_Start", "Game_End", "Game_Kill", "Game_Death"};

// The program's window: title bar, device list, device pages and notices
// from "XML_MAIN", the tray icon and its menu, the workers, and the messages
// exchanged with other programs. Closing hides it to the tray; only the tray
// menu's "exit" ends it. UI thread only, except where said. It takes the skin
// chooser's choices for its root (the one receiver of the skin observer).
class CMainWnd : public ui::WindowImplBase, public IDeviceListHost, public CSkinReceiver {
 public:
  struct Options {
    device::HidBackend* backend = nullptr;  // null: the default HID backend
    IMainWndPeers* peers = nullptr;         // null: nobody to talk to
    CLanguageManager* languages = nullptr;  // applies language changes
    device::HidReportTracer* tracer = nullptr;  // sees every report of the pages' command channels
    int discoveryIntervalMs = device::CDeviceScanner::kDefaultIntervalMs;
    int gameRestoreMs = 5000;
    int profileSwitchMs = 400;  // from a choice in the profile combo to the switch
    int noticeShowMs = CStatusNotice::kDefaultShowMs;  // a failure notice, until it goes by itself
    int scaleTimerMs = 100;
    // The audio companion watcher waits for entries of this folder (the peer
    // sockets) to come and go; without one it looks every companionProbeMs.
    std::string companionFolder;
    int companionProbeMs = 1000;   // the audio companion watcher's period without a folder
    int companionRetryMs = 500;    // its extra wait while the companion is absent
    // Whether the audio companion runs; called on the watcher's own thread, so it
    // must share nothing with the UI thread. Empty: the watcher only waits.
    std::function<bool()> companionProbe;
    int workerStopMs = 1000;
    DeviceListTiming deviceListTiming;
    std::string dataRoot;          // where "XML/..." is found; empty: the program folder
    // -1: ask the desktop; 0: no notification area; 1: assume one (tests).
    int trayAvailable = -1;
    // Ends the message loop when the window goes (tests without a loop say no).
    bool quitOnDestroy = true;
    // Runs on the UI thread once the first discovery pass is done.
    std::function<void()> onFirstDiscovery;
    // Started with the session (autostart): the first discovery pass leaves the
    // window in the tray instead of bringing it to the front.
    bool startHidden = false;
    // Where the firmware updater is looked for; empty: "Update/" beside the data.
    std::string updaterFolder;
  };

  // How a worker ended at shutdown.
  struct WorkerStop {
    std::string name;
    bool stopped = false;  // within the limit
  };

  CMainWnd();
  explicit CMainWnd(Options options);
  ~CMainWnd() override;

  // Operations other parts of the program call.
  void SetLightControl(int state);
  void SetActive(int state);
  void SetPagesHidden(int hidden);
  void CloseChildWindows() override;
  void ApplyWindowScale();
  void BringToFront() override;
  void ShowTrayMenu();
  // The settings window, at the top right below "setbtn" or centred on the
  // screen; at most one. Prepare leaves it to the caller to run (null when
  // one is open already); Open runs it modally.
  CSetWnd* PrepareSettingsWindow(bool belowSettingsButton, std::function<void(CSetWnd*)> onListComplete = {});
  bool OpenSettingsWindow(bool belowSettingsButton);
  // What the settings window is handed: connected devices' rows and the program's.
  std::vector<device::FirmwareRow> FirmwareRows();
  CFirmwareUpdateLauncher& UpdateLauncher() { return *m_updateLauncher; }
  // Hides to the tray (or minimises when the desktop has none).
  void HideToTray();

  // The synchronised lighting worker of a later part of the program; set
  // before the window is created to have it run from the first layout.
  void SetFirstDiscoveryCallback(std::function<void()> callback) { m_options.onFirstDiscovery = std::move(callback); }
  void SetSyncLightingWorker(platform::CWorkerThread::Body body) { m_syncBody = std::move(body); }

  int LightControl() const { return m_lightControl; }
  // Synchronised lighting: the state Synchronise sets and the worker that
  // animates it (tests shorten its pacing before the first layout).
  lighting::CSyncLightState& SyncLightState() { return m_syncLightState; }
  lighting::CSyncLightWorker& SyncLightWorker() { return *m_syncLight; }
  int Dpi() const { return m_dpi; }
  bool SystemAwake() const { return m_systemAwake; }
  bool FirstDiscoveryDone() const { return m_firstDiscoveryDone; }
  bool HasTray() const { return m_trayAvailable; }
  CDeviceListController* DeviceList() { return m_deviceList.get(); }
  CNotifyRouter& Router() { return m_router; }
  CKeyEditorFlows& KeyEditor() { return *m_keyEditorFlows; }
  CMacroEditorFlows& MacroEditor() { return *m_macroFlows; }
  CShootEditorFlows& ShootEditor() { return *m_shootFlows; }
  // Shows function tab n of the selected page as a click on its tab would
  // (1 lighting, 2 keys, 3 macros, 4 performance, 5 pointer, 9 recoil), and on the keys
  // tab picks key `key` (-1: none). False when there is no such tab.
  bool OpenFunctionTab(int n, int key = -1);
  CStatusNotice& StatusNotice() { return *m_statusNotice; }
  bool WorkersRunning() const;
  const std::vector<WorkerStop>& WorkerStops() const { return m_workerStops; }
  const std::array<int32_t, 6>& MusicColourBlock() const { return m_music->ColourBlock(); }
  CMusicLighting& MusicLighting() { return *m_music; }
  // "music_setting_btn": the music lighting window; a confirmed one is sent and stored.
  void OpenMusicWindow();
  // Whether the watcher saw the companion last time it looked.
  bool CompanionSeen() const { return m_companionSeen->load(); }

  // IDeviceListHost
  ui::CPaintManagerUI& PaintManager() override { return m_pm; }
  ui::IDialogBuilderCallback* BuilderCallback() override { return this; }
  platform::HWND MainWindowHandle() const override { return m_hWnd; }
  void AbortEditing() override;
  pages::IUserNotice* UserNotice() override { return m_statusNotice.get(); }

  // The layout's element names the window builds itself: classes first, then
  // composites from their layout files. Case is ignored; null for others.
  ui::CControlUI* CreateControl(const std::string& className) override;

  void Notify(ui::TNotifyUI& msg) override;
  int Receive(SkinChangedParam param) override;

 protected:
  std::string GetWindowClassName() const override { return "MainWnd"; }
  std::string GetSkinFile() override { return "XML_MAIN"; }
  void InitWindow() override;
  ui::LRESULT MessageHandler(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnClick(ui::TNotifyUI& msg) override;

 private:
  class CScanReporter;
  void RegisterRoutes();
  void CreateUpdateLauncher();
  void OnFirstLayout();
  void HandleWindowTimer(std::uintptr_t id);
  void OnTrayCallback(ui::LPARAM mouseMessage);
  void OnMenuCommand(const std::string& item);
  void ToggleLightControl();
  void SetLightControlText();
  void AnswerWorkTool();
  void OnGameEvent(ui::WPARAM wParam, ui::LPARAM lParam);
  void RestoreAfterGame();
  void OnCopyData(ui::LPARAM lParam);
  void ContactAudioCompanion(bool leaving);
  void OnMusicSlider(const std::string& name, int component);
  void ShowMusicSliders();
  void UpdateNoDeviceNotice();
  void StartWorkers();
  void StopWorkers();
  void OnDestroy();
  bool IsGameEvent(ui::UINT msg) const;
  // Takes the focus from the capture box (if it has it) and removes the hook.
  void EndKeyCapture();
  // The input hook's messages; true when msg was one.
  bool OnHookMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam);

  Options m_options;
  CNotifyRouter m_router;
  // Before everything that tells it something, so it goes after them.
  std::unique_ptr<CStatusNotice> m_statusNotice;
  std::unique_ptr<CDeviceListController> m_deviceList;
  std::unique_ptr<pages::CMousePerformancePanel> m_performancePanel;
  std::unique_ptr<pages::CKeyboardPerformancePanel> m_keyboardPanel;
  std::unique_ptr<CProfileFlows> m_profileFlows;
  std::unique_ptr<CKeyEditorFlows> m_keyEditorFlows;
  std::unique_ptr<CMacroEditorFlows> m_macroFlows;
  std::unique_ptr<CShootEditorFlows> m_shootFlows;
  std::unique_ptr<CFirmwareUpdateLauncher> m_updateLauncher;
  std::unique_ptr<CMusicLighting> m_music;
  std::shared_ptr<std::atomic<bool>> m_companionSeen = std::make_shared<std::atomic<bool>>(false);
  editors::CDeviceHook m_deviceHook;
  std::shared_ptr<CScanReporter> m_scanReporter;  // shared with the scanner's worker
  std::unique_ptr<device::CDeviceScanner> m_scanner;
  // Worker 8's state and steps; its thread is m_syncWorker, which goes first.
  lighting::CSyncLightState m_syncLightState;
  std::unique_ptr<lighting::CSyncLightWorker> m_syncLight;
  platform::CWorkerThread m_audioWatcher{"audio companion watcher"};
  platform::CWorkerThread m_syncWorker{"synchronised lighting"};
  platform::CWorkerThread::Body m_syncBody;
  std::vector<WorkerStop> m_workerStops;
  ui::CTrayIcon m_tray;
  bool m_trayAvailable = false;

  // Title buttons, looked up when the window starts; a missing one stays null.
  ui::CControlUI* m_closeBtn = nullptr;
  ui::CControlUI* m_maxBtn = nullptr;
  ui::CControlUI* m_restoreBtn = nullptr;
  ui::CControlUI* m_minBtn = nullptr;
  ui::CControlUI* m_skinBtn = nullptr;
  ui::CControlUI* m_gameModeBtn = nullptr;
  ui::CControlUI* m_cloudBtn = nullptr;
  ui::CControlUI* m_smartEyesBtn = nullptr;
  ui::CControlUI* m_setBtn = nullptr;

  int m_lightControl = 1;
  int m_dpi = 96;
  bool m_displayChanged = false;
  int m_activated = 0;
  int m_hovered = 0;
  bool m_firstShow = false;
  bool m_systemAwake = true;
  bool m_firstDiscoveryDone = false;
  bool m_workersStarted = false;
  bool m_destroyed = false;
  std::vector<ui::UINT> m_gameMessages;
  // The lighting a game event replaced, put back when the events stop.
  pages::CZenthariUSBDevice* m_gamePage = nullptr;
  LightInfo m_gameSaved{};
};

}  // namespace app
