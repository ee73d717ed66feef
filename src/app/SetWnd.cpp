/*
 * Runs the settings window, a single modal popup tracked by a static handle and placed under the
 * main window or centred. It holds a language combo and a firmware list. On the first init
 * notification it reads or seeds the update-date file, fills the languages and starts a worker.
 * That worker only posts one row index at a time and then a completion message, so AddRow builds
 * every list item on the UI thread. Updater reports move the one updating row through its statuses
 * and refresh the status text. A WM_CLOSE is swallowed while any row is unsettled, and
 * OnFinalMessage clears the handle and deletes the object.
 */
#include "app/SetWnd.h"

#include <ctime>

#include "app/RegisteredMessages.h"
#include "app/UpdateInfoListItemUI.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/MessageLoop.h"
#include "ui/ComboUI.h"
#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/HostWidget.h"
#include "ui/ListUI.h"
#include "ui/NameNoCase.h"
#include "ui/TabLayoutUI.h"

namespace app {

namespace {
constexpr int kWidth = 630;
constexpr int kHeight = 500;
constexpr char kItemLayout[] = "XML/CustomControlXML/device_Update_list_item.xml";

bool NameIs(const ui::CControlUI* c, const char* name) { return c && ui::EqualsNoCase(c->GetName(), name); }

// A row may be left alone (closed, re-listed) only in these statuses.
bool Settled(int status) {
  // Any other status, such as updating or waiting for a download, makes MayClose refuse.
  return status == kUpdateAvailable || status == kUpdateAvailableToo || status == kUpToDate || status == kUpdateFailed;
}
}  // namespace

// This is the handle of the one open window, or 0 when none is open. Prepare sets it,
// OnFinalMessage clears it, and OpenWindow maps it back to the object.
ui::HWND CSetWnd::s_open = 0;

std::string CSetWnd::UpdateTimePath() { return UserDataFolder() + "updatetime.config"; }

std::string CSetWnd::TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than shared storage. tm_year counts from 1900 and
  // tm_mon from 0, so month 0 becomes 1, and no field is zero-padded.
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_mday);
}

CSetWnd* CSetWnd::OpenWindow() { return static_cast<CSetWnd*>(ui::CWindowWnd::FromHWND(s_open)); }

CSetWnd* CSetWnd::Prepare(const SetWndOpening& opening) {
  // A second call while the handle is set creates nothing.
  if (s_open) return nullptr;
  auto* wnd = new CSetWnd();
  wnd->m_opening = opening;
  wnd->m_language = opening.language;
  wnd->Create(opening.owner, "SetWnd", ui::WS_POPUP | ui::WS_VISIBLE, ui::WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight);
  // When the skin fails to build, the error is logged and the window closed before s_open is set,
  // so a later Prepare is not blocked.
  if (!wnd->IsLayoutBuilt()) {
    platform::WriteDiagnostics("settings window: " + wnd->GetBuildError());
    wnd->Close(0);
    return nullptr;
  }
  s_open = wnd->GetHWND();
  int scale = opening.scale;
  // The scale is applied only when it differs from the 96 default. A value IsValidDPI rejects is
  // logged and replaced by 96.
  if (scale != wnd->m_scale) {
    if (!ui::CPaintManagerUI::IsValidDPI(scale)) {
      platform::WriteDiagnostics("SET_WND DPI SET ERROR");
      scale = 96;
    }
    wnd->m_scale = scale;
    wnd->m_pm.SetDPI(scale);
  }
  wnd->Place();
  // The first layout fills the window; it comes now, not when the modal run starts.
  wnd->m_pm.UpdateLayout();
  return wnd;
}

void CSetWnd::Run() { ShowModal(); }  // the window deletes itself when it goes

bool CSetWnd::Open(const SetWndOpening& opening) {
  CSetWnd* wnd = Prepare(opening);
  if (!wnd) return false;
  wnd->Run();
  return true;
}

