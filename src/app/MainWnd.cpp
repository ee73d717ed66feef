/*
 * Runs the program's main window. Its constructor builds the device list controller, the
 * performance panels, the music lighting and the profile, key, macro and shoot flows, and gives
 * each the window's dialogs and message boxes as callbacks. It then binds the control
 * notifications to them through one router. The first layout hides the window, starts the scanner,
 * the audio companion watcher and the synchronised lighting worker, and arms a scale timer; the
 * scanner's first-pass report then shows the window or sends it to the tray. Custom, hook, timer,
 * tray and game messages are dispatched in HandleCustomMessage, which stops at game and hook
 * messages while the system sleeps.
 */
#include "app/MainWnd.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/AboutWnd.h"
#include "app/AudioRoutes.h"
#include "app/DeviceOptionUI.h"
#include "app/LanguageManager.h"
#include "app/MacroRoutes.h"
#include "app/MainWndPolicy.h"
#include "app/MsgWnd.h"
#include "app/LightRoutes.h"
#include "app/KeyboardPerformanceRoutes.h"
#include "app/MusicWnd.h"
#include "app/PerformanceRoutes.h"
#include "app/ProductInfo.h"
#include "app/ProgramControls.h"
#include "app/RegisteredMessages.h"
#include "app/ShootRoutes.h"
#include "app/SkinFrame.h"
#include "editors/ColorSelectWnd.h"
#include "editors/KeySetControlUI.h"
#include "editors/LightControlUI.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/core/FolderWatch.h"
#include "platform/qt/AppPaths.h"
#include "platform/qt/KeyRepeat.h"
#include "platform/qt/MessageLoop.h"
#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/FileDialog.h"
#include "ui/MenuWnd.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/SliderUI.h"

namespace app {

using editors::CColorSelectWnd;
using platform::CMessageLoop;
using platform::WriteDiagnostics;

namespace {

// Notifications of controls tagged "mainpage" end here.
class CMainPage : public ui::INotifyUI {
 public:
  // Notifications are taken and dropped; registering this page under "mainpage" gives them a
  // receiver.
  void Notify(ui::TNotifyUI&) override {}
};
CMainPage g_mainPage;

}  // namespace

// Hands the scanner's reports to the UI thread: arrival and loss are sent and
// wait until the window has dealt with them, the end of the first pass is posted.
class CMainWnd::CScanReporter : public device::IDeviceScanListener {
 public:
  explicit CScanReporter(platform::HWND hwnd) : m_hwnd(hwnd) {}
  // Send blocks the scanner thread until the UI thread has handled the message, which is why
  // StopWorkers keeps serving sends while the scanner stops.
  void OnDeviceArrived(int entryIndex) override {
    CMessageLoop::Instance().Send(m_hwnd, kDeviceArrivedMessage, static_cast<platform::WPARAM>(entryIndex), 0);
  }
  void OnDeviceLost(int entryIndex) override {
    CMessageLoop::Instance().Send(m_hwnd, kDeviceRemovedMessage, static_cast<platform::WPARAM>(entryIndex), 0);
  }
  // Posted without waiting; HandleCustomMessage reads InstanceMessage with wParam 0 and lParam 0
  // as the end of the first pass.
  void OnFirstScanDone() override { CMessageLoop::Instance().Post(m_hwnd, InstanceMessage(), 0, 0); }

