#include "pages/ZenthariUSBDevice.h"

#include "pages/DeviceProfileUI.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "config/DataFolders.h"
#include "device/DeviceCommands.h"
#include "pages/DeviceProfileUI.h"
#include "platform/core/DiagnosticsSink.h"
#include "ui/ControlFactory.h"
#include "ui/PaintManagerUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace pages {

namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point from, Clock::time_point to) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
  return ms < 0 ? 0 : ms > 1'000'000 ? 1'000'000 : static_cast<int>(ms);
}

ui::CControlUI* MakeBasePage() { return new CZenthariUSBDevice(); }

}  // namespace

CZenthariUSBDevice::CZenthariUSBDevice(device::HidBackend* backend)
    : m_channel(backend), m_notifyChannel(backend), m_profileData(std::make_unique<CBasicProfiledata>()) {}

CZenthariUSBDevice::~CZenthariUSBDevice() {
  // Threads first: both read members of this page.
  StopLightPreview();
  CloseNotificationListener();
  if (m_notifierManager) m_notifierManager->RemoveNotifier(this);
}

void CZenthariUSBDevice::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl("ZenthariUSBDevice", &MakeBasePage);
}

std::string CZenthariUSBDevice::GetClass() const { return "ZenthariUSBDevice"; }

void* CZenthariUSBDevice::GetInterface(const std::string& name) {
  if (name == "ZenthariUSBDevice") return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

void CZenthariUSBDevice::SetManager(ui::CPaintManagerUI* manager, ui::CControlUI* parent, bool init) {
  if (manager != m_notifierManager) {
    if (m_notifierManager) m_notifierManager->RemoveNotifier(this);
    if (manager) manager->AddNotifier(this);
    m_notifierManager = manager;
  }
  ui::CHorizontalLayoutUI::SetManager(manager, parent, init);
}

void CZenthariUSBDevice::Notify(ui::TNotifyUI& msg) {
  // Every notifier sees every notification of the window; a page only
  // handles its own controls'.
  for (ui::CControlUI* c = msg.pSender; c; c = c->GetParent()) {
    if (c == this) {
      OnPageNotify(msg);
      return;
    }
  }
}

void CZenthariUSBDevice::SetDeviceEntry(const device::SupportedDeviceEntry& entry) {
  m_entry = entry;
  m_deviceKind = entry.kind;
  m_deviceRole = entry.role;
}

void CZenthariUSBDevice::SetLedCount(int count) {
  count = std::max(count, 0);
  if (count == m_ledCount) return;
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    m_engine.SetLedCount(static_cast<size_t>(count));
  }
  m_ledControls.resize(static_cast<size_t>(count), nullptr);
  m_ledCount = count;
}

void CZenthariUSBDevice::SetKeyCount(int count) {
  count = std::max(count, 0);
  if (count == m_keyCount) return;
  m_keyControls.resize(static_cast<size_t>(count), nullptr);
  m_keyCount = count;
}

std::string CZenthariUSBDevice::DataFolder() const {
  if (m_kindName.empty()) return {};
  return KindDataFolder(m_kindName);
}

std::string CZenthariUSBDevice::DefaultProfilePath() const {
  if (m_kindName.empty() || !IsSafeFileStem(m_kindName)) return {};
  return DefaultDataFolder() + m_kindName + ".Json";
}

void CZenthariUSBDevice::SetHostLightControl(bool on) {
  m_hostLightControl = on;
  if (on && device::CableKindOf(static_cast<uint16_t>(m_deviceKind)) ==
                static_cast<uint16_t>(device::DeviceKind::Keyboard))
    device::TakeLightControl(m_channel);
}

// --- Notification listener ---

bool CZenthariUSBDevice::OpenNotificationListenerFor(const device::SupportedDeviceEntry& entry) {
  return OpenNotificationListener(entry.path);
}

void CZenthariUSBDevice::CloseNotificationListenerFor(const device::SupportedDeviceEntry&) {
  CloseNotificationListener();
}

void CZenthariUSBDevice::StopPageThreads() {
  CloseNotificationListener();
  StopLightPreview();
}

