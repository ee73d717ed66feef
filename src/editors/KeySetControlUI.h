#pragma once
#include <array>
#include <string>
#include <vector>

#include "config/KeyFunction.h"
#include "config/ProfileRecords.h"
#include "platform/core/HookRecords.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class CButtonUI;
class CCheckBoxUI;
class CComboUI;
class CEditUI;
class CLabelUI;
class CTabLayoutUI;
}  // namespace ui

namespace editors {

// The editor's function categories: the user data of the category combo's
// items and the page of "function_switch_tablayout" that shows them.
enum KeyCategory : int {
  kCategoryDefault = 0,
  kCategoryMouseButton = 1,
  kCategoryTilt = 2,
  kCategoryWheel = 3,
  kCategoryResolution = 4,
  kCategoryRapidFire = 5,
  kCategoryKeyboard = 6,
  kCategoryMedia = 7,
  kCategorySystem = 8,
  kCategoryMacro = 9,
  kCategoryShoot = 10,
  kCategoryCombination = 11,
};

// The key assignment editor: shows what one programmable key of a mouse or a
// keyboard does in controls grouped by function category, and turns the
// controls back into a function. It holds the key's current and default
// function (the halves of its KeyAssignmentPair); the page that shows it
// stores the result and sends it to the device, the main window drives it.
// Its controls come from "XML/CustomControlXML/KeySetControl.xml" and are
// looked up by name once (FindEditorControls); a missing one is skipped.
// Nothing in it is particular to one kind of device. UI thread only.
class CKeySetControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr char kClassName[] = "KeySetControl";
  static constexpr int kMacroItemHeight = 30;
  static constexpr int kRepeatPlayMode = 4;
  static constexpr int kModifierChoices = 5;  // none, Ctrl, Shift, Alt, Win

  // Adds "KeySetControl" to the control factory, so the composite layout
  // builds one also without the main window's callback.
  static void RegisterControlClass();

  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  void FindEditorControls();
  // Device kind 1 (keyboard) hides the resolution step and shoot categories.
  void SetEditorDeviceKind(int kind);
  int EditorDeviceKind() const { return m_deviceKind; }

  // The macro combo follows the macro store: one item per name.
  void FillMacroNames(const std::vector<std::string>& names);
  void AddMacroName(const std::string& name);
  void RemoveMacroName(int index);
  void RenameMacroName(int index, const std::string& name);
  int MacroCount() const;

  // The key to edit: shows its current function.
  void SetKeyAssignment(const KeyAssignmentPair& key);
  // The name of the key being edited, as shown beside the title.
  void SetKeyName(const std::string& text);
  void ShowDefaultAssignment();
  void ShowCurrentAssignment();
  void UpdateCurrentAssignment(KeyFunction function);
  // Sets the controls for a function; a function whose category the combo
  // does not offer (a resolution step on a keyboard) hides the editor.
  void ShowAssignment(KeyFunction function);
  // Builds the function the controls show; it becomes the current one.
  // Returns the key with its current and default function.
  KeyAssignmentPair ReadAssignment();
  KeyFunction CurrentFunction() const;
  KeyFunction DefaultFunction() const;
  const KeyAssignmentPair& Assignment() const { return m_key; }

  // Checks modifier box `choice` (0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Win) and
  // clears the others; -1 clears all. GetModifierChoice: the checked one or -1.
  void SetModifierChoice(int choice);
  int GetModifierChoice() const;
  // Shows the words of a key's name key in the capture box ("" empties it).
  void SetKeyText(const std::string& nameKey);
  std::string KeyText() const;
  void EnableSaveButtons(bool enable);

  // The category item chosen: its page, and for the keyboard page a fresh
  // capture (no key, no modifier).
  void OnCategorySelected();
  // A play mode chosen: the repeat count only for "repeat a set number".
  void OnPlayModeSelected();
  // A key reported while capturing: a key-down of a keyboard-key entry
  // becomes the modifier or the key of the keyboard page. True when the
  // controls changed (the caller then applies).
  bool CaptureKey(unsigned message, const platform::KeyboardHookRecord& record);
  // Whether keys are seen only while the program has focus (no grab).
  void ShowCaptureHint(bool show);
  // After a language change: the texts the editor sets itself.
  void ReloadTexts();

  // The category whose item is selected; -1 when none.
  int SelectedCategory() const;
  // For the capture box's notifications.
  ui::CEditUI* CaptureEdit() const { return m_keyEdit; }

 private:
  std::string LanguageText(const std::string& key);
  void SelectCategory(int category);
  bool Offered(int category) const;
  int NumberOf(ui::CEditUI* edit) const;
  void SetNumber(ui::CEditUI* edit, int value);
  void ShowRepeat(bool show);

  int m_deviceKind = 0;
  KeyAssignmentPair m_key;
  std::string m_keyNameKey;  // the name key shown in the capture box

  ui::CControlUI* m_layout = nullptr;
  ui::CControlUI* m_body = nullptr;      // all but the title, once a key is picked
  ui::CControlUI* m_pickHint = nullptr;  // until then
  ui::CComboUI* m_categoryCombo = nullptr;
  ui::CTabLayoutUI* m_tabs = nullptr;
  ui::CButtonUI* m_defaultButton = nullptr;
  ui::CButtonUI* m_saveButton = nullptr;
  ui::CButtonUI* m_cancelButton = nullptr;
  ui::CButtonUI* m_sendButton = nullptr;
  ui::CComboUI* m_mouseCombo = nullptr;
  ui::CComboUI* m_tiltCombo = nullptr;
  ui::CEditUI* m_tiltCount = nullptr;
  ui::CEditUI* m_tiltDelay = nullptr;
  ui::CEditUI* m_tiltSpeed = nullptr;
  ui::CComboUI* m_wheelCombo = nullptr;
  ui::CEditUI* m_wheelCount = nullptr;
  ui::CEditUI* m_wheelDelay = nullptr;
  ui::CEditUI* m_wheelSpeed = nullptr;
  ui::CComboUI* m_dpiCombo = nullptr;
  ui::CEditUI* m_fireInterval = nullptr;
  ui::CEditUI* m_fireCount = nullptr;
  ui::CEditUI* m_keyEdit = nullptr;
  std::array<ui::CCheckBoxUI*, kModifierChoices> m_modifiers{};
  ui::CComboUI* m_mediaCombo = nullptr;
  ui::CComboUI* m_systemCombo = nullptr;
  ui::CComboUI* m_macroCombo = nullptr;
  ui::CComboUI* m_playModeCombo = nullptr;
  ui::CControlUI* m_repeatLayout = nullptr;
  ui::CEditUI* m_repeatEdit = nullptr;
  ui::CComboUI* m_shootCombo = nullptr;
  ui::CComboUI* m_combinationCombo = nullptr;
  ui::CLabelUI* m_keyNameLabel = nullptr;
  ui::CLabelUI* m_captureHint = nullptr;
};

}  // namespace editors
