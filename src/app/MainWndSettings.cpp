// The main window's side of the settings window and of the firmware updater.
#include "app/FirmwareUpdateLauncher.h"
#include "app/LanguageManager.h"
#include "app/MainWnd.h"
#include "app/MsgWnd.h"
#include "config/DataFolders.h"
#include "device/FirmwareList.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/ProgramStarter.h"

namespace app {

using platform::CMessageLoop;

// Builds the updater's launcher with hooks back into this window: message boxes at the window's
// current DPI, detached program start, and an end-program hook that closes child windows before
// the window. m_deviceList must already exist, since the launcher is built on it.
void CMainWnd::CreateUpdateLauncher() {
  CFirmwareUpdateLauncher::Hooks updateHooks;
  updateHooks.messageBox = [this](const std::string& title, const std::string& text, bool isKey, int buttons) {
    return ShowMessageBox(m_hWnd, title, text, m_dpi, isKey, buttons);
  };
  updateHooks.start = platform::StartDetachedProgram;
  updateHooks.endProgram = [this] {
    CloseChildWindows();
    Close(0);
  };
  // The updater's progress shows in the settings window once this message is handled.
  updateHooks.showProgress = [this] { CMessageLoop::Instance().PostCall([this] { OpenSettingsWindow(false); }); };
  m_updateLauncher = std::make_unique<CFirmwareUpdateLauncher>(*m_deviceList, std::move(updateHooks));
  // The root is joined to "Update/" with no separator added, so a root "X/" gives "X/Update/"; the
  // root must end with one.
  const std::string dataRoot = m_options.dataRoot.empty() ? ui::CPaintManagerUI::GetInstancePath() : m_options.dataRoot;
  m_updateLauncher->SetUpdaterFolder(m_options.updaterFolder.empty() ? dataRoot + "Update/" : m_options.updaterFolder);
}

// Each page's firmware version goes into the slot of its device-kind row; rows outside the table
// are skipped, a later page on the same row overwrites an earlier one, and rows without a page
// stay 0.
std::vector<device::FirmwareRow> CMainWnd::FirmwareRows() {
  std::array<int, device::kDeviceKindTemplateCount> versions{};
  if (m_deviceList)
    for (pages::CZenthariUSBDevice* page : m_deviceList->AllPages()) {
      const int row = page->KindRow();
      if (row < 0 || static_cast<size_t>(row) >= versions.size()) continue;
      int version = device::ChannelFirmwareVersion(page->CommandChannel());
      // A device in the updater's hands stays listed with the version it had.
      if (version == 0 && row == m_updateLauncher->UpdatingKindRow()) version = m_updateLauncher->UpdatingVersion();
      versions[static_cast<size_t>(row)] = version;
    }
  return device::ListFirmwareRows(versions, device::ProgramVersionNumber(device::ProgramVersionText()));
}

// Returns null while a settings window is open, which keeps it to one. Without a language manager
// the language is 0 and the list is read from Language.config in the default data folder.
CSetWnd* CMainWnd::PrepareSettingsWindow(bool belowSettingsButton, std::function<void(CSetWnd*)> onListComplete) {
  if (CSetWnd::IsOpen()) return nullptr;
  SetWndOpening o;
  o.owner = m_hWnd;
  o.scale = m_dpi;
  o.ownerScale = m_dpi;
  if (belowSettingsButton) {
    o.place = SetWndOpening::Place::BelowSettingsButton;
    // The owner's client area in screen coordinates; when not placed below the button, ownerRect
    // keeps its default.
    o.ownerRect = QRect(ClientToScreen(QPoint(0, 0)), GetClientRect().size());
  }
  o.language = m_options.languages ? m_options.languages->GetCurrent() : 0;
  o.languages = ReadLanguageConfig(m_options.languages ? m_options.languages->ConfigPath()
                                                       : DefaultDataFolder() + "Language.config");
  o.rows = FirmwareRows();
  o.dataRoot = m_options.dataRoot;
  o.updatingKindRow = m_updateLauncher->UpdatingKindRow();
  o.updatingProgress = m_updateLauncher->Progress();
  o.onListComplete = std::move(onListComplete);
  return CSetWnd::Prepare(o);
}

// False only when a settings window was already open; otherwise returns after the modal run ends.
bool CMainWnd::OpenSettingsWindow(bool belowSettingsButton) {
  CSetWnd* wnd = PrepareSettingsWindow(belowSettingsButton);
  if (!wnd) return false;
  wnd->Run();
  return true;
}

}  // namespace app