bool CZenthariUSBDevice::OpenNotificationListener(const std::string& path) {
  if (m_notifyChannel.IsOpen() && m_listener.running) return true;
  // A listener that ended by itself (device gone) is collected first.
  StopListenerThread();
  m_notifyChannel.SetOpen(false);
  size_t length = 0;
  {
    std::lock_guard<std::recursive_mutex> g(m_notifyChannel.IoLock());
    device::HidEndpoint& ep = m_notifyChannel.CableEndpoint();
    if (!ep.OpenPath(path, true, true, true, false)) return false;
    length = ep.Caps().inputReportByteLength > 0 ? ep.Caps().inputReportByteLength : 64;
    m_notifyChannel.SetOpen(true);
  }
  m_listener.stop = false;
  m_listener.running = true;
  m_listener.thread = std::thread([this, length] { ListenerLoop(length); });
  return true;
}

void CZenthariUSBDevice::CloseNotificationListener() {
  if (!m_notifyChannel.IsOpen() && !m_listener.thread.joinable()) return;
  StopListenerThread();
  std::lock_guard<std::recursive_mutex> g(m_notifyChannel.IoLock());
  m_notifyChannel.SetOpen(false);
  m_notifyChannel.CableEndpoint().Close();
}

void CZenthariUSBDevice::StopListenerThread() {
  m_listener.stop = true;
  {
    // The listener blocks in a read without a time-out; closing the endpoint
    // is what releases it.
    std::lock_guard<std::recursive_mutex> g(m_notifyChannel.IoLock());
    m_notifyChannel.CableEndpoint().Close();
  }
  if (m_listener.thread.joinable()) m_listener.thread.join();
  m_listener.running = false;
}

void CZenthariUSBDevice::ListenerLoop(size_t length) {
  device::HidEndpoint& ep = m_notifyChannel.CableEndpoint();
  std::vector<uint8_t> report(length);
  platform::WriteDiagnostics("page notification listener started");
  while (!m_listener.stop) {
    size_t got = 0;
    // A failed read: the endpoint was closed or the device went away. The
    // read itself runs unlocked, since closing is what releases it.
    if (!ep.ReadReport(report.data(), report.size(), &got, -1)) break;
    uint16_t usage = 0;
    {
      // Unpacking uses the endpoint's parsed descriptor, which a close frees.
      std::lock_guard<std::recursive_mutex> g(m_notifyChannel.IoLock());
      if (m_listener.stop) break;
      if (got == 0 || !ep.UnpackInputReport(report.data(), got)) continue;
      const auto& elements = ep.Elements(device::HidReportType::Input);
      if (elements.empty()) continue;
      const device::HidDataElement& first = elements.front();
      if (first.isButtonData)
        usage = first.usageList.empty() ? 0 : first.usageList.front();
      else
        usage = static_cast<uint16_t>(first.rawValue);
    }
    OnNotificationUsage(usage);
  }
  m_listener.running = false;
  platform::WriteDiagnostics("page notification listener ended");
}

void CZenthariUSBDevice::OnNotificationUsage(uint16_t usage) {
  if (usage != kUsageReadAgain) return;
  platform::WriteDiagnostics("device asks to be read again");
  if (IDeviceEntryTimers* entry = m_entryTimers.load())
    entry->RequestEntryTimer(kTimerReadSettings, kReadAgainDelayMs);
}

// --- Light preview ---

void CZenthariUSBDevice::StartLightPreview() {
  if (m_preview.running) return;
  if (m_preview.thread.joinable()) m_preview.thread.join();
  m_preview.stop = false;
  m_preview.running = true;
  m_preview.thread = std::thread([this] { PreviewLoop(); });
}

void CZenthariUSBDevice::StopLightPreview() {
  m_preview.stop = true;
  WakeLightPreview();
  if (m_preview.thread.joinable()) m_preview.thread.join();
  m_preview.running = false;
}

void CZenthariUSBDevice::SetPreviewVisible(bool visible) {
  m_previewVisible = visible;
  WakeLightPreview();
}