void CSetWnd::Place() {
  const QRect client = GetClientRect();
  if (m_opening.place == SetWndOpening::Place::BelowSettingsButton && m_opening.ownerRect.isValid()) {
    // 30 and 60 pixels of the main window's scale in from its top right corner.
    const double s = m_opening.ownerScale / 96.0;
    // With ownerScale 144, s is 1.5, so the window's right edge sits 45 pixels in from the owner's
    // and its top 90 pixels below the owner's top. The +1 is needed because QRect's right() is
    // left plus width minus one.
    MoveWindow(m_opening.ownerRect.right() + 1 - client.width() - static_cast<int>(30 * s),
               m_opening.ownerRect.top() + static_cast<int>(60 * s));
    return;
  }
  const QSize screen = GetScreenSize();
  // The window is centred when the opening asks for it or the owner rectangle is invalid; an
  // invalid screen size leaves the window where Create put it.
  if (screen.isValid()) MoveWindow((screen.width() - client.width()) / 2, (screen.height() - client.height()) / 2);
}

ui::CControlUI* CSetWnd::CreateControl(const std::string& className) {
  // The list-row item is the only class this window creates itself; any other name returns null.
  if (ui::EqualsNoCase(className, CUpdateInfoListItemUI::kClassName)) return new CUpdateInfoListItemUI();
  return nullptr;
}

void CSetWnd::InitWindow() {
  m_closeBtn = m_pm.FindControl("closebtn");
  m_maxBtn = m_pm.FindControl("maxbtn");
  m_restoreBtn = m_pm.FindControl("restorebtn");
  m_minBtn = m_pm.FindControl("minbtn");
  m_menuBtn = m_pm.FindControl("menubtn");
  m_laterBtn = m_pm.FindControl("laterbtn");
}

void CSetWnd::OnFirstLayout() {
  // The flag makes the date read, the language fill and the worker start happen on the first init
  // notification only.
  if (m_started) return;
  m_started = true;
  ReadUpdateTime();
  FillLanguages();
  StartWorker();
}

void CSetWnd::ReadUpdateTime() {
  const std::string path = UpdateTimePath();
  Json::Value doc = ReadJsonFile(path);
  // A missing or malformed file, or one not holding an object, is replaced by an empty object so
  // its members can be created.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  // An empty or absent updatelasttime.value counts as never set.
  const std::string stored = JsonString(JsonMember(JsonMember(doc, "updatelasttime"), "value"));
  if (!stored.empty()) {
    m_dateText = stored;
  } else {
    // The first opening ever is remembered.
    m_dateText = TodayText();
    JsonObjectMember(JsonObjectMember(doc, "updatelasttime"), "value") = m_dateText;
    if (!WriteJsonFile(path, doc)) platform::WriteDiagnostics("settings window: " + path + " not written");
  }
  // The document is kept whether it was read or freshly seeded; a failed write still leaves
  // today's date shown.
  m_updateTime = doc;
}

void CSetWnd::FillLanguages() {
  auto* combo = ui::As<ui::CComboUI>(m_pm.FindControl("Language_combox_info"), "Combo");
  if (!combo) return;
  combo->RemoveAll();
  for (const LanguageEntry& row : m_opening.languages) {
    auto* item = new ui::CListLabelElementUI();
    item->SetResourceText(true);
    // Both choices are set as resource text: the key when there is one, otherwise the name.
    item->SetText(row.textKey.empty() ? row.name : row.textKey);
    combo->Add(item);
  }
  // An index out of range, including the -1 default, leaves nothing selected.
  if (m_language >= 0 && m_language < combo->GetCount()) combo->SelectItem(m_language, false, false);
}

void CSetWnd::StartWorker() {
  SetWindowStatus(kSetWndChecking);
  m_listComplete = false;
  // The list is emptied and m_updating reset first, since every row is rebuilt from the posted
  // indices.
  if (auto* list = ui::As<ui::CListUI>(m_pm.FindControl("device_update_list_info"), "List")) list->RemoveAll();
  m_updating = nullptr;
  const ui::HWND hwnd = m_hWnd;
  const size_t count = m_opening.rows.size();
  m_workerStopped = false;
  // The rows go to the UI thread one by one; the list's controls are only touched there.
  m_worker.Start([hwnd, count](const platform::CEventFd& stop) {
    platform::WriteDiagnostics("settings list worker start");
    for (size_t i = 0; i < count && !stop.IsSignalled(); ++i)
      platform::CMessageLoop::Instance().Post(hwnd, platform::kSettingsListRowMessage, i, 0);
    platform::CMessageLoop::Instance().Post(hwnd, platform::kSettingsListRowMessage, count, 1);
    platform::WriteDiagnostics("settings list worker stop");
  });
}

