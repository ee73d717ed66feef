#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MessageNumbers.h"

namespace app {

class CDeviceListController;

// The firmware updater: a program of its own in "Update/" beside the
// program's data, started with this one parameter. It may report with
// UpdateStatusMessage: 4 progress (lParam 0..100), 1 done (lParam the new
// version, 0 when it does not say), 2 and 3 failed.
inline constexpr char kFirmwareUpdaterFile[] = "vorlanth-firmware-updater";
inline constexpr char kFirmwareUpdaterParameter[] = "On the upgrade";

// Message 0x0D04 (a device's firmware is too old) and the hand-off to the
// updater: the question, the hands-off flag that keeps this program away from
// the device while the updater works, the start, and the updater's reports.
class CFirmwareUpdateLauncher {
 public:
  struct Hooks {
    // As ShowMessageBox: returns 1 when confirmed.
    std::function<int(const std::string& title, const std::string& text, bool textIsKey, int buttons)> messageBox;
    // Starts the updater; false with the reason when it could not.
    std::function<bool(const std::string& file, const std::vector<std::string>& args, const std::string& workDir,
                       std::string* error)>
        start;
    // The user declined the update: the program ends.
    std::function<void()> endProgram;
    // The updater runs: show its progress (the settings window).
    std::function<void()> showProgress;
  };

  CFirmwareUpdateLauncher(CDeviceListController& devices, Hooks hooks);

  void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
  Hooks& GetHooks() { return m_hooks; }
  // Where the updater is looked for, ending in '/'.
  void SetUpdaterFolder(std::string folder) { m_folder = std::move(folder); }
  const std::string& UpdaterFolder() const { return m_folder; }
  std::string UpdaterPath() const { return m_folder + kFirmwareUpdaterFile; }

  // 0x0D04 with the device's firmware version.
  void OnOutdatedFirmware(platform::LPARAM version);
  // A report of the updater, before it goes on to the settings window.
  void OnUpdaterReport(platform::WPARAM code, platform::LPARAM value);

  // The device-kind row the updater works on (-2: none), the version it had
  // and the last progress reported.
  int UpdatingKindRow() const { return m_updatingKindRow; }
  int UpdatingVersion() const { return m_updatingVersion; }
  int Progress() const { return m_progress; }

 private:
  void GiveBack(bool clearHandsOff);
  std::string Words(const char* key, const std::string& path) const;

  CDeviceListController& m_devices;
  Hooks m_hooks;
  std::string m_folder;
  int m_updatingKindRow = -2;
  int m_updatingVersion = 0;
  int m_progress = 0;
};

}  // namespace app
