/*
 * Keeps the main window's device list: one list item, one power control and one page per
 * device-kind row, built from layout files the first time that row is needed. Arrival and removal
 * messages carry an index into the supported-device entries. Command interfaces are attached
 * through the connector, which opens the page's command channel and, for a device with both a
 * cable and a receiver link, hands the channel between them; notification interfaces open or close
 * listeners on the page. Items are shown and hidden rather than removed, and the visible set
 * decides the selected page, the no-device and error notices, and whether synchronising is
 * offered. Each page gets a CConnectorHost through which the connector reaches its entry, battery,
 * item timers and the main window.
 */
#include "app/DeviceListController.h"

#include <algorithm>

#include "app/DeviceOptionUI.h"
#include "app/MpDevicePowerUI.h"
#include "lighting/ILightSettingsView.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/MessageLoop.h"
#include "ui/ContainerUI.h"
#include "ui/DialogBuilder.h"
#include "ui/OptionUI.h"
#include "ui/LabelUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/TabLayoutUI.h"

namespace app {

using ui::As;

namespace {

constexpr char kPowerLayoutFile[] = "XML\\CustomControlXML\\MpDevicePower.xml";
constexpr char kListName[] = "device_select_layout";
constexpr char kPageSwitchName[] = "device_switch";
constexpr char kPowerSwitchName[] = "device_power_switch";
constexpr char kNoDeviceNotice[] = "No_device_Link";
constexpr char kErrorNotice[] = "Error_device_Link";
constexpr char kNoDeviceTextName[] = "nodevice_text_label";
constexpr char kNoDeviceHintName[] = "nodevice_hint_label";

void Trace(const char* text) {
  if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics(text);
}

// Only these six kinds count; OnDeviceArrived and OnDeviceRemoved ignore entries of any other
// kind.
bool IsKnownKind(uint16_t kind) {
  switch (static_cast<device::DeviceKind>(kind)) {
    case device::DeviceKind::Keyboard:
    case device::DeviceKind::KeyboardReceiver:
    case device::DeviceKind::Mouse:
    case device::DeviceKind::MouseReceiver:
    case device::DeviceKind::MousePad:
    case device::DeviceKind::Headset:
      return true;
  }
  return false;
}

// The connector's waits are the item timers' own.
device::ConnectorTiming ConnectorTimingOf(const DeviceListTiming& timing) {
  // Everything but the two check delays is copied from timing.connector; those two are overwritten
  // from the top-level fields.
  device::ConnectorTiming t = timing.connector;
  t.linkCheckDelayMs = timing.linkDelayMs;
  t.receiverCheckDelayMs = timing.receiverFirstCheckMs;
  return t;
}

}  // namespace

// The connector's view of one page: the page's entry and battery, its item's
// timers and the main window.
class CDeviceListController::CConnectorHost : public device::IConnectorHost {
 public:
  CConnectorHost(CDeviceListController& list, pages::CZenthariUSBDevice& page, CDeviceOptionUI& item)
      : m_list(list), m_page(page), m_item(item) {}
  void SetDeviceEntry(const device::SupportedDeviceEntry& entry) override { m_page.SetDeviceEntry(entry); }
  bool HasBattery() const override { return m_page.BatteryFlag() != 0; }
  void ReadBattery() override { m_page.ReadBattery(); }
  // The connector's waits run on the item's timers under fixed ids, so Shutdown's KillTimer on the
  // item stops them too.
  void ScheduleLinkCheck(int delayMs) override { m_item.RequestTimer(kLinkTimerId, delayMs); }
  void ScheduleReceiverCheck(int delayMs) override { m_item.RequestTimer(kReceiverCheckTimerId, delayMs); }
  void ReportReceiverLink(bool back) override {
    // Posts the page's kind row rather than an item index, with 1 for a link back and 0 for a link
    // lost; HandleMessage passes it on to OnReceiverLink.
    platform::CMessageLoop::Instance().Send(m_list.m_host.MainWindowHandle(), kReceiverLinkMessage,
                                            static_cast<platform::WPARAM>(m_page.KindRow()), back ? 1 : 0);
  }
  pages::CZenthariUSBDevice* Page() const { return &m_page; }