 private:
  platform::HWND m_hwnd;
};

CMainWnd::CMainWnd() : CMainWnd(Options{}) {}

CMainWnd::CMainWnd(Options options) : m_options(std::move(options)) {
  AddVirtualWnd("mainpage", &g_mainPage);
  m_statusNotice = std::make_unique<CStatusNotice>(m_pm, m_options.noticeShowMs);
  // The first layout comes while the window is being created, before InitWindow.
  m_deviceList = std::make_unique<CDeviceListController>(*this, m_options.deviceListTiming);
  if (!m_options.dataRoot.empty()) m_deviceList->SetDataRoot(m_options.dataRoot);
  // The panels look up the selected page through the lambda at each call, since pages only appear
  // after the first layout.
  m_performancePanel = std::make_unique<pages::CMousePerformancePanel>(
      [this] { return m_deviceList->SelectedPage(); },
      [this](uint32_t initial) { return CColorSelectWnd::PickColour(m_hWnd, m_dpi, initial); });
  m_performancePanel->SetUserNotice(m_statusNotice.get());
  m_keyboardPanel = std::make_unique<pages::CKeyboardPerformancePanel>(
      [this] { return m_deviceList->SelectedPage(); }, &platform::SetDesktopKeyRepeat);
  m_keyboardPanel->SetUserNotice(m_statusNotice.get());
  CProfileFlows::Hooks profileHooks;
  // One message box callback serves the profile, macro and shoot flows.
  const auto messageBox = [this](const std::string& key, int buttons) {
    return ShowMessageBox(m_hWnd, "", key, m_dpi, true, buttons);
  };
  profileHooks.messageBox = messageBox;
  profileHooks.openFile = [this](const std::string& filter) { return ui::ShowOpenFileDialog(m_hWnd, filter); };
  profileHooks.saveFile = [this](const std::string& filter) {
    return ui::ShowSaveFileDialog(m_hWnd, filter, "json");
  };
  // Switching profiles arms a timer. HandleWindowTimer kills it as it fires and calls
  // OnProfileSwitchTimer.
  profileHooks.startSwitchTimer = [this] {
    CMessageLoop::Instance().SetTimer(m_hWnd, kTimerProfileSwitch, static_cast<unsigned>(m_options.profileSwitchMs));
  };
  profileHooks.notice = m_statusNotice.get();
  // m_music is assigned just below; this lambda only runs later, on a confirmed reset.
  profileHooks.onResetConfirmed = [this] { m_music->Reset(); };
  // Levels and colour blocks go to the first keyboard page, made at the first layout.
  m_music = std::make_unique<CMusicLighting>(m_options.peers, [this]() -> pages::CZenthariUSBDevice* {
    if (!m_deviceList || m_deviceList->KeyboardPages().empty()) return nullptr;
    return m_deviceList->KeyboardPages().front();
  });
  m_profileFlows = std::make_unique<CProfileFlows>(*m_deviceList, std::move(profileHooks));
  CKeyEditorFlows::Hooks keyHooks;
  // The key flows choose per call whether the text is a language key; the macro notice below
  // always passes false, because its text is already formatted.
  keyHooks.notice = [this](const std::string& text, bool isKey) { ShowMessageBox(m_hWnd, "", text, m_dpi, isKey, 0); };
  keyHooks.sendSelf = [this](platform::UINT message, platform::WPARAM wParam) { SendMessage(message, wParam, 0); };
  m_keyEditorFlows = std::make_unique<CKeyEditorFlows>(*m_deviceList, std::move(keyHooks));
  CMacroEditorFlows::Hooks macroHooks;
  macroHooks.messageBox = messageBox;
  macroHooks.notice = [this](const std::string& text) { ShowMessageBox(m_hWnd, "", text, m_dpi, false, 0); };
  macroHooks.openFile = [this](const std::string& filter) { return ui::ShowOpenFileDialog(m_hWnd, filter); };
  macroHooks.saveFile = [this](const std::string& filter) { return ui::ShowSaveFileDialog(m_hWnd, filter, "mac"); };
  // The hook is installed on this window, so its recording messages arrive in OnHookMessage.
  macroHooks.installHook = [this](int mode) { m_deviceHook.Install(mode, m_hWnd, true, true); };
  macroHooks.removeHook = [this] { m_deviceHook.Uninstall(); };
  macroHooks.showEventMenu = [this] {
    // The menu file is looked for under the data root when one is given, and otherwise under the
    // instance path.
    const std::string root = m_options.dataRoot.empty() ? ui::CPaintManagerUI::GetInstancePath() : m_options.dataRoot;
    ui::CMenuWnd::ShowAtCursor(m_hWnd, root + "XML/Menus/macro_action_menu.xml");
  };
  m_macroFlows = std::make_unique<CMacroEditorFlows>(*m_deviceList, std::move(macroHooks));
  CShootEditorFlows::Hooks shootHooks;
  shootHooks.messageBox = messageBox;
  shootHooks.openFile = [this](const std::string& filter) { return ui::ShowOpenFileDialog(m_hWnd, filter); };
  shootHooks.saveFile = [this](const std::string& filter) { return ui::ShowSaveFileDialog(m_hWnd, filter, "shoot"); };
  m_shootFlows = std::make_unique<CShootEditorFlows>(*m_deviceList, std::move(shootHooks));
  CreateUpdateLauncher();
  editors::RegisterHookMessages();
  // A capture the user walked away from (a click elsewhere, the window
  // hidden) ends as when its box loses the focus; a recording ends too.
  editors::CDeviceHook::SetEndedHandler([this](platform::CaptureEnd) {
    // A running recording takes precedence; only without one is a key capture ended.
    if (m_macroFlows->Recording()) m_macroFlows->EndRecording();
    else EndKeyCapture();
  });
  // The registered numbers are kept so that IsGameEvent can recognise them.
  for (const char* name : kGameEventNames) m_gameMessages.push_back(CMessageLoop::Instance().RegisterWindowMessage(name));
  // The worker shares m_syncLightState with the light routes; its thread body only starts in
  // StartWorkers.
  m_syncLight = std::make_unique<lighting::CSyncLightWorker>(m_syncLightState);
  m_syncBody = [worker = m_syncLight.get()](const platform::CEventFd& stop) { worker->Run(stop); };
  // Last, because the routes dereference the panels and flows created above.
  RegisterRoutes();
}

CMainWnd::~CMainWnd() {
  // The ended handler is cleared first, so a capture that ends late no longer reaches this window.
  editors::CDeviceHook::SetEndedHandler(nullptr);
  // A window torn down without its destroy message still stops its threads.
  StopWorkers();
  // OnDestroy also shuts the device list down; this call covers a window that never got its
  // destroy message.
  if (m_deviceList) m_deviceList->Shutdown();
}

// ---------------------------------------------------------------- routes

void CMainWnd::RegisterRoutes() {
  using S = RouteStage;
  CNotifyRouter& r = m_router;
  RegisterPerformanceRoutes(r, *m_performancePanel);
  RegisterKeyboardPerformanceRoutes(r, *m_keyboardPanel, *m_performancePanel);
  // The audio routes get the selected page's headset audio at call time; it is null without a
  // page.
  RegisterAudioRoutes(r, {[this]() -> audio::CHeadsetAudio* {
                            pages::CZenthariUSBDevice* page = m_deviceList ? m_deviceList->SelectedPage() : nullptr;
                            return page ? page->HeadsetAudio() : nullptr;
                          },
                          [this](const std::string& key) { ShowMessageBox(m_hWnd, "", key, m_dpi, true, 0); }});
  m_profileFlows->RegisterRoutes(r);
  m_keyEditorFlows->RegisterRoutes(r);
  LightRouteContext light;
  light.selectedPage = [this] { return m_deviceList->SelectedPage(); };
  light.allPages = [this] { return m_deviceList->AllPages(); };
  light.syncState = &m_syncLightState;
  light.syncWorker = m_syncLight.get();
  light.notice = m_statusNotice.get();
  RegisterLightRoutes(r, std::move(light));
  RegisterMacroRoutes(r, *m_macroFlows);
  RegisterShootRoutes(r, *m_shootFlows);
  r.Register("windowinit", S::Type, "", [this](const RouteCall&) { OnFirstLayout(); });
  // Only a resize of the root after a display change rescales, and the flag is cleared first, so
  // each display change rescales once.
  r.Register("windowsize", S::Type, "", [this](const RouteCall& c) {
    if (c.name == "root" && m_displayChanged) {
      m_displayChanged = false;
      ApplyWindowScale();
    }
  });
  // Stopping the routing keeps the base class from closing the window; the title close only hides
  // it.
  r.Register("click", S::Title, "closebtn", CNotifyRouter::Operation([this](const RouteCall&) {
               CloseChildWindows();
               HideToTray();
               return RouteResult::StopRouting;
             }));
  r.Register("click", S::Title, "nodevice_ok_btn", [this](const RouteCall&) { HideToTray(); });
  r.Register("click", S::Title, "errordevice_ok_btn", [this](const RouteCall&) { HideToTray(); });
  r.Register("click", S::Title, "errordevice_connect_btn", [this](const RouteCall&) {
    // Only the mouse reports a bad information block; reading it again retries.
    pages::CZenthariUSBDevice* page = m_deviceList ? m_deviceList->SelectedPage() : nullptr;
    if (page && device::CableKindOf(static_cast<uint16_t>(page->DeviceKind())) ==
                    static_cast<uint16_t>(device::DeviceKind::Mouse))
      page->ReadDeviceAll();
  });
  r.Register("click", S::Title, "control_light_status", [this](const RouteCall&) { ToggleLightControl(); });
  r.Register("click", S::Whole, "music_setting_btn", [this](const RouteCall&) { OpenMusicWindow(); });
  r.Register("valuechanged", S::Whole, "R_light_slider", [this](const RouteCall& c) { OnMusicSlider(c.name, 0); });
  r.Register("valuechanged", S::Whole, "G_light_slider", [this](const RouteCall& c) { OnMusicSlider(c.name, 1); });
  r.Register("valuechanged", S::Whole, "B_light_slider", [this](const RouteCall& c) { OnMusicSlider(c.name, 2); });
  // Each handler acts only when the click came from the stored button. The button is captured by
  // address, so the lookups InitWindow makes later are seen, and SendMessage then runs the system
  // command.
  auto sys = [this](ui::CControlUI** button, platform::WPARAM command) {
    return [this, button, command](const RouteCall& c) {
      if (*button && c.msg && c.msg->pSender == *button) SendMessage(platform::WM_SYSCOMMAND, command, 0);
    };
  };
  r.Register("click", S::Title, "minbtn", sys(&m_minBtn, platform::SC_MINIMIZE));
  r.Register("click", S::Title, "maxbtn", sys(&m_maxBtn, platform::SC_MAXIMIZE));
  r.Register("click", S::Title, "restorebtn", sys(&m_restoreBtn, platform::SC_RESTORE));
  r.Register("click", S::Title, "skinbtn", [this](const RouteCall& c) {
    if (m_skinBtn && c.msg && c.msg->pSender == m_skinBtn)
      CSkinFrame::Open(m_hWnd, m_skinBtn, platform::UserDataDir(kProductTitle) + "main.ini");
  });
  r.Register("click", S::Title, "setbtn", [this](const RouteCall& c) {
    if (m_setBtn && c.msg && c.msg->pSender == m_setBtn) OpenSettingsWindow(true);
  });
  r.Register("click", S::Whole, "device_select_prev", [this](const RouteCall&) {
    if (m_deviceList) m_deviceList->SelectPrevious();
  });
  r.Register("click", S::Whole, "device_select_next", [this](const RouteCall&) {
    if (m_deviceList) m_deviceList->SelectNext();
  });
  r.Register("selectchanged", S::Whole, "device_select", [this](const RouteCall&) {
    if (m_deviceList) m_deviceList->OnSelectionChanged();
  });
  for (const char* tab : {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab",
                          "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "otherset_Op_tab"}) {
    // The tabs share one handler, and c.argument is passed to the page as the tab number.
    r.Register("selectchanged", S::Whole, tab, [this](const RouteCall& c) {
      pages::CZenthariUSBDevice* page = m_deviceList ? m_deviceList->SelectedPage() : nullptr;
      if (page) page->SetFunctionTab(c.argument);
      // The editors read their files when their tab first shows.
      if (c.argument == 3) m_macroFlows->Editor();
      if (c.argument == 9) m_shootFlows->Editor();
    });
  }
}

void CMainWnd::Notify(ui::TNotifyUI& msg) {
  const std::string name = msg.pSender ? msg.pSender->GetName() : std::string();
  // Timer notifications are left out of the diagnostics.
  if (msg.sType != ui::notify::kTimer) WriteDiagnostics("notify " + msg.sType + " " + name);
  const RouteResult result = m_router.Route(msg);
  // Swallowed and StopRouting end the notification; every other result also goes on to the base
  // class.
  if (result == RouteResult::Swallowed || result == RouteResult::StopRouting) return;
  ui::WindowImplBase::Notify(msg);
}

// The router serves the title buttons; the base's own close must not end the program.
void CMainWnd::OnClick(ui::TNotifyUI&) {}

// ---------------------------------------------------------------- controls

ui::CControlUI* CMainWnd::CreateControl(const std::string& className) {
  // Controls are built with the window's paint manager and data root.
  return CreateProgramControl(className, m_pm, m_options.dataRoot);
}

// ---------------------------------------------------------------- start

void CMainWnd::InitWindow() {
  WriteDiagnostics("InitWindow");
  // These lookups are what the title handlers compare senders against; a button that is not found
  // stays null, and its clicks do nothing.
  m_closeBtn = m_pm.FindControl("closebtn");
  m_maxBtn = m_pm.FindControl("maxbtn");
  m_restoreBtn = m_pm.FindControl("restorebtn");
  m_minBtn = m_pm.FindControl("minbtn");
  m_skinBtn = m_pm.FindControl("skinbtn");
  m_gameModeBtn = m_pm.FindControl("gamemodebtn");
  m_cloudBtn = m_pm.FindControl("cloudbtn");
  m_smartEyesBtn = m_pm.FindControl("smarteyesbtn");
  m_setBtn = m_pm.FindControl("setbtn");

  // A negative setting means detect: the tray is asked, and when it is there an icon is made,
  // whose success decides m_trayAvailable. Zero or a positive setting forces the answer without
  // making an icon.
  const bool trayWanted = m_options.trayAvailable < 0 ? ui::CTrayIcon::IsAvailable() : m_options.trayAvailable > 0;
  m_trayAvailable = trayWanted;
  if (m_options.trayAvailable < 0 && trayWanted)
    m_trayAvailable = m_tray.Create(m_hWnd, kTrayCallbackMessage, kProductTitle, "common/logo.svg");
  SetWindowTitle(kProductTitle);
  // The activation state follows the desktop's activation and the pointer coming and going.
  ReportActivationAndHover(true);
  CSkinObserver::Instance().AddReceiver(this);
}

int CMainWnd::Receive(SkinChangedParam param) { return ApplySkinToRoot(m_pm, param); }

void CMainWnd::OnFirstLayout() {
  if (m_firstShow) return;  // only the first layout starts the window
  if (m_options.peers) m_options.peers->Broadcast(kLightControlBroadcastName, 1, 1);
  SetLightControlText();
  // The device list initialises before the workers start, because the scanner is built on its
  // entries.
  m_deviceList->Initialise();
  // Hidden until the first discovery pass brings it to the front.
  ShowWindow(false);
  StartWorkers();
  // One-shot, like every window timer here; when it fires, the window rescales and contacts the
  // audio companion.
  CMessageLoop::Instance().SetTimer(m_hWnd, kTimerScaleAndCompanion, static_cast<unsigned>(m_options.scaleTimerMs));
  m_firstShow = true;
  m_music->Load();
  ShowMusicSliders();
}

void CMainWnd::StartWorkers() {
  // m_workersStarted makes repeat calls do nothing until StopWorkers clears it.
  if (m_workersStarted) return;
  m_workersStarted = true;
  // The reporter is shared with the scanner, so it stays alive as long as the scanner holds it.
  m_scanReporter = std::make_shared<CScanReporter>(m_hWnd);
  m_scanner = std::make_unique<device::CDeviceScanner>(m_deviceList->Entries(), m_scanReporter, m_options.backend);
  m_scanner->SetInterval(m_options.discoveryIntervalMs);
  m_scanner->Start();

  // The companion is a separate program; the watcher only notes whether it runs,
  // looking again when an entry of the peer folder comes or goes.
  std::function<bool()> probeCompanion = m_options.companionProbe;
  const int probe = m_options.companionProbeMs, retry = m_options.companionRetryMs;
  const std::string folder = m_options.companionFolder;
  // The thread captures copies and the shared flag, not this.
  auto seen = m_companionSeen;
  m_audioWatcher.Start([probeCompanion, probe, retry, folder, seen](const platform::CEventFd& stop) {
    WriteDiagnostics("audio companion watcher start");
    platform::CFolderWatch watch;
    bool watching = false;
    for (;;) {
      // The folder appears when the first endpoint opens; until then it is looked for on each round.
      if (!watching && !folder.empty()) watching = watch.Open(folder);
      const bool present = probeCompanion && probeCompanion();
      // exchange returns the previous value, so a line is written only when presence changes.
      if (present != seen->exchange(present))
        WriteDiagnostics(present ? "audio companion is running" : "audio companion is not running");
      if (watching) {
        if (watch.Wait(stop, -1) == platform::CFolderWatch::Wake::Stop) break;
      } else if (stop.Wait(probe) || (!present && stop.Wait(retry))) {
        break;
      }
    }
    WriteDiagnostics("audio companion watcher stop");
  });
  if (m_syncBody) m_syncWorker.Start(m_syncBody);
}

bool CMainWnd::WorkersRunning() const {
  // The scanner counts only while it exists; the two worker threads count while their threads
  // still run.
  return (m_scanner && m_scanner->Running()) || m_audioWatcher.IsRunning() || m_syncWorker.IsRunning();
}

void CMainWnd::StopWorkers() {
  if (!m_workersStarted) return;
  m_workersStarted = false;
  // Rebuilt on each stop, with one entry per worker saying whether it stopped within the limit.
  m_workerStops.clear();
  const int limit = m_options.workerStopMs;
  // The scanner may be waiting in a Send to this thread: serve it while it ends. Its
  // stop is bounded; one left behind keeps the reporter alive and no longer touches
  // the entry list, so the window may go.
  if (m_scanner) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    // Stop runs on a helper thread, because the scanner may be blocked in a Send to this thread,
    // which only this thread can answer.
    std::thread stopper([scanner = m_scanner.get(), done, stopped, limit] {
      stopped->store(scanner->Stop(limit));
      done->store(true);
      CMessageLoop::Instance().Wake();
    });
    // The stopper ends within its limit; serving past it keeps its last Sends answered.
    CMessageLoop::Instance().ServiceSendsUntil([done] { return done->load(); }, 2 * limit);
    // By now the serving has ended; with workerStopMs at 500 it lasts at most 1000 ms.
    stopper.join();
    m_scanner.reset();
    if (!stopped->load()) WriteDiagnostics("device discovery did not stop in time");
    m_workerStops.push_back({"device discovery", stopped->load()});
  }
  // Each worker gets the full limit in turn, so the whole stop can take more than one limit.
  const bool audio = m_audioWatcher.Stop(limit);
  if (!audio) WriteDiagnostics("audio companion watcher did not stop in time");
  m_workerStops.push_back({m_audioWatcher.Name(), audio});
  if (m_syncBody) {
    const bool sync = m_syncWorker.Stop(limit);
    if (!sync) WriteDiagnostics("synchronised lighting did not stop in time");
    m_workerStops.push_back({m_syncWorker.Name(), sync});
  }
}

// ---------------------------------------------------------------- operations

void CMainWnd::SetLightControl(int state) {
  if (!m_deviceList) return;
  // Mice, mouse pads and keyboards get host light control, and any nonzero state turns it on.
  for (auto* list : {&m_deviceList->MousePages(), &m_deviceList->MousePadPages(), &m_deviceList->KeyboardPages()})
    for (pages::CZenthariUSBDevice* page : *list) page->SetHostLightControl(state != 0);
}

void CMainWnd::SetActive(int state) {
  if (!m_deviceList) return;
  for (auto* list : {&m_deviceList->MousePages(), &m_deviceList->MousePadPages(), &m_deviceList->KeyboardPages()})
    for (pages::CZenthariUSBDevice* page : *list) page->SetActiveState(state);
}

void CMainWnd::SetPagesHidden(int hidden) {
  if (!m_deviceList) return;
  // 0 shows the previews on every page, and any other value hides them.
  for (pages::CZenthariUSBDevice* page : m_deviceList->AllPages()) page->SetPreviewVisible(hidden == 0);
}

void CMainWnd::CloseChildWindows() {
  // Each Send waits for that child window to close before the next one is asked.
  if (CSetWnd::IsOpen()) CMessageLoop::Instance().Send(CSetWnd::OpenHandle(), platform::WM_CLOSE, 0, 0);
  if (CAboutWnd::IsOpen()) CMessageLoop::Instance().Send(CAboutWnd::OpenHandle(), platform::WM_CLOSE, 0, 0);
  if (CColorSelectWnd::IsOpen()) CMessageLoop::Instance().Send(CColorSelectWnd::OpenHandle(), platform::WM_CLOSE, 0, 0);
  if (CMusicWnd::IsOpen()) CMessageLoop::Instance().Send(CMusicWnd::OpenHandle(), platform::WM_CLOSE, 0, 0);
}

void CMainWnd::UpdateNoDeviceNotice() {
  if (m_deviceList) m_deviceList->UpdateNoDeviceNotice();
}

void CMainWnd::BringToFront() {
  // Started for the tray: devices found by the first pass must not pop it up.
  if (m_options.startHidden && !m_firstDiscoveryDone) return;
  UpdateNoDeviceNotice();
  SetPagesHidden(0);
  // Restoring before showing brings a minimised window back at its normal size.
  SendMessage(platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
  ShowWindow(true);
}

void CMainWnd::HideToTray() {
  SetPagesHidden(1);
  if (m_trayAvailable) {
    ShowWindow(false);
  } else {
    // Without a notification area a hidden window could never come back.
    ShowMinimized();
  }
}

void CMainWnd::ApplyWindowScale() {
  if (!GetWidget()) return;
  // The scale comes from the screen size, and the design size stands in when the screen reports
  // none. The layout is set at the design size and scaled by m_dpi.
  const bool wasShown = IsWindowVisible() && !IsMinimized();
  QSize full = GetScreenSize();
  if (!full.isValid()) full = QSize(kMainDesignWidth, kMainDesignHeight);
  m_dpi = MainWindowScaleFor(full.width(), full.height());
  m_pm.SetInitSize(kMainDesignWidth, kMainDesignHeight);
  m_pm.SetDPI(m_dpi);
  m_pm.ApplySizeToHost();
  CenterWindow();
  m_pm.NeedUpdate();
  // A window that was hidden or minimised, and that the resize made visible, is hidden again.
  if (!wasShown && IsWindowVisible()) ShowWindow(false);
}

void CMainWnd::ShowTrayMenu() {
  // Without a data root the paint manager's resource path is used; with one, its skin folder is.
  const std::string root = m_options.dataRoot.empty() ? ui::CPaintManagerUI::GetResourcePath() : m_options.dataRoot + "skin/";
  ui::CMenuWnd::ShowAtCursor(m_hWnd, root + "menu.xml");
}

void CMainWnd::AbortEditing() {
  // A recording on the device that went ends; the input hook goes either way.
  m_macroFlows->EndRecording();
  m_deviceHook.Uninstall();
}

void CMainWnd::EndKeyCapture() {
  // Focus leaves the key edit only when it has it; the hook is removed either way.
  if (ui::CControlUI* focus = m_pm.GetFocus(); focus && focus->GetName() == "keyset_keyboard_text_edit")
    m_pm.SetFocus(nullptr);
  m_deviceHook.Uninstall();
}

bool CMainWnd::OpenFunctionTab(int n, int key) {
  static constexpr const char* kTabs[] = {"deng_Op_tab",       "key_Op_tab",  "macro_Op_tab",
                                          "system_Op_tab",     "cursor_Op_tab", "6533_voice_Op_tab",
                                          "magic_Op_tab",      "Virtual7.1_Op_tab", "otherset_Op_tab"};
  pages::CZenthariUSBDevice* page = m_deviceList ? m_deviceList->SelectedPage() : nullptr;
  // n counts from 1, so n = 3 selects "macro_Op_tab". Out of range, no page, or no such option
  // gives false.
  if (!page || n < 1 || n > static_cast<int>(std::size(kTabs))) return false;
  auto* option = ui::As<ui::COptionUI>(page->FindSubControl(kTabs[n - 1]), "Option");
  if (!option) return false;
  option->Selected(true);
  // A key >= 0 is then handled as a click in the key editor.
  if (key >= 0) m_keyEditorFlows->OnKeyClicked(key);
  return true;
}

bool CMainWnd::OnHookMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (msg == kHookControlMessage) {
    // wParam 1 installs single-key capture and shows the hint in its focus-only form when only
    // focus could be grabbed. 0 removes the hook, and other values are still consumed.
    if (wParam == 1) {
      m_deviceHook.Install(editors::kHookSingleKey, m_hWnd, true, true);
      m_keyEditorFlows->ShowCaptureHint(editors::CDeviceHook::Grab() == platform::CaptureGrab::FocusOnly);
    } else if (wParam == 0) {
      m_deviceHook.Uninstall();
    }
    return true;
  }
  // Returning at 0 keeps an unregistered hook message number, which would be 0, from matching.
  if (msg == 0) return false;
  if (msg == editors::KeyboardHookMessage(editors::kHookSingleKey)) {
    if (lParam) m_keyEditorFlows->OnCapturedKey(wParam, *reinterpret_cast<const platform::KeyboardHookRecord*>(lParam));
    return true;
  }
  // Hit-key messages are consumed without action.
  if (msg == editors::KeyboardHookMessage(editors::kHookHitKey)) return true;
  // The recordings' messages go to the macro editor of the recording page.
  for (int mode : {editors::kHookMacro, editors::kHookMacroPrevious, editors::kHookMacroLater, editors::kHookMacroSingle}) {
    if (msg == editors::KeyboardHookMessage(mode)) {
      // A null record is consumed without action.
      if (lParam)
        m_macroFlows->OnRecordedKey(mode, static_cast<unsigned>(wParam),
                                    *reinterpret_cast<const platform::KeyboardHookRecord*>(lParam));
      return true;
    }
    if (msg == editors::MouseHookMessage(mode)) {
      if (lParam)
        m_macroFlows->OnRecordedMouse(mode, static_cast<unsigned>(wParam),
                                      *reinterpret_cast<const platform::MouseHookRecord*>(lParam));
      return true;
    }
  }
  return false;
}

void CMainWnd::SetLightControlText() {
  if (ui::CControlUI* c = m_pm.FindControl("control_light_status")) {
    // The text is marked as a resource text, and m_lightControl picks which of the two texts it
    // gets.
    c->SetResourceText(true);
    c->SetText(m_lightControl ? "控制灯光" : "不控制灯光");
  }
}

void CMainWnd::ToggleLightControl() {
  // Flips between 0 and 1, tells the peers, then updates the label and every page.
  m_lightControl = m_lightControl ? 0 : 1;
  if (m_options.peers) m_options.peers->Broadcast(kLightControlBroadcastName, 1, m_lightControl);
  SetLightControlText();
  SetLightControl(m_lightControl);
}

void CMainWnd::AnswerWorkTool() {
  if (!m_options.peers) return;
  // Nothing is sent unless a peer called WorkTool is found.
  const IMainWndPeers::Peer tool = m_options.peers->FindPeer("", "WorkTool");
  if (!tool) return;
  const std::vector<std::uint8_t> record = BuildWorkToolRecord();
  m_options.peers->SendCopyData(tool, 5, record.data(), record.size());
}

bool CMainWnd::IsGameEvent(ui::UINT msg) const {
  return std::find(m_gameMessages.begin(), m_gameMessages.end(), msg) != m_gameMessages.end();
}

void CMainWnd::OnGameEvent(ui::WPARAM wParam, ui::LPARAM lParam) {
  pages::CZenthariUSBDevice* page = m_deviceList ? m_deviceList->SelectedPage() : nullptr;
  // Only wParam up to 2 and an lParam from 0 to 255 change lighting, and lParam becomes the
  // effect: 7 selects effect 7. Every game event, accepted or not, arms the restore timer again.
  if (page && wParam <= 2 && lParam >= 0 && lParam <= 0xFF) {
    LightInfo info = page->LightSettings();
    // The first event for a page saves its lighting; later events on the same page keep that first
    // saved state.
    if (m_gamePage != page) {
      RestoreAfterGame();  // another device was showing a game: give it its lighting back
      m_gamePage = page;
      m_gameSaved = info;
    }
    info.selectItem = static_cast<uint8_t>(lParam);
    // The game's effect is this page's own: it no longer follows synchronised lighting.
    page->CommandChannel().SetLightPause(0);
    if (editors::CLightControlUI* editor = LightEditorOf(page)) editor->SetLightMode(info.selectItem);
    page->SetLightSettings(info);
    page->WakeLightPreview();
  }
  CMessageLoop::Instance().SetTimer(m_hWnd, kTimerGameRestore, static_cast<unsigned>(m_options.gameRestoreMs));
}

void CMainWnd::RestoreAfterGame() {
  pages::CZenthariUSBDevice* page = m_gamePage;
  // Cleared first, so a repeat call does nothing.
  m_gamePage = nullptr;
  // Only a page that is still in the list; a page is never deleted while the window lives.
  if (!page || !m_deviceList) return;
  const auto all = m_deviceList->AllPages();
  if (std::find(all.begin(), all.end(), page) == all.end()) return;
  // The lighting from before the game, then the profile's own where the page keeps one.
  page->CommandChannel().SetLightPause(0);
  page->SetLightSettings(m_gameSaved);
  page->LoadProfileFile();
  page->ApplyProfileToPage();
  if (editors::CLightControlUI* editor = LightEditorOf(page)) editor->SetLightMode(page->LightSettings().selectItem);
  page->WakeLightPreview();
}

void CMainWnd::OnCopyData(ui::LPARAM lParam) {
  // lParam carries a copy-data record, and a null one is ignored.
  const auto* cds = reinterpret_cast<const CopyDataRecord*>(lParam);
  if (!cds) return;
  m_music->OnCopyData(cds->dwData, cds->lpData, cds->cbData);
}

void CMainWnd::ContactAudioCompanion(bool leaving) { m_music->ContactCompanion(leaving); }

void CMainWnd::OnMusicSlider(const std::string& name, int component) {
  auto* slider = ui::As<ui::CSliderUI>(m_pm.FindControl(name), "Slider");
  if (!slider) return;
  // component 0, 1 or 2 picks the red, green or blue label, which is updated before the value goes
  // to the companion.
  const int value = slider->GetValue();
  static const char* const kLabels[] = {"R_light_label", "G_light_label", "B_light_label"};
  if (ui::CControlUI* label = m_pm.FindControl(kLabels[component])) label->SetText(MusicSliderLabel(component, value));
  m_music->SendColourComponent(component, value);
}

void CMainWnd::ShowMusicSliders() {
  // They start at the current style's colour; moving one only tells the companion.
  const MusicStyleSettings& styles = m_music->Styles();
  const int values[] = {styles.Red(styles.style), styles.Green(styles.style), styles.Blue(styles.style)};
  static const char* const kSliders[] = {"R_light_slider", "G_light_slider", "B_light_slider"};
  static const char* const kLabels[] = {"R_light_label", "G_light_label", "B_light_label"};
  for (int k = 0; k < 3; ++k) {
    auto* slider = ui::As<ui::CSliderUI>(m_pm.FindControl(kSliders[k]), "Slider");
    if (!slider) continue;
    slider->SetValue(values[k]);
    // The label reads the slider back, so it shows what the slider holds after SetValue.
    if (ui::CControlUI* label = m_pm.FindControl(kLabels[k])) label->SetText(MusicSliderLabel(k, slider->GetValue()));
  }
}

void CMainWnd::OpenMusicWindow() {
  // Only one music window at a time; when Edit returns no settings, nothing changes.
  if (CMusicWnd::IsOpen()) return;
  const std::optional<MusicStyleSettings> edited = CMusicWnd::Edit(m_hWnd, m_dpi, m_music->ReadStyles());
  if (!edited) return;
  if (!m_music->Apply(*edited)) {
    const std::string& path = m_music->File().Path();
    // The notice shows the music file's folder, up to and including the last '/':
    // "/data/music.ini" gives "/data/". A path without '/' gives an empty string.
    m_statusNotice->ShowFailure(pages::kNoticeProfileFilesFailed, path.substr(0, path.rfind('/') + 1));
  }
}

// ---------------------------------------------------------------- tray and menu

void CMainWnd::OnTrayCallback(ui::LPARAM mouseMessage) {
  // A left click hides a shown window along with its previews; a hidden or minimised one is shown,
  // rescaled and brought forward.
  if (mouseMessage == platform::WM_LBUTTONUP) {
    UpdateNoDeviceNotice();
    const bool shown = IsWindowVisible() && !IsMinimized();
    CloseChildWindows();
    if (shown) {
      ShowWindow(false);
      SetPagesHidden(1);
    } else {
      ShowWindow(true);
      ApplyWindowScale();
      BringToFront();
      m_pm.NeedUpdate();
    }
  } else if (mouseMessage == platform::WM_RBUTTONUP) {
    // A right click arms a 10 ms timer, so the menu opens from the timer and not inside this
    // callback.
    CMessageLoop::Instance().SetTimer(m_hWnd, kTimerTrayMenu, 10);
  }
}

void CMainWnd::OnMenuCommand(const std::string& item) {
  if (item == "about_menu") CAboutWnd::Open(m_hWnd, m_dpi);
  else if (item == "setwnd_menu") OpenSettingsWindow(false);
  else m_macroFlows->OnMenuCommand(item);
}

void CMainWnd::HandleWindowTimer(std::uintptr_t id) {
  // Each timer is killed before it is handled, so every timer here fires once.
  CMessageLoop::Instance().KillTimer(m_hWnd, id);
  switch (id) {
    case kTimerScaleAndCompanion:
      ApplyWindowScale();
      m_pm.Invalidate();
      ContactAudioCompanion(false);
      break;
    case kTimerTrayMenu:
      ShowTrayMenu();
      break;
    case kTimerGameRestore:
      RestoreAfterGame();
      break;
    case kTimerProfileSwitch:
      m_profileFlows->OnProfileSwitchTimer();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- messages

ui::LRESULT CMainWnd::MessageHandler(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM, bool& handled) {
  // The desktop's close button and Alt+F4 hide the window like the title bar's.
  if (msg == platform::WM_SYSCOMMAND && (wParam & 0xFFF0) == platform::SC_CLOSE) {
    CloseChildWindows();
    HideToTray();
    handled = true;
    return 0;
  }
  // A minimised window shows no preview frames; restored, the pages draw again.
  if (msg == platform::WM_SYSCOMMAND && (wParam & 0xFFF0) == platform::SC_MINIMIZE) SetPagesHidden(1);
  if (msg == platform::WM_SYSCOMMAND && (wParam & 0xFFF0) == platform::SC_RESTORE) SetPagesHidden(0);
  // Minimise and restore still go on to the default handling, since handled stays false.
  handled = false;
  return 0;
}

ui::LRESULT CMainWnd::HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  handled = false;
  if (msg == WM_ACTIVATE) {
    // Activation sets both flags; while the window is active, leave and hover do not change the
    // pages' state.
    m_activated = m_hovered = wParam != 0 ? 1 : 0;
    SetActive(m_hovered);
    // The desktop minimises and restores without a system command; activation
    // comes and goes with it.
    if (wParam != 0) SetPagesHidden(0);
    else if (IsMinimized()) SetPagesHidden(1);
  } else if (msg == WM_MOUSELEAVE) {
    WriteDiagnostics("mouse left the window");
    if (!m_activated) SetActive(m_hovered = 0);
  } else if (msg == WM_MOUSEHOVER) {
    WriteDiagnostics("mouse over the window");
    if (!m_activated) SetActive(m_hovered = 1);
  }
  // These messages are looked at even while the system sleeps; msg != 0 keeps an unregistered
  // number from matching.
  if (msg == InstanceMessage() && msg != 0) {
    WriteDiagnostics("instance message " + std::to_string(wParam) + " " + std::to_string(lParam));
    // wParam 0 and lParam 0 before the first pass has finished mark the end of the first scan. Any
    // other instance message, or a repeat, brings the window forward.
    if (wParam == 0 && lParam == 0 && !m_firstDiscoveryDone) {
      m_firstDiscoveryDone = true;
      if (m_options.startHidden)
        HideToTray();
      else
        BringToFront();
      if (m_options.onFirstDiscovery) m_options.onFirstDiscovery();
    } else {
      BringToFront();
    }
  }
  if (msg == LightControlRequest() && msg != 0 && wParam == 1) {
    // Only lParam 0 or 1 changes the state; other values just apply the current one again.
    if (lParam == 0 || lParam == 1) {
      m_lightControl = static_cast<int>(lParam);
      SetLightControlText();
    }
    SetLightControl(m_lightControl);
  }
  if (msg == UpdateStatusMessage() && msg != 0) {
    m_updateLauncher->OnUpdaterReport(wParam, lParam);
    // Update reports are passed on to an open settings window as well.
    if (CSetWnd::IsOpen()) CMessageLoop::Instance().Post(CSetWnd::OpenHandle(), msg, wParam, lParam);
  }
  if (msg == WorkToolQuery() && msg != 0) AnswerWorkTool();
  if (msg == FirmwareCheckMessage() && msg != 0) {
    m_updateLauncher->OnOutdatedFirmware(lParam);
    return 0;
  }
  if (msg == platform::WM_DESTROY) {
    OnDestroy();
    handled = true;
    return 0;
  }
  if (msg == WM_POWERBROADCAST) {
    if (wParam == PBT_APMRESUMEAUTOMATIC) {
      m_systemAwake = true;
      SetLightControl(m_lightControl);
    } else if (wParam == PBT_APMSUSPEND) {
      m_systemAwake = false;
      // Suspend takes light control from the pages without touching m_lightControl, so resume
      // brings back the user's choice.
      SetLightControl(0);
    }
  }
  // While the system sleeps, nothing below is acted on, nor kept for later.
  if (!m_systemAwake) return 0;

  if (IsGameEvent(msg)) {
    OnGameEvent(wParam, lParam);
    return 0;
  }
  if (OnHookMessage(msg, wParam, lParam)) {
    handled = true;
    return 0;
  }
  switch (msg) {
    case WM_COPYDATA:
      OnCopyData(lParam);
      break;
    case WM_DISPLAYCHANGE:
      m_displayChanged = true;
      ApplyWindowScale();
      break;
    case platform::WM_TIMER:
      HandleWindowTimer(wParam);
      break;
    case kTrayCallbackMessage:
      OnTrayCallback(lParam);
      break;
    case platform::WM_MENUCLICK: {
      // lParam carries the menu item's name; "exit" closes the child windows and then this window.
      const auto* item = reinterpret_cast<const std::string*>(lParam);
      if (item && *item == "exit") {
        CloseChildWindows();
        Close(0);
      } else if (item) {
        OnMenuCommand(*item);
      }
      handled = true;
      return 0;
    }
    case platform::kOpenSettingsMessage:
      OpenSettingsWindow(false);
      break;
    case platform::kClearUpdateBadgeMessage:
      if (m_setBtn) m_setBtn->SetForeImage("");
      break;
    case platform::kUpdateLauncherMessage:
      m_updateLauncher->OnOutdatedFirmware(lParam);
      break;
    case kShowSettingProgressMessage:
      if (ui::CControlUI* c = m_pm.FindControl("setting_progress")) c->SetVisible(true);
      break;
    case kLanguageChangedMessage:
      if (m_options.languages) m_options.languages->ApplyLanguage(static_cast<int>(wParam));
      m_statusNotice->ReloadText();
      // Only mouse and keyboard pages reload their texts, each with its key editor when it has
      // one.
      if (m_deviceList)
        for (auto* list : {&m_deviceList->MousePages(), &m_deviceList->KeyboardPages()})
          for (pages::CZenthariUSBDevice* page : *list) {
            page->ReloadTexts();
            if (editors::CKeySetControlUI* editor = CKeyEditorFlows::EditorOf(page)) editor->ReloadTexts();
          }
      break;
    default:
      if (m_deviceList) {
        platform::LRESULT result = 0;
        // The selected page is noted before handling, so a removal can be compared with it.
        pages::CZenthariUSBDevice* shown = m_deviceList->SelectedPage();
        if (m_deviceList->HandleMessage(msg, wParam, lParam, result)) {
          // On arrival, every page is given the tracer again, including pages that already had it.
          if (msg == kDeviceArrivedMessage && m_options.tracer)
            for (pages::CZenthariUSBDevice* page : m_deviceList->AllPages())
              page->CommandChannel().SetReportTracer(m_options.tracer);
          // The shown device went away: so does a key capture on its page.
          if (msg == kDeviceRemovedMessage && editors::CDeviceHook::Mode() == editors::kHookSingleKey &&
              (m_deviceList->SelectedPage() != shown || !shown || !shown->CommandChannel().IsOpen()))
            EndKeyCapture();
          // And a recording into it.
          if (msg == kDeviceRemovedMessage && m_macroFlows->Recording() &&
              (m_deviceList->SelectedPage() != shown || !shown || !shown->CommandChannel().IsOpen()))
            m_macroFlows->EndRecording();
          handled = true;
          return result;
        }
      }
      break;
  }
  return 0;
}

void CMainWnd::OnDestroy() {
  // Runs once. Activation reporting stops before hiding, and the workers stop before the device
  // list shuts down.
  if (m_destroyed) return;
  m_destroyed = true;
  WriteDiagnostics("main window leaving");
  // Hiding and tearing down raise deactivation and leave events: not for the pages any more.
  ReportActivationAndHover(false);
  ShowWindow(false);
  StopWorkers();
  ContactAudioCompanion(true);
  if (m_deviceList) m_deviceList->Shutdown();
  m_tray.Delete();
  // Only a window set to quit on destroy ends the message loop.
  if (m_options.quitOnDestroy) CMessageLoop::Instance().PostQuit(0);
}

}  // namespace app
