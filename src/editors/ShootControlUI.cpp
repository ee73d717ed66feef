/*
 * Connects the recoil pattern controls to CShootFiles, which holds the current weapon, the current
 * bullet and the bullet values; this class copies them into the options, edits, index label and
 * path preview, and back again. Bind runs once: it finds the controls, sets the folders, fills in
 * missing files and then selects weapon 0 and bullet 0. Every selection change reloads the bullet,
 * and that also redraws the current weapon's pattern. Every save redraws the pattern from the
 * files.
 */
#include "editors/ShootControlUI.h"

#include <algorithm>
#include <cstdlib>

#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/PathPreviewUI.h"

namespace editors {

using ui::As;

namespace {

ui::CControlUI* MakeShootControl() { return new CShootControlUI(); }
ui::CControlUI* MakePathPreview() { return new ui::CPathPreviewUI(); }

// A missing edit reads as 0, and so does text atoi cannot read, such as "abc"; "12px" reads as 12.
int Number(const ui::CEditUI* edit) { return edit ? std::atoi(edit->GetText().c_str()) : 0; }

void ShowNumber(ui::CEditUI* edit, int value) {
  if (edit) edit->SetText(std::to_string(value));
}

// The option's words follow its state: selectedKey when selected, otherKey otherwise, with
// resource text turned on before the text is set.
void ShowDirection(ui::COptionUI* option, bool selected, const char* selectedKey, const char* otherKey) {
  if (!option) return;
  option->Selected(selected, false);
  option->SetResourceText(true);
  option->SetText(selected ? selectedKey : otherKey);
}

}  // namespace

void CShootControlUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeShootControl);
  // Its layout draws the patterns with it.
  ui::CControlFactory::GetInstance()->RegistControl("PathPreview", &MakePathPreview);
}

std::string CShootControlUI::GetClass() const { return kClassName; }

void* CShootControlUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

bool CShootControlUI::FindEditorControls() {
  auto option = [this](const std::string& name) { return As<ui::COptionUI>(FindSubControl(name), "Option"); };
  auto edit = [this](const char* name) { return As<ui::CEditUI>(FindSubControl(name), "Edit"); };
  // Every lookup runs even after one fails, so a missing child only clears the result and never
  // skips a later pointer.
  bool all = true;
  for (int i = 0; i < CShootFiles::kWeaponCount; ++i)
    all &= (m_weapons[static_cast<size_t>(i)] = option("shoot_gun_op_" + std::to_string(i))) != nullptr;
  for (int j = 0; j < CShootFiles::kBulletCount; ++j)
    all &= (m_bullets[static_cast<size_t>(j)] = option("bullet_op_" + std::to_string(j))) != nullptr;
  m_images = As<ui::CTabLayoutUI>(FindSubControl("shoot_image_display_switch"), "TabLayout");
  m_index = As<ui::CLabelUI>(FindSubControl("bullet_select_index"), "Label");
  m_xCheck = option("bullet_x_check");
  m_yCheck = option("bullet_y_check");
  m_xEdit = edit("bullet_x_eidt");
  m_yEdit = edit("bullet_y_eidt");
  m_delayEdit = edit("bullet_delay_eidt");
  // These children are only checked for presence; no pointer to them is kept.
  for (const char* name : {"shootdate_import_btn", "shootdate_export_btn", "shootdate_save_btn", "shootdate_reset_btn",
                           "bullet_edit_layout", "bullet_selected_prev", "bullet_selected_next"})
    all &= FindSubControl(name) != nullptr;
  all &= m_images && m_index && m_xCheck && m_yCheck && m_xEdit && m_yEdit && m_delayEdit;
  m_found = all;
  return all;
}

void CShootControlUI::Bind(const std::string& folder, const std::string& defaultFolder) {
  // A second Bind does nothing, even with other folders.
  if (m_bound) return;
  m_bound = true;
  FindEditorControls();
  m_files.SetShootFolders(folder, defaultFolder);
  m_files.InitShoot();
  SelectWeapon(0);
  SelectBullet(0);
}

