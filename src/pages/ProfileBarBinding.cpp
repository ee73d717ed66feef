/*
 * Ties a page to its profile bar. Binding configures and loads the bar and adopts its selected
 * profile's id, and switching loads another profile into the page and sends it to the device.
 */
#include "pages/ProfileBarBinding.h"

#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariUSBDevice.h"

namespace pages {

CDeviceProfileUI* CProfileBarBinding::Control() const {
  ui::CControlUI* c = m_page.FindSubControl("DeviceProfileItem");
  return c ? static_cast<CDeviceProfileUI*>(c->GetInterface(CDeviceProfileUI::kClassName)) : nullptr;
}

void CProfileBarBinding::Bind() {
  CDeviceProfileUI* profiles = Control();
  // Without the control or a kind name, the bar is left unconfigured.
  if (!profiles || m_page.KindName().empty()) return;
  profiles->SetDeviceKind(m_page.DeviceKind());
  profiles->SetProfileFolders(m_page.DataFolder(), m_page.DefaultProfilePath());
  profiles->LoadProfileList();
  const std::string uuid = profiles->GetCurrentUuid();
  if (!uuid.empty()) m_page.SetProfileStem(uuid);
}

int CProfileBarBinding::SwitchTo(const std::string& uuid) {
  if (uuid.empty()) return 0;
  // The stem is set first so the file loaded is the chosen profile's; the result returned is that
  // of the device send.
  m_page.SetProfileStem(uuid);
  m_page.LoadProfileFile();
  m_page.RepairMacroAssignments();
  m_page.RefreshPage();
  return m_page.SendProfileToDevice();
}

}  // namespace pages
