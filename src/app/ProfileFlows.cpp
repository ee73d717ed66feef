/*
 * Runs the profile bar's actions on the page selected in the device list, reaching its profile
 * control through that page each time. Add, copy and import share ReportAdded. Delete, reset and
 * the switch timer move the page to the profile that is now current, and pass the device's answer
 * to ReportSwitch. Refusals appear as message boxes by language key, and file failures go to the
 * notice hook. Any hook may be empty: a missing message box answers 0, which counts as declined,
 * and missing dialogs stop import and export.
 */
#include "app/ProfileFlows.h"

#include "app/DeviceListController.h"
#include "app/NotifyRouter.h"
#include "config/ProfileList.h"
#include "pages/DeviceProfileUI.h"
#include "pages/UserNotice.h"
#include "pages/ZenthariUSBDevice.h"

namespace app {

namespace {
// The button sets passed to the message box hook.
constexpr int kNotice = 0;
constexpr int kQuestion = 1;
// ProfileAddResult values as ints, for comparing the int returned by add, copy and import.
constexpr int kListFull = static_cast<int>(ProfileAddResult::ListFull);
constexpr int kAdded = static_cast<int>(ProfileAddResult::Done);
constexpr int kNotAProfile = static_cast<int>(ProfileAddResult::NotAProfile);
}  // namespace

CProfileFlows::CProfileFlows(CDeviceListController& devices, Hooks hooks)
    : m_devices(devices), m_hooks(std::move(hooks)) {}

void CProfileFlows::RegisterRoutes(CNotifyRouter& r) {
  using S = RouteStage;
  r.Register("click", S::Whole, "device_add_btn", [this](const RouteCall&) { OnAdd(); });
  r.Register("click", S::Whole, "device_copy_btn", [this](const RouteCall&) { OnCopy(); });
  r.Register("click", S::Whole, "device_sub_btn", [this](const RouteCall&) { OnDelete(); });
  r.Register("click", S::Whole, "device_import_btn", [this](const RouteCall&) { OnImport(); });
  r.Register("click", S::Whole, "device_export_btn", [this](const RouteCall&) { OnExport(); });
  r.Register("click", S::Whole, "device_reset_btn", [this](const RouteCall&) { OnReset(); });
  r.Register("click", S::Whole, "default_btn", [this](const RouteCall&) { OnLoadDefaults(); });
  r.Register("click", S::Whole, "device_profile_edit_save_btn", [this](const RouteCall&) { OnRename(); });
  r.Register("click", S::Whole, "profile_fun_spread_btn", [this](const RouteCall&) { OnToggleMenu(); });
  r.Register("itemselect", S::Whole, "device_profile_combo", [this](const RouteCall&) { OnComboSelect(); });
}

pages::CZenthariUSBDevice* CProfileFlows::Page() const { return m_devices.SelectedPage(); }

pages::CDeviceProfileUI* CProfileFlows::Profiles() const {
  pages::CZenthariUSBDevice* page = Page();
  return page ? page->ProfileControl() : nullptr;
}

int CProfileFlows::Show(const char* key, int buttons) const {
  // Returns 0 without a hook, so a question is never confirmed.
  return m_hooks.messageBox ? m_hooks.messageBox(key, buttons) : 0;
}

void CProfileFlows::Fail(const char* key, const std::string& detail) {
  if (m_hooks.notice) m_hooks.notice->ShowFailure(key, detail);
}

void CProfileFlows::ReportFiles(bool written) {
  if (written) {
    if (m_hooks.notice) m_hooks.notice->ReportSuccess();
    return;
  }
  pages::CZenthariUSBDevice* page = Page();
  // A failed write names the page's data folder as the detail, or an empty string when there is no
  // page.
  Fail(pages::kNoticeProfileFilesFailed, page ? page->DataFolder() : std::string());
}

void CProfileFlows::ReportAdded(int result) {
  // Any result other than list full or not a profile is treated as a file result: Done reports
  // success, and every other value reports a failure.
  if (result == kListFull) Show("message_text_32", kNotice);
  else if (result == kNotAProfile) Fail(pages::kNoticeImportNotProfile);
  else ReportFiles(result == kAdded);
}

void CProfileFlows::ReportSwitch(pages::CZenthariUSBDevice* page, int sent) {
  // Kinds that keep nothing on the device answer 0 with nothing to do.
  if (!page || !page->WritesProfileToDevice()) return;
  // Only an answer of 1 counts as taken; 0 and any other value report a switch failure.
  if (sent == 1) {
    if (m_hooks.notice) m_hooks.notice->ReportSuccess();
  } else {
    Fail(pages::kNoticeSwitchFailed);
  }
}

void CProfileFlows::OnAdd() {
  if (pages::CDeviceProfileUI* profiles = Profiles()) ReportAdded(profiles->AddProfile());
}

void CProfileFlows::OnCopy() {
  if (pages::CDeviceProfileUI* profiles = Profiles()) ReportAdded(profiles->CopyProfile());
}

void CProfileFlows::OnDelete() {
  pages::CZenthariUSBDevice* page = Page();
  pages::CDeviceProfileUI* profiles = Profiles();
  // A non-null profile control means the page was non-null when it was looked up, so page is used
  // below without its own check.
  if (!profiles) return;
  // The last profile stays, as the bar always has one; any other refusal is
  // a list that could not be read or written.
  if (profiles->GetProfileCount() == 1) return;
  const std::string before = profiles->GetCurrentUuid();
  if (!profiles->DeleteProfile()) {
    ReportFiles(false);
    return;
  }
  ReportFiles(true);
  // The page must leave the deleted profile, or its next load would make the
  // file again from the default under the old name.
  const std::string now = profiles->GetCurrentUuid();
  // The page switches only when deleting moved the current profile to a different, non-empty id.
  if (now != before && !now.empty()) ReportSwitch(page, page->SwitchToProfile(now));
}

void CProfileFlows::OnImport() {
  pages::CDeviceProfileUI* profiles = Profiles();
  // Needs a selected row and the dialog hook; a cancelled dialog, which returns an empty path,
  // does nothing.
  if (!profiles || profiles->GetSelectedIndex() < 0 || !m_hooks.openFile) return;
  const std::string path = m_hooks.openFile(kFileFilter);
  if (path.empty()) return;
  ReportAdded(profiles->ImportProfile(path));
}

void CProfileFlows::OnExport() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles || profiles->GetSelectedIndex() < 0 || !m_hooks.saveFile) return;
  const std::string path = m_hooks.saveFile(kFileFilter);
  if (path.empty()) return;
  if (profiles->ExportProfile(path)) {
    if (m_hooks.notice) m_hooks.notice->ReportSuccess();
  } else {
    Fail(pages::kNoticeExportFailed, path);
  }
}