void CZenthariUSBDevice::WakeLightPreview() {
  {
    std::lock_guard<std::mutex> g(m_previewWakeLock);
    m_previewWakePending = true;
  }
  m_previewWake.notify_all();
}

bool CZenthariUSBDevice::PreviewMayRun() const {
  return m_previewVisible && m_channel.IsOpen() && m_channel.LightPause() == 0;
}

void CZenthariUSBDevice::PreviewLoop() {
  platform::WriteDiagnostics("page light preview started");
  Clock::time_point lastStep{}, lastPass{}, nextStep{}, nextPass{};
  bool resume = true;
  while (!m_preview.stop) {
    if (!PreviewMayRun()) {
      // Nothing to show: sleep until woken. A hidden window wakes us when it
      // shows again; a closed channel or a paused preview is looked at again
      // after the re-check time, since the connector opens channels on its own.
      std::unique_lock<std::mutex> lk(m_previewWakeLock);
      auto woken = [this] { return m_previewWakePending || m_preview.stop.load(); };
      if (!m_previewVisible)
        m_previewWake.wait(lk, woken);
      else
        m_previewWake.wait_for(lk, std::chrono::milliseconds(m_pacing.idleRecheckMs), woken);
      m_previewWakePending = false;
      resume = true;
      continue;
    }
    Clock::time_point now = Clock::now();
    if (resume) {
      lastStep = lastPass = nextStep = nextPass = now;
      resume = false;
    }
    int mode = 0;
    int speed = 0;
    bool perLed = false;
    {
      std::lock_guard<std::recursive_mutex> g(m_lightLock);
      mode = m_engine.Settings().selectItem;
      speed = m_engine.Settings().speed;
      perLed = m_engine.AnyPerLedActive();
    }
    if (now >= nextStep) {
      StepForMode(mode, ElapsedMs(lastStep, now));
      lastStep = now;
      int waitMs = PreviewIntervalMs(mode, speed);
      // Nothing moves until the settings change, which wakes us.
      if (waitMs < 0) waitMs = m_pacing.idleRecheckMs;
      nextStep = now + std::chrono::milliseconds(std::max(waitMs, 1));
    }
    if (perLed && now >= nextPass) {
      StepPerLedEffects(ElapsedMs(lastPass, now));
      lastPass = now;
      nextPass = now + std::chrono::milliseconds(std::max(m_pacing.perLedPassMs, 1));
    }
    const Clock::time_point due = perLed ? std::min(nextStep, nextPass) : nextStep;
    std::unique_lock<std::mutex> lk(m_previewWakeLock);
    if (m_previewWake.wait_until(lk, due, [this] { return m_previewWakePending || m_preview.stop.load(); })) {
      // New settings or a state change: look again now.
      m_previewWakePending = false;
      nextStep = Clock::now();
    }
  }
  platform::WriteDiagnostics("page light preview ended");
}

void CZenthariUSBDevice::StepForMode(int mode, int elapsedMs) {
  switch (mode) {
    case 0:
    case 6:
    case 7:
      KindLightStep(mode);
      break;
    case 1:
      LightStepColourWheel();
      break;
    case 2:
      LightStepBreathing();
      break;
    case 3:
      LightStepSteady();
      break;
    case 4:
      LightStepBlinking(elapsedMs);
      break;
    case 8:
      LightStepDark();
      break;
    default: {
      std::lock_guard<std::recursive_mutex> g(m_lightLock);
      std::lock_guard<std::recursive_mutex> c(m_customLock);
      m_engine.StepCustomFrames(elapsedMs);
      break;
    }
  }
}

int CZenthariUSBDevice::PreviewIntervalMs(int mode, int speed) {
  const auto pm = static_cast<light::PreviewMode>(mode);
  if (pm == light::PreviewMode::Steady || pm == light::PreviewMode::Dark) return -1;
  if (mode == 5 || mode > 8 || mode < 0) {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    std::lock_guard<std::recursive_mutex> c(m_customLock);
    return m_engine.CustomWaitMs();
  }
  return light::StepIntervalTicks(speed);
}

