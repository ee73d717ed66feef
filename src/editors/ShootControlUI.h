#pragma once
#include <array>
#include <string>

#include "config/ShootFiles.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class CEditUI;
class CLabelUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace ui

namespace editors {

// The recoil pattern editor of the mouse page: four weapons of 30 bullets,
// each bullet a sideways and a vertical pull and a wait, kept in the shoot
// files of the device's folder (CShootFiles). An edit that loses the focus
// writes the bullet; the page sends the patterns to the mouse. Its controls
// come from "XML/CustomControlXML/ShootControl.xml" and are found by name.
// UI thread only.
class CShootControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr char kClassName[] = "ShootControl";

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  // Whether every named child was found.
  bool FindEditorControls();
  bool ControlsFound() const { return m_found; }
  // Once per editor: the folders, missing files from the defaults, weapon 0, bullet 0.
  bool IsBound() const { return m_bound; }
  void Bind(const std::string& folder, const std::string& defaultFolder);
  CShootFiles& Files() { return m_files; }

  void SelectWeapon(int weapon);
  void SelectBullet(int bullet);
  int CurrentWeapon() const { return m_files.CurrentWeapon(); }
  int CurrentBullet() const { return m_files.CurrentBullet(); }
  // The current bullet into the controls, and back into its file.
  void LoadBullet();
  bool SaveBullet();
  // A direction option changed: its words follow (nothing is written yet).
  void ShowDirectionText(int axis);
  TextCopyResult ResetWeapon();
  TextCopyResult ImportShoot(const std::string& path);
  TextCopyResult ExportShoot(const std::string& path) const;

 private:
  // The weapon's pattern drawn on its page, the current bullet marked.
  void ShowPattern();

  CShootFiles m_files;
  bool m_found = false;
  bool m_bound = false;
  std::array<ui::COptionUI*, CShootFiles::kWeaponCount> m_weapons{};
  std::array<ui::COptionUI*, CShootFiles::kBulletCount> m_bullets{};
  ui::CTabLayoutUI* m_images = nullptr;
  ui::CLabelUI* m_index = nullptr;
  ui::COptionUI* m_xCheck = nullptr;
  ui::COptionUI* m_yCheck = nullptr;
  ui::CEditUI* m_xEdit = nullptr;
  ui::CEditUI* m_yEdit = nullptr;
  ui::CEditUI* m_delayEdit = nullptr;
};

}  // namespace editors