void CProfileFlows::OnReset() {
  pages::CZenthariUSBDevice* page = Page();
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  if (Show("message_text_22", kQuestion) != 1) return;
  // Runs before ResetProfile, so the window's own state is reset even when the profile file then
  // fails.
  if (m_hooks.onResetConfirmed) m_hooks.onResetConfirmed();
  if (!profiles->ResetProfile()) {
    // The profile file keeps what it had: the page and the device stay with it.
    ReportFiles(false);
    return;
  }
  ReportFiles(true);
  ReportSwitch(page, page->SwitchToProfile(profiles->GetCurrentUuid()));
}

void CProfileFlows::OnLoadDefaults() {
  pages::CZenthariUSBDevice* page = Page();
  if (!page || Show("message_text_22", kQuestion) != 1) return;
  // Keys and settings are sent even when storing the default failed.
  const bool stored = page->LoadDefaultProfile();
  const bool keys = page->WriteKeysFromPage(0) == 1;
  const bool settings = page->WriteSettings(0, 0) == 1;
  // For a device that keeps the profile, a failed key or settings write takes priority: the notice
  // is kNoticeWriteFailed when the file was stored and kNoticeWriteAndSaveFailed when it was not.
  // Other kinds report only whether the file was stored.
  if (page->WritesProfileToDevice() && !(keys && settings)) {
    Fail(stored ? pages::kNoticeWriteFailed : pages::kNoticeWriteAndSaveFailed);
    return;
  }
  ReportFiles(stored);
}

void CProfileFlows::OnRename() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  const std::string name = profiles->GetNameText();
  // An empty name box does nothing and shows no message.
  if (name.empty()) return;
  // RenameProfile returns an int, read here as a ProfileRenameResult; an unlisted value shows
  // nothing.
  switch (static_cast<ProfileRenameResult>(profiles->RenameProfile(name))) {
    case ProfileRenameResult::TooLong:
      Show("message_text_34", kNotice);
      break;
    case ProfileRenameResult::ForbiddenCharacter:
      Show("message_text_35", kNotice);
      break;
    case ProfileRenameResult::Blank:
      Show("message_text_25", kNotice);
      break;
    case ProfileRenameResult::Duplicate:
      Show("message_text_5", kNotice);
      break;
    case ProfileRenameResult::Failed:
    case ProfileRenameResult::NoSelection:  // the bar always has one unless the list cannot be read
      ReportFiles(false);
      break;
    case ProfileRenameResult::Done:
      ReportFiles(true);
      break;
    default:
      break;
  }
}

void CProfileFlows::OnToggleMenu() {
  // Flips the menu from whatever it currently shows.
  if (pages::CDeviceProfileUI* profiles = Profiles()) profiles->ShowProfileMenu(!profiles->IsProfileMenuShown());
}

void CProfileFlows::OnComboSelect() {
  // Nothing is read here; the combo's row is taken only when the timer fires.
  if (m_hooks.startSwitchTimer) m_hooks.startSwitchTimer();
}

void CProfileFlows::OnProfileSwitchTimer() {
  pages::CZenthariUSBDevice* page = Page();
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  const int index = profiles->GetSelectedIndex();
  if (index < 0) return;
  // The combo's row is made the bar's current profile first, so GetCurrentUuid below returns the
  // chosen profile.
  profiles->SelectProfile(index, false);
  ReportSwitch(page, page->SwitchToProfile(profiles->GetCurrentUuid()));
}

}  // namespace app
