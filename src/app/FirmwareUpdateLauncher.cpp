/*
 * Handles the outdated-firmware message for the selected page: a current version frees the device,
 * otherwise the no-device notice is held, the user is asked, the updater file is checked, the
 * channel goes hands-off and the updater is started. Each failing step clears hands-off where it
 * was set and releases the notice. Only a successful start records the kind row and version, and
 * OnUpdaterReport acts only while that row is not -2.
 */
#include "app/FirmwareUpdateLauncher.h"

#include "app/DeviceListController.h"
#include "app/MsgWnd.h"
#include "device/FirmwareList.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/ProgramStarter.h"
#include "ui/ResourceManager.h"

namespace app {

CFirmwareUpdateLauncher::CFirmwareUpdateLauncher(CDeviceListController& devices, Hooks hooks)
    : m_devices(devices), m_hooks(std::move(hooks)) {}

// The resource text falls back to the key itself; only the first "%s" is replaced. Example:
// "Missing %s" with "/u/x" gives "Missing /u/x".
std::string CFirmwareUpdateLauncher::Words(const char* key, const std::string& path) const {
  std::string text = ui::CResourceManager::GetInstance()->GetText(key);
  if (text.empty()) text = key;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

void CFirmwareUpdateLauncher::OnOutdatedFirmware(platform::LPARAM version) {
  pages::CZenthariUSBDevice* page = m_devices.SelectedPage();
  if (!page) return;
  // Already current: no question, the device is freed and the notice follows the items again.
  if (version >= device::kCurrentFirmwareVersion) {
    page->CommandChannel().SetHandsOff(false);
    m_devices.ReleaseNoDeviceNotice();
    return;
  }
  m_devices.HoldNoDeviceNotice();
  // Without a messageBox hook the answer is 0, which counts as declined and ends the program.
  const int answer = m_hooks.messageBox ? m_hooks.messageBox("UpdateTiShi", "UpdateTiShiText", true, CMsgWnd::kQuestion) : 0;
  if (answer != 1) {
    platform::WriteDiagnostics("firmware update declined: the program ends");
    if (m_hooks.endProgram) m_hooks.endProgram();
    return;
  }
  const std::string path = UpdaterPath();
  if (!platform::IsRunnableFile(path)) {
    // Nothing was handed over: the device stays with this program.
    platform::WriteDiagnostics("firmware updater missing: " + path);
    m_devices.ReleaseNoDeviceNotice();
    if (m_hooks.messageBox) m_hooks.messageBox("UpdateTiShi", Words("UpdaterMissingText", path), false, CMsgWnd::kNotice);
    return;
  }
  device::CDeviceCommandChannel& channel = page->CommandChannel();
  // Hands-off is set before the start and cleared again if the start fails.
  channel.SetHandsOff(true);
  std::string why;
  if (!m_hooks.start || !m_hooks.start(path, {kFirmwareUpdaterParameter}, m_folder, &why)) {
    platform::WriteDiagnostics("firmware updater did not start: " + why);
    channel.SetHandsOff(false);
    m_devices.ReleaseNoDeviceNotice();
    if (m_hooks.messageBox) m_hooks.messageBox("UpdateTiShi", Words("UpdaterStartFailedText", path), false, CMsgWnd::kNotice);
    return;
  }
  m_updatingKindRow = page->KindRow();
  const int reported = device::ChannelFirmwareVersion(channel);
  // The channel's own version is preferred; 0 falls back to the message's value.
  m_updatingVersion = reported != 0 ? reported : static_cast<int>(version);
  m_progress = 0;
  if (m_hooks.showProgress) m_hooks.showProgress();
}

void CFirmwareUpdateLauncher::GiveBack(bool clearHandsOff) {
  // Clears hands-off on every page with the updating kind row, not only the selected page; -2 then
  // makes later reports ignored.
  if (clearHandsOff)
    for (pages::CZenthariUSBDevice* page : m_devices.AllPages())
      if (page->KindRow() == m_updatingKindRow) page->CommandChannel().SetHandsOff(false);
  m_updatingKindRow = -2;
  m_devices.ReleaseNoDeviceNotice();
}

void CFirmwareUpdateLauncher::OnUpdaterReport(platform::WPARAM code, platform::LPARAM value) {
  if (m_updatingKindRow == -2) return;
  // Progress only stores the value; codes other than 1 to 4 are ignored.
  if (code == 4) {
    m_progress = static_cast<int>(value);
  } else if (code == 1) {
    // The device came back with its new firmware (losing it cleared the flag);
    // one that never went away is free again as well.
    GiveBack(true);
  } else if (code == 2 || code == 3) {
    GiveBack(true);
  }
}

}  // namespace app
