/*
 * The base device page: it owns the HID channel, the profile data and a notification listener,
 * runs the light preview thread and draws its frames on the page's key and LED buttons. The
 * preview thread reports each frame through OnPreviewFrame, which asks the entry timers to
 * schedule RenderLightFrame on the UI thread. InitControls maps the "key_n" and "light_n" buttons
 * to slots sized by SetKeyCount and SetLedCount, so those counts must be set before it runs.
 * ApplyProfileToPage moves the profile's light settings into the engine under the light lock, and
 * the destructor ends both threads before the page's members go.
 */
#include "pages/ZenthariUSBDevice.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "config/DataFolders.h"
#include "device/DeviceCommands.h"
#include "platform/core/DiagnosticsSink.h"
#include "ui/ControlFactory.h"
#include "ui/PaintManagerUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace pages {

namespace {

ui::CControlUI* MakeBasePage() { return new CZenthariUSBDevice(); }

}  // namespace

// The listener calls the virtual OnNotification, so derived pages get their own codes from both
// links; it uses the same backend as the channel.
CZenthariUSBDevice::CZenthariUSBDevice(device::HidBackend* backend)
    : m_channel(backend),
      m_profileData(std::make_unique<CBasicProfiledata>()),
      m_listener([this](uint16_t code, bool fromCable) { OnNotification(code, fromCable); },
                 NotificationDecoding::FirstUsage, backend) {
  m_preview.SetPacing(m_pacing.preview);
  // The preview only runs while the channel is open and the device has not paused its light; Wake
  // lets it check again after either changes.
  m_preview.SetRunCondition([this] { return m_channel.IsOpen() && m_channel.LightPause() == 0; });
  m_preview.SetFrameReady([this] { OnPreviewFrame(); });
}

CZenthariUSBDevice::~CZenthariUSBDevice() {
  // Threads first: both call into this page.
  StopLightPreview();
  CloseNotificationListener();
  // Removed last, so the manager no longer calls Notify into a page being destroyed.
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
  // A repeated call with the same manager adds no second notifier.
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
    // Walks up from the sender; a sender outside this page's subtree is ignored.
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
  // A negative count becomes 0. Resizing keeps existing button pointers and adds null slots, so
  // InitControls must run again to fill them.
  count = std::max(count, 0);
  if (count == m_ledCount) return;
  m_preview.SetLedCount(static_cast<size_t>(count));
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
  // Without a kind name there is no folder, and DefaultProfilePath is empty too.
  if (m_kindName.empty()) return {};
  return KindDataFolder(m_kindName);
}

std::string CZenthariUSBDevice::DefaultProfilePath() const {
  // A kind name that is not a safe file stem gives no path rather than one built from it.
  if (m_kindName.empty() || !IsSafeFileStem(m_kindName)) return {};
  return DefaultDataFolder() + m_kindName + ".Json";
}

void CZenthariUSBDevice::SetHostLightControl(bool on) {
  m_hostLightControl = on;
  // Only a keyboard's cable kind takes light control; turning it off only stores the flag.
  if (on && device::CableKindOf(static_cast<uint16_t>(m_deviceKind)) ==
                static_cast<uint16_t>(device::DeviceKind::Keyboard))
    device::TakeLightControl(m_channel);
}

// --- Notification listeners ---

bool CZenthariUSBDevice::OpenNotificationListener(const std::string& path) { return m_listener.OpenCable(path); }

void CZenthariUSBDevice::CloseNotificationListener() { m_listener.CloseAll(); }

bool CZenthariUSBDevice::OpenNotificationListenerFor(const device::SupportedDeviceEntry& entry) {
  // Receiver kinds listen on the receiver link, all others on the cable; closing one link leaves
  // the other open.
  return device::IsReceiverKind(entry.kind) ? m_listener.OpenReceiver(entry.path) : m_listener.OpenCable(entry.path);
}

void CZenthariUSBDevice::CloseNotificationListenerFor(const device::SupportedDeviceEntry& entry) {
  if (device::IsReceiverKind(entry.kind))
    m_listener.CloseReceiver();
  else
    m_listener.CloseCable();
}

void CZenthariUSBDevice::StopPageThreads() {
  CloseNotificationListener();
  StopLightPreview();
}

void CZenthariUSBDevice::OnNotification(uint16_t code, bool) {
  // Runs on the listener thread, so the entry timers are read atomically; with no timers set, the
  // request is dropped.
  if (code != kReadAgainCode) return;
  platform::WriteDiagnostics("device asks to be read again");
  if (IDeviceEntryTimers* entry = m_entryTimers.load()) entry->RequestReadSettings(kReadAgainDelayMs);
}

// --- Light preview ---

void CZenthariUSBDevice::SetPacing(const PagePacing& pacing) {
  m_pacing = pacing;
  m_preview.SetPacing(pacing.preview);
}

void CZenthariUSBDevice::StartLightPreview() { m_preview.Start(); }

void CZenthariUSBDevice::StopLightPreview() { m_preview.Stop(); }

void CZenthariUSBDevice::SetPreviewVisible(bool visible) { m_preview.SetVisible(visible); }

void CZenthariUSBDevice::WakeLightPreview() { m_preview.Wake(); }

void CZenthariUSBDevice::OnPreviewFrame() {
  IDeviceEntryTimers* entry = m_entryTimers.load();
  if (!entry) return;
  // Called on the preview thread; the minimum frame spacing depends on the link, and a negative
  // delay from the pacer schedules nothing.
  const int minMs = m_channel.IsReceiver() ? m_pacing.receiverFrameMs : m_pacing.cableFrameMs;
  const int delay = m_framePacer.FrameReady(minMs);
  if (delay >= 0) entry->RequestRender(static_cast<unsigned>(delay));
}

