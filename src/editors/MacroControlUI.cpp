/*
 * Implements the macro editor: it registers itself with the control factory, binds once to a
 * device folder, and keeps two lists in step with its CMacroStore (the macro names, and the event
 * rows of the selected macro). Edits change the store's event vector first and then rebuild,
 * insert, restyle or remove the matching row at the same index, so row i always shows event i.
 * Typed delays stay in the row edits until SaveMacroEvents copies them into the events. While
 * recording, the window passes hook messages to AddRecordedKey or AddRecordedMouse. These ask the
 * CMacroRecorder for an event and its placement, and the deferred scroll then runs through the
 * timer in DoEvent.
 */
#include "editors/MacroControlUI.h"

#include <cstdlib>

#include "platform/core/MessageNumbers.h"
#include "ui/ButtonUI.h"
#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/LabelUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

namespace editors {

using ui::As;

namespace {

// The factory callback that RegisterControlClass hands over under kClassName, so a layout element
// named "MacroControl" produces this editor.
ui::CControlUI* MakeMacroControl() { return new CMacroControlUI(); }

constexpr char kRowName[] = "macro_action";
constexpr char kDelayEditName[] = "macro_delay";
constexpr int kDelayEditHeight = 25;
constexpr int kDelayEditChars = 6;
constexpr int kActionLabelWidth = 64;
constexpr int kDelayEditWidth = 64;

// A container's children follow its enabled state (the library leaves them).
void SetEnabledDeep(ui::CControlUI* control, bool enable) {
  // A null control ends the walk, so missing controls can be passed. Nested containers are walked
  // to every depth.
  if (!control) return;
  control->SetEnabled(enable);
  if (auto* box = As<ui::CContainerUI>(control, "Container"))
    for (int i = 0; i < box->GetCount(); ++i) SetEnabledDeep(box->GetItemAt(i), enable);
}

// Unlike SetEnabledDeep this does not recurse: it sets the control's own mouse flag and one
// container's child-mouse switch.
void SetMouseDeep(ui::CControlUI* control, bool enable) {
  if (!control) return;
  control->SetMouseEnabled(enable);
  if (auto* box = As<ui::CContainerUI>(control, "Container")) box->SetMouseChildEnabled(enable);
}

// atoi reads leading digits, so "12a" gives 12, text with no digits gives 0, and a missing edit
// also gives 0.
int Number(const ui::CEditUI* edit) { return edit ? std::atoi(edit->GetText().c_str()) : 0; }

}  // namespace

void CMacroControlUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeMacroControl);
}

std::string CMacroControlUI::GetClass() const { return kClassName; }

// Answering with this for kClassName is what lets As and FindAs casts reach the editor; other
// names go to the base layout.
void* CMacroControlUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

// The scroll timer fires once. It is killed first, then the selected event row is scrolled into
// view, kScrollDelayMs after ScrollLater armed it. Every other event goes to the base layout.
void CMacroControlUI::DoEvent(ui::TEventUI& event) {
  if (event.Type == ui::UIEvent::Timer && event.wParam == kScrollTimer) {
    if (m_pManager) m_pManager->KillTimer(this, kScrollTimer);
    const int row = SelectedEvent();
    if (m_actionList && row >= 0) m_actionList->EnsureVisible(row);
    return;
  }
  ui::CHorizontalLayoutUI::DoEvent(event);
}

