/*
 * Carries out the macro editor's actions on the page the device list has selected. Each handler
 * finds that page's editor through its IMacroEditorPage interface and acts on it. It then brings
 * the page's key editor macro names, the page's macro list and the device's key assignments into
 * line with the change. Deleting a macro goes through DeleteMacro, which can also change profiles;
 * when it does, the profile file is reloaded and the keys are sent again. A recording remembers
 * its page in m_recording, so hook messages reach that page's editor whatever is selected.
 * StartRecording locks the device list and key editor, and EndRecording removes the hook and
 * unlocks both; prompts, dialogs and the hook are reached only through the injected Hooks.
 */
#include "app/MacroEditorFlows.h"

#include "app/DeviceListController.h"
#include "app/KeyEditorFlows.h"
#include "config/EventImage.h"
#include "config/MacroDeletion.h"
#include "editors/DeviceHook.h"
#include "editors/KeySetControlUI.h"
#include "editors/MacroControlUI.h"
#include "pages/DeviceProfileUI.h"
#include "pages/KeyAssignmentPage.h"
#include "pages/MacroEditorPage.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/core/MessageNumbers.h"
#include "ui/ContainerUI.h"
#include "ui/ResourceManager.h"

namespace app {

namespace {

using editors::RecordVariant;

// Maps the hook mode a recording was installed with to where its events go: the previous and later
// modes insert before or after the current event, the single mode replaces it, and every other
// mode appends. kHookMacro, which the start button uses, is one of the modes that append.
RecordVariant VariantOf(int hookMode) {
  switch (hookMode) {
    case editors::kHookMacroPrevious: return RecordVariant::InsertBefore;
    case editors::kHookMacroLater: return RecordVariant::InsertAfter;
    case editors::kHookMacroSingle: return RecordVariant::Replace;
    default: return RecordVariant::Append;
  }
}

// A null page and a page without the macro interface both give null, so callers need only one
// check.
pages::IMacroEditorPage* MacroPageOf(pages::CZenthariUSBDevice* page) {
  return page ? static_cast<pages::IMacroEditorPage*>(page->GetInterface(pages::IMacroEditorPage::kName)) : nullptr;
}

// Locking disables the control and stops mouse input to it, and a container also stops mouse input
// to its children; locked=false restores all three. A null control is ignored.
void Lock(ui::CControlUI* control, bool locked) {
  if (!control) return;
  control->SetEnabled(!locked);
  control->SetMouseEnabled(!locked);
  if (auto* box = ui::As<ui::CContainerUI>(control, "Container")) box->SetMouseChildEnabled(!locked);
}

// The buttons of the event menu: window message and detail (X buttons:
// 0 forward, 1 back).
struct MenuButton {
  const char* name;
  unsigned down;
  unsigned up;
  int detail;
};
// Read by OnMenuCommand, where each name forms three items: name_down, name_up and name_click.
// Forward and back share the X-button messages and differ only in detail.
constexpr MenuButton kMenuButtons[] = {
    {"left", platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, 0},
    {"right", platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP, 0},
    {"middle", platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP, 0},
    {"forward", platform::WM_XBUTTONDOWN, platform::WM_XBUTTONUP, 0},
    {"back", platform::WM_XBUTTONDOWN, platform::WM_XBUTTONUP, 1},
};

}  // namespace

// Only a reference to the device list controller is kept, so it must outlive these flows.
CMacroEditorFlows::CMacroEditorFlows(CDeviceListController& devices, Hooks hooks)
    : m_devices(devices), m_hooks(std::move(hooks)) {}

// Every action uses whatever page is selected when it runs; nothing is cached between calls.
pages::CZenthariUSBDevice* CMacroEditorFlows::Page() const { return m_devices.SelectedPage(); }

pages::IMacroEditorPage* CMacroEditorFlows::MacroPage() const { return MacroPageOf(Page()); }

// Static so that it also serves a page other than the selected one, as recording does with
// m_recording. Null at any step (page, interface, control, editor) gives null.
editors::CMacroControlUI* CMacroEditorFlows::EditorOf(pages::CZenthariUSBDevice* page) {
  pages::IMacroEditorPage* macros = MacroPageOf(page);
  ui::CControlUI* control = macros ? macros->MacroEditorControl() : nullptr;
  auto* editor = control ? static_cast<editors::CMacroControlUI*>(control->GetInterface(editors::CMacroControlUI::kClassName))
                         : nullptr;
  // The editor reads its folder's list once, when it is first needed.
  if (editor && !editor->IsBound()) editor->Bind(macros->MacroDataFolder());
  return editor;
}

editors::CMacroControlUI* CMacroEditorFlows::Editor() const { return EditorOf(Page()); }

// Only the first "%d" is replaced, and a text without one comes back unchanged. Example: "%d
// events" with value 3 gives "3 events".
std::string CMacroEditorFlows::Format(const char* key, int value) const {
  // The words hold one "%d"; they come from a file, so they are no format.
  std::string text = ui::CResourceManager::GetInstance()->GetText(key);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
  return text;
}

// Called after create, delete, rename and import, once the key editor's combo has been updated.
void CMacroEditorFlows::ListChanged() {
  if (pages::IMacroEditorPage* macros = MacroPage()) macros->MacroListChanged();
}

// ---------------------------------------------------------------- macros

void CMacroEditorFlows::OnSelectMacro() {
  if (editors::CMacroControlUI* editor = Editor()) editor->SelectMacro();
}

// An empty name from CreateMacro means no macro was made. The user then gets the same message that
// an import into a full list gets, and nothing else changes.
void CMacroEditorFlows::OnCreate() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor) return;
  const std::string name = editor->CreateMacro();
  if (name.empty()) {
    if (m_hooks.messageBox) m_hooks.messageBox("message_text_33", 0);
    return;
  }
  // Keeps the key editor's macro combo in step with the macro list.
  if (editors::CKeySetControlUI* keys = CKeyEditorFlows::EditorOf(Page())) keys->AddMacroName(name);
  ListChanged();
}