void CSetWnd::StopWorker() {
  // Stop waits up to workerStopMs; its outcome is kept for WorkerStoppedInTime.
  const bool stopped = m_worker.Stop(m_opening.workerStopMs);
  if (!stopped) platform::WriteDiagnostics("settings list worker did not stop in time");
  m_workerStopped = stopped;
}

void CSetWnd::AddRow(size_t index) {
  // Indices past the rows, such as the count carried by the completion message, are ignored.
  if (index >= m_opening.rows.size()) return;
  auto* list = ui::As<ui::CListUI>(m_pm.FindControl("device_update_list_info"), "List");
  if (!list) return;
  const device::FirmwareRow& row = m_opening.rows[index];
  const std::string root = m_opening.dataRoot.empty() ? ui::CPaintManagerUI::GetInstancePath() : m_opening.dataRoot;
  ui::CDialogBuilder builder;
  // The item is built from its own layout file under the data root, passing this window, whose
  // CreateControl makes the item class.
  ui::CControlUI* made = builder.Create(root + kItemLayout, this, &m_pm);
  auto* item = ui::As<CUpdateInfoListItemUI>(made, CUpdateInfoListItemUI::kClassName);
  if (!item) {
    platform::WriteDiagnostics("settings window: " + std::string(kItemLayout) + " did not build");
    // A build that yields some other control is deleted rather than left unowned.
    delete made;
    return;
  }
  list->Add(item);
  // The program's row gets kind row -1. A row whose kind row equals updatingKindRow becomes the
  // updating row at the given progress, and the -2 default matches no row.
  item->SetKindRow(row.program ? -1 : row.kindRow);
  item->SetDeviceName(row.name);
  item->SetOldRev(row.versionText);
  item->SetNewRev("");
  item->SetStatus(kUpToDate);
  if (item->KindRow() == m_opening.updatingKindRow) {
    item->SetStatus(kUpdating);
    item->SetProgress(m_opening.updatingProgress);
    m_updating = item;
  }
}

// Only list children of the item class are collected; a missing list gives an empty vector.
std::vector<CUpdateInfoListItemUI*> CSetWnd::Items() {
  std::vector<CUpdateInfoListItemUI*> items;
  auto* list = ui::As<ui::CListUI>(m_pm.FindControl("device_update_list_info"), "List");
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* item = ui::As<CUpdateInfoListItemUI>(list->GetItemAt(i), CUpdateInfoListItemUI::kClassName))
      items.push_back(item);
  return items;
}

bool CSetWnd::MayClose() {
  for (CUpdateInfoListItemUI* item : Items())
    if (!Settled(item->Status())) return false;
  return true;
}

void CSetWnd::SetWindowStatus(int status) {
  m_status = status;
  static constexpr const char* kKeys[] = {"GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText",
                                          "ISUpdateINGText", "UpdateIsLastText"};
  ui::CControlUI* text = m_pm.FindControl("Update_Status_text");
  // The status indexes the text keys in enum order from 0 to 4; any other value keeps the current
  // text but still drives the ring and image below.
  if (status >= 0 && status <= kSetWndUpToDate && text) {
    text->SetResourceText(true);
    text->SetText(kKeys[status]);
    if (status == kSetWndUpToDate) {
      // The words, then the date of the first check: plain text from here on.
      const std::string words = text->GetText();
      text->SetResourceText(false);
      text->SetText(words + m_dateText);
    }
  }
  // The ring shows while checking or updating. The tick image shows only when up to date, which
  // also tells the owner to clear its update badge.
  const bool busy = status == kSetWndChecking || status == kSetWndUpdating;
  if (ui::CControlUI* ring = m_pm.FindControl("update_status_ring")) ring->SetVisible(busy);
  if (ui::CControlUI* image = m_pm.FindControl("update_status_image")) image->SetVisible(status == kSetWndUpToDate);
  if (status == kSetWndUpToDate && m_opening.owner)
    platform::CMessageLoop::Instance().Send(m_opening.owner, platform::kClearUpdateBadgeMessage, 0, 0);
}