 private:
  CDeviceListController& m_list;
  pages::CZenthariUSBDevice& m_page;
  CDeviceOptionUI& m_item;
};

CDeviceListController::CDeviceListController(IDeviceListHost& host, DeviceListTiming timing)
    : m_host(host),
      m_timing(timing),
      m_connector(ConnectorTimingOf(timing)),
      m_dataRoot(ui::CPaintManagerUI::GetInstancePath()) {}

CDeviceListController::~CDeviceListController() = default;

void CDeviceListController::Initialise() {
  // Every entry index in messages and lookups points into this table.
  m_entries = device::MakeDeviceList();
  // At most the first two kind rows are built up front, and only where the catalogue has a
  // matching entry; other rows get their item when a device of their kind arrives. Items are built
  // hidden, so the recount shows the no-device state.
  for (size_t row = 0; row < 2 && row < device::kDeviceKindTemplates.size(); ++row) {
    const device::DeviceKindTemplate& t = device::kDeviceKindTemplates[row];
    const int entry = device::FindCatalogueRow(t.vendorId, t.productId, t.kind, t.role);
    if (entry >= 0) CreateDeviceItem(static_cast<size_t>(entry), t.role);
  }
  RecountVisible();
}

void CDeviceListController::Shutdown() {
  for (int i = 0; i < ItemCount(); ++i) {
    CDeviceOptionUI* item = ItemAt(i);
    pages::CZenthariUSBDevice* page = item ? item->Page() : nullptr;
    if (!page) continue;
    // Timers stop first, so no link, receiver or battery check reaches a page that is being torn
    // down.
    if (item->GetManager()) item->GetManager()->KillTimer(item);
    page->StopPageThreads();
    page->SetUserNotice(nullptr);
    m_connector.DeviceLost(page->CommandChannel());
    // Items and pages leave the tree in any order after this.
    page->SetEntryControl(nullptr);
    item->Link(nullptr, nullptr);
  }
}

std::string CDeviceListController::LayoutPath(const std::string& name) const {
  // Example: root "/opt/app" and "XML\\CustomControlXML\\MpDevicePower.xml" give
  // "/opt/app/XML/CustomControlXML/MpDevicePower.xml". An empty root leaves the path relative.
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string root = m_dataRoot;
  if (!root.empty() && root.back() != '/') root += '/';
  return root + path;
}

int CDeviceListController::ItemCount() const {
  // Read from the list control on each call rather than kept, so it follows whatever the list
  // holds; 0 when the list is missing.
  auto* list = As<ui::CContainerUI>(m_host.PaintManager().FindControl(kListName), "Container");
  return list ? list->GetCount() : 0;
}

CDeviceOptionUI* CDeviceListController::ItemAt(int index) const {
  auto* list = As<ui::CContainerUI>(m_host.PaintManager().FindControl(kListName), "Container");
  if (!list || index < 0 || index >= list->GetCount()) return nullptr;
  // Null for an index out of range or a child that is not a device item.
  return As<CDeviceOptionUI>(list->GetItemAt(index), CDeviceOptionUI::kClassName);
}

// -1 for a null page or one that no item links to; ItemAt turns that -1 into null, which
// ItemOfPage relies on.
int CDeviceListController::ItemIndexOfPage(const pages::CZenthariUSBDevice* page) const {
  for (int i = 0; i < ItemCount(); ++i) {
    CDeviceOptionUI* item = ItemAt(i);
    if (item && page && item->Page() == page) return i;
  }
  return -1;
}

CDeviceOptionUI* CDeviceListController::ItemOfPage(const pages::CZenthariUSBDevice* page) const {
  return ItemAt(ItemIndexOfPage(page));
}

std::vector<pages::CZenthariUSBDevice*> CDeviceListController::AllPages() const {
  std::vector<pages::CZenthariUSBDevice*> all;
  // The order is mouse pads, mice, keyboards, then headsets, not the order in which pages were
  // built.
  for (const auto* list : {&m_mousePadPages, &m_mousePages, &m_keyboardPages, &m_headsetPages})
    all.insert(all.end(), list->begin(), list->end());
  return all;
}

pages::CZenthariUSBDevice* CDeviceListController::PageOfEntry(size_t entryIndex) const {
  // Every device-kind row has one page, and a receiver is looked up as its cable device.
  const int row = device::DeviceKindRowForEntry(m_entries, entryIndex, 0);
  // A row with no page yet gives null, which OnDeviceArrived takes as the cue to build one.
  if (row < 0) return nullptr;
  for (pages::CZenthariUSBDevice* page : AllPages())
    if (page->KindRow() == row) return page;
  return nullptr;
}

bool CDeviceListController::CreateDeviceItem(size_t entryIndex, uint16_t role) {
  if (entryIndex >= m_entries.size()) return false;
  const int row = device::DeviceKindRowForEntry(m_entries, entryIndex, role);
  if (row < 0) return false;
  for (pages::CZenthariUSBDevice* page : AllPages())
    if (page->KindRow() == row) return true;  // one item per device

  ui::CPaintManagerUI& pm = m_host.PaintManager();
  auto* list = As<ui::CContainerUI>(pm.FindControl(kListName), "Container");
  auto* pageSwitch = As<ui::CTabLayoutUI>(pm.FindControl(kPageSwitchName), "TabLayout");
  auto* powerSwitch = As<ui::CTabLayoutUI>(pm.FindControl(kPowerSwitchName), "TabLayout");
  if (!list || !pageSwitch || !powerSwitch) return false;

  const device::DeviceKindTemplate& kindRow = device::kDeviceKindTemplates[static_cast<size_t>(row)];
  const device::DevicePageTemplate& pageRow = device::kDevicePageTemplates[static_cast<size_t>(row)];
  ui::IDialogBuilderCallback* callback = m_host.BuilderCallback();

  ui::CDialogBuilder builder;
  // All three layouts are built before any is checked; if one fails or has the wrong class, all
  // three are deleted before anything joins the tree.
  ui::CControlUI* powerMade = builder.Create(LayoutPath(kPowerLayoutFile), callback, &pm);
  ui::CControlUI* itemMade = builder.Create(LayoutPath(kindRow.layoutFile), callback, &pm);
  ui::CControlUI* pageMade = builder.Create(LayoutPath(pageRow.layoutFile), callback, &pm);
  auto* power = As<CMpDevicePowerUI>(powerMade, CMpDevicePowerUI::kClassName);
  auto* item = As<CDeviceOptionUI>(itemMade, CDeviceOptionUI::kClassName);
  auto* page = As<pages::CZenthariUSBDevice>(pageMade, "ZenthariUSBDevice");
  if (!power || !item || !page) {
    Trace("device list: a layout of the device did not build");
    delete powerMade;
    delete itemMade;
    delete pageMade;
    return false;
  }

  // Added first because its index in the power switch is stored on the item further down.
  powerSwitch->Add(power);
  power->SetDeviceType(kindRow.kind, kindRow.role);
  m_powerControls.push_back(power);

  page->SetMainWindow(m_host.MainWindowHandle());
  page->SetKeyCount(pageRow.keyCount);
  page->SetLedCount(pageRow.ledCount);
  page->SetKindRow(row);
  page->SetBatteryFlag(pageRow.battery);
  page->SetExtraLedIndex(pageRow.extraLedIndex);
  page->SetKindName(kindRow.kindName);
  page->SetPowerControl(power);
  page->SetPowerDisplay(power);
  page->SetUserNotice(m_host.UserNotice());
  page->SetDeviceEntry(m_entries[entryIndex]);
  page->SetDeviceTypeCode(kindRow.typeCode);
  page->SetLightFileStem(pageRow.lightNamePrefix);
  // Runs after every setter above, so it sees the counts, entry and notice target.
  page->InitControls();
  pageSwitch->Add(page);
  // The bucket sets only the order of AllPages; any kind other than mouse pad, keyboard or headset
  // goes with the mice.
  switch (static_cast<device::DeviceKind>(kindRow.kind)) {
    case device::DeviceKind::MousePad: m_mousePadPages.push_back(page); break;
    case device::DeviceKind::Keyboard: m_keyboardPages.push_back(page); break;
    case device::DeviceKind::Headset: m_headsetPages.push_back(page); break;
    default: m_mousePages.push_back(page); break;
  }

  list->Add(item);
  item->SetTiming(m_timing);
  if (ui::COptionUI* synchro = item->SynchroOption()) synchro->SetVisible(false);
  if (ui::COptionUI* option = item->SelectOption()) {
    // Items of the same kind row share an option group, and selecting the option switches the page
    // tab to this page's index.
    option->SetGroup(kindRow.firstControlName);
    option->SetBindTabLayoutName(kPageSwitchName);
    option->SetBindTabLayoutIndex(pageSwitch->GetItemIndex(page));
  }
  item->SetPowerLayout(kindRow.secondControlName, powerSwitch->GetItemIndex(power));
  item->SetDeviceType(kindRow.kind, kindRow.role);
  // Built hidden; AttachCommand or OnReceiverLink shows it later.
  item->SetVisible(false);
  if (ui::CLabelUI* name = item->NameLabel()) {
    name->SetResourceText(true);
    name->SetText(kindRow.kindName);
  }
  // Item and page point at each other; Shutdown clears both links.
  item->Link(page, power);
  page->SetEntryControl(item);
  // The host holds references to this controller, the page and the item, and is kept alongside
  // them for the controller's lifetime.
  m_connectorHosts.push_back(std::make_unique<CConnectorHost>(*this, *page, *item));
  return true;
}

bool CDeviceListController::HandleMessage(platform::UINT msg, platform::WPARAM wParam,
                                          platform::LPARAM lParam, platform::LRESULT& result) {
  // Result is 0 for every handled message; false leaves the message to the caller.
  result = 0;
  switch (msg) {
    case kDeviceArrivedMessage: OnDeviceArrived(static_cast<size_t>(wParam)); return true;
    case kDeviceRemovedMessage: OnDeviceRemoved(static_cast<size_t>(wParam)); return true;
    case kReceiverLinkMessage: OnReceiverLink(static_cast<int>(wParam), lParam != 0); return true;
    case kInfoBlockMessage: OnInfoBlock(wParam != 0); return true;
    case kBatteryReadMessage: OnBatteryRead(); return true;
    default: return false;
  }
}

void CDeviceListController::OnDeviceArrived(size_t entryIndex) {
  if (entryIndex >= m_entries.size()) return;
  const device::SupportedDeviceEntry& entry = m_entries[entryIndex];
  if (!IsKnownKind(entry.kind)) return;
  Trace(entry.kind == 1 || entry.kind == 9   ? "添加一个键盘设备"
        : entry.kind == 2 || entry.kind == 6 ? "添加一个鼠标设备"
                                             : "添加一个鼠标垫设备");
  pages::CZenthariUSBDevice* page = PageOfEntry(entryIndex);
  // A missing page is built here with role 0; if the build fails, page stays null and only the
  // window is raised.
  if (!page && CreateDeviceItem(entryIndex, 0)) page = PageOfEntry(entryIndex);
  if (page) {
    // Command interfaces go through the connector; any other role opens a notification listener on
    // the page.
    if (entry.Role() == device::EndpointRole::Command) AttachCommand(entryIndex);
    else page->OpenNotificationListenerFor(entry);
  }
  m_host.BringToFront();
}

void CDeviceListController::AttachCommand(size_t entryIndex) {
  pages::CZenthariUSBDevice* page = PageOfEntry(entryIndex);
  CDeviceOptionUI* item = ItemOfPage(page);
  if (!page || !item) return;
  device::CDeviceCommandChannel& channel = page->CommandChannel();
  // Already reached over the other link: move to the new one, keeping page and item.
  if (device::PartnerLinkActive(m_entries, entryIndex) && channel.IsOpen()) {
    // A failed handover hides the item.
    if (!HandOver(page, entryIndex)) HideItem(ItemIndexOfPage(page));
    return;
  }
  const device::SupportedDeviceEntry& entry = m_entries[entryIndex];
  // The item's link state is forgotten before connecting.
  item->ForgetLinkState();
  if (!channel.IsOpen()) {
    CConnectorHost* host = nullptr;
    for (auto& h : m_connectorHosts)
      if (h->Page() == page) host = h.get();
    // Connect is tried only on a closed channel, and the light preview is woken only when it
    // succeeds.
    if (host && m_connector.Connect(channel, entry, *host)) page->WakeLightPreview();
  }
  // A receiver's item is not shown here; it becomes visible when OnReceiverLink reports the link
  // back.
  if (!device::IsReceiverKind(entry.kind)) {
    int first = -1, visible = 0;
    AnyConnected(first, visible);
    // The item is selected only when no other is visible, so a second device arriving does not
    // take over the page in use.
    ShowItem(ItemIndexOfPage(page), true, visible == 0);
  }
  // The link check timer starts whether or not the connect succeeded.
  item->RequestTimer(kLinkTimerId, m_timing.linkDelayMs);
}

bool CDeviceListController::HandOver(pages::CZenthariUSBDevice* page, size_t entryIndex) {
  const device::SupportedDeviceEntry& entry = m_entries[entryIndex];
  const size_t partner = entry.partnerIndex;
  // Example: for a receiver entry, cable is its partner and receiver is entryIndex; for a cable
  // entry the two swap. The same mapping serves arrival and removal.
  const size_t cable = device::IsReceiverKind(entry.kind) ? partner : entryIndex;
  const size_t receiver = device::IsReceiverKind(entry.kind) ? entryIndex : partner;
  CConnectorHost* host = nullptr;
  for (auto& h : m_connectorHosts)
    if (h->Page() == page) host = h.get();
  if (!host) return false;
  if (!m_connector.HandOver(page->CommandChannel(), m_entries[cable].path, m_entries[receiver].path, *host))
    return false;
  // The page's entry copy follows the link it now talks over.
  page->SetDeviceEntry(m_entries[page->CommandChannel().IsReceiver() ? receiver : cable]);
  page->WakeLightPreview();
  return true;
}

void CDeviceListController::OnDeviceRemoved(size_t entryIndex) {
  if (entryIndex >= m_entries.size()) return;
  const device::SupportedDeviceEntry& entry = m_entries[entryIndex];
  if (!IsKnownKind(entry.kind)) return;
  Trace(entry.kind == 1 || entry.kind == 9   ? "删除一个键盘设备"
        : entry.kind == 2 || entry.kind == 6 ? "删除一个鼠标设备"
                                             : "删除一个鼠标垫设备");
  pages::CZenthariUSBDevice* page = PageOfEntry(entryIndex);
  if (!page) return;
  if (entry.Role() == device::EndpointRole::Notification) {
    page->CloseNotificationListenerFor(entry);
    // The other link's notification interface may still be there.
    if (device::PartnerLinkActive(m_entries, entryIndex))
      page->OpenNotificationListenerFor(m_entries[entry.partnerIndex]);
    return;
  }
  device::CDeviceCommandChannel& channel = page->CommandChannel();
  // True when the removed entry is of the kind the channel uses: a receiver entry while talking
  // over the receiver, or a cable entry while talking over the cable.
  const bool lostActiveLink = channel.IsReceiver() == device::IsReceiverKind(entry.kind);
  if (device::PartnerLinkActive(m_entries, entryIndex)) {
    // The link that left was not the one in use: nothing changes.
    if (!lostActiveLink && channel.IsOpen()) return;
    // A failed handover falls through to treating the device as lost.
    if (HandOver(page, entryIndex)) return;
  }
  // The link is dropped and the preview woken before the item is hidden, and HideItem moves the
  // selection to another visible item if needed.
  m_connector.DeviceLost(channel);
  page->WakeLightPreview();
  HideItem(ItemIndexOfPage(page));
}

void CDeviceListController::OnReceiverLink(int row, bool back) {
  // wParam is the page's device-kind row; items are found by their page so
  // the row still names the right item when devices arrived out of row order.
  int index = -1;
  for (int i = 0; i < ItemCount(); ++i) {
    CDeviceOptionUI* item = ItemAt(i);
    // There is no break, so if two items shared a row, the last one would be used.
    if (item && item->Page() && item->Page()->KindRow() == row) index = i;
  }
  if (index < 0) return;
  if (!back) {
    Trace("2.4gcesvdfherhue 1");
    HideItem(index);
    return;
  }
  // An item that is already visible is left alone, so a repeated link report does not reselect it.
  if (ItemAt(index)->LastVisible()) return;
  int first = -1, visible = 0;
  AnyConnected(first, visible);
  ShowItem(index, true, visible == 0);
}

void CDeviceListController::HoldNoDeviceNotice() {
  // While false, RecountVisible and UpdateNoDeviceNotice leave the notice alone, so it stays shown
  // whatever the count until ReleaseNoDeviceNotice.
  m_noDeviceNotice = false;
  if (ui::CControlUI* notice = m_host.PaintManager().FindControl(kNoDeviceNotice)) notice->SetVisible(true);
  ApplyNotices();
}

void CDeviceListController::ReleaseNoDeviceNotice() {
  // Releasing hands the notice back to the visible count at once.
  m_noDeviceNotice = true;
  UpdateNoDeviceNotice();
  ApplyNotices();
}

void CDeviceListController::OnInfoBlock(bool valid) {
  // An invalid block shows the error notice and also holds the no-device notice; a valid one lets
  // the visible count drive it again.
  m_noDeviceNotice = valid;
  if (ui::CControlUI* notice = m_host.PaintManager().FindControl(kErrorNotice)) notice->SetVisible(!valid);
  ApplyNotices();
}

void CDeviceListController::OnBatteryRead() {
  // Only the selected page's power control is repainted.
  pages::CZenthariUSBDevice* page = SelectedPage();
  CDeviceOptionUI* item = ItemOfPage(page);
  if (item && item->PowerControl()) item->PowerControl()->Invalidate();
}

void CDeviceListController::ShowItem(int index, bool show, bool select) {
  CDeviceOptionUI* item = ItemAt(index);
  if (!item) return;
  // With select false only visibility changes; selecting also switches the page and power tabs,
  // starts the battery timer and ticks the item's option.
  item->SetVisible(show);
  if (select) {
    ui::CPaintManagerUI& pm = m_host.PaintManager();
    pages::CZenthariUSBDevice* page = item->Page();
    auto* pageSwitch = As<ui::CTabLayoutUI>(pm.FindControl(kPageSwitchName), "TabLayout");
    if (pageSwitch && page) pageSwitch->SelectItem(page);
    auto* powerSwitch = As<ui::CTabLayoutUI>(pm.FindControl(kPowerSwitchName), "TabLayout");
    if (powerSwitch) {
      // An item with no power layout (index below 0) hides the power switch.
      powerSwitch->SetVisible(item->PowerIndex() >= 0);
      if (item->PowerIndex() >= 0) powerSwitch->SelectItem(item->PowerIndex());
    }
    // The battery is read only for pages that have one and an open command channel.
    if (page && page->BatteryFlag() && page->CommandChannel().IsOpen())
      item->RequestTimer(kBatteryTimerId, m_timing.batteryFirstMs);
    if (ui::COptionUI* option = item->SelectOption()) option->Selected(true);
    OnSelectionChanged();
  }
  RecountVisible();
}

void CDeviceListController::RecountVisible() {
  int first = -1, visible = 0;
  AnyConnected(first, visible);
  ui::CPaintManagerUI& pm = m_host.PaintManager();
  // With nothing visible, both switches go back to tab 0, and the notice is shown only while it is
  // not held.
  if (visible == 0) {
    if (m_noDeviceNotice)
      if (ui::CControlUI* notice = pm.FindControl(kNoDeviceNotice)) notice->SetVisible(true);
    if (auto* powerSwitch = As<ui::CTabLayoutUI>(pm.FindControl(kPowerSwitchName), "TabLayout"))
      powerSwitch->SelectItem(0);
    if (auto* pageSwitch = As<ui::CTabLayoutUI>(pm.FindControl(kPageSwitchName), "TabLayout"))
      pageSwitch->SelectItem(0);
  } else if (m_noDeviceNotice) {
    if (ui::CControlUI* notice = pm.FindControl(kNoDeviceNotice)) notice->SetVisible(false);
  }
  ApplyNotices();
  SetMultiDevice(visible > 1);
  // Synchronising needs at least two ticked visible items; with fewer, every tick is cleared,
  // hidden items included. Example: ticks on one visible and one hidden item count as 1, so both
  // are cleared.
  int ticked = 0;
  for (int i = 0; i < ItemCount(); ++i)
    if (CDeviceOptionUI* item = ItemAt(i); item->LastVisible() && item->IsSynchroTicked()) ++ticked;
  if (ticked < 2)
    for (int i = 0; i < ItemCount(); ++i)
      if (CDeviceOptionUI* item = ItemAt(i); item->IsSynchroTicked()) item->SetSynchroTicked(false);
}

void CDeviceListController::HideItem(int index) {
  CDeviceOptionUI* item = ItemAt(index);
  if (!item) return;
  int other = -1;
  // Only a visible, selected item hands the selection on: child windows close and, if editing was
  // locked, the main window is told, editing is aborted and the lock is released.
  if (item->LastVisible() && item->IsSelected()) {
    m_host.CloseChildWindows();
    if (!m_editingEnabled) {
      platform::CMessageLoop::Instance().Send(m_host.MainWindowHandle(), kHookControlMessage, 0, 0);
      m_host.AbortEditing();
      SetEditingState(true, true);
    }
    // The first other visible item in list order takes over; with none, RecountVisible shows the
    // empty state.
    for (int i = 0; i < ItemCount(); ++i)
      if (i != index && ItemAt(i)->LastVisible()) {
        other = i;
        break;
      }
  }
  // Hiding this item first means the other item's selection and recount already see it gone.
  ShowItem(index, false, false);
  if (other >= 0) ShowItem(other, true, true);
}

void CDeviceListController::SetEditingState(bool includeList, bool enabled) {
  if (includeList) {
    if (ui::CControlUI* list = m_host.PaintManager().FindControl(kListName)) list->SetEnabled(enabled);
    // The profile panel of the selected page switches profiles: locked alike.
    if (pages::CZenthariUSBDevice* page = SelectedPage()) {
      ui::CControlUI* panel =
          page->FindControl([](ui::CControlUI* c) { return c->GetClass() == "DeviceProfile"; });
      if (panel) panel->SetEnabled(enabled);
    }
  }
  // Stored even when includeList is false, so HideItem sees whether editing is locked.
  m_editingEnabled = enabled;
}

pages::CZenthariUSBDevice* CDeviceListController::SelectedPage() const {
  for (int i = 0; i < ItemCount(); ++i) {
    CDeviceOptionUI* item = ItemAt(i);
    // Hidden items are skipped even if their option is still selected.
    if (item && item->LastVisible() && item->IsSelected()) return item->Page();
  }
  return nullptr;
}

// first gets the lowest visible index and count the number of visible items; with none they stay
// -1 and 0.
void CDeviceListController::AnyConnected(int& first, int& count) const {
  first = -1;
  count = 0;
  for (int i = 0; i < ItemCount(); ++i) {
    if (!ItemAt(i)->LastVisible()) continue;
    if (first < 0) first = i;
    ++count;
  }
}

void CDeviceListController::SetMultiDevice(bool multi) {
  m_multiDevice = multi;
  // Synchronising needs a second device; with one left nothing follows.
  for (pages::CZenthariUSBDevice* page : AllPages()) {
    // Leaving multi-device mode clears any light pause and wakes the preview.
    if (!multi && page->CommandChannel().LightPause() != 0) {
      page->CommandChannel().SetLightPause(0);
      page->WakeLightPreview();
    }
    if (ui::CControlUI* editor = page->FindSubControl("LightControlItem"))
      if (auto* view = static_cast<lighting::ILightSettingsView*>(editor->GetInterface(lighting::ILightSettingsView::kName)))
        view->SetSameModeAllowed(multi ? 1 : 0);
  }
}

void CDeviceListController::OnSelectionChanged() {
  for (int i = 0; i < ItemCount(); ++i) {
    CDeviceOptionUI* item = ItemAt(i);
    // The first selected item wins; with none, the recorded selection is left as it was.
    if (!item->IsSelected()) continue;
    m_selectedIndex = i;
    m_selectedKind = item->DeviceKind();
    m_selectedRole = item->DeviceRole();
    if (auto* powerSwitch = As<ui::CTabLayoutUI>(m_host.PaintManager().FindControl(kPowerSwitchName), "TabLayout")) {
      powerSwitch->SetVisible(item->PowerIndex() >= 0);
      if (item->PowerIndex() >= 0) powerSwitch->SelectItem(item->PowerIndex());
    }
    return;
  }
}

void CDeviceListController::SelectPrevious() {
  const int current = ItemIndexOfPage(SelectedPage());
  if (current < 0) return;
  // Moves to the nearest visible item before the current one; at the start of the list nothing
  // changes, with no wrap.
  for (int i = current - 1; i >= 0; --i)
    if (ItemAt(i)->LastVisible()) {
      ShowItem(i, true, true);
      return;
    }
}

void CDeviceListController::SelectNext() {
  const int current = ItemIndexOfPage(SelectedPage());
  if (current < 0) return;
  for (int i = current + 1; i < ItemCount(); ++i)
    if (ItemAt(i)->LastVisible()) {
      ShowItem(i, true, true);
      return;
    }
}

void CDeviceListController::UpdateNoDeviceNotice() {
  if (!m_noDeviceNotice) return;
  int first = -1, visible = 0;
  AnyConnected(first, visible);
  if (ui::CControlUI* notice = m_host.PaintManager().FindControl(kNoDeviceNotice)) notice->SetVisible(visible == 0);
  ApplyNotices();
}

bool CDeviceListController::AnyDeviceAsleep() const {
  for (int i = 0; i < ItemCount(); ++i) {
    CDeviceOptionUI* item = ItemAt(i);
    pages::CZenthariUSBDevice* page = item ? item->Page() : nullptr;
    // Counts only hidden items marked asleep whose page has an open channel over a receiver.
    if (!page || item->LastVisible() || !item->LinkAsleep()) continue;
    device::CDeviceCommandChannel& channel = page->CommandChannel();
    if (channel.IsOpen() && channel.IsReceiver()) return true;
  }
  return false;
}

void CDeviceListController::ApplyNotices() {
  ui::CPaintManagerUI& pm = m_host.PaintManager();
  const bool asleep = AnyDeviceAsleep();
  // While any device is asleep, both labels show the asleep texts instead of the no-device texts.
  const std::pair<const char*, const char*> texts[] = {
      {kNoDeviceTextName, asleep ? "main_asleep_text" : "main_no_device_text"},
      {kNoDeviceHintName, asleep ? "main_asleep_hint" : "main_no_device_hint"}};
  for (const auto& [name, key] : texts)
    if (ui::CControlUI* label = pm.FindControl(name); label && label->GetRawText() != key) {
      label->SetResourceText(true);
      label->SetText(key);
    }
  bool covered = false;
  for (const char* name : {kNoDeviceNotice, kErrorNotice})
    if (ui::CControlUI* notice = pm.FindControl(name); notice && notice->IsVisible()) covered = true;
  // The pages are hidden while either notice is visible and shown again once both are hidden.
  if (ui::CControlUI* pages = pm.FindControl(kPageSwitchName)) pages->SetVisible(!covered);
}

}  // namespace app
