/*
 * Edits one key's assignment: a category combo picks a tab page, and each page's controls stand
 * for one KeyFunction, a type with two byte parameters. FindEditorControls binds the controls by
 * name and must run before the rest; every later method allows for a missing control.
 * SetKeyAssignment keeps the pair in m_key and ShowAssignment spreads its current function over
 * the pages; ReadAssignment goes the other way, building a function from the selected page and
 * writing it into m_key. CaptureKey sets the modifier choice and the key's usage (m_key.param2)
 * straight from a captured key press.
 */
#include "editors/KeySetControlUI.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "config/KeyFunctionCatalogue.h"
#include "config/KeyFunctionEncoding.h"
#include "platform/core/MessageNumbers.h"
#include "ui/ButtonUI.h"
#include "ui/CheckBoxUI.h"
#include "ui/ComboUI.h"
#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/LabelUI.h"
#include "ui/ListUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "ui/TabLayoutUI.h"

namespace editors {

using ui::As;

namespace {

// The factory RegisterControlClass gives the control factory for this class name.
ui::CControlUI* MakeKeySetControl() { return new CKeySetControlUI(); }

constexpr char kPressKeyText[] = "keyset_press_key_text";
constexpr int kModifierCatalogueEntries = 4;  // left Ctrl, Shift, Alt, Win

bool Same(const KeyFunction& a, const KeyFunction& b) { return a == b; }

KeyFunction CurrentOf(const KeyAssignmentPair& k) { return {k.type, k.param1, k.param2}; }
KeyFunction DefaultOf(const KeyAssignmentPair& k) { return {k.defaultType, k.defaultParam1, k.defaultParam2}; }

void SetCurrent(KeyAssignmentPair& k, KeyFunction f) {
  k.type = f.type;
  k.param1 = f.p1;
  k.param2 = f.p2;
}

// An index the combo refuses, such as -1 or one past its items, clears the selection instead of
// keeping the old one.
void Select(ui::CComboUI* combo, int index) {
  if (!combo) return;
  if (!combo->SelectItem(index, false, false)) combo->SelectItem(-1, false, false);
}

int Selected(const ui::CComboUI* combo) { return combo ? combo->GetCurSel() : -1; }

// The combo item of a catalogue list whose function is f; none when no entry is.
void SelectEntry(ui::CComboUI* combo, std::span<const CatalogueEntry> list, KeyFunction f) {
  // The first matching entry wins; a function in no entry leaves the combo with nothing selected.
  int found = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (Same(list[i].function, f)) {
      found = static_cast<int>(i);
      break;
    }
  Select(combo, found);
}

// The entry the combo's selection stands for.
const CatalogueEntry* SelectedEntry(const ui::CComboUI* combo, std::span<const CatalogueEntry> list) {
  const int i = Selected(combo);
  // Null for no selection, or for a combo with more items than the catalogue list.
  return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

void CKeySetControlUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeKeySetControl);
}

std::string CKeySetControlUI::GetClass() const { return kClassName; }

void* CKeySetControlUI::GetInterface(const std::string& name) {
  // Answers its own class name with itself and leaves every other name to the layout base.
  if (name == kClassName) return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

// ---------------------------------------------------------------- controls

void CKeySetControlUI::FindEditorControls() {
  auto find = [this](const char* name) { return FindSubControl(name); };
  // As gives null when the control is missing or lacks the named interface, so each member may be
  // null.
  auto combo = [&](const char* name) { return As<ui::CComboUI>(find(name), "Combo"); };
  auto edit = [&](const char* name) { return As<ui::CEditUI>(find(name), "Edit"); };
  auto button = [&](const char* name) { return As<ui::CButtonUI>(find(name), "Button"); };
  m_layout = find("keyset_layout");
  m_body = find("keyset_body");
  m_pickHint = find("keyset_pick_hint");
  m_categoryCombo = combo("keyset_function_combo");
  m_tabs = As<ui::CTabLayoutUI>(find("function_switch_tablayout"), "TabLayout");
  m_defaultButton = button("key_butt_keydefalut");
  m_saveButton = button("key_butt_keysave");
  m_cancelButton = button("key_butt_keycancel");
  m_sendButton = button("key_butt_prosave");
  m_mouseCombo = combo("keyset_mousekey_combo");
  m_tiltCombo = combo("keyset_mouseswing_combo");
  m_tiltCount = edit("keyset_mouseswing_num_edit");
  m_tiltDelay = edit("keyset_mouseswing_delay_edit");
  m_tiltSpeed = edit("keyset_mouseswing_speed_edit");
  m_wheelCombo = combo("keyset_mousewheel_combo");
  m_wheelCount = edit("keyset_mousewheel_num_edit");
  m_wheelDelay = edit("keyset_mousewheel_delay_edit");
  m_wheelSpeed = edit("keyset_mousewheel_speed_edit");
  m_dpiCombo = combo("keyset_mousedpi_combo");
  m_fireInterval = edit("keyset_mousefire_interval_edit");
  m_fireCount = edit("keyset_mousefire_num_edit");
  m_keyEdit = edit("keyset_keyboard_text_edit");
  // The modifier boxes are "key_ComBox_check_0" onward; box i is modifier choice i.
  for (int i = 0; i < kModifierChoices; ++i)
    m_modifiers[static_cast<size_t>(i)] =
        As<ui::CCheckBoxUI>(find(("key_ComBox_check_" + std::to_string(i)).c_str()), "CheckBox");
  m_mediaCombo = combo("keyset_media_combo");
  m_systemCombo = combo("keyset_system_combo");
  m_macroCombo = combo("keyset_macro_combo");
  m_playModeCombo = combo("keyset_macro_over_combo");
  m_repeatLayout = find("keyset_macro_cycle_layout");
  m_repeatEdit = edit("keyset_macro_cycle_edit");
  m_shootCombo = combo("keyset_gunkey_combo");
  m_combinationCombo = combo("keyset_combokey_combo");
  m_keyNameLabel = As<ui::CLabelUI>(find("keyset_key_name"), "Label");
  m_captureHint = As<ui::CLabelUI>(find("keyset_capture_hint"), "Label");
  // Run once the edit is bound, so it gets its tip and key name at once.
  ReloadTexts();
}

std::string CKeySetControlUI::LanguageText(const std::string& key) {
  // As every page does: the words come back through the hidden label.
  if (m_pManager)
    if (ui::CControlUI* probe = m_pManager->FindControl("text_test")) {
      // The label's resource lookup translates the key, so the text follows the page's language;
      // without a manager or that label the resource manager is asked.
      probe->SetResourceText(true);
      probe->SetText(key);
      return probe->GetText();
    }
  return ui::CResourceManager::GetInstance()->GetText(key);
}

void CKeySetControlUI::ReloadTexts() {
  if (!m_keyEdit) return;
  m_keyEdit->SetAttribute("tipvalue", LanguageText(kPressKeyText));
  // The stored name key, not the shown words, is translated again, so a language change renames
  // the shown key.
  m_keyEdit->SetText(m_keyNameKey.empty() ? std::string() : LanguageText(m_keyNameKey));
}

void CKeySetControlUI::SetEditorDeviceKind(int kind) {
  m_deviceKind = kind;
  // The send button names the device the keys go to.
  if (m_sendButton) {
    // Kinds 1 and 9: the keyboard on its cable and through its receiver.
    const bool keyboard = kind == 1 || kind == 9;
    m_sendButton->SetResourceText(true);
    m_sendButton->SetText(keyboard ? "key_butt_prosave_keyboard_text" : "key_butt_prosave_text");
  }
  if (!m_categoryCombo) return;
  for (int i = 0; i < m_categoryCombo->GetCount(); ++i) {
    ui::CControlUI* item = m_categoryCombo->GetItemAt(i);
    // Each category item carries its category number as user data; an item is hidden when this
    // device is not offered that category.
    item->SetVisible(Offered(std::atoi(item->GetUserData().c_str())));
  }
}

bool CKeySetControlUI::Offered(int category) const {
  // A keyboard has no resolution steps and no recoil macros.
  return m_deviceKind != 1 || (category != kCategoryResolution && category != kCategoryShoot);
}

// ---------------------------------------------------------------- macros

void CKeySetControlUI::FillMacroNames(const std::vector<std::string>& names) {
  if (!m_macroCombo) return;
  // Macro functions store the combo index, so item order must match the names' order; empty names
  // are skipped and shift later indices.
  m_macroCombo->RemoveAll();
  for (const std::string& name : names) AddMacroName(name);
  Select(m_macroCombo, -1);
}

void CKeySetControlUI::AddMacroName(const std::string& name) {
  // An empty name adds nothing.
  if (!m_macroCombo || name.empty()) return;
  auto* item = new ui::CListLabelElementUI();
  item->SetFixedHeight(kMacroItemHeight);
  item->SetText(name);
  item->SetToolTip(name);
  m_macroCombo->Add(item);
}

void CKeySetControlUI::RemoveMacroName(int index) {
  if (!m_macroCombo || index < 0 || index >= m_macroCombo->GetCount()) return;
  // The selection is cleared before removal when it is the removed item; an index out of range
  // does nothing.
  if (Selected(m_macroCombo) == index) Select(m_macroCombo, -1);
  m_macroCombo->Remove(m_macroCombo->GetItemAt(index));
}

void CKeySetControlUI::RenameMacroName(int index, const std::string& name) {
  // An empty name or an index out of range leaves the item as it was.
  if (!m_macroCombo || index < 0 || index >= m_macroCombo->GetCount() || name.empty()) return;
  ui::CControlUI* item = m_macroCombo->GetItemAt(index);
  item->SetText(name);
  item->SetToolTip(name);
}

int CKeySetControlUI::MacroCount() const { return m_macroCombo ? m_macroCombo->GetCount() : 0; }

// ---------------------------------------------------------------- showing

void CKeySetControlUI::SetKeyAssignment(const KeyAssignmentPair& key) {
  m_key = key;
  // Shows the editor body and hides the hint that asks for a key to be picked.
  if (m_body) m_body->SetVisible(true);
  if (m_pickHint) m_pickHint->SetVisible(false);
  ShowAssignment(CurrentOf(m_key));
}

void CKeySetControlUI::SetKeyName(const std::string& text) {
  if (m_keyNameLabel) m_keyNameLabel->SetText(text);
}

void CKeySetControlUI::ShowDefaultAssignment() { ShowAssignment(DefaultOf(m_key)); }

void CKeySetControlUI::ShowCurrentAssignment() { ShowAssignment(CurrentOf(m_key)); }

// Changes only the stored pair; no control is refreshed.
void CKeySetControlUI::UpdateCurrentAssignment(KeyFunction function) { SetCurrent(m_key, function); }

KeyFunction CKeySetControlUI::CurrentFunction() const { return CurrentOf(m_key); }

KeyFunction CKeySetControlUI::DefaultFunction() const { return DefaultOf(m_key); }

void CKeySetControlUI::SetNumber(ui::CEditUI* edit, int value) {
  if (edit) edit->SetText(std::to_string(value));
}

int CKeySetControlUI::NumberOf(ui::CEditUI* edit) const {
  // Decimal text; what is no number reads as 0.
  return edit ? std::atoi(edit->GetText().c_str()) : 0;
}

void CKeySetControlUI::ShowRepeat(bool show) {
  if (m_repeatLayout) m_repeatLayout->SetVisible(show);
}

void CKeySetControlUI::ShowAssignment(KeyFunction f) {
  int category = -1;
  // A function equal to the key's default shows the default category, whatever its type.
  if (Same(f, DefaultOf(m_key))) {
    category = kCategoryDefault;
  } else {
    switch (f.type) {
      case KeyType::kNone:
        category = kCategoryDefault;
        break;
      case KeyType::kMouseButton:
        category = kCategoryMouseButton;
        SelectEntry(m_mouseCombo, MouseButtonList(), f);
        break;
      case KeyType::kTilt:
      case KeyType::kWheel: {
        const bool tilt = f.type == KeyType::kTilt;
        // Tilt and wheel share one decoded shape; the combo's item 1 means reversed.
        const WheelMotion m = tilt ? DecodeTilt(f) : DecodeWheel(f);
        category = tilt ? kCategoryTilt : kCategoryWheel;
        SetNumber(tilt ? m_tiltDelay : m_wheelDelay, m.delay);
        SetNumber(tilt ? m_tiltSpeed : m_wheelSpeed, m.speed);
        SetNumber(tilt ? m_tiltCount : m_wheelCount, m.count);
        Select(tilt ? m_tiltCombo : m_wheelCombo, m.reverse ? 1 : 0);
        break;
      }
      case KeyType::kResolutionStep:
        category = kCategoryResolution;
        SelectEntry(m_dpiCombo, ResolutionStepList(), f);
        break;
      case KeyType::kRapidFire:
        category = kCategoryRapidFire;
        SetNumber(m_fireInterval, f.p1);
        SetNumber(m_fireCount, f.p2);
        break;
      case KeyType::kKeyboard: {
        const std::span<const KeyboardEntry> keys = KeyboardList();
        // A keyboard function with p1 above 8 is looked up in the combination list instead.
        if (f.p1 > 8) {
          category = kCategoryCombination;
          SelectEntry(m_combinationCombo, CombinationKeyList(), f);
          break;
        }
        category = kCategoryKeyboard;
        if (f.p1 != 0) {
          // One left-hand modifier is a choice; several bits are none.
          int choice = 0;
          // For k from 0 to 3, k+1 stays below 5, so the formula gives k+1: k=2 gives choice 3. A
          // p1 matching none of the four leaves choice 0.
          for (int k = 0; k < kModifierCatalogueEntries; ++k)
            if (keys[static_cast<size_t>(k)].function.p1 == f.p1) {
              choice = (k + 1) % 5 + (k + 1) / 5;
              break;
            }
          SetModifierChoice(choice);
          std::string name;
          // The key's name is searched after the modifier entries, among plain keys (p1 0) with
          // the same usage.
          for (size_t i = kModifierEntryCount; i < keys.size(); ++i) {
            const KeyFunction& e = keys[i].function;
            if (e.type == KeyType::kKeyboard && e.p1 == 0 && e.p2 == f.p2) {
              name = std::string(keys[i].nameKey);
              break;
            }
          }
          // A modifier alone shows no key (not the one shown before).
          SetKeyText(name);
          break;
        }
        // With no modifier the whole list is searched for a plain key of that usage.
        const KeyboardEntry* found = nullptr;
        for (const KeyboardEntry& e : keys)
          if (e.function.p1 == 0 && e.function.p2 == f.p2) {
            found = &e;
            break;
          }
        if (found) {
          SetModifierChoice(0);
          SetKeyText(std::string(found->nameKey));
        } else {
          SetModifierChoice(-1);
          SetKeyText("");
          // An unknown plain key clears the page and also zeroes the stored parameters.
          m_key.param1 = m_key.param2 = 0;
        }
        break;
      }
      case KeyType::kConsumer:
        category = kCategoryMedia;
        SelectEntry(m_mediaCombo, MediaList(), f);
        break;
      case KeyType::kSystem:
        category = kCategorySystem;
        SelectEntry(m_systemCombo, SystemList(), f);
        break;
      case KeyType::kMacro:
        category = kCategoryMacro;
        // A macro index past the combo's items clears both the macro and play-mode choice.
        if (f.p1 < MacroCount()) {
          Select(m_macroCombo, f.p1);
          Select(m_playModeCombo, f.p2);
        } else {
          Select(m_macroCombo, -1);
          Select(m_playModeCombo, -1);
        }
        ShowRepeat(false);
        break;
      case KeyType::kMacroRepeat:
        category = kCategoryMacro;
        // A repeating macro shows the repeat play mode; the repeat row appears only for a macro
        // that exists.
        Select(m_macroCombo, f.p1 < MacroCount() ? f.p1 : -1);
        ShowRepeat(f.p1 < MacroCount());
        SetNumber(m_repeatEdit, f.p2);
        Select(m_playModeCombo, kRepeatPlayMode);
        break;
      case KeyType::kShoot:
        category = kCategoryShoot;
        // The shoot item is chosen by index; one the combo refuses clears it.
        Select(m_shootCombo, f.p1);
        break;
      case KeyType::kCombination:
        category = kCategoryCombination;
        break;
      default:
        // category stays -1, so SelectCategory clears the category combo and hides the pages.
        break;  // no page shows it: the user picks a category to change it
    }
  }
  SelectCategory(category);
}

void CKeySetControlUI::SelectCategory(int category) {
  if (!m_categoryCombo) return;
  // No category: the editor stays visible with nothing chosen and no page shown.
  if (category < 0) {
    if (m_layout) m_layout->SetVisible(true);
    Select(m_categoryCombo, -1);
    if (m_tabs) m_tabs->SetVisible(false);
    return;
  }
  const std::string wanted = std::to_string(category);
  for (int i = 0; i < m_categoryCombo->GetCount(); ++i) {
    ui::CControlUI* item = m_categoryCombo->GetItemAt(i);
    // Hidden by the device kind; IsVisible would also count a hidden editor.
    if (item->GetUserData() != wanted || !Offered(category)) continue;
    if (m_layout) m_layout->SetVisible(true);
    Select(m_categoryCombo, i);
    if (m_tabs) {
      m_tabs->SetVisible(true);
      m_tabs->SelectItem(category);
    }
    return;
  }
  // A function this device's editor does not offer (a resolution step on a keyboard).
  if (m_layout) m_layout->SetVisible(false);
}

// The category number from the item's user data, not the combo index; -1 with no selection.
int CKeySetControlUI::SelectedCategory() const {
  const int i = Selected(m_categoryCombo);
  if (i < 0) return -1;
  return std::atoi(m_categoryCombo->GetItemAt(i)->GetUserData().c_str());
}

// ---------------------------------------------------------------- reading

KeyAssignmentPair CKeySetControlUI::ReadAssignment() {
  const int category = SelectedCategory();
  // With no category chosen the pair comes back unchanged.
  if (category < 0) return m_key;
  KeyFunction f = CurrentOf(m_key);
  // Catalogue pages copy the selected entry's function; no selection leaves f as the current
  // function.
  auto entry = [&](const ui::CComboUI* combo, std::span<const CatalogueEntry> list) {
    // No selection leaves the function as it was.
    if (const CatalogueEntry* e = SelectedEntry(combo, list)) f = e->function;
  };
  switch (category) {
    case kCategoryMouseButton: entry(m_mouseCombo, MouseButtonList()); break;
    case kCategoryTilt:
      f = EncodeTilt(NumberOf(m_tiltDelay), NumberOf(m_tiltSpeed), NumberOf(m_tiltCount), Selected(m_tiltCombo) == 1);
      break;
    case kCategoryWheel: {
      // Up stores count % 128. Down stores (128 - count) | 0x80: count 3 gives 125 | 0x80 = 0xFD,
      // 253, which is -3 as a signed byte.
      const int count = NumberOf(m_wheelCount);
      // Down keeps 128 - count with bit 7 set: the count's two's complement.
      const bool down = Selected(m_wheelCombo) == 1;
      f = {KeyType::kWheel, PackDelaySpeed(NumberOf(m_wheelDelay), NumberOf(m_wheelSpeed)),
           static_cast<uint8_t>(down ? ((128 - count) | 0x80) : count % 128)};
      break;
    }
    case kCategoryResolution: entry(m_dpiCombo, ResolutionStepList()); break;
    case kCategoryRapidFire:
      // Each value keeps only its low eight bits, so 300 is stored as 44.
      f = {KeyType::kRapidFire, static_cast<uint8_t>(NumberOf(m_fireInterval)),
           static_cast<uint8_t>(NumberOf(m_fireCount))};
      break;
    case kCategoryKeyboard: {
      // The usage is the stored param2, set by CaptureKey or ShowAssignment, and counts only while
      // the key box shows text; an empty box gives usage 0.
      const uint8_t usage = KeyText().empty() ? 0 : m_key.param2;
      f = EncodeKeyboardKey(GetModifierChoice(), usage);
      break;
    }
    case kCategoryMedia: entry(m_mediaCombo, MediaList()); break;
    case kCategorySystem: entry(m_systemCombo, SystemList()); break;
    case kCategoryMacro: {
      const int macro = Selected(m_macroCombo);
      // No macro chosen, or one past the list, leaves f as the current function.
      if (macro < 0 || macro >= MacroCount()) break;  // no macro: as it was
      // No play mode chosen counts as mode 0.
      const int mode = std::max(Selected(m_playModeCombo), 0);
      if (mode == kRepeatPlayMode)
        f = {KeyType::kMacroRepeat, static_cast<uint8_t>(macro), static_cast<uint8_t>(NumberOf(m_repeatEdit))};
      else
        f = {KeyType::kMacro, static_cast<uint8_t>(macro), static_cast<uint8_t>(mode)};
      break;
    }
    case kCategoryShoot:
      f = {KeyType::kShoot, static_cast<uint8_t>(std::max(Selected(m_shootCombo), 0)), 0};
      break;
    case kCategoryCombination: entry(m_combinationCombo, CombinationKeyList()); break;
    // The default category, or one with no case, restores the key's default function.
    default: f = DefaultOf(m_key); break;
  }
  // The function read is kept in m_key as well as returned.
  SetCurrent(m_key, f);
  return m_key;
}

// ---------------------------------------------------------------- keyboard page

void CKeySetControlUI::SetModifierChoice(int choice) {
  // Choices are exclusive: only box choice is checked, and -1 unchecks all.
  for (int i = 0; i < kModifierChoices; ++i)
    if (ui::CCheckBoxUI* box = m_modifiers[static_cast<size_t>(i)]) box->SetCheck(i == choice, false);
}

int CKeySetControlUI::GetModifierChoice() const {
  // The first checked box wins; none checked gives -1.
  for (int i = 0; i < kModifierChoices; ++i)
    if (m_modifiers[static_cast<size_t>(i)] && m_modifiers[static_cast<size_t>(i)]->GetCheck()) return i;
  return -1;
}

void CKeySetControlUI::SetKeyText(const std::string& nameKey) {
  // The name key is kept so ReloadTexts can translate it again; an empty key empties the box.
  m_keyNameKey = nameKey;
  if (m_keyEdit) m_keyEdit->SetText(nameKey.empty() ? std::string() : LanguageText(nameKey));
}

// Without the edit, the stored name key stands in for the shown text.
std::string CKeySetControlUI::KeyText() const { return m_keyEdit ? m_keyEdit->GetText() : m_keyNameKey; }

void CKeySetControlUI::EnableSaveButtons(bool enable) {
  for (ui::CButtonUI* b : {m_saveButton, m_cancelButton, m_sendButton})
    if (b) b->SetEnabled(enable);
}

void CKeySetControlUI::OnCategorySelected() {
  const int category = SelectedCategory();
  // Choosing no category leaves the pages as they were.
  if (category < 0) return;
  if (m_tabs) {
    m_tabs->SetVisible(true);
    m_tabs->SelectItem(category);
  }
  // Entering the keyboard page starts empty: no key text and no modifier, so reading it at once
  // gives usage 0.
  if (category == kCategoryKeyboard) {
    SetKeyText("");
    SetModifierChoice(-1);
  }
}

// The repeat count row is shown only in the repeat play mode.
void CKeySetControlUI::OnPlayModeSelected() { ShowRepeat(Selected(m_playModeCombo) == kRepeatPlayMode); }

bool CKeySetControlUI::CaptureKey(unsigned message, const platform::KeyboardHookRecord& record) {
  // Only presses: a modifier released after its key must not undo the key.
  if (message != platform::WM_KEYDOWN && message != platform::WM_SYSKEYDOWN) return false;
  // The extended-key flag takes part, so keys sharing a scan code are told apart.
  const int index = RecogniseCapturedKey(static_cast<uint8_t>(record.scanCode),
                                         (record.flags & platform::kKeyFlagExtended) != 0);
  // An unknown key changes nothing and reports false.
  if (index < 0) return false;
  const KeyboardEntry& key = KeyboardList()[static_cast<size_t>(index)];
  // A modifier key sets only the modifier choice and clears the key, so a modifier alone has no
  // key.
  if (index < kModifierEntryCount) {
    SetModifierChoice(ModifierChoiceForKeyIndex(index));
    SetKeyText("");
  } else {
    // A plain key with no modifier chosen gets choice 0; its usage is kept in param2 for
    // ReadAssignment.
    if (GetModifierChoice() < 0) SetModifierChoice(0);
    SetKeyText(std::string(key.nameKey));
    m_key.param2 = key.function.p2;
  }
  return true;
}

void CKeySetControlUI::ShowCaptureHint(bool show) {
  if (m_captureHint) m_captureHint->SetVisible(show);
}

}  // namespace editors
