#pragma once
#include <functional>
#include <string>

namespace pages {
class CDeviceProfileUI;
class CZenthariUSBDevice;
class IUserNotice;
}  // namespace pages

namespace app {

class CDeviceListController;
class CNotifyRouter;

// What the profile bar's buttons and combo do: add, copy, delete, import,
// export, reset and rename the selected page's profiles, show their messages,
// and switch the page to the profile chosen in the combo. Refusals keep their
// message boxes; files that could not be written and profiles the device did
// not take are told to the user notice. No state of its own: every handler
// works on the selected page's profile bar. UI thread only.
class CProfileFlows {
 public:
  // Shows a message box with a language key; buttons 0 = notice, 1 = question.
  // 1 when confirmed.
  using MessageBox = std::function<int(const std::string& key, int buttons)>;
  // Runs a file dialog with a filter; the chosen path, empty when cancelled.
  using FileDialog = std::function<std::string(const std::string& filter)>;

  struct Hooks {
    MessageBox messageBox;
    FileDialog openFile;
    FileDialog saveFile;
    // Starts (or restarts) the window's one-shot profile switch timer; its
    // expiry calls OnProfileSwitchTimer.
    std::function<void()> startSwitchTimer;
    // Where failed writes are told; null: nowhere.
    pages::IUserNotice* notice = nullptr;
    // A confirmed reset also resets what the window keeps (the music styles).
    std::function<void()> onResetConfirmed;
  };

  // Description and pattern, as the file dialogs take them.
  static constexpr char kFileFilter[] = "Profile Files (*.json)|*.json||";

  CProfileFlows(CDeviceListController& devices, Hooks hooks);

  // Binds the handlers to the profile bar's routes.
  void RegisterRoutes(CNotifyRouter& router);

  void OnAdd();
  void OnCopy();
  void OnDelete();
  void OnImport();
  void OnExport();
  void OnReset();
  // "default_btn": after the same question as a reset, the page takes the
  // kind's default profile and sends its keys and settings.
  void OnLoadDefaults();
  void OnRename();
  void OnToggleMenu();
  // A profile was chosen in the combo: the switch waits for the timer, so
  // scrolling through the list does not write every profile to the device.
  void OnComboSelect();
  void OnProfileSwitchTimer();

 private:
  pages::CZenthariUSBDevice* Page() const;
  pages::CDeviceProfileUI* Profiles() const;
  int Show(const char* key, int buttons) const;
  // An add, copy or import: the list full has its message, the rest a notice.
  void ReportAdded(int result);
  void ReportFiles(bool written);
  // The page switched to a profile: whether the device took it.
  void ReportSwitch(pages::CZenthariUSBDevice* page, int sent);
  void Fail(const char* key, const std::string& detail = {});

  CDeviceListController& m_devices;
  Hooks m_hooks;
};

}  // namespace app
