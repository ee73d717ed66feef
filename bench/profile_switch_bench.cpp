// Switching profiles from the profile combo, as the main window does when its
// 400 ms timer fires: the bar selects the profile (index file rewritten), the
// mouse page loads it, applies it, refreshes its controls and writes settings,
// keys and macros to the lab mouse on its cable with the device's real pauses
// and time-outs. The timer's own wait is not part of the figure.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "app/RegisteredMessages.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "device/DeviceCommands.h"
#include "device/hid/HidBackend.h"
#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariMouseDevice.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/MessageNumbers.h"
#include "sim/Lab.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "ui/custom/CustomControls.h"

namespace {

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Two profiles of the mouse that differ in what the device is sent.
bool WriteTwoProfiles(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const Json::Value defaults = ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/mouse.Json");
  if (!defaults.isObject()) return false;
  Json::Value index;
  for (int i = 0; i < 2; ++i) {
    Json::Value file = defaults;
    file["profilename"] = i == 0 ? "A" : "B";
    file["profileUUID"] = i == 0 ? "bench_a" : "bench_b";
    if (i == 1) {
      const int rate = defaults["Device"][0]["ReportStages"]["StageActive"].asInt();
      file["Device"][0]["ReportStages"]["StageActive"] = (rate + 1) % 4;
    }
    if (!WriteJsonFile(folder + file["profileUUID"].asString() + ".Json", file)) return false;
    Json::Value e;
    e["profilename"] = file["profilename"];
    e["profileUUID"] = file["profileUUID"];
    e["profileislink"] = 0;
    e["profilelinkmame"] = "";
    index["profilelist"].append(e);
  }
  index["profileselect"] = 0;
  return WriteJsonFile(folder + "ProfileList.ini", index);
}

// The main window over the lab with the mouse plugged, its page up with the
// profile bar bound to profile A; torn down with the program's own exit.
class SwitchRig {
 public:
  SwitchRig() {
    root_ = std::filesystem::temp_directory_path() / ("profile_switch_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    SetUserDataFolderOverride((root_ / "user").string());
    SetDefaultDataFolderOverride(VORLANTH_SOURCE_DIR "/DefaultData");
    if (!WriteTwoProfiles((root_ / "user" / "mouse").string() + "/")) {
      error_ = "cannot write the profiles";
      return;
    }
    device::SetDefaultHidBackend(&lab);
    app::CMainWnd::Options o;
    o.backend = &lab;
    o.trayAvailable = 1;
    o.quitOnDestroy = false;
    o.dataRoot = VORLANTH_SOURCE_DIR "/";
    wnd_ = std::make_unique<app::CMainWnd>(o);
    lab.Plug(sim::LabDevice::Mouse);
    wnd_->Create(0, "main", ui::WS_POPUP, 0, 0, 0, 800, 572);
    const bool ready = wnd_->IsLayoutBuilt() && RunUntil(
                                                    [&] {
                                                      page = wnd_->DeviceList()->SelectedPage();
                                                      bar = page ? page->ProfileControl() : nullptr;
                                                      return bar && bar->GetCurrentUuid() == "bench_a" &&
                                                             page->CommandChannel().IsOpen();
                                                    },
                                                    10000);
    if (!ready) error_ = "the mouse page with its profile bar did not come up";
  }
  ~SwitchRig() {
    if (wnd_) {
      std::string exitItem = "exit";
      wnd_->SendMessage(platform::WM_MENUCLICK, 0, reinterpret_cast<platform::LPARAM>(&exitItem));
      RunUntil([&] { return wnd_->GetHWND() == 0; }, 5000);
      wnd_.reset();
    }
    device::SetDefaultHidBackend(nullptr);
    SetUserDataFolderOverride("");
    SetDefaultDataFolderOverride("");
    std::filesystem::remove_all(root_);
  }
  const std::string& error() const { return error_; }

  // Exchanges with the mouse and the floor their mandated pauses set.
  void CountExchanges(benchmark::State& state, int switches) {
    const auto log = lab.CommandLog(sim::LabFirmwareKind::Mouse);
    int ends = 0;
    for (const sim::LabCommandRecord& r : log) ends += r.command == static_cast<uint8_t>(device::CommandCode::EndConfig);
    const device::ChannelTiming& t = page->CommandChannel().Timing();
    const double exchanges = static_cast<double>(log.size()) / switches;
    state.counters["exchanges_per_switch"] = exchanges;
    state.counters["pause_floor_ms"] =
        exchanges * (t.sleepBeforeWriteMs + t.sleepBeforeReadMs) + static_cast<double>(ends) / switches * t.endConfigDelayMs;
  }

  sim::CLab lab;
  pages::CZenthariUSBDevice* page = nullptr;
  pages::CDeviceProfileUI* bar = nullptr;

 private:
  std::filesystem::path root_;
  std::string error_;
  std::unique_ptr<app::CMainWnd> wnd_;
};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What the timer's expiry does: the bar selects, the page switches.
void BM_ProfileSwitchFromCombo(benchmark::State& state) {
  SwitchRig rig;
  if (!rig.error().empty()) {
    state.SkipWithError(rig.error().c_str());
    return;
  }
  rig.lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  double totalMs = 0;
  int failures = 0;
  int next = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    rig.bar->SelectProfile(next, false);
    if (rig.page->SwitchToProfile(rig.bar->GetCurrentUuid()) != 1) ++failures;
    totalMs += MsSince(start);
    next = 1 - next;
  }
  if (failures) state.SkipWithError("a write to the mouse was refused");
  const int n = static_cast<int>(state.iterations());
  if (n == 0) return;
  state.counters["ms_per_switch"] = totalMs / n;
  rig.CountExchanges(state, n);
}
BENCHMARK(BM_ProfileSwitchFromCombo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same switch in its parts, to see where the time goes: the bar's
// selection (index file), the page's load, apply and refresh, the device write.
void BM_ProfileSwitchParts(benchmark::State& state) {
  SwitchRig rig;
  if (!rig.error().empty()) {
    state.SkipWithError(rig.error().c_str());
    return;
  }
  double selectMs = 0, loadMs = 0, writeMs = 0;
  int next = 1;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    rig.bar->SelectProfile(next, false);
    selectMs += MsSince(t);
    t = std::chrono::steady_clock::now();
    rig.page->SetProfileStem(rig.bar->GetCurrentUuid());
    rig.page->LoadProfileFile();
    rig.page->RepairMacroAssignments();
    rig.page->RefreshPage();
    loadMs += MsSince(t);
    t = std::chrono::steady_clock::now();
    rig.page->SendProfileToDevice();
    writeMs += MsSince(t);
    next = 1 - next;
  }
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  state.counters["select_ms"] = selectMs / n;
  state.counters["load_apply_refresh_ms"] = loadMs / n;
  state.counters["device_write_ms"] = writeMs / n;
}
BENCHMARK(BM_ProfileSwitchParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  ui::CResourceManager::GetInstance()->LoadResource("res.xml");
  ui::RegisterCustomControls();
  app::CDeviceOptionUI::RegisterControls();
  pages::CZenthariUSBDevice::RegisterControlClass();
  pages::CZenthariMouseDevice::RegisterControlClass();
  pages::CDeviceProfileUI::RegisterControlClass();
  app::RegisterInstanceMessage();
  app::RegisterProgramMessages();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