void CZenthariUSBDevice::StepPerLedEffects(int elapsedMs) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepPerLed(elapsedMs);
}

void CZenthariUSBDevice::LightStepBreathing() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepBreathing();
}

void CZenthariUSBDevice::LightStepSevenColourBreathing() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepSevenColourBreathing();
}

void CZenthariUSBDevice::LightStepSteady() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepSteady();
}

void CZenthariUSBDevice::LightStepColourWheel() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepColourWheel();
}

void CZenthariUSBDevice::LightStepBlinking(int elapsedMs) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepBlinking(elapsedMs);
}

void CZenthariUSBDevice::LightStepFourColourBlinking(int elapsedMs) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepFourColourBlinking(elapsedMs);
}

void CZenthariUSBDevice::LightStepDark() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.StepDark();
}

void CZenthariUSBDevice::RenderLightFrame() {
  std::vector<uint32_t> frame;
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    // The entry's render timer runs every few ms; an unchanged frame costs nothing.
    if (m_engine.FrameGeneration() == m_renderedGeneration) return;
    m_renderedGeneration = m_engine.FrameGeneration();
    frame = m_engine.Frame();
  }
  const size_t n = std::min(frame.size(), m_ledControls.size());
  for (size_t i = 0; i < n; ++i) {
    if (!m_ledControls[i]) continue;
    const uint32_t shown = light::ScaledColour(frame[i]);
    m_ledControls[i]->SetLight(shown, 255, shown != 0);
  }
}

void CZenthariUSBDevice::SetLedValue(int index, uint32_t value) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.SetLedValue(index, value);
}

uint32_t CZenthariUSBDevice::GetLedValue(int index) const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.GetLedValue(index);
}

std::vector<uint32_t> CZenthariUSBDevice::LedFrame() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.Frame();
}

LightInfo CZenthariUSBDevice::LightSettings() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.Settings();
}

std::vector<LightModeEntry> CZenthariUSBDevice::PerLedRecords() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.PerLedRecords();
}

std::vector<LedEffectStep> CZenthariUSBDevice::CustomFrames() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  std::lock_guard<std::recursive_mutex> c(m_customLock);
  return m_engine.CustomFrames();
}

void CZenthariUSBDevice::SetLightSettings(const LightInfo& info) {
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    m_engine.Settings() = info;
  }
  WakeLightPreview();
}

// --- Controls and profile ---

bool CZenthariUSBDevice::ParseIndexedName(const std::string& name, const char* prefix, int count,
                                          int& index) {
  const size_t plen = std::strlen(prefix);
  if (name.size() <= plen || name.compare(0, plen, prefix) != 0) return false;
  const char* first = name.data() + plen;
  const char* last = name.data() + name.size();
  if (!std::all_of(first, last, [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
  int n = -1;
  auto [ptr, ec] = std::from_chars(first, last, n);
  if (ec != std::errc() || ptr != last) return false;
  // A layout with more controls than the page has keys or LEDs: the extra
  // ones are not the page's.
  if (n < 0 || n >= count) return false;
  index = n;
  return true;
}

void CZenthariUSBDevice::InitControls() {
  std::fill(m_keyControls.begin(), m_keyControls.end(), nullptr);
  std::fill(m_ledControls.begin(), m_ledControls.end(), nullptr);
  FindControl([this](ui::CControlUI* panel) {
    if (!panel->GetInterface("SelectPanel")) return false;
    panel->FindControl([this](ui::CControlUI* c) {
      auto* key = static_cast<ui::CDeviceKeyButtonUI*>(c->GetInterface("DeviceKeyButton"));
      if (!key) return false;
      int n = -1;
      if (ParseIndexedName(key->GetName(), "key_", m_keyCount, n))
        m_keyControls[static_cast<size_t>(n)] = key;
      else if (ParseIndexedName(key->GetName(), "light_", m_ledCount, n))
        m_ledControls[static_cast<size_t>(n)] = key;
      return false;
    });
    return false;
  });
  m_renderedGeneration = ~0ull;
}

int CZenthariUSBDevice::ApplyProfileToPage() {
  if (!m_profileData) return 0;
  const LightInfo info = m_profileData->GetLightInfo();
  std::vector<LightModeEntry> perLed = m_profileData->GetLightList();
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    if (info.selectItem != m_appliedEffect) {
      m_engine.KeyFlashClear();
      m_engine.KeyFlashSetSlot(0, true);
      m_appliedEffect = info.selectItem;
    }
    m_engine.Settings() = info;
    m_engine.SetPerLedRecords(std::move(perLed));
    m_engine.RestartPerLed();
    m_engine.StepPerLed(0);
  }
  if (!m_profileData->GetLightIndexPath().empty())
    m_documents[0] = m_profileData->LoadLightIndex(m_profileData->GetLightIndexPath());
  // The custom effect is looked up in the light index, so only now.
  std::vector<LedEffectStep> custom = m_profileData->GetCustomEffect();
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    std::lock_guard<std::recursive_mutex> c(m_customLock);
    m_engine.SetCustomFrames(std::move(custom));
  }
  WakeLightPreview();
  return 1;
}

void CZenthariUSBDevice::SetKeyCodeMap(const std::map<int, int>& map) { m_keyCodeMaps[2] = map; }

void CZenthariUSBDevice::KeyFlashStep() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.KeyFlashStep();
}

