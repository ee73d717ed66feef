/*
 * The selector item of one device turns its option into an icon button matching the device's kind,
 * role and synchro tick, and turns the paint manager's timer events into calls on the linked page.
 * Every timer is killed as it fires, so each arm runs once, and handlers that must repeat re-arm
 * themselves. Requests from other threads are posted to the UI thread and dropped if the item died
 * meanwhile, through the shared alive flag. The link and receiver-check timers check a
 * receiver-connected device, send kReceiverLinkMessage to the main window when its awake state and
 * the item's visibility disagree, and only then read the device and start its first frame.
 */
#include "app/DeviceOptionUI.h"

#include <algorithm>

#include "app/DeviceListController.h"
#include "app/MpDevicePowerUI.h"
#include "device/SupportedDevices.h"
#include "platform/qt/MessageLoop.h"
#include "ui/ControlFactory.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"

namespace app {

namespace {

// Where the device icon sits on the "device_select" option.
std::string IconImage(const std::string& file) {
  // Example: "a.png" becomes "file='a.png' dest='8,4,56,52'", the form the option's image
  // attributes take.
  return "file='" + file + "' dest='8,4,56,52'";
}

// Icon file and name-key prefix by device kind and role; null keeps the current set.
const char* IconPrefix(int kind, int role) {
  // Kinds 4 and 7 share a prefix; kind 3 depends on role, and any role other than 0 or 1 returns
  // null so SetDeviceType leaves images and name key as they were; kinds not listed fall to
  // "unknow_".
  switch (kind) {
    case 1: return "kb_";
    case 2: return "ms_";
    case 3:
      if (role == 0) return "hard_mp_";
      if (role == 1) return "soft_mp_";
      return nullptr;
    case 4:
    case 7: return "hd_";
    case 5: return "hub_";
    default: return "unknow_";
  }
}

}  // namespace

// The flag is shared so posted timer calls can hold only a weak reference and still tell whether
// the item was destroyed.
CDeviceOptionUI::CDeviceOptionUI() : m_alive(std::make_shared<bool>(true)) {}

// The flag goes false first so a posted Arm still in the queue skips; unlinking the page stops it
// sending more requests to this item, and KillTimer drops every timer owned by it.
CDeviceOptionUI::~CDeviceOptionUI() {
  *m_alive = false;
  if (m_page) m_page->SetEntryControl(nullptr);
  if (m_pManager) m_pManager->KillTimer(this);
}

ui::CControlUI* CDeviceOptionUI::CreateInstance() { return new CDeviceOptionUI(); }

// Layouts can create these two controls by class name only once they are registered with the
// factory.
void CDeviceOptionUI::RegisterControls() {
  ui::CControlFactory* factory = ui::CControlFactory::GetInstance();
  factory->RegistControl(kClassName, &CDeviceOptionUI::CreateInstance);
  factory->RegistControl(CMpDevicePowerUI::kClassName, &CMpDevicePowerUI::CreateInstance);
}

std::string CDeviceOptionUI::GetClass() const { return kClassName; }

// Lets callers reach this item from a plain control with GetInterface("DeviceOption"); other names
// go up the base chain.
void* CDeviceOptionUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceOptionUI::SetManager(ui::CPaintManagerUI* manager, ui::CControlUI* parent, bool init) {
  // Timers belong to the manager that set them, so moving to another manager kills them on the old
  // one.
  if (m_pManager && m_pManager != manager) m_pManager->KillTimer(this);
  CHorizontalLayoutUI::SetManager(manager, parent, init);
}

void CDeviceOptionUI::SetVisible(bool visible) {
  // Kept as 1 or 0 for the link handlers, which report link changes only when they disagree with
  // what the item shows.
  m_visible = visible ? 1 : 0;
  CHorizontalLayoutUI::SetVisible(visible);
}

void CDeviceOptionUI::DoEvent(ui::TEventUI& event) {
  // Timer events end here and never reach the base layout.
  if (event.Type == ui::UIEvent::Timer) {
    OnTimer(static_cast<int>(event.wParam));
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

ui::COptionUI* CDeviceOptionUI::SelectOption() const {
  ui::CControlUI* c = const_cast<CDeviceOptionUI*>(this)->FindSubControl("device_select");
  return c ? static_cast<ui::COptionUI*>(c->GetInterface("Option")) : nullptr;
}

ui::COptionUI* CDeviceOptionUI::SynchroOption() const {
  ui::CControlUI* c = const_cast<CDeviceOptionUI*>(this)->FindSubControl("synchro_device_select");
  return c ? static_cast<ui::COptionUI*>(c->GetInterface("Option")) : nullptr;
}

ui::CLabelUI* CDeviceOptionUI::NameLabel() const {
  ui::CControlUI* c = const_cast<CDeviceOptionUI*>(this)->FindSubControl("device_select_name");
  return c ? static_cast<ui::CLabelUI*>(c->GetInterface("Label")) : nullptr;
}

bool CDeviceOptionUI::IsSelected() const {
  ui::COptionUI* option = SelectOption();
  return option && option->IsSelected();
}

bool CDeviceOptionUI::IsSynchroTicked() const {
  ui::COptionUI* option = SynchroOption();
  return option && option->IsSelected();
}

void CDeviceOptionUI::SetSynchroTicked(bool ticked) {
  if (ui::COptionUI* option = SynchroOption()) option->Selected(ticked, false);
  ApplyIcons();
}

// Kind and role are stored even when the prefix is null. Example: kind 2 gives
// "common/device_ico/ms_device_normal.png" and the name key "ms_device_name_text", which the label
// shows as a resource key.
void CDeviceOptionUI::SetDeviceType(int kind, int role) {
  m_deviceKind = kind;
  m_deviceRole = role;
  const char* prefix = IconPrefix(kind, role);
  if (!prefix) return;
  const std::string base = std::string("common/device_ico/") + prefix;
  m_normalImage = base + "device_normal.png";
  m_selectedImage = base + "device_selected.png";
  m_synchroNormalImage = base + "device_synchro_normal.png";
  m_synchroSelectedImage = base + "device_synchro_selected.png";
  m_nameKey = std::string(prefix) + "device_name_text";
  if (ui::CLabelUI* name = NameLabel()) {
    name->SetResourceText(true);
    name->SetText(m_nameKey);
  }
  ApplyIcons();
}

const std::string& CDeviceOptionUI::CurrentSelectedImage() const {
  return IsSynchroTicked() ? m_synchroSelectedImage : m_selectedImage;
}

const std::string& CDeviceOptionUI::CurrentNormalImage() const {
  return IsSynchroTicked() ? m_synchroNormalImage : m_normalImage;
}

// A click on the synchro tick changes the option without SetSynchroTicked, so painting catches up
// with the icon pair.
void CDeviceOptionUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  if (IsSynchroTicked() != m_iconsSynchro) ApplyIcons();
  CHorizontalLayoutUI::DoPaint(painter, rcPaint);
}

void CDeviceOptionUI::ApplyIcons() {
  ui::COptionUI* option = SelectOption();
  if (!option) return;
  // Records which pair was applied, so DoPaint reapplies only when the tick changed; hot images
  // repeat the non-hot ones.
  m_iconsSynchro = IsSynchroTicked();
  option->SetAttribute("normalimage", IconImage(CurrentNormalImage()));
  option->SetAttribute("hotimage", IconImage(CurrentNormalImage()));
  option->SetAttribute("selectedimage", IconImage(CurrentSelectedImage()));
  option->SetAttribute("selectedhotimage", IconImage(CurrentSelectedImage()));
}

void CDeviceOptionUI::RequestTimer(int timerId, int delayMs) {
  // Negative delays become 0. The posted call checks the weak flag before touching this, because
  // the item may be gone by the time the UI thread runs it.
  if (delayMs < 0) delayMs = 0;
  if (platform::CMessageLoop::Instance().IsUiThread()) {
    Arm(timerId, delayMs);
    return;
  }
  // Listener threads ask too: the timer is set on the UI thread, without waiting for it.
  std::weak_ptr<bool> alive = m_alive;
  platform::CMessageLoop::Instance().PostCall([this, alive, timerId, delayMs] {
    auto flag = alive.lock();
    if (flag && *flag) Arm(timerId, delayMs);
  });
}

void CDeviceOptionUI::RequestRender(unsigned delayMs) { RequestTimer(kRenderTimerId, static_cast<int>(delayMs)); }

void CDeviceOptionUI::RequestReadAll(unsigned delayMs) { RequestTimer(kLinkTimerId, static_cast<int>(delayMs)); }

void CDeviceOptionUI::RequestReadSettings(unsigned delayMs) {
  RequestTimer(kReadSettingsTimerId, static_cast<int>(delayMs));
}

void CDeviceOptionUI::Arm(int timerId, int delayMs) {
  // Without a manager the request is dropped.
  if (m_pManager) m_pManager->SetTimer(this, static_cast<ui::UINT>(timerId), static_cast<ui::UINT>(delayMs));
}

bool CDeviceOptionUI::IsReceiverDevice() const {
  return m_page && const_cast<pages::CZenthariUSBDevice*>(m_page)->CommandChannel().IsReceiver();
}

bool CDeviceOptionUI::ChannelOpen() const {
  return m_page && const_cast<pages::CZenthariUSBDevice*>(m_page)->CommandChannel().IsOpen() != 0;
}

// Example: visible, every failed check is reported; hidden and already known asleep, nothing is
// sent; hidden but not yet known, one report is sent.
void CDeviceOptionUI::ReportLinkAsleep() {
  const bool known = m_linkAsleep;
  m_linkAsleep = true;
  if (m_visible || !known) SendLink(false);
}

void CDeviceOptionUI::SendLink(bool back) {
  if (!m_page) return;
  if (back) m_linkAsleep = false;
  // wParam is the page's kind row; lParam is 1 for back and 0 for asleep.
  platform::CMessageLoop::Instance().Send(m_page->MainWindow(), kReceiverLinkMessage,
                                          static_cast<platform::WPARAM>(m_page->KindRow()),
                                          back ? 1 : 0);
}

void CDeviceOptionUI::OnTimer(int timerId) {
  // Killing first makes every timer one-shot; without a page nothing is run.
  if (m_pManager) m_pManager->KillTimer(this, static_cast<ui::UINT>(timerId));
  if (!m_page) return;
  switch (timerId) {
    // The page asked for it when its preview changed the frame.
    case kRenderTimerId: m_page->RenderLightFrame(); break;
    case kLinkTimerId: OnLinkTimer(); break;
    case kReadSettingsTimerId: m_page->ReadDeviceSettings(); break;
    case kBatteryTimerId: OnBatteryTimer(); break;
    case kReceiverCheckTimerId: OnReceiverCheckTimer(); break;
    default: break;
  }
}

// Cable devices skip the check and are read at once; a receiver device that fails it is retried
// after linkRetryMs and not read.
void CDeviceOptionUI::OnLinkTimer() {
  const bool receiver = IsReceiverDevice();
  if (receiver) {
    // Nothing to check without the receiver's endpoint; a new arrival starts over.
    if (!ChannelOpen()) return;
    if (!m_page->CheckLink()) {
      ReportLinkAsleep();
      Arm(kLinkTimerId, m_timing.linkRetryMs);
      return;
    }
    SendLink(true);
  }
  m_page->ReadDeviceAll();
  Arm(kRenderTimerId, m_timing.firstFrameMs);
  if (receiver) Arm(kReceiverCheckTimerId, m_timing.receiverFirstCheckMs);
}

void CDeviceOptionUI::OnBatteryTimer() {
  // With BatteryFlag false the timer stops without re-arming.
  if (!m_page->BatteryFlag()) return;
  m_page->ReadBattery();
  // A device that went away has nothing to report; selecting it again restarts the timer.
  if (ChannelOpen()) Arm(kBatteryTimerId, m_timing.batteryMs);
}

void CDeviceOptionUI::OnReceiverCheckTimer() {
  // Back on the cable or gone: the link timer of that path takes over.
  if (!ChannelOpen() || !IsReceiverDevice()) return;
  // Shows a device that woke while hidden (reads it and its battery) and hides one that fell
  // asleep while visible; the check then repeats every receiverCheckMs while the channel stays
  // open through the receiver.
  const bool online = m_page->CheckLink();
  if (online && !m_visible) {
    SendLink(true);
    m_page->ReadDeviceAll();
    if (m_page->BatteryFlag()) m_page->ReadBattery();
  } else if (!online && m_visible) {
    ReportLinkAsleep();
  }
  Arm(kReceiverCheckTimerId, m_timing.receiverCheckMs);
}

}  // namespace app