// Every cached pointer may be null when the layout lacks that name, and every user checks before
// use.
void CMacroControlUI::FindEditorControls() {
  auto find = [this](const char* name) { return FindSubControl(name); };
  auto edit = [&](const char* name) { return As<ui::CEditUI>(find(name), "Edit"); };
  m_nameList = As<ui::CListUI>(find("macro_name_list"), "List");
  m_actionList = As<ui::CListUI>(find("macro_action_list"), "List");
  m_actionLayout = find("macro_action_layout");
  m_mouseMoveLayout = find("mouse_move_layout");
  m_exportButton = find("macro_btn_export");
  m_deleteButton = find("macro_btn_name_sub");
  m_renameButton = find("macro_btn_name_edit");
  m_nameEdit = edit("macro_edit_macroname");
  m_nameTab = find("macro_name_tab");
  m_actionEdit = find("macro_tab_macroaction_edit");
  m_delayEdit = find("macro_tab_macrodelay_edit");
  m_startButton = find("macro_btn_starredio");
  m_stopButton = find("macro_btn_stopredio");
  m_fixedCheck = As<ui::COptionUI>(find("macro_check_time"), "Option");
  m_fixedEdit = edit("macro_fixed_time_edit");
  // The array order is the detail index of InsertMouseEvent: 0 left, 1 right, 2 up, 3 down.
  const char* moves[] = {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"};
  for (int i = 0; i < 4; ++i) m_moveEdits[i] = edit(moves[i]);
  // An edit's hint is no resource text: the words go in.
  if (m_nameEdit) m_nameEdit->SetAttribute("tipvalue", ui::CResourceManager::GetInstance()->GetText("macro_new_name_tip"));
}

// Only the first call does anything, so a later call with another folder is ignored. The name list
// is cleared and refilled from the store, then the first macro is chosen, or -1 when none exist.
void CMacroControlUI::Bind(const std::string& folder) {
  if (m_bound) return;
  m_bound = true;
  FindEditorControls();
  m_store.SetFolder(folder);
  m_store.LoadMacroList();
  if (m_nameList) m_nameList->RemoveAll();
  for (const MacroRecord& m : m_store.Macros()) AddNameRow(m);
  SelectMacroAt(m_store.Macros().empty() ? -1 : 0);
}

// The row carries the macro's guid as user data, and its name as text and tooltip.
void CMacroControlUI::AddNameRow(const MacroRecord& macro) {
  if (!m_nameList) return;
  auto* row = new ui::CListLabelElementUI();
  row->SetFixedHeight(kRowHeight);
  row->SetText(macro.name);
  row->SetToolTip(macro.name);
  row->SetUserData(macro.guid);
  m_nameList->Add(row);
}

// ---------------------------------------------------------------- macros

void CMacroControlUI::SelectMacro() { SelectMacroAt(m_nameList ? m_nameList->GetCurSel() : -1); }

// An index past the end becomes -1, for example 3 macros and index 5. The list is reselected only
// when it differs, and the controls that need a macro are enabled only for a valid index with a
// non-empty guid. The event rows are rebuilt from whatever the store now holds.
void CMacroControlUI::SelectMacroAt(int index) {
  const int count = static_cast<int>(m_store.Macros().size());
  if (index >= count) index = -1;
  if (m_nameList && m_nameList->GetCurSel() != index) m_nameList->SelectItem(index, false, false);
  m_store.SelectMacro(index);
  const bool chosen = index >= 0 && !m_store.Macros()[static_cast<size_t>(index)].guid.empty();
  EnableMacroControls(chosen);
  RebuildRows();
}

void CMacroControlUI::EnableMacroControls(bool enable) {
  SetEnabledDeep(m_actionLayout, enable);
  SetEnabledDeep(m_mouseMoveLayout, enable);
  for (ui::CControlUI* c : {m_exportButton, m_deleteButton, m_renameButton})
    if (c) c->SetEnabled(enable);
}

// An empty name means the store made nothing and the list is left alone. Otherwise the new last
// macro gets a row, is selected and scrolled into view.
std::string CMacroControlUI::CreateMacro() {
  const std::string name = m_store.CreateMacro();
  if (name.empty()) return name;
  AddNameRow(m_store.Macros().back());
  SelectMacroAt(static_cast<int>(m_store.Macros().size()) - 1);
  if (m_nameList) m_nameList->EnsureVisible(m_nameList->GetCurSel());
  return name;
}

// Only a Renamed outcome retitles the row at r.position and clears the edit. Any other outcome
// leaves the typed name for the caller to report.
RenameOutcome CMacroControlUI::RenameMacro() {
  const RenameOutcome r = m_store.RenameMacro(m_nameEdit ? m_nameEdit->GetText() : std::string());
  if (r.status != RenameStatus::Renamed) return r;
  if (m_nameList && r.position >= 0 && r.position < m_nameList->GetCount())
    m_nameList->GetItemAt(r.position)->SetText(r.name);
  if (m_nameEdit) m_nameEdit->SetText("");
  return r;
}

// The bounds check means a position the list does not have removes no row. The selection then
// falls back to the first macro.
void CMacroControlUI::MacroRemoved(int position) {
  if (m_nameList && position >= 0 && position < m_nameList->GetCount())
    m_nameList->Remove(m_nameList->GetItemAt(position));
  SelectMacroAt(m_store.Macros().empty() ? -1 : 0);
}

// On any outcome but Imported, the store's current macro is selected again, which rebuilds its
// rows.
ImportOutcome CMacroControlUI::ImportMacro(const std::string& path) {
  const ImportOutcome r = m_store.ImportMacro(path);
  if (r.status == ImportStatus::Imported) {
    AddNameRow(m_store.Macros().back());
    SelectMacroAt(static_cast<int>(m_store.Macros().size()) - 1);
  } else {
    SelectMacroAt(m_store.CurrentMacro());
  }
  return r;
}

TextCopyResult CMacroControlUI::ExportMacro(const std::string& path) const { return m_store.ExportMacro(path); }

// Names come in store order, the same order as the name rows.
std::vector<std::string> CMacroControlUI::MacroNames() const {
  std::vector<std::string> names;
  for (const MacroRecord& m : m_store.Macros()) names.push_back(m.name);
  return names;
}

// ---------------------------------------------------------------- rows

ui::CControlUI* CMacroControlUI::BuildRow(const MacroEvent& e) {
  // The children are added in a fixed order (name label 0, action label 1, delay edit 2).
  // StyleRow, DelayText and SetDelayText find them by these indexes.
  auto* row = new ui::CListContainerElementUI();
  row->SetName(kRowName);
  row->SetFixedHeight(kRowHeight);
  row->SetManager(m_pManager, this, false);
  row->SetAttribute("childvalign", "vcenter");
  row->SetAttribute("inset", "8,0,4,0");
  row->SetAttribute("childpadding", "4");
  auto* name = new ui::CLabelUI();
  auto* action = new ui::CLabelUI();
  action->SetFixedWidth(kActionLabelWidth);
  auto* delay = new ui::CEditUI();
  delay->SetName(kDelayEditName);
  row->Add(name);
  row->Add(action);
  row->Add(delay);
  // Styles come from the layout file through the paint manager.
  delay->SetManager(m_pManager, row, false);
  delay->SetAttribute("style", "macro_label_text_style");
  delay->SetAttribute("bkcolor", "#FF444444");
  delay->SetAttribute("borderround", "6,6");
  delay->SetFixedHeight(kDelayEditHeight);
  delay->SetFixedWidth(kDelayEditWidth);
  // The delay edit takes at most 6 digits, limited to 0..kMaxEventDelay.
  delay->SetMaxChar(kDelayEditChars);
  delay->SetNumberOnly(true);
  delay->SetMinMax(0, kMaxEventDelay);
  delay->SetText(std::to_string(e.delay));
  StyleRow(row, e);
  return row;
}

// A row with fewer than two children is left as it is. The name label shows a resource key, and
// move events show their distance (held in button) as plain text.
void CMacroControlUI::StyleRow(ui::CControlUI* row, const MacroEvent& e) {
  auto* box = As<ui::CContainerUI>(row, "Container");
  if (!box || box->GetCount() < 2) return;
  ui::CControlUI* name = box->GetItemAt(0);
  ui::CControlUI* action = box->GetItemAt(1);
  name->SetManager(m_pManager, row, false);
  action->SetManager(m_pManager, row, false);
  name->SetAttribute("style", IsKeyboardEvent(e) ? "macro_label_keyboard_style" : "macro_label_mouse_style");
  name->SetResourceText(true);
  name->SetText(MacroEventNameKey(e));
  if (e.type == MacroEventType::kHorizontalMove || e.type == MacroEventType::kVerticalMove) {
    action->SetAttribute("style", "macro_label_text_style");
    action->SetResourceText(false);
    action->SetText(std::to_string(e.button));
  } else if (e.type == 2 || e.type == 3) {
    action->SetAttribute("style", "macro_label_text_style");
    action->SetResourceText(false);
    action->SetText("");
  } else {
    action->SetAttribute("style", e.down ? "macro_label_down_style" : "macro_label_up_style");
  }
  // The user data is rewritten on every styling, so it holds the event as currently styled.
  row->SetUserData(MacroEventToJson(e).toStyledString());
}

// The event must already sit at index in the store's list; only its row is built here.
void CMacroControlUI::InsertRow(int index) {
  if (!m_actionList) return;
  m_actionList->AddAt(BuildRow(m_store.Events()[static_cast<size_t>(index)]), index);
}

void CMacroControlUI::RebuildRows() {
  if (!m_actionList) return;
  m_actionList->RemoveAll();
  for (const MacroEvent& e : m_store.Events()) m_actionList->Add(BuildRow(e));
}

// Out-of-range rows are ignored. This is the way back from event to row after code changes an
// event's delay.
void CMacroControlUI::ShowRowDelay(int row) {
  if (row < 0 || row >= EventCount()) return;
  SetDelayText(row, std::to_string(m_store.Events()[static_cast<size_t>(row)].delay));
  if (m_actionList) m_actionList->GetItemAt(row)->SetUserData(
      MacroEventToJson(m_store.Events()[static_cast<size_t>(row)]).toStyledString());
}

int CMacroControlUI::SelectedEvent() const { return m_actionList ? m_actionList->GetCurSel() : -1; }

void CMacroControlUI::SelectEvent(int row) {
  if (m_actionList) m_actionList->SelectItem(row, false, false);
}

int CMacroControlUI::EventCount() const { return static_cast<int>(m_store.Events().size()); }

// The result is empty when the row is missing or has no third child.
std::string CMacroControlUI::DelayText(int row) const {
  auto* box = m_actionList ? As<ui::CContainerUI>(m_actionList->GetItemAt(row), "Container") : nullptr;
  return box && box->GetCount() > 2 ? box->GetItemAt(2)->GetText() : std::string();
}

void CMacroControlUI::SetDelayText(int row, const std::string& text) {
  auto* box = m_actionList ? As<ui::CContainerUI>(m_actionList->GetItemAt(row), "Container") : nullptr;
  if (box && box->GetCount() > 2) box->GetItemAt(2)->SetText(text);
}

// ---------------------------------------------------------------- events

int CMacroControlUI::SaveMacroEvents() {
  const int count = EventCount();
  // When the limit is exceeded, nothing is saved or changed and the excess is returned. For
  // example, with limit L and L+3 events the result is 3.
  if (count > CMacroStore::kMaxStoredEvents) return count - CMacroStore::kMaxStoredEvents;
  // The delays as typed: empty is 0, and the edit shows what is kept.
  for (int i = 0; i < count; ++i) {
    std::string text = DelayText(i);
    // An empty edit is 0 and non-digit text becomes 0 through atoi. Anything outside
    // 0..kMaxEventDelay becomes kMaxEventDelay, negatives included.
    int delay = text.empty() ? 0 : std::atoi(text.c_str());
    if (delay < 0 || delay > kMaxEventDelay) delay = kMaxEventDelay;
    m_store.Events()[static_cast<size_t>(i)].delay = delay;
    // The clamped value is written back so the edit shows what will be kept.
    ShowRowDelay(i);
  }
  return m_store.SaveMacroEvents();
}

void CMacroControlUI::MoveEvent(EventMove move) {
  const int from = SelectedEvent();
  // The store moves first. A -1 result (nothing selected, or an end reached) leaves the rows
  // untouched.
  const int to = MoveMacroEvent(m_store.Events(), from, move);
  if (to < 0 || !m_actionList) return;
  // The moved row is built again from its event: a delay typed into it and
  // not saved goes.
  m_actionList->Remove(m_actionList->GetItemAt(from));
  InsertRow(to);
  SelectEvent(to);
  switch (move) {
    case EventMove::Up:
    case EventMove::Down:
      // For Up or Down the row five below the old position is made visible, for example from=2 of
      // 20 shows row 7. Within five rows of the end the list scrolls to the bottom.
      if (from + 5 < EventCount()) m_actionList->EnsureVisible(from + 5);
      else m_actionList->SetScrollPos(m_actionList->GetScrollRange());
      break;
    case EventMove::ToTop: m_actionList->SetScrollPos(0); break;
    case EventMove::ToBottom: m_actionList->SetScrollPos(m_actionList->GetScrollRange()); break;
  }
}

void CMacroControlUI::DeleteEvent() {
  const int row = SelectedEvent();
  if (row < 0 || row >= EventCount()) return;
  // The event and then its row are removed at the same index, keeping row i as event i.
  m_store.Events().erase(m_store.Events().begin() + row);
  if (m_actionList) m_actionList->Remove(m_actionList->GetItemAt(row));
}

void CMacroControlUI::DeleteAllEvents() {
  m_store.Events().clear();
  if (m_actionList) {
    m_actionList->RemoveAll();
    m_actionList->SelectItem(-1, false, false);
  }
}

// Only details 0..3 read a move edit. The delay is the recorder's kept fixed delay whether or not
// the fixed-delay box is ticked. For example, detail 2 with "300" typed stores 300 & 0xFF = 44.
bool CMacroControlUI::InsertMouseEvent(unsigned message, int detail) {
  const int distance = detail >= 0 && detail < 4 ? Number(m_moveEdits[detail]) : 0;
  MacroEvent e;
  if (!MouseInsertEvent(message, detail, distance, m_recorder.FixedDelay(), e)) return false;
  const int at = InsertMacroEvent(m_store.Events(), SelectedEvent(), e);
  InsertRow(at);
  SelectEvent(at);
  ScrollLater();
  return true;
}

// ---------------------------------------------------------------- recording

bool CMacroControlUI::IsFixedDelayChosen() const { return m_fixedCheck && m_fixedCheck->IsSelected(); }

// A missing edit keeps the recorder's delay. The edit is rewritten only when the parsed value
// differs from the recorder's current one: with 10 kept and "12ab" typed it becomes "12".
void CMacroControlUI::RefreshFixedDelay() {
  const int delay = m_fixedEdit ? CMacroRecorder::ParseFixedDelay(m_fixedEdit->GetText()) : m_recorder.FixedDelay();
  if (delay != m_recorder.FixedDelay() && m_fixedEdit) m_fixedEdit->SetText(std::to_string(delay));
  m_recorder.SetFixedDelay(delay);
}

// Only fixed-delay mode reads the edit. The recorder restarts its clock and clears its key and
// mouse memory.
void CMacroControlUI::StartRecording(int mode) {
  if (mode == kRecordFixedDelay) RefreshFixedDelay();
  m_recorder.Start(mode, m_recorder.FixedDelay());
  m_recording = true;
  LockForRecording(true);
}

void CMacroControlUI::StopRecording() {
  m_recording = false;
  LockForRecording(false);
}

// Recording blocks mouse input to the name tab and the event list and disables both edit groups.
// It also swaps the start button for the stop button, and the stop button must be visible for
// StopButtonScreenRect to be non-empty.
void CMacroControlUI::LockForRecording(bool on) {
  SetMouseDeep(m_nameTab, !on);
  SetMouseDeep(m_actionList, !on);
  SetEnabledDeep(m_actionEdit, !on);
  SetEnabledDeep(m_delayEdit, !on);
  if (m_startButton) m_startButton->SetVisible(!on);
  if (m_stopButton) m_stopButton->SetVisible(on);
}

// Place changed the earlier event's delay, so that row's edit and data are refreshed along with
// inserting the new row.
void CMacroControlUI::ShowPlacement(const RecordedPlacement& placed) {
  if (placed.newRow >= 0) InsertRow(placed.newRow);
  if (placed.timedRow >= 0) ShowRowDelay(placed.timedRow);
  SelectEvent(placed.selected);
  ScrollLater();
}

bool CMacroControlUI::AddRecordedKey(RecordVariant variant, unsigned message,
                                     const platform::KeyboardHookRecord& record) {
  const std::optional<MacroEvent> e =
      m_recorder.KeyEvent(message, record.scanCode, (record.flags & platform::kKeyFlagExtended) != 0);
  if (!e) return false;
  const RecordedPlacement placed = m_recorder.Place(m_store.Events(), SelectedEvent(), variant, *e);
  if (!placed.placed) return false;
  // Replace changes only the selected event's type and button, so its row is restyled in place and
  // its delay edit is left alone.
  if (variant == RecordVariant::Replace) {
    if (m_actionList) StyleRow(m_actionList->GetItemAt(placed.selected), m_store.Events()[static_cast<size_t>(placed.selected)]);
    return true;
  }
  ShowPlacement(placed);
  return true;
}

bool CMacroControlUI::AddRecordedMouse(RecordVariant variant, unsigned message,
                                       const platform::MouseHookRecord& record) {
  // The click's screen point is tested against the stop button, so the recorder can drop the left
  // click that ends the recording.
  const QRect stop = StopButtonScreenRect();
  const bool onStop = !stop.isEmpty() && stop.contains(record.x, record.y);
  const std::optional<MacroEvent> e = m_recorder.MouseEvent(message, record.mouseData, onStop);
  if (!e) return false;
  const RecordedPlacement placed = m_recorder.Place(m_store.Events(), SelectedEvent(), variant, *e);
  if (!placed.placed) return false;
  if (variant == RecordVariant::Replace) {
    if (m_actionList) StyleRow(m_actionList->GetItemAt(placed.selected), m_store.Events()[static_cast<size_t>(placed.selected)]);
    return true;
  }
  ShowPlacement(placed);
  return true;
}

QRect CMacroControlUI::StopButtonScreenRect() const {
  // The rect is empty when the button is missing or hidden, or there is no paint manager.
  if (!m_stopButton || !m_stopButton->IsVisible() || !m_pManager) return {};
  return m_pManager->ClientRectToScreen(m_stopButton->GetPos());
}

void CMacroControlUI::ScrollLater() {
  // Without a paint manager no timer is set and the scroll never happens.
  if (m_pManager) m_pManager->SetTimer(this, kScrollTimer, kScrollDelayMs);
}
}  // namespace editors
