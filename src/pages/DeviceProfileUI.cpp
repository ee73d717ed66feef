/*
 * A profile bar control that keeps a profile list model and mirrors it in a combo box, a name
 * edit, a pop-out action menu and the page's function tabs. It finds those controls by name, first
 * among its own children and then in the enclosing device page. Each operation asks the model
 * first and touches the controls only when the model reports success; afterwards SyncCombo
 * compares the combo rows with the model's names and rebuilds the list when they differ. The
 * control registers with the control factory under its class name, so layouts can create it by
 * that name.
 */
#include "pages/DeviceProfileUI.h"

#include <vector>

#include "ui/ComboUI.h"
#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"

namespace pages {

namespace {

ui::CControlUI* MakeProfileControl() { return new CDeviceProfileUI(); }

// The function tab buttons in the order SelectFunctionTab numbers them.
constexpr const char* kFunctionTabs[] = {"deng_Op_tab",       "key_Op_tab",  "macro_Op_tab",
                                         "system_Op_tab",     "cursor_Op_tab", "6533_voice_Op_tab",
                                         "magic_Op_tab",      "Virtual7.1_Op_tab", "otherset_Op_tab"};

constexpr char kComboName[] = "device_profile_combo";
constexpr char kNameEditName[] = "device_profile_name_edit";
constexpr char kMenuLayoutName[] = "profile_menu_layout";
constexpr char kSpreadButtonName[] = "profile_fun_spread_btn";

// Text, user data and tooltip carry the same name; SyncCombo compares rows with the model through
// the raw text.
void SetItemName(ui::CControlUI* item, const std::string& name) {
  item->SetText(name);
  item->SetUserData(name);
  item->SetToolTip(name);
}

// Each combo row is a list label of the fixed kItemHeight.
ui::CControlUI* MakeItem(const std::string& name) {
  auto* item = new ui::CListLabelElementUI();
  item->SetFixedHeight(CDeviceProfileUI::kItemHeight);
  SetItemName(item, name);
  return item;
}

}  // namespace

void CDeviceProfileUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeProfileControl);
}

std::string CDeviceProfileUI::GetClass() const { return kClassName; }