// Needs a confirmed question box (1 = confirmed), and does nothing without a message box hook or a
// current macro.
void CMacroEditorFlows::OnDelete() {
  pages::CZenthariUSBDevice* page = Page();
  editors::CMacroControlUI* editor = Editor();
  if (!page || !editor) return;
  if (!m_hooks.messageBox || m_hooks.messageBox("message_text_4", 1) != 1) return;
  const int position = editor->CurrentMacro();
  if (position < 0) return;
  pages::CDeviceProfileUI* bar = page->ProfileControl();
  // DeleteMacro gets the editor's store, the position, the profile bar's model when there is a
  // bar, and the page's profile data. It also gets a callback that shows a second question and
  // returns whether it was confirmed.
  const MacroDeletionResult r =
      DeleteMacro(editor->Store(), position, bar ? &bar->Model() : nullptr, page->ProfileData(),
                  [this] { return m_hooks.messageBox("message_text_2", 1) == 1; });
  // Only a Deleted result changes the UI; a failed write is also logged, and any other status
  // returns quietly.
  if (r.status != MacroDeletionStatus::Deleted) {
    if (r.status == MacroDeletionStatus::WriteFailed)
      platform::WriteDiagnostics("macro not deleted: a file could not be written");
    return;
  }
  // The editor and the key editor are told the position that the result reports.
  editor->MacroRemoved(r.position);
  if (editors::CKeySetControlUI* keys = CKeyEditorFlows::EditorOf(page)) keys->RemoveMacroName(r.position);
  // When the selected profile changed, the profile file is reloaded before the list and page
  // refresh, and the keys are sent only after that, so both work from the reloaded profile.
  if (r.selectedProfileChanged) page->LoadProfileFile();
  ListChanged();
  page->RefreshPage();
  if (r.selectedProfileChanged) SendToDevice();
}

void CMacroEditorFlows::OnRename() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor) return;
  const RenameOutcome r = editor->RenameMacro();
  // A duplicate name only gets a notice; every other status except Renamed changes nothing.
  if (r.status == RenameStatus::Duplicate) {
    if (m_hooks.messageBox) m_hooks.messageBox("message_text_5", 0);
    return;
  }
  if (r.status != RenameStatus::Renamed) return;
  if (editors::CKeySetControlUI* keys = CKeyEditorFlows::EditorOf(Page())) keys->RenameMacroName(r.position, r.name);
  ListChanged();
}

// Without an editor the store's no-macro code is returned. A positive result is also shown, with
// the count put into the notice text.
int CMacroEditorFlows::OnSave() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor) return CMacroStore::kSaveNoMacro;
  const int r = editor->SaveMacroEvents();
  if (r > 0 && m_hooks.notice) m_hooks.notice(Format("message_text_26", r));
  return r;
}

