#include "app/AppStartup.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/LanguageManager.h"
#include "audio/AudioLibraryPath.h"
#include "app/DeviceOptionUI.h"
#include "app/LabControlEndpoint.h"
#include "app/LayoutWnd.h"
#include "app/MainWnd.h"
#include "app/MainWndPeerLink.h"
#include "app/MusicWnd.h"
#include "app/ProductInfo.h"
#include "app/RegisteredMessages.h"
#include "app/SkinFrame.h"
#include "platform/core/DiagnosticsSink.h"
#include "device/hid/HidBackend.h"
#include "editors/KeySetControlUI.h"
#include "editors/LightControlUI.h"
#include "editors/MacroControlUI.h"
#include "editors/ShootControlUI.h"
#include "editors/MagicControlUI.h"
#include "editors/Voice6533ControlUI.h"
#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/qt/AppPaths.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/PeerMessages.h"
#include "platform/qt/PrivateFonts.h"
#include "platform/qt/SettingsStore.h"
#include "platform/qt/SingleInstance.h"
#include "platform/qt/SleepWatcher.h"
#include "ui/ControlFactory.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "sim/LabDeviceList.h"
#include "ui/custom/CustomControls.h"

namespace app {

namespace {

// Fonts shipped beside the program, registered only when a face needs them and the
// system does not have them already; a missing file is left out.
struct BundledFont {
  const char* family;
  const char* style;
  const char* path;
};
constexpr BundledFont kBundledFonts[] = {
    {"Noto Sans CJK SC", "Regular", "Font/NotoSansCJK-Regular.ttc"},
    {"Noto Sans CJK SC", "Bold", "Font/NotoSansCJK-Bold.ttc"},
    {"Loma", "Regular", "Font/Loma.ttf"},
    {"Loma", "Bold", "Font/Loma-Bold.ttf"},
};
// The layouts' face, and the fallback for every other one.
constexpr const char* kLayoutFace = "Noto Sans CJK SC";

// Points the library at the skin folder and registers the program's control classes.
void LocateResources() {
  ui::CPaintManagerUI::SetResourceType(1);
  ui::CPaintManagerUI::SetResourcePath(ui::CPaintManagerUI::GetInstancePath() + "skin/");
  ui::CResourceManager::GetInstance()->LoadResource("res.xml", nullptr);
  ui::RegisterCustomControls();
  CDeviceOptionUI::RegisterControls();
  pages::CZenthariUSBDevice::RegisterControlClass();
  pages::CDeviceProfileUI::RegisterControlClass();
  editors::CKeySetControlUI::RegisterControlClass();
  editors::CLightControlUI::RegisterControlClass();
  editors::CMacroControlUI::RegisterControlClass();
  editors::CShootControlUI::RegisterControlClass();
  editors::CVoice6533ControlUI::RegisterControlClass();
  editors::CMagicControlUI::RegisterControlClass();
}

std::string LanguageConfigPath() { return ui::CPaintManagerUI::GetInstancePath() + "DefaultData/Language.config"; }

std::string SettingsPath() { return platform::UserConfigDir(kProductTitle) + "settings.json"; }

}  // namespace

bool ParseStartupOptions(int argc, char* argv[], CStartupOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--layout") {
      if (!value(options.layout)) return false;
    } else if (a == "--screenshot") {
      if (!value(options.screenshot)) return false;
    } else if (a == "--scale") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (*end || !ui::CPaintManagerUI::IsValidDPI(static_cast<int>(n))) {
        error = "--scale takes 48, 72, 96, 120, 144, 168 or 192";
        return false;
      }
      options.scale = static_cast<int>(n);
    } else if (a == "--skin") {
      if (!value(options.skin)) return false;
      SkinChangedParam choice;
      if (!SkinChoiceFromText(options.skin, choice)) {
        error = "--skin takes #RRGGBB, #AARRGGBB or a picture";
        return false;
      }
    } else if (a == "--open") {
      if (!value(options.open)) return false;
      if (options.open != "settings" && options.open != "music") {
        error = "--open takes settings or music";
        return false;
      }
    } else if (a == "--tray") {
      options.tray = true;
    } else if (a == "--simulate") {
      options.simulate = true;
    } else if (a.rfind("--simulate=", 0) == 0) {
      options.simulate = true;
      options.labDevices = a.substr(std::strlen("--simulate="));
      if (options.labDevices.empty()) {
        error = "--simulate= needs a device list";
        return false;
      }
    } else if (a == "--lab-state") {
      if (!value(options.labState)) return false;
    } else if (a == "--trace") {
      if (!value(options.traceFile)) return false;
    } else if (a == "--language") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (*end || n < 0) {
        error = "--language takes a language index";
        return false;
      }
      options.language = static_cast<int>(n);
    } else if (a == "--tab") {
      if (!value(v)) return false;
      // N, or N:KEY to pick a key of the drawn device as well.
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      long key = -1;
      if (*end == ':') key = std::strtol(end + 1, &end, 10);
      if (end == v.c_str() || *end || n < 1 || n > 9 || key < -1 || key > 169) {
        error = "--tab takes a function tab 1..9, optionally :KEY";
        return false;
      }
      options.tab = static_cast<int>(n);
      options.tabKey = static_cast<int>(key);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!options.layout.empty() && options.screenshot.empty()) {
    // Showing a layout without rendering is allowed: it opens as a window.
  }
  return true;
}

