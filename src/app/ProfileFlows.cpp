#include "app/ProfileFlows.h"

#include "app/DeviceListController.h"
#include "app/NotifyRouter.h"
#include "config/ProfileList.h"
#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariUSBDevice.h"

namespace app {

namespace {
constexpr int kNotice = 0;
constexpr int kQuestion = 1;
constexpr int kListFull = static_cast<int>(ProfileAddResult::ListFull);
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
  return m_hooks.messageBox ? m_hooks.messageBox(key, buttons) : 0;
}

void CProfileFlows::OnAdd() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (profiles && profiles->AddProfile() == kListFull) Show("message_text_32", kNotice);
}

void CProfileFlows::OnCopy() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (profiles && profiles->CopyProfile() == kListFull) Show("message_text_32", kNotice);
}

void CProfileFlows::OnDelete() {
  pages::CZenthariUSBDevice* page = Page();
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  const std::string before = profiles->GetCurrentUuid();
  profiles->DeleteProfile();
  // The page must leave the deleted profile, or its next load would make the
  // file again from the default under the old name.
  const std::string now = profiles->GetCurrentUuid();
  if (now != before && !now.empty()) page->SwitchToProfile(now);
}

void CProfileFlows::OnImport() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles || profiles->GetSelectedIndex() < 0 || !m_hooks.openFile) return;
  const std::string path = m_hooks.openFile(kFileFilter);
  if (path.empty()) return;
  // A file that is not a profile is ignored without a word.
  if (profiles->ImportProfile(path) == kListFull) Show("message_text_32", kNotice);
}

void CProfileFlows::OnExport() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles || profiles->GetSelectedIndex() < 0 || !m_hooks.saveFile) return;
  const std::string path = m_hooks.saveFile(kFileFilter);
  if (!path.empty()) profiles->ExportProfile(path);
}

void CProfileFlows::OnReset() {
  pages::CZenthariUSBDevice* page = Page();
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  if (Show("message_text_22", kQuestion) != 1) return;
  profiles->ResetProfile();
  page->SwitchToProfile(profiles->GetCurrentUuid());
}

void CProfileFlows::OnLoadDefaults() {
  pages::CZenthariUSBDevice* page = Page();
  if (!page || Show("message_text_22", kQuestion) != 1) return;
  page->LoadDefaultProfile();
  page->WriteKeysFromPage(0);
  page->WriteSettings(0, 0);
}

void CProfileFlows::OnRename() {
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  const std::string name = profiles->GetNameText();
  if (name.empty()) return;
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
    default:
      break;
  }
}

void CProfileFlows::OnToggleMenu() {
  if (pages::CDeviceProfileUI* profiles = Profiles()) profiles->ShowProfileMenu(!profiles->IsProfileMenuShown());
}

void CProfileFlows::OnComboSelect() {
  if (m_hooks.startSwitchTimer) m_hooks.startSwitchTimer();
}

void CProfileFlows::OnProfileSwitchTimer() {
  pages::CZenthariUSBDevice* page = Page();
  pages::CDeviceProfileUI* profiles = Profiles();
  if (!profiles) return;
  const int index = profiles->GetSelectedIndex();
  if (index < 0) return;
  profiles->SelectProfile(index, false);
  page->SwitchToProfile(profiles->GetCurrentUuid());
}

}  // namespace app
