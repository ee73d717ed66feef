#pragma once
#include <string>

#include "config/ProfileList.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class CComboUI;
class CEditUI;
class COptionUI;
}  // namespace ui

namespace pages {

// The profile bar of a device page: shows the device's named profiles (the
// model, CProfileListModel, owns "ProfileList.ini" and the profile files) in
// "device_profile_combo", the selected name in "device_profile_name_edit",
// the actions in "profile_menu_layout", and checks the page's function tab
// buttons. Controls are looked up by name when used, inside this control
// and then in the page that holds it; a missing one is simply not touched.
// UI thread only.
class CDeviceProfileUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr char kClassName[] = "DeviceProfile";
  // Height of one combo row.
  static constexpr int kItemHeight = 30;

  // Adds "DeviceProfile" to the control factory, so layouts built without
  // the main window's callback (the composite "DeviceProfileUI") create one.
  static void RegisterControlClass();

  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  void SetDeviceKind(int kind);
  void SetProfileFolders(const std::string& userDataFolder, const std::string& defaultFilePath);
  // Reads (or rebuilds) the index, fills the combo, selects "profileselect"
  // without an event and hides the function tabs the kind does not use.
  void LoadProfileList();

  // Selects combo item index (the "itemselect" event only when notify),
  // shows its name, stores the selection in the index file.
  void SelectProfile(int index, bool notify);
  // The combo's selection (the model's without a combo); -1 when none.
  int GetSelectedIndex() const;
  std::string GetCurrentUuid() const;
  std::string GetNameText();
  void SetNameText(const std::string& text);
  void ShowProfileMenu(bool show);
  bool IsProfileMenuShown();
  int GetProfileCount();
  std::string GetProfilePath(int index) const;

  // 0 done, 1 list full (other ProfileAddResult values for failures).
  int AddProfile();
  int CopyProfile();
  int ImportProfile(const std::string& path);
  // False when the file could not be written.
  bool ExportProfile(const std::string& path);
  bool ResetProfile();
  // 1 done, 0 duplicate name, 2 blank name (other ProfileRenameResult values
  // for the checks the main window makes first).
  int RenameProfile(const std::string& name);
  // False when nothing was deleted: the last profile, or files not written.
  bool DeleteProfile();
  // Checks tab button n (0..8) and unchecks the others.
  void SelectFunctionTab(int tab);

  CProfileListModel& Model() { return m_model; }

 private:
  ui::CControlUI* Lookup(const char* name) const;
  ui::CComboUI* Combo() const;
  ui::CEditUI* NameEdit() const;
  void FillCombo();
  // After an operation: the combo shows the index file's list again when the
  // two disagree (the file was edited from outside).
  void SyncCombo();
  // Adds the profile an add, copy or import just appended.
  void AppendNewest();

  CProfileListModel m_model;
  int m_kind = 0;
  std::string m_currentUuid;
};

}  // namespace pages