bool RenderLayoutToFile(const std::string& layout, int scale, const std::string& path, std::string& error) {
  std::string source = layout;
  std::error_code ec;
  if (std::filesystem::exists(layout, ec)) source = std::filesystem::absolute(layout, ec).lexically_normal().string();
  CLayoutWnd wnd(source);
  wnd.Create(0, kProductTitle, ui::WS_POPUP, 0, 0, 0, 800, 572);
  if (!wnd.IsLayoutBuilt()) {
    error = wnd.GetBuildError();
    return false;
  }
  wnd.GetPaintManager()->SetDPI(scale);
  if (!wnd.GetPaintManager()->SaveImage(path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

int RunProgram(const CStartupOptions& options) {
  platform::ConfigureDiagnosticsFromEnvironment();
  platform::CPrivateFonts fonts;
  for (const BundledFont& f : kBundledFonts) fonts.AddBundled(f.family, f.style, f.path);

  platform::CMessageLoop& loop = platform::CMessageLoop::Instance();
  RegisterInstanceMessage();
  platform::WriteDiagnostics("instance message: " + std::to_string(InstanceMessage()));

  // A layout picture needs no devices; the main window's picture does.
  const bool renderingLayout = !options.screenshot.empty() && !options.layout.empty();
  const bool mainWindow = options.layout.empty();
  std::unique_ptr<platform::CSingleInstance> instance;
  if (mainWindow && options.screenshot.empty()) {
    instance = std::make_unique<platform::CSingleInstance>(kProductTitle);
    if (!instance->Claim()) return 0;  // the first instance comes to the front
  }

  ui::CPaintManagerUI::SetInstancePath(platform::ProgramDir());
  platform::WriteDiagnostics("data folder " + platform::ProgramDir());
  LocateResources();
  RegisterProgramMessages();
  // Texts resolve from the first layout on.
  ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
  platform::CSettingsStore settings(SettingsPath());
  ui::CPaintManagerUI fontTable;
  CLanguageManager languages(LanguageConfigPath(), &settings, &fontTable);
  const int language = options.language >= 0 ? options.language : languages.DetermineLanguage();
  fonts.Require(kLayoutFace);
  fonts.Require(CLanguageManager::FaceFor(language));
  languages.SetFaceLoader([&fonts](const std::string& face) { fonts.Require(face); });

  if (!options.screenshot.empty()) {
    // A picture must not change the user's stored language: only load its texts.
    std::vector<LanguageEntry> rows = ReadLanguageConfig(LanguageConfigPath());
    if (language < static_cast<int>(rows.size()))
      ui::CResourceManager::GetInstance()->LoadLanguage(rows[static_cast<size_t>(language)].file);
  } else {
    languages.ApplyLanguage(language);
  }
  if (renderingLayout) {
    std::string error;
    if (!RenderLayoutToFile(options.layout, options.scale, options.screenshot, error)) {
      std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  std::unique_ptr<sim::CLab> lab;
  if (options.simulate) {
    std::string error, stateError;
    sim::LabStateResult state;
    lab = sim::CreateLab(options.labDevices, options.labState, error, state, stateError);
    if (!lab) {
      std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
      return 2;
    }
    if (!options.labState.empty() && !stateError.empty())
      std::fprintf(stderr, "vorlanth: lab state %s: %s\n", options.labState.c_str(), stateError.c_str());
    device::SetDefaultHidBackend(lab.get());
    // The headset's audio goes to the lab chip too.
    audio::SetSimulatedAudio(true);
  }

  int code = 0;
  if (!mainWindow) {
    // --layout without --screenshot: the layout as a window of its own.
    auto* wnd = new CLayoutWnd(options.layout);
    wnd->Create(0, kProductTitle, ui::WS_POPUP | ui::WS_CLIPCHILDREN, 0, 0, 0, 800, 572);
    if (!wnd->IsLayoutBuilt()) {
      std::fprintf(stderr, "vorlanth: %s\n", wnd->GetBuildError().c_str());
      delete wnd;
      return 1;
    }
    wnd->GetPaintManager()->SetDPI(options.scale);
    wnd->CenterWindow();
    wnd->ShowWindow(true);
    ui::CPaintManagerUI::MessageLoop();
    delete wnd;
  } else {
    // A picture is taken alone: it neither talks to nor answers other programs,
    // except that a simulated one hears the audio companion, so the music
    // lighting can be pictured while it plays.
    const bool live = options.screenshot.empty();
    const bool hearsCompanion = live || lab != nullptr;
    platform::CPeerMessages peerSockets(platform::CPeerMessages::DefaultDirectory(kProductTitle));
    CMainWndPeerLink peerLink(peerSockets);
    CMainWnd::Options mainOptions;
    mainOptions.languages = live ? &languages : nullptr;
    mainOptions.tracer = options.tracer;
    mainOptions.peers = hearsCompanion ? &peerLink : nullptr;
    mainOptions.startHidden = live && options.tray;
    // The lab's devices are flashed by the lab's stand-in updater, built beside the program.
    if (lab) mainOptions.updaterFolder = platform::ProgramDir() + "LabUpdate/";
    // The watcher thread looks at the peer folder through an object of its own.
    platform::CPeerMessages companionProbe(platform::CPeerMessages::DefaultDirectory(kProductTitle));
    mainOptions.companionFolder =
        hearsCompanion ? platform::CPeerMessages::DefaultDirectory(kProductTitle) : std::string();
    if (hearsCompanion)
      mainOptions.companionProbe = [&companionProbe] {
        return companionProbe.FindPeer(std::string(kProductTitle) + "AudioRecord",
                                       std::string(kProductTitle) + "AUDIORECORD") != 0;
      };
    auto* wnd = new CMainWnd(mainOptions);
    if (!options.screenshot.empty()) {
      // The picture waits for the first discovery pass and for the found devices
      // to be read; a pass that never ends still gives a picture.
      const std::string path = options.screenshot;
      const int scale = options.scale;
      const int tab = options.tab, tabKey = options.tabKey;
      const bool openSettings = options.open == "settings";
      const bool openMusic = options.open == "music";
      auto shoot = [wnd, path, scale, tab, tabKey, openSettings, openMusic, &code] {
        static bool done = false;
        if (done) return;
        done = true;
        if (openSettings) {
          // The settings window's picture, once its list is filled.
          auto saved = [wnd, path, scale, &code](CSetWnd* set) {
            set->GetPaintManager()->SetDPI(scale);
            set->GetPaintManager()->UpdateLayout();
            if (!set->GetPaintManager()->SaveImage(path)) {
              std::fprintf(stderr, "vorlanth: cannot write %s\n", path.c_str());
              code = 1;
            }
            set->Close(0);
            wnd->Close(0);
          };
          if (wnd->PrepareSettingsWindow(false, saved)) return;
          std::fprintf(stderr, "vorlanth: the settings window did not open\n");
          code = 1;
          wnd->Close(0);
          return;
        }
        if (tab > 0) wnd->OpenFunctionTab(tab, tabKey);
        if (openMusic) {
          // The picture is the music window's: taken inside its modal run, then it closes.
          platform::CMessageLoop::Instance().PostCall([path, scale, &code] {
            auto* music = ui::CWindowWnd::FromHWND(CMusicWnd::OpenHandle());
            auto* musicWnd = dynamic_cast<CMusicWnd*>(music);
            if (!musicWnd) return;
            musicWnd->SetScale(scale);
            musicWnd->GetPaintManager()->UpdateLayout();
            if (!musicWnd->GetPaintManager()->SaveImage(path)) {
              std::fprintf(stderr, "vorlanth: cannot write %s\n", path.c_str());
              code = 1;
            }
            musicWnd->Close(0);
          });
          wnd->OpenMusicWindow();
          wnd->Close(0);
          return;
        }
        wnd->GetPaintManager()->SetDPI(scale);
        wnd->GetPaintManager()->UpdateLayout();
        if (!wnd->GetPaintManager()->SaveImage(path)) {
          std::fprintf(stderr, "vorlanth: cannot write %s\n", path.c_str());
          code = 1;
        }
        wnd->Close(0);
      };
      const int settle = options.screenshotSettleMs;
      wnd->SetFirstDiscoveryCallback([shoot, settle] {
        if (settle >= 0) platform::CMessageLoop::Instance().PostCall(shoot, static_cast<unsigned>(settle));
      });
      loop.PostCall(shoot, 15000);
    } else if (options.tab > 0 || !options.open.empty()) {
      // As for a picture: once the devices the first pass found were read.
      const int tab = options.tab, tabKey = options.tabKey, settle = options.screenshotSettleMs;
      const bool openSettings = options.open == "settings";
      const bool openMusic = options.open == "music";
      wnd->SetFirstDiscoveryCallback([wnd, tab, tabKey, settle, openSettings, openMusic] {
        platform::CMessageLoop::Instance().PostCall(
            [wnd, tab, tabKey, openSettings, openMusic] {
              if (tab > 0) wnd->OpenFunctionTab(tab, tabKey);
              if (openSettings) wnd->OpenSettingsWindow(false);
              if (openMusic) wnd->OpenMusicWindow();
            },
            static_cast<unsigned>(std::max(settle, 0)));
      });
    }
    wnd->Create(0, kProductTitle, ui::WS_POPUP | ui::WS_CLIPCHILDREN, 0, 0, 0, 800, 572);
    if (!wnd->IsLayoutBuilt()) {
      std::fprintf(stderr, "vorlanth: %s\n", wnd->GetBuildError().c_str());
      delete wnd;
      if (lab) device::SetDefaultHidBackend(nullptr);
      return 1;
    }
    SkinChangedParam skin;
    if (SkinChoiceFromText(options.skin, skin)) CSkinObserver::Instance().Broadcast(skin);
    wnd->CenterWindow();
    // Started for the tray, it is never shown before the user asks for it.
    if (!mainOptions.startHidden) wnd->ShowWindow(true);
    // The first layout starts the window's work and hides it until devices are known.
    wnd->GetPaintManager()->UpdateLayout();
    const ui::HWND hwnd = wnd->GetHWND();
    if (instance)
      instance->SetOnRaise([hwnd] { platform::CMessageLoop::Instance().Post(hwnd, InstanceMessage(), 0, 1); });
    platform::CSleepWatcher sleepWatcher(hwnd);
    // Messages other programs may send the window; without a peer folder it simply hears none.
    // A simulated picture opens its endpoint for the companion's frames only.
    if (hearsCompanion && peerSockets.Open(hwnd, "MainWnd", kProductTitle) && live) {
      for (const char* name : {kUpdateStatusName, kLightControlRequestName, kWorkToolQueryName, kFirmwareCheckName})
        peerSockets.Listen(name);
      for (const char* name : kGameEventNames) peerSockets.Listen(name);
    }
    if (live) sleepWatcher.Start();  // no system bus: no suspend notices, nothing else changes
    // The lab's stand-in updater reaches the lab devices of this process.
    std::unique_ptr<CLabControlEndpoint> labControl;
    if (live && lab) {
      labControl = std::make_unique<CLabControlEndpoint>(*lab, platform::CPeerMessages::DefaultDirectory(kProductTitle));
      labControl->Open(kProductTitle);
    }
    ui::CPaintManagerUI::MessageLoop();
    if (labControl) labControl->Close();
    sleepWatcher.Stop();
    peerSockets.Close();
    delete wnd;
  }
  if (lab) device::SetDefaultHidBackend(nullptr);
  ui::CResourceManager::GetInstance()->Release();
  fonts.RemoveAll();
  (void)loop;
  return code;
}

}  // namespace app