void* CDeviceProfileUI::GetInterface(const std::string& name) {
  // Answers to its own class name and hands every other name to the horizontal layout base, so the
  // base's interfaces are still found.
  if (name == kClassName) return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

// ---------------------------------------------------------------- lookups

ui::CControlUI* CDeviceProfileUI::Lookup(const char* name) const {
  // FindSubControl is called through a non-const pointer, hence the cast.
  auto* self = const_cast<CDeviceProfileUI*>(this);
  if (ui::CControlUI* c = self->FindSubControl(name)) return c;
  // The function tabs sit in the page's tab row, outside the bar.
  for (ui::CControlUI* p = GetParent(); p; p = p->GetParent()) {
    if (!p->GetInterface("ZenthariUSBDevice")) continue;
    auto* page = static_cast<ui::CContainerUI*>(p->GetInterface("Container"));
    return page ? page->FindSubControl(name) : nullptr;
  }
  return nullptr;
}

ui::CComboUI* CDeviceProfileUI::Combo() const {
  // Null when no control has the name or the control does not answer the combo interface.
  ui::CControlUI* c = Lookup(kComboName);
  return c ? static_cast<ui::CComboUI*>(c->GetInterface("Combo")) : nullptr;
}

ui::CEditUI* CDeviceProfileUI::NameEdit() const {
  ui::CControlUI* c = Lookup(kNameEditName);
  return c ? static_cast<ui::CEditUI*>(c->GetInterface("Edit")) : nullptr;
}

// ---------------------------------------------------------------- set-up

void CDeviceProfileUI::SetDeviceKind(int kind) {
  m_kind = kind;
  m_model.SetDeviceKind(kind);
}

void CDeviceProfileUI::SetProfileFolders(const std::string& userDataFolder, const std::string& defaultFilePath) {
  m_model.SetProfileFolders(userDataFolder, defaultFilePath);
}

void CDeviceProfileUI::LoadProfileList() {
  m_model.LoadProfileList();
  FillCombo();
  // The model's selection is shown without a notification.
  if (m_model.GetSelectedIndex() >= 0) SelectProfile(m_model.GetSelectedIndex(), false);
  // Only visibility: tabs the kind keeps stay as the page's layout has them.
  for (const std::string& name : CProfileListModel::HiddenFunctionTabs(m_kind))
    if (ui::CControlUI* tab = Lookup(name.c_str())) tab->SetVisible(false);
  // Hidden tabs are handled first and shown tabs second, so a tab on both lists ends up visible.
  for (const std::string& name : CProfileListModel::ShownFunctionTabs(m_kind))
    if (ui::CControlUI* tab = Lookup(name.c_str())) tab->SetVisible(true);
}

void CDeviceProfileUI::FillCombo() {
  ui::CComboUI* combo = Combo();
  if (!combo) return;
  // The list is rebuilt from scratch; restoring the selection is left to the caller.
  combo->RemoveAll();
  for (const std::string& name : m_model.GetProfileNames()) combo->Add(MakeItem(name));
}

void CDeviceProfileUI::SyncCombo() {
  ui::CComboUI* combo = Combo();
  if (!combo) return;
  const std::vector<std::string> names = m_model.GetProfileNames();
  // Equal count and equal raw text at each index mean nothing to do; combo rows A, B against names
  // A, B, C rebuild the whole list.
  bool same = combo->GetCount() == static_cast<int>(names.size());
  for (int i = 0; same && i < combo->GetCount(); ++i) same = combo->GetItemAt(i)->GetRawText() == names[i];
  if (same) return;
  // The index file was changed from outside: it holds the truth, show it.
  FillCombo();
  const int selected = m_model.GetSelectedIndex();
  // The model's selection is restored only when it is a valid row, without events.
  if (selected >= 0 && selected < combo->GetCount()) combo->SelectItem(selected, false, false);
}

// ---------------------------------------------------------------- selection

void CDeviceProfileUI::SelectProfile(int index, bool notify) {
  // An index the model rejects changes nothing: the uuid, the combo and the name edit keep their
  // values.
  if (!m_model.SelectProfile(index)) return;
  m_currentUuid = m_model.GetCurrentUuid();
  ui::CComboUI* combo = Combo();
  // The notify flag is passed on to the combo's selection.
  if (combo && index < combo->GetCount()) combo->SelectItem(index, false, notify);
  SetNameText(m_model.GetProfileName(index));
}

int CDeviceProfileUI::GetSelectedIndex() const {
  // Reads the combo's current row when the combo exists, else the model's selection.
  if (ui::CComboUI* combo = Combo()) return combo->GetCurSel();
  return m_model.GetSelectedIndex();
}

std::string CDeviceProfileUI::GetCurrentUuid() const { return m_currentUuid; }

std::string CDeviceProfileUI::GetNameText() {
  ui::CEditUI* edit = NameEdit();
  return edit ? edit->GetText() : std::string();
}

void CDeviceProfileUI::SetNameText(const std::string& text) {
  if (ui::CEditUI* edit = NameEdit()) edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool show) {
  if (ui::CControlUI* menu = Lookup(kMenuLayoutName)) menu->SetVisible(show);
  // The spread button points the way it would move the actions.
  if (ui::CControlUI* spread = Lookup(kSpreadButtonName)) {
    // The images switch between collapse and expand with the menu's visibility, and the button is
    // repainted.
    spread->SetAttribute("normalimage", show ? "profile/collapse_normal.svg" : "profile/expand_normal.svg");
    spread->SetAttribute("hotimage", show ? "profile/collapse_hot.svg" : "profile/expand_hot.svg");
    spread->Invalidate();
  }
}

bool CDeviceProfileUI::IsProfileMenuShown() {
  ui::CControlUI* menu = Lookup(kMenuLayoutName);
  return menu && menu->IsVisible();
}

int CDeviceProfileUI::GetProfileCount() { return m_model.GetProfileCount(); }

std::string CDeviceProfileUI::GetProfilePath(int index) const { return m_model.GetProfilePath(index); }

// ---------------------------------------------------------------- operations

void CDeviceProfileUI::AppendNewest() {
  ui::CComboUI* combo = Combo();
  const std::vector<std::string> names = m_model.GetProfileNames();
  // Appends only when the model has exactly one more name than the combo has rows, as after an add
  // at the end: 3 rows and 4 names append the fourth; SyncCombo then rebuilds for any other
  // difference.
  if (combo && !names.empty() && combo->GetCount() + 1 == static_cast<int>(names.size()))
    combo->Add(MakeItem(names.back()));
  SyncCombo();
}

int CDeviceProfileUI::AddProfile() {
  const ProfileAddResult r = m_model.AddProfile();
  // The model's result is returned as an int; only Done updates the combo.
  if (r == ProfileAddResult::Done) AppendNewest();
  return static_cast<int>(r);
}

int CDeviceProfileUI::CopyProfile() {
  const ProfileAddResult r = m_model.CopyProfile();
  if (r == ProfileAddResult::Done) AppendNewest();
  return static_cast<int>(r);
}

int CDeviceProfileUI::ImportProfile(const std::string& path) {
  const ProfileAddResult r = m_model.ImportProfile(path);
  if (r == ProfileAddResult::Done) AppendNewest();
  return static_cast<int>(r);
}

bool CDeviceProfileUI::ExportProfile(const std::string& path) { return m_model.ExportProfile(path); }

bool CDeviceProfileUI::ResetProfile() { return m_model.ResetProfile(); }

int CDeviceProfileUI::RenameProfile(const std::string& name) {
  const ProfileRenameResult r = m_model.RenameProfile(name);
  if (r == ProfileRenameResult::Done) {
    const int selected = m_model.GetSelectedIndex();
    ui::CComboUI* combo = Combo();
    // The selected row is renamed in place before SyncCombo, so the comparison finds the lists
    // equal and does not rebuild them.
    if (combo && selected >= 0 && selected < combo->GetCount()) SetItemName(combo->GetItemAt(selected), name);
    SetNameText(name);
    SyncCombo();
  }
  return static_cast<int>(r);
}

bool CDeviceProfileUI::DeleteProfile() {
  // The index is read before the delete, because the model's selection is read again afterwards to
  // choose the profile to show.
  const int removed = m_model.GetSelectedIndex();
  if (!m_model.DeleteProfile()) return false;
  ui::CComboUI* combo = Combo();
  if (combo && removed >= 0 && removed < combo->GetCount()) combo->Remove(combo->GetItemAt(removed));
  SyncCombo();
  // Shows the profile the model selects after the delete; if the model rejects that index, the bar
  // stays as it is.
  SelectProfile(m_model.GetSelectedIndex(), false);
  return true;
}

void CDeviceProfileUI::SelectFunctionTab(int tab) {
  // Only tab i == tab is selected; a tab number out of range deselects them all, and names not
  // found or not answering the option interface are skipped.
  for (int i = 0; i < static_cast<int>(std::size(kFunctionTabs)); ++i) {
    ui::CControlUI* c = Lookup(kFunctionTabs[i]);
    auto* option = c ? static_cast<ui::COptionUI*>(c->GetInterface("Option")) : nullptr;
    // No event: the page already shows the tab that asked for this.
    if (option) option->Selected(i == tab, false);
  }
}

}  // namespace pages
