/*
 * Implements one firmware list row. A table maps each status to a look, and SetStatus applies that
 * look to the row's sub-controls, which are found by name. The setters and getters reach the same
 * named sub-controls. They do nothing, or return empty text, when a sub-control is missing. The
 * const getters cast away const only to use that lookup. Right clicks become a menu notification
 * instead of going to the list's own handling.
 */
#include "app/UpdateInfoListItemUI.h"

#include <algorithm>

#include "ui/CheckBoxUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ProgressUI.h"

namespace app {

namespace {
constexpr char kGrey[] = "#FF666666";
constexpr char kAccent[] = "#FF0099FF";
constexpr char kAccentSelected[] = "#FF0078C8";
}  // namespace

// The fields are, in order: text key, progress, ok mark, tick enabled, untick and grey. For
// example, kDownloading shows the progress and allows no tick, and kUpdateNone greys the name and
// clears the tick. A status outside 0 to 8 gets the default look: an empty key, nothing shown, the
// tick disabled and the accent colours.
UpdateItemLook LookOfUpdateStatus(int status) {
  UpdateItemLook l;
  switch (status) {
    case kUpdateNone: l = {"LessUpdateText", false, false, false, true, true}; break;
    case kUpdateAvailable:
    case kUpdateAvailableToo: l = {"NeedUpdateText", false, false, true, false, false}; break;
    case kDownloadWaiting: l = {"DownloadWaitText", false, false, false, false, false}; break;
    case kDownloading: l = {"DownloadIngText", true, false, false, false, false}; break;
    case kDownloaded: l = {"DownloadOkText", false, true, false, false, false}; break;
    case kUpdating: l = {"UpdateIngText", true, false, false, true, false}; break;
    case kUpToDate: l = {"UpdateOkText", false, false, false, false, true}; break;
    case kUpdateFailed: l = {"UpdateFailText", false, false, true, false, false}; break;
    default: break;
  }
  return l;
}

std::string CUpdateInfoListItemUI::GetClass() const { return kClassName; }

void* CUpdateInfoListItemUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return ui::CListContainerElementUI::GetInterface(name);
}

void CUpdateInfoListItemUI::DoEvent(ui::TEventUI& event) {
  // A right click asks for the row's menu, as list rows do.
  if (event.Type == ui::UIEvent::ContextMenu && m_pManager) {
    // Returning here keeps the base row from also handling the right click.
    m_pManager->SendNotify(this, ui::notify::kMenu, event.wParam, event.lParam);
    return;
  }
  ui::CListContainerElementUI::DoEvent(event);
}

ui::CControlUI* CUpdateInfoListItemUI::Sub(const char* name) { return FindSubControl(name); }

ui::CCheckBoxUI* CUpdateInfoListItemUI::TickBox() {
  return ui::As<ui::CCheckBoxUI>(Sub("check_name_select"), "CheckBox");
}

void CUpdateInfoListItemUI::SetDeviceName(const std::string& name) {
  if (ui::CControlUI* c = Sub("check_name_select")) c->SetText(name);
}

std::string CUpdateInfoListItemUI::DeviceName() const {
  // Sub is not const, so the const getters cast it away only to reach the named sub-control.
  auto* self = const_cast<CUpdateInfoListItemUI*>(this);
  ui::CControlUI* c = self->Sub("check_name_select");
  return c ? c->GetText() : std::string();
}

void CUpdateInfoListItemUI::SetOldRev(const std::string& text) {
  if (ui::CControlUI* c = Sub("OldRev")) c->SetText(text);
}

std::string CUpdateInfoListItemUI::OldRev() const {
  ui::CControlUI* c = const_cast<CUpdateInfoListItemUI*>(this)->Sub("OldRev");
  return c ? c->GetText() : std::string();
}

void CUpdateInfoListItemUI::SetNewRev(const std::string& text) {
  if (ui::CControlUI* c = Sub("updateRev")) {
    c->SetText(text);
    // An empty new version hides the label rather than showing a blank one.
    c->SetVisible(!text.empty());
  }
}

std::string CUpdateInfoListItemUI::NewRev() const {
  ui::CControlUI* c = const_cast<CUpdateInfoListItemUI*>(this)->Sub("updateRev");
  return c ? c->GetText() : std::string();
}

bool CUpdateInfoListItemUI::IsTicked() const {
  ui::CCheckBoxUI* box = const_cast<CUpdateInfoListItemUI*>(this)->TickBox();
  return box && box->GetCheck();
}

void CUpdateInfoListItemUI::SetTicked(bool ticked) {
  if (ui::CCheckBoxUI* box = TickBox()) box->SetCheck(ticked, false);
}

void CUpdateInfoListItemUI::SetStatus(int status) {
  m_status = status;
  const UpdateItemLook look = LookOfUpdateStatus(status);
  if (ui::CControlUI* text = Sub("update_status_text")) {
    // The status text is set as a language key, so the label looks up its words.
    text->SetResourceText(true);
    text->SetText(look.textKey);
    // While the progress shows, the ring and the percentage take the text's place.
    text->SetVisible(!look.progressShown);
  }
  if (ui::CControlUI* ring = Sub("update_status_ing")) ring->SetVisible(look.progressShown);
  if (ui::CControlUI* value = Sub("update_progress_value")) value->SetVisible(look.progressShown);
  if (ui::CControlUI* ok = Sub("update_status_ok")) ok->SetVisible(look.okShown);
  if (ui::CCheckBoxUI* box = TickBox()) {
    // The tick is only ever cleared here, never set; statuses without untick leave it as it was.
    if (look.untick) box->SetCheck(false, false);
    box->SetEnabled(look.tickEnabled);
    // The grey branch sets only the normal and disabled colours; the accent branch also sets the
    // selected colour.
    if (look.grey) {
      box->SetAttribute("textcolor", kGrey);
      box->SetAttribute("disabledtextcolor", kGrey);
    } else {
      box->SetAttribute("textcolor", kAccent);
      box->SetAttribute("selectedtextcolor", kAccentSelected);
      box->SetAttribute("disabledtextcolor", kAccent);
    }
  }
  // Repaints the row once all its sub-controls have changed.
  Invalidate();
}

void CUpdateInfoListItemUI::SetProgress(int value) {
  // For example, 150 is kept as 100 and -5 as 0, so the label reads "100%" or "0%".
  m_progress = std::clamp(value, 0, 100);
  // The bar is the same "update_status_ing" control that SetStatus shows or hides. If it is not a
  // Progress control, only the percentage text changes.
  if (auto* bar = ui::As<ui::CProgressUI>(Sub("update_status_ing"), "Progress")) bar->SetValue(m_progress);
  if (ui::CControlUI* text = Sub("update_progress_value")) text->SetText(std::to_string(m_progress) + "%");
}

}  // namespace app
