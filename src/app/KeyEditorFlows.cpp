/*
 * Connects the key editor's notifications to actions on the selected device page. RegisterRoutes
 * maps control names to handlers. Each handler looks up the selected page, its key assignment
 * interface and that interface's editor afresh through CDeviceListController, and returns quietly
 * when one is missing. The usual path is OnKeyClicked then OpenKey to load a key into the editor,
 * Apply after each edit to store it in the page's list, and SendToDevice to write all keys.
 * ShowDefault and Cancel change only the editor and its save buttons.
 */
#include "app/KeyEditorFlows.h"

#include <string>

#include "app/DeviceListController.h"
#include "app/NotifyRouter.h"
#include "device/SupportedDevices.h"
#include "editors/KeySetControlUI.h"
#include "pages/KeyAssignmentPage.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/ResourceManager.h"

namespace app {

namespace {

// A key whose type and parameters equal this triple counts as a left click in the mouse check of
// OnKeyClicked.
constexpr KeyFunction kLeftClick{0x10, 0x01, 0x00};
// The function tab on which clicking a drawn key opens the editor.
constexpr int kKeysTab = 2;
// Events one macro may hold; the mouse reports the count it refused.
constexpr int kMacroEventLimit = 64;

// Keeps only type and the two parameters, the part compared with kLeftClick and handed to
// StoreKeyAssignment.
KeyFunction CurrentOf(const KeyAssignmentPair& k) { return {k.type, k.param1, k.param2}; }

}  // namespace

CKeyEditorFlows::CKeyEditorFlows(CDeviceListController& devices, Hooks hooks)
    : m_devices(devices), m_hooks(std::move(hooks)) {}

void CKeyEditorFlows::RegisterRoutes(CNotifyRouter& r) {
  using S = RouteStage;
  r.Register("click", S::Prefix, "key_", [this](const RouteCall& c) { OnKeyClicked(c.index); });
  r.Register("click", S::Whole, "key_butt_keysave", [this](const RouteCall&) { Apply(); });
  r.Register("click", S::Whole, "key_butt_keydefalut", [this](const RouteCall&) { ShowDefault(); });
  r.Register("click", S::Whole, "key_butt_keycancel", [this](const RouteCall&) { Cancel(); });
  r.Register("click", S::Whole, "key_butt_prosave", [this](const RouteCall&) { SendToDevice(); });
  // Category and play-mode combos first let the editor rearrange its own controls, then Apply
  // stores the resulting function at once.
  r.Register("itemselect", S::Whole, "keyset_function_combo", [this](const RouteCall&) {
    if (editors::CKeySetControlUI* editor = Editor()) editor->OnCategorySelected();
    Apply();
  });
  r.Register("itemselect", S::Whole, "keyset_macro_over_combo", [this](const RouteCall&) {
    if (editors::CKeySetControlUI* editor = Editor()) editor->OnPlayModeSelected();
    Apply();
  });
  for (const char* combo : {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
                            "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo", "keyset_macro_combo",
                            "keyset_gunkey_combo", "keyset_combokey_combo"})
    r.Register("itemselect", S::Whole, combo, [this](const RouteCall&) { Apply(); });
  // Numeric edits are applied when they lose focus, not on each keystroke.
  for (const char* edit : {"keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
                           "keyset_mousewheel_num_edit", "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
                           "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit", "keyset_macro_cycle_edit"})
    r.Register("killfocus", S::Whole, edit, [this](const RouteCall&) { Apply(); });
  r.Register("selectchanged", S::Prefix, "key_ComBox_check_", [this](const RouteCall& c) {
    editors::CKeySetControlUI* editor = Editor();
    if (!editor) return;
    editor->SetModifierChoice(c.index);
    Apply();
  });
  // Focus on the capture box sends the hook control message with 1, and losing it sends 0, so the
  // hook is switched on only while the box is focused.
  r.Register("setfocus", S::Whole, "keyset_keyboard_text_edit",
             [this](const RouteCall&) { m_hooks.sendSelf(platform::kHookControlMessage, 1); });
  r.Register("killfocus", S::Whole, "keyset_keyboard_text_edit",
             [this](const RouteCall&) { m_hooks.sendSelf(platform::kHookControlMessage, 0); });
}

pages::CZenthariUSBDevice* CKeyEditorFlows::Page() const { return m_devices.SelectedPage(); }

pages::IKeyAssignmentPage* CKeyEditorFlows::KeyPage() const {
  pages::CZenthariUSBDevice* page = Page();
  // A null page gives null; otherwise the result is the page's interface lookup, which can itself
  // be null.
  return page ? static_cast<pages::IKeyAssignmentPage*>(page->GetInterface(pages::IKeyAssignmentPage::kName)) : nullptr;
}

// Static, so it can reach the editor of any page, not only the selected one.
editors::CKeySetControlUI* CKeyEditorFlows::EditorOf(pages::CZenthariUSBDevice* page) {
  auto* keys = page ? static_cast<pages::IKeyAssignmentPage*>(page->GetInterface(pages::IKeyAssignmentPage::kName))
                    : nullptr;
  ui::CControlUI* control = keys ? keys->KeyEditorControl() : nullptr;
  return control ? static_cast<editors::CKeySetControlUI*>(control->GetInterface(editors::CKeySetControlUI::kClassName))
                 : nullptr;
}

editors::CKeySetControlUI* CKeyEditorFlows::Editor() const { return EditorOf(Page()); }

void CKeyEditorFlows::OnKeyClicked(int index) {
  pages::CZenthariUSBDevice* page = Page();
  pages::IKeyAssignmentPage* keys = KeyPage();
  // The drawn keys pick a key to edit only on the keys tab.
  if (!page || !keys || page->GetFunctionTab() != kKeysTab) return;
  KeyAssignmentPair key;
  if (!keys->KeyAssignmentOf(index, key)) return;  // no profile read
  // The device counts as a mouse when CableKindOf its kind equals the Mouse kind.
  const bool mouse = device::CableKindOf(static_cast<uint16_t>(page->DeviceKind())) ==
                     static_cast<uint16_t>(device::DeviceKind::Mouse);
  // Example: keys 0 and 3 are left clicks; clicking key 0 finds key 3, so editing goes on. If key
  // 0 were the only one, message_text_6 is shown and the key is not opened.
  if (mouse && CurrentOf(key) == kLeftClick) {
    // The last left click stays: without one the mouse could not click.
    bool another = false;
    KeyAssignmentPair other;
    // Walks keys from 0 until KeyAssignmentOf fails, covering every key of the page.
    for (int k = 0; keys->KeyAssignmentOf(k, other); ++k)
      another = another || (k != index && CurrentOf(other) == kLeftClick);
    if (!another) {
      if (m_hooks.notice) m_hooks.notice("message_text_6", true);
      return;
    }
  }
  // The page's selection is set first, because Apply stores into page->SelectedKey().
  page->SelectKey(index);
  OpenKey(index);
}

bool CKeyEditorFlows::OpenKey(int index) {
  pages::IKeyAssignmentPage* keys = KeyPage();
  editors::CKeySetControlUI* editor = Editor();
  KeyAssignmentPair key;
  if (!keys || !editor || !keys->KeyAssignmentOf(index, key)) return false;
  editor->FindEditorControls();
  editor->SetEditorDeviceKind(keys->KeyEditorDeviceKind());
  editor->FillMacroNames(keys->KeyMacroNames());
  editor->SetKeyName(keys->KeyNameText(index));
  editor->SetKeyAssignment(key);
  // Save buttons start disabled, since the editor now shows exactly the stored function.
  editor->EnableSaveButtons(false);
  return true;
}

void CKeyEditorFlows::Apply() {
  pages::CZenthariUSBDevice* page = Page();
  pages::IKeyAssignmentPage* keys = KeyPage();
  editors::CKeySetControlUI* editor = Editor();
  // Nothing is stored until a key is selected; SelectedKey is negative before that.
  if (!page || !keys || !editor || page->SelectedKey() < 0) return;
  const KeyAssignmentPair k = editor->ReadAssignment();
  // Save buttons are enabled only when the page accepted the new function.
  if (!keys->StoreKeyAssignment(page->SelectedKey(), CurrentOf(k))) return;
  editor->EnableSaveButtons(true);
}

void CKeyEditorFlows::ShowDefault() {
  if (editors::CKeySetControlUI* editor = Editor()) {
    editor->ShowDefaultAssignment();
    editor->EnableSaveButtons(true);
  }
}

void CKeyEditorFlows::Cancel() {
  if (editors::CKeySetControlUI* editor = Editor()) {
    editor->ShowCurrentAssignment();
    editor->EnableSaveButtons(false);
  }
}

void CKeyEditorFlows::SendToDevice() {
  pages::CZenthariUSBDevice* page = Page();
  pages::IKeyAssignmentPage* keys = KeyPage();
  editors::CKeySetControlUI* editor = Editor();
  if (!page || !keys) return;
  // Results 0 and -1 count as sent (-1 also shows message_text_7); any other value is read as the
  // macro event total.
  const int r = keys->SendKeyAssignments();
  if (r == 0 || r == -1) {
    if (r == -1 && m_hooks.notice) m_hooks.notice("message_text_7", true);
    // After either accepted result the page reloads and the save buttons go off, since the device
    // now matches.
    page->RefreshPage();
    if (editor) editor->EnableSaveButtons(false);
    return;
  }
  // The macros do not fit: say by how much, and the key goes back to its
  // own function (applied, still to be sent).
  if (m_hooks.notice) {
    // The words hold one "%d"; they come from a file, so they are no format.
    std::string text = ui::CResourceManager::GetInstance()->GetText("message_text_16");
    // Only the first "%d" is replaced; for r = 70 it becomes "6". Text without "%d" is shown
    // unchanged.
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(r - kMacroEventLimit));
    m_hooks.notice(text, false);
  }
  if (editor) {
    // The default is shown and Apply stores it in the page's list; it reaches the device only on
    // the next SendToDevice.
    editor->ShowDefaultAssignment();
    Apply();
  }
}

void CKeyEditorFlows::OnCapturedKey(platform::WPARAM message, const platform::KeyboardHookRecord& record) {
  editors::CKeySetControlUI* editor = Editor();
  // Apply runs only when the editor accepted the captured key.
  if (editor && editor->CaptureKey(static_cast<unsigned>(message), record)) Apply();
}

void CKeyEditorFlows::ShowCaptureHint(bool focusOnly) {
  if (editors::CKeySetControlUI* editor = Editor()) editor->ShowCaptureHint(focusOnly);
}

}  // namespace app