void CShootControlUI::SelectWeapon(int weapon) {
  // The options and image tab follow the weapon CShootFiles returns, which need not be the number
  // requested.
  const int w = m_files.SelectWeapon(weapon);
  for (int i = 0; i < CShootFiles::kWeaponCount; ++i)
    if (ui::COptionUI* o = m_weapons[static_cast<size_t>(i)]) o->Selected(i == w, false);
  if (m_images) m_images->SelectItem(w);
  LoadBullet();
}

void CShootControlUI::SelectBullet(int bullet) {
  const int b = m_files.SelectBullet(bullet);
  for (int j = 0; j < CShootFiles::kBulletCount; ++j)
    if (ui::COptionUI* o = m_bullets[static_cast<size_t>(j)]) o->Selected(j == b, false);
  // The label counts from 1, so bullet 0 shows "1".
  if (m_index) m_index->SetText(std::to_string(b + 1));
  LoadBullet();
}

void CShootControlUI::ShowPattern() {
  const int w = m_files.CurrentWeapon();
  auto* preview = As<ui::CPathPreviewUI>(FindSubControl("shoot_path_" + std::to_string(w)), "PathPreview");
  if (!preview) return;
  std::vector<ui::CPathPreviewUI::Step> steps;
  for (int j = 0; j < CShootFiles::kBulletCount; ++j) {
    const ShootBullet b = m_files.LoadBullet(w, j);
    // Files keep a direction flag and a magnitude, but the preview takes signed steps: x = 5 with
    // xLeft becomes -5, and y = 3 with yUp becomes -3.
    steps.push_back({b.xLeft ? -b.x : b.x, b.yUp ? -b.y : b.y});
  }
  preview->SetSteps(std::move(steps));
  preview->SetHighlight(m_files.CurrentBullet());
}

void CShootControlUI::LoadBullet() {
  // A negative current bullet means none is selected, and the controls keep their old contents.
  if (m_files.CurrentBullet() < 0) return;
  ShowPattern();
  const ShootBullet b = m_files.LoadBullet();
  ShowDirection(m_xCheck, b.xLeft, "mouse_move_to_left_text", "mouse_move_to_right_text");
  ShowDirection(m_yCheck, b.yUp, "mouse_move_to_up_text", "mouse_move_to_down_text");
  ShowNumber(m_xEdit, b.x);
  ShowNumber(m_yEdit, b.y);
  ShowNumber(m_delayEdit, b.delay);
}

bool CShootControlUI::SaveBullet() {
  if (m_files.CurrentBullet() < 0) return false;
  ShootBullet b;
  // Missing controls read as false or 0, so a bullet saved with no edits found is all zero.
  b.xLeft = m_xCheck && m_xCheck->IsSelected();
  b.yUp = m_yCheck && m_yCheck->IsSelected();
  b.x = Number(m_xEdit);
  b.y = Number(m_yEdit);
  b.delay = Number(m_delayEdit);
  const bool saved = m_files.SaveBullet(b);
  // The pattern is redrawn even when the save fails.
  ShowPattern();
  return saved;
}

void CShootControlUI::ShowDirectionText(int axis) {
  // Axis 0 is the x option; any other value is the y option.
  ui::COptionUI* option = axis == 0 ? m_xCheck : m_yCheck;
  if (!option) return;
  const bool selected = option->IsSelected();
  option->SetResourceText(true);
  if (axis == 0) option->SetText(selected ? "mouse_move_to_left_text" : "mouse_move_to_right_text");
  else option->SetText(selected ? "mouse_move_to_up_text" : "mouse_move_to_down_text");
}

TextCopyResult CShootControlUI::ResetWeapon() {
  const TextCopyResult r = m_files.ResetWeapon(m_files.CurrentWeapon());
  // Reselecting the current bullet reloads the controls and the pattern from the files that were
  // just rewritten.
  SelectBullet(m_files.CurrentBullet());
  return r;
}

TextCopyResult CShootControlUI::ImportShoot(const std::string& path) {
  // An empty path reports SourceUnreadable without touching the files.
  if (path.empty()) return TextCopyResult::SourceUnreadable;
  const TextCopyResult r = m_files.ImportShoot(path);
  SelectBullet(m_files.CurrentBullet());
  return r;
}

TextCopyResult CShootControlUI::ExportShoot(const std::string& path) const {
  if (path.empty()) return TextCopyResult::SourceUnreadable;
  return m_files.ExportShoot(path);
}

}  // namespace editors