void CSetWnd::ShowUpdateButton() {
  bool anyTicked = false;
  // The update button is visible and enabled exactly when at least one row is ticked.
  for (CUpdateInfoListItemUI* item : Items()) anyTicked = anyTicked || item->IsTicked();
  if (ui::CControlUI* button = m_pm.FindControl("update_fw_and_ap")) {
    button->SetVisible(anyTicked);
    button->SetEnabled(anyTicked);
  }
}

void CSetWnd::OnUpdateStatus(ui::WPARAM code, ui::LPARAM value) {
  // Reports act only on the row marked as updating. Code 1 finishes it, codes 2 and 3 fail it, and
  // code 4 sets progress from lParam; other codes change nothing.
  CUpdateInfoListItemUI* item = m_updating;
  if (!item) return;  // a report for no row of this list changes nothing
  if (code == 1) {
    // The new version becomes the current one; the updater may name it in lParam.
    std::string next = item->NewRev();
    // When the row has no new version text, a positive lParam is turned into version text.
    // Otherwise the old text stays.
    if (next.empty() && value > 0) next = device::DeviceVersionText(static_cast<int>(value));
    if (!next.empty()) item->SetOldRev(next);
    item->SetNewRev("");
    item->SetStatus(kUpToDate);
    item->SetTicked(false);
    m_updating = nullptr;
    SendMessage(platform::kUpdateItemChangedMessage, 0, 0);
    // After a success, the window status waits while another ticked row is still below up to date.
    // Once no such row remains, every row not up to date is ticked again. The status then becomes
    // up to date only when every row is, else have updates.
    bool othersPending = false, allDone = true;
    for (CUpdateInfoListItemUI* other : Items()) {
      if (other->IsTicked() && other->Status() < kUpToDate) othersPending = true;
      if (other->Status() != kUpToDate) allDone = false;
    }
    if (!othersPending) {
      for (CUpdateInfoListItemUI* other : Items())
        if (other->Status() != kUpToDate) other->SetTicked(true);
      SetWindowStatus(allDone ? kSetWndUpToDate : kSetWndHaveUpdates);
    }
  } else if (code == 2 || code == 3) {
    // Both failure codes mark the row failed, which counts as settled for MayClose.
    item->SetStatus(kUpdateFailed);
    m_updating = nullptr;
    SendMessage(platform::kUpdateItemChangedMessage, 0, 0);
    SetWindowStatus(kSetWndHaveUpdates);
  } else if (code == 4) {
    item->SetProgress(static_cast<int>(value));
  }
}