void CMacroEditorFlows::OnCancel() {
  if (editors::CMacroControlUI* editor = Editor()) editor->SelectMacro();
}

void CMacroEditorFlows::OnExport() {
  editors::CMacroControlUI* editor = Editor();
  // Export needs a current macro (position >= 0) and a save dialog hook; a cancelled dialog writes
  // nothing.
  if (!editor || editor->CurrentMacro() < 0 || !m_hooks.saveFile) return;
  const std::string path = m_hooks.saveFile(kMacroFileFilter);
  if (!path.empty()) editor->ExportMacro(path);
}

void CMacroEditorFlows::OnImport() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor || !m_hooks.openFile) return;
  const std::string path = m_hooks.openFile(kMacroFileFilter);
  if (path.empty()) return;
  const ImportOutcome r = editor->ImportMacro(path);
  // A full list gets the same message as a failed create; an import that ends in any status other
  // than Imported changes nothing.
  if (r.status == ImportStatus::ListFull) {
    if (m_hooks.messageBox) m_hooks.messageBox("message_text_33", 0);
    return;
  }
  if (r.status != ImportStatus::Imported) return;
  if (editors::CKeySetControlUI* keys = CKeyEditorFlows::EditorOf(Page())) keys->AddMacroName(r.name);
  ListChanged();
}

// ---------------------------------------------------------------- events

void CMacroEditorFlows::OnMove(editors::EventMove move) {
  // Moves are not saved here; unlike inserted events, they wait for the save button or for the
  // delay box to lose focus.
  if (editors::CMacroControlUI* editor = Editor()) editor->MoveEvent(move);
}

void CMacroEditorFlows::OnDeleteEvent() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor) return;
  // The key assignments go to the device again, so it gets the macro without the deleted events.
  editor->DeleteEvent();
  SendToDevice();
}

void CMacroEditorFlows::OnDeleteAll() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor) return;
  editor->DeleteAllEvents();
  SendToDevice();
}

void CMacroEditorFlows::OnInsertMove(int detail) {
  editors::CMacroControlUI* editor = Editor();
  // An insertion is saved at once, and only when the editor accepted it.
  if (editor && editor->InsertMouseEvent(editors::kMouseMoveMessage, detail)) OnSave();
}

void CMacroEditorFlows::OnEventActivated() {
  // The event menu opens only when no recording runs.
  if (!Recording() && m_hooks.showEventMenu) m_hooks.showEventMenu();
}

bool CMacroEditorFlows::OnMenuCommand(const std::string& item) {
  editors::CMacroControlUI* editor = Editor();
  if (!editor) return false;
  // The editor's fixed-delay choice, used by menu items whose record mode is 0.
  const int chosen = editor->IsFixedDelayChosen() ? editors::kRecordFixedDelay : editors::kRecordRealTime;
  struct MenuRecording {
    const char* item;
    int recordMode;  // 0: as "macro_check_time" says
    int hookMode;
  };
  const MenuRecording recordings[] = {
      {"redio_previous_record_time", 0, editors::kHookMacroPrevious},
      {"redio_previous_constant_time", editors::kRecordFixedDelay, editors::kHookMacroPrevious},
      {"redio_previous_ignore_time", editors::kRecordNoDelay, editors::kHookMacroPrevious},
      {"redio_later_record_time", 0, editors::kHookMacroLater},
      {"redio_later_constant_time", editors::kRecordFixedDelay, editors::kHookMacroLater},
      {"redio_later_ignore_time", editors::kRecordNoDelay, editors::kHookMacroLater},
      {"macro_action_edit", editors::kRecordNoDelay, editors::kHookMacroSingle},
  };
  // Example: "redio_later_record_time" with fixed delay chosen starts kRecordFixedDelay in
  // kHookMacroLater. A matching item that arrives during a recording starts nothing, but it still
  // counts as handled.
  for (const MenuRecording& r : recordings)
    if (item == r.item) {
      if (!Recording()) StartRecording(r.recordMode ? r.recordMode : chosen, r.hookMode);
      return true;
    }
  // A click inserts down and then up, and up is skipped when down fails. Example: "back_click"
  // inserts WM_XBUTTONDOWN and WM_XBUTTONUP, both with detail 1.
  for (const MenuButton& b : kMenuButtons) {
    const std::string name = b.name;
    bool inserted = false;
    if (item == name + "_down") inserted = editor->InsertMouseEvent(b.down, b.detail);
    else if (item == name + "_up") inserted = editor->InsertMouseEvent(b.up, b.detail);
    else if (item == name + "_click")
      inserted = editor->InsertMouseEvent(b.down, b.detail) && editor->InsertMouseEvent(b.up, b.detail);
    else continue;
    // Saved only when something was inserted, but the item counts as handled either way.
    if (inserted) OnSave();
    return true;
  }
  // Any other item is left for the caller.
  return false;
}