void CZenthariUSBDevice::KeyFlashMarks() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.KeyFlashMarks();
}

void CZenthariUSBDevice::KeyFlashRotate(bool forward) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.KeyFlashRotate(forward);
}

void CZenthariUSBDevice::KeyFlashClear() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.KeyFlashClear();
}

void CZenthariUSBDevice::SetFunctionTab(int type) {
  m_functionTab = type;
  if (type < 0 || type > 4) return;
  const uint16_t kind = device::CableKindOf(static_cast<uint16_t>(m_deviceKind));
  const bool keyKind = kind == static_cast<uint16_t>(device::DeviceKind::Mouse) ||
                       kind == static_cast<uint16_t>(device::DeviceKind::Keyboard);
  // Tab 3 exists only on the pages of the kinds that have it.
  if (type == 3 && !keyKind) return;
  for (const char* name : {"device_function_switch", "device_key_function_switch"}) {
    auto* tabs = static_cast<ui::CTabLayoutUI*>(
        FindSubControl(name) ? FindSubControl(name)->GetInterface("TabLayout") : nullptr);
    if (tabs) tabs->SelectItem(type);
  }
}

void CZenthariUSBDevice::SetAudioLight(const AudioLightInfo& info) {
  m_audioLight = info;
  ShowAudioLightInEditor(info);
}

AudioLightInfo CZenthariUSBDevice::GetAudioLight(bool readColour) {
  AudioLightInfo info = m_audioLight;
  if (ReadAudioLightFromEditor(readColour, info)) m_audioLight = info;
  return m_audioLight;
}

// --- Profiles ---

CDeviceProfileUI* CZenthariUSBDevice::ProfileControl() {
  ui::CControlUI* c = FindSubControl("DeviceProfileItem");
  return c ? static_cast<CDeviceProfileUI*>(c->GetInterface(CDeviceProfileUI::kClassName)) : nullptr;
}

void CZenthariUSBDevice::BindProfileList() {
  CDeviceProfileUI* profiles = ProfileControl();
  if (!profiles || m_kindName.empty()) return;
  profiles->SetDeviceKind(m_deviceKind);
  profiles->SetProfileFolders(DataFolder(), DefaultProfilePath());
  profiles->LoadProfileList();
  const std::string uuid = profiles->GetCurrentUuid();
  if (!uuid.empty()) m_profileStem = uuid;
}

int CZenthariUSBDevice::SwitchToProfile(const std::string& uuid) {
  if (uuid.empty()) return 0;
  m_profileStem = uuid;
  LoadProfileFile();
  RepairMacroAssignments();
  RefreshPage();
  return SendProfileToDevice();
}

}  // namespace pages