void CZenthariUSBDevice::RenderLightFrame() {
  // Served first: a frame reported while this one is drawn asks again.
  m_framePacer.Drawn();
  const lighting::CLightPreview::ShownFrame shown = m_preview.TakeFrameToShow();
  // An unchanged frame costs nothing.
  if (shown.generation == m_renderedGeneration) return;
  m_renderedGeneration = shown.generation;
  // Only LEDs that have both a frame value and a slot are drawn; slots with no button found are
  // skipped.
  const size_t n = std::min(shown.leds.size(), m_ledControls.size());
  for (size_t i = 0; i < n; ++i) {
    if (!m_ledControls[i]) continue;
    const uint32_t colour = lighting::ScaledColour(shown.leds[i]);
    // A colour of 0 is shown with the light off.
    m_ledControls[i]->SetLight(colour, 255, colour != 0);
  }
}

void CZenthariUSBDevice::SetLedValue(int index, uint32_t value) { m_preview.SetLedValue(index, value); }

void CZenthariUSBDevice::ShowSyncColour(uint32_t led) {
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    // Every LED gets the same value under the light lock, then a frame is reported at once instead
    // of waiting for the preview thread.
    for (int i = 0; i < m_ledCount; ++i) m_preview.SetLedValue(i, led);
  }
  OnPreviewFrame();
}

uint32_t CZenthariUSBDevice::GetLedValue(int index) const { return m_preview.GetLedValue(index); }

void CZenthariUSBDevice::SetLightSettings(const LightInfo& info) { m_preview.SetSettings(info); }

// --- Controls and profile ---

bool CZenthariUSBDevice::ParseIndexedName(const std::string& name, const char* prefix, int count,
                                          int& index) {
  const size_t plen = std::strlen(prefix);
  // Example with prefix "light_" and count 15: "light_12" gives 12; "light_" alone fails this size
  // check, "light_1a" fails the digit check, and "light_15" fails the range check.
  if (name.size() <= plen || name.compare(0, plen, prefix) != 0) return false;
  const char* first = name.data() + plen;
  const char* last = name.data() + name.size();
  if (!std::all_of(first, last, [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
  int n = -1;
  auto [ptr, ec] = std::from_chars(first, last, n);
  // A number too large for int makes from_chars fail, so it is rejected.
  if (ec != std::errc() || ptr != last) return false;
  // A layout with more controls than the page has keys or LEDs: the extra
  // ones are not the page's.
  if (n < 0 || n >= count) return false;
  index = n;
  return true;
}

void CZenthariUSBDevice::InitControls() {
  // Clears earlier lookups, so buttons a new layout lacks are not kept.
  std::fill(m_keyControls.begin(), m_keyControls.end(), nullptr);
  std::fill(m_ledControls.begin(), m_ledControls.end(), nullptr);
  // Only buttons inside "SelectPanel" controls count; returning false keeps the search going over
  // all controls.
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
  // Forces the next RenderLightFrame to draw even if the preview's generation has not moved.
  m_renderedGeneration = ~0ull;
}

int CZenthariUSBDevice::ApplyProfileToPage() {
  if (!m_profileData) return 0;
  const LightInfo info = m_profileData->GetLightInfo();
  std::vector<LightModeEntry> perLed = m_profileData->GetLightList();
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    lighting::CLightEngine& engine = Engine();
    // Key flashes are reset only when the effect changes, so applying the same profile again keeps
    // the flash state.
    if (info.selectItem != m_appliedEffect) {
      engine.KeyFlashClear();
      engine.KeyFlashSetSlot(0, true);
      m_appliedEffect = info.selectItem;
    }
    engine.Settings() = info;
    engine.SetPerLedRecords(std::move(perLed));
    // The per-LED records start again from step 0 with the new settings.
    engine.RestartPerLed();
    engine.StepPerLed(0);
  }
  // The profile data keeps the light index for the custom effect's lookup.
  if (!m_profileData->GetLightIndexPath().empty())
    m_profileData->LoadLightIndex(m_profileData->GetLightIndexPath());
  // The custom effect is looked up in the light index, so only now.
  std::vector<LedEffectStep> custom = m_profileData->GetCustomEffect();
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    // Light lock first, then the custom frame lock: the same order as above.
    std::lock_guard<std::recursive_mutex> c(CustomFrameLock());
    Engine().SetCustomFrames(std::move(custom));
  }
  // Returns 1 once applied, and 0 only when there is no profile data.
  WakeLightPreview();
  return 1;
}

void CZenthariUSBDevice::SetFunctionTab(int type) {
  m_functionTab = type;
  // The tab number is stored even when out of range, but only tabs 0..4 are selected.
  if (type < 0 || type > 4) return;
  const uint16_t kind = device::CableKindOf(static_cast<uint16_t>(m_deviceKind));
  const bool keyKind = kind == static_cast<uint16_t>(device::DeviceKind::Mouse) ||
                       kind == static_cast<uint16_t>(device::DeviceKind::Keyboard);
  // Tab 3 exists only on the pages of the kinds that have it.
  if (type == 3 && !keyKind) return;
  // Both switch layouts follow the same tab; a layout that lacks one is skipped.
  for (const char* name : {"device_function_switch", "device_key_function_switch"}) {
    auto* tabs = static_cast<ui::CTabLayoutUI*>(
        FindSubControl(name) ? FindSubControl(name)->GetInterface("TabLayout") : nullptr);
    if (tabs) tabs->SelectItem(type);
  }
}

}  // namespace pages