// ---------------------------------------------------------------- recording

void CMacroEditorFlows::OnStartRecording() {
  editors::CMacroControlUI* editor = Editor();
  if (!editor || Recording()) return;
  // The toolbar's start uses kHookMacro, so its events are appended.
  StartRecording(editor->IsFixedDelayChosen() ? editors::kRecordFixedDelay : editors::kRecordRealTime,
                 editors::kHookMacro);
}

// The editor starts first, then the page is remembered and locked, and only then is the hook
// installed, so hook messages find m_recording already set.
void CMacroEditorFlows::StartRecording(int recordMode, int hookMode) {
  pages::CZenthariUSBDevice* page = Page();
  editors::CMacroControlUI* editor = EditorOf(page);
  if (!editor) return;
  editor->StartRecording(recordMode);
  m_recording = page;
  LockPage(page, true);
  if (m_hooks.installHook) m_hooks.installHook(hookMode);
}

// Unlike EndRecording alone, the stop button also saves the recorded rows and sends the keys to
// the device.
void CMacroEditorFlows::OnStopRecording() {
  if (!Recording()) return;
  EndRecording();
  OnSave();
  SendToDevice();
}

void CMacroEditorFlows::EndRecording() {
  // m_recording is cleared before anything else, so a second call, or a hook message that comes in
  // meanwhile, does nothing. The hook is removed before the editor stops.
  pages::CZenthariUSBDevice* page = m_recording;
  if (!page) return;
  m_recording = nullptr;
  if (m_hooks.removeHook) m_hooks.removeHook();
  if (editors::CMacroControlUI* editor = EditorOf(page)) editor->StopRecording();
  LockPage(page, false);
}

void CMacroEditorFlows::OnPageLeft(pages::CZenthariUSBDevice* page) {
  // A null page ends the recording whatever page it is on.
  if (m_recording && (!page || page == m_recording)) EndRecording();
}

// Called with the recording's page, which need not be the selected one; with a null page only the
// device list's state changes.
void CMacroEditorFlows::LockPage(pages::CZenthariUSBDevice* page, bool locked) {
  // The device list and the profile panel: no other device or profile
  // while the events go into this one.
  m_devices.SetEditingState(true, !locked);
  if (!page) return;
  if (editors::CKeySetControlUI* keys = CKeyEditorFlows::EditorOf(page)) Lock(keys, locked);
}

void CMacroEditorFlows::OnRecordedKey(int hookMode, unsigned message, const platform::KeyboardHookRecord& record) {
  // Messages that arrive after the recording ended are dropped.
  if (!m_recording) return;
  if (editors::CMacroControlUI* editor = EditorOf(m_recording))
    editor->AddRecordedKey(VariantOf(hookMode), message, record);
}

void CMacroEditorFlows::OnRecordedMouse(int hookMode, unsigned message, const platform::MouseHookRecord& record) {
  if (!m_recording) return;
  if (editors::CMacroControlUI* editor = EditorOf(m_recording))
    editor->AddRecordedMouse(VariantOf(hookMode), message, record);
}

// ---------------------------------------------------------------- device

void CMacroEditorFlows::SendToDevice() {
  // Uses the selected page, not m_recording; a page without the key assignment interface sends
  // nothing.
  pages::CZenthariUSBDevice* page = Page();
  auto* keys = page ? static_cast<pages::IKeyAssignmentPage*>(page->GetInterface(pages::IKeyAssignmentPage::kName))
                    : nullptr;
  if (!keys) return;
  const int r = keys->SendKeyAssignments();
  // -1 is a refusal and gets a message box; a positive count goes to the notice, and 0 shows
  // nothing.
  if (r == -1) {
    if (m_hooks.messageBox) m_hooks.messageBox("message_text_7", 0);
  } else if (r > 0 && m_hooks.notice) {
    // A macro over the device's limit reports its event count; an image too
    // large for the memory reports the events too many.
    m_hooks.notice(Format("message_text_16", r > kMaxMacroImageEvents ? r - kMaxMacroImageEvents : r));
  }
}

}  // namespace app