void CSetWnd::Notify(ui::TNotifyUI& msg) {
  if (msg.sType == ui::notify::kWindowInit) {
    OnFirstLayout();
    return;
  }
  if (msg.sType == ui::notify::kClick) {
    // Both buttons stop the worker before asking the window to close.
    if (NameIs(msg.pSender, "closebtn") || NameIs(msg.pSender, "laterbtn")) {
      StopWorker();
      Close(0);
    } else if (NameIs(msg.pSender, "minbtn") || NameIs(msg.pSender, "maxbtn") || NameIs(msg.pSender, "restorebtn")) {
      ui::WindowImplBase::OnClick(msg);
    } else if (NameIs(msg.pSender, "set_in_update_wnd_btn")) {
      if (ui::CControlUI* hint = m_pm.FindControl("update_tishi_layout")) hint->SetVisible(false);
      // Hiding the hint restores the base 630 by 500 size scaled by the current scale, for example
      // 945 by 750 at 1.5.
      ResizeClient(static_cast<int>(kWidth * m_pm.GetScale()), static_cast<int>(kHeight * m_pm.GetScale()));
    } else if (NameIs(msg.pSender, "update_fw_and_ap")) {
      if (auto* tab = ui::As<ui::CTabLayoutUI>(m_pm.FindControl("get_update_tab_layout"), "TabLayout")) tab->SelectItem(1);
    } else if (NameIs(msg.pSender, "update_OK_btn")) {
      // Ticked rows that have an update available move to download waiting; every other row keeps
      // its status. The update button is then disabled and the first tab shown.
      for (CUpdateInfoListItemUI* item : Items()) {
        if (item->Status() != kUpdateAvailable && item->Status() != kUpdateAvailableToo) continue;
        if (item->IsTicked()) item->SetStatus(kDownloadWaiting);
        else item->SetTicked(false);
      }
      if (ui::CControlUI* button = m_pm.FindControl("update_fw_and_ap")) button->SetEnabled(false);
      if (auto* tab = ui::As<ui::CTabLayoutUI>(m_pm.FindControl("get_update_tab_layout"), "TabLayout")) tab->SelectItem(0);
    }
    // "homepage_btn" and "menubtn" have no action.
    return;
  }
  if (msg.sType == ui::notify::kSelectChanged && NameIs(msg.pSender, "check_name_select")) {
    ShowUpdateButton();
    return;
  }
  if (msg.sType == ui::notify::kItemSelect && NameIs(msg.pSender, "Language_combox_info")) {
    // wParam carries the chosen index. The owner is told synchronously, and then this window
    // refreshes its own texts.
    m_language = static_cast<int>(msg.wParam);
    if (m_opening.owner)
      platform::CMessageLoop::Instance().Send(m_opening.owner, platform::kLanguageChangedMessage,
                                              static_cast<platform::WPARAM>(m_language), 0);
    // The texts changed under this window too.
    SendMessage(platform::kLanguageChangedMessage, 0, 0);
  }
}

ui::LRESULT CSetWnd::OnSysCommand(ui::WPARAM command, bool& handled) {
  // The low four bits of a system command are used by the system, so they are masked off before
  // the comparison.
  if ((command & 0xFFF0) == platform::SC_CLOSE) {
    // The desktop's close closes this window only, under the same rule as its buttons.
    StopWorker();
    Close(0);
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(command, handled);
}

ui::LRESULT CSetWnd::HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  handled = false;
  if (msg == platform::kSettingsListRowMessage) {
    // lParam 1 marks completion. The status becomes updating when a row matched the updater's row,
    // else up to date, and the callback runs once per list build.
    if (lParam == 1) {
      m_listComplete = true;
      SetWindowStatus(m_updating ? kSetWndUpdating : kSetWndUpToDate);
      if (m_opening.onListComplete) m_opening.onListComplete(this);
    } else {
      AddRow(static_cast<size_t>(wParam));
    }
    handled = true;
  } else if (msg == UpdateStatusMessage() && msg != 0) {
    OnUpdateStatus(wParam, lParam);
    handled = true;
  } else if (msg == platform::WM_CLOSE) {
    // A close while a row is unsettled is swallowed. Otherwise the worker is stopped and handled
    // stays false, so the base class goes on closing.
    if (!MayClose()) {
      platform::WriteDiagnostics("settings window stays open: a row is updating");
      handled = true;
      return 0;
    }
    StopWorker();
  } else if (msg == platform::kLanguageChangedMessage) {
    // The up-to-date text is plain resolved words plus the date, so it is rebuilt to pick up the
    // new language.
    if (m_status == kSetWndUpToDate) SetWindowStatus(kSetWndUpToDate);
    if (ui::CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
    handled = true;
  } else if (msg == platform::WM_DPICHANGED) {
    // The new DPI is the low word of wParam; m_scale changes only when the paint manager accepts
    // it.
    if (m_pm.SetDPI(static_cast<int>(wParam & 0xFFFF))) m_scale = static_cast<int>(wParam & 0xFFFF);
    handled = true;
  }
  return 0;
}

void CSetWnd::OnFinalMessage(ui::HWND) {
  // The worker is stopped again here, then the handle is cleared before the object deletes itself;
  // no pointer to it may be used afterwards.
  m_worker.Stop(m_opening.workerStopMs);
  s_open = 0;
  delete this;
}

}  // namespace app
