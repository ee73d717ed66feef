#pragma once
#include <string>
#include <vector>

#include "config/MacroStore.h"
#include "editors/MacroEventEdits.h"
#include "editors/MacroRecorder.h"
#include "platform/core/HookRecords.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class CButtonUI;
class CEditUI;
class CListUI;
class COptionUI;
}  // namespace ui

namespace editors {

// The macro editor of a mouse or keyboard page: the device's macros (the
// macro store of its data folder) and the events of the chosen one, one row
// per event with its delay. It records from the input hook's messages, takes
// hand-made mouse events and moves, reorders and deletes rows; the rows live
// in the store's event list until a save writes them. Its controls come from
// "XML/CustomControlXML/MacroControl.xml" and are found by name; a missing
// one is skipped. The main window drives it (the hook, the confirmations,
// the device). UI thread only.
class CMacroControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr char kClassName[] = "MacroControl";
  static constexpr ui::UINT kScrollTimer = 4101;
  static constexpr int kScrollDelayMs = 50;
  static constexpr int kRowHeight = 30;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  void DoEvent(ui::TEventUI& event) override;

  void FindEditorControls();
  // Once per editor: the device's folder and its macro list.
  bool IsBound() const { return m_bound; }
  void Bind(const std::string& folder);
  CMacroStore& Store() { return m_store; }
  // Tests drive the recording's time.
  void SetClock(CMacroRecorder::Clock clock) { m_recorder = CMacroRecorder(std::move(clock)); }

  // --- the macros ---
  // The list's selection: its events, the controls that need a macro.
  void SelectMacro();
  void SelectMacroAt(int index);
  int CurrentMacro() const { return m_store.CurrentMacro(); }
  // A new macro, selected; empty when 50 exist.
  std::string CreateMacro();
  // Renames the selected macro to the text of the name edit.
  RenameOutcome RenameMacro();
  // After the store dropped macro `position`: its row goes, the first is chosen.
  void MacroRemoved(int position);
  ImportOutcome ImportMacro(const std::string& path);
  TextCopyResult ExportMacro(const std::string& path) const;
  std::vector<std::string> MacroNames() const;

  // --- the events ---
  // The typed delays into the events, then the file: the store's result.
  int SaveMacroEvents();
  int SelectedEvent() const;
  void SelectEvent(int row);
  int EventCount() const;
  const std::vector<MacroEvent>& Events() const { return m_store.Events(); }
  // The text of a row's delay edit.
  std::string DelayText(int row) const;
  void SetDelayText(int row, const std::string& text);
  void MoveEvent(EventMove move);
  void DeleteEvent();
  void DeleteAllEvents();
  // A button (0x201 ... 0x20C) or move (0x200) after the selected event.
  bool InsertMouseEvent(unsigned message, int detail);

  // --- recording ---
  void StartRecording(int mode);
  void StopRecording();
  bool Recording() const { return m_recording; }
  bool IsFixedDelayChosen() const;
  // One hook message each; true when a row changed.
  bool AddRecordedKey(RecordVariant variant, unsigned message, const platform::KeyboardHookRecord& record);
  bool AddRecordedMouse(RecordVariant variant, unsigned message, const platform::MouseHookRecord& record);
  // The stop button's place on the screen, in pixels (empty when not shown).
  QRect StopButtonScreenRect() const;

 private:
  ui::CControlUI* BuildRow(const MacroEvent& e);
  void StyleRow(ui::CControlUI* row, const MacroEvent& e);
  void InsertRow(int index);
  void RebuildRows();
  void ShowRowDelay(int row);
  void ShowPlacement(const RecordedPlacement& placed);
  void EnableMacroControls(bool enable);
  void LockForRecording(bool on);
  void RefreshFixedDelay();
  void ScrollLater();
  void AddNameRow(const MacroRecord& macro);

  CMacroStore m_store;
  CMacroRecorder m_recorder;
  bool m_bound = false;
  bool m_recording = false;

  ui::CListUI* m_nameList = nullptr;
  ui::CListUI* m_actionList = nullptr;
  ui::CControlUI* m_actionLayout = nullptr;
  ui::CControlUI* m_mouseMoveLayout = nullptr;
  ui::CControlUI* m_exportButton = nullptr;
  ui::CControlUI* m_deleteButton = nullptr;
  ui::CControlUI* m_renameButton = nullptr;
  ui::CEditUI* m_nameEdit = nullptr;
  ui::CControlUI* m_nameTab = nullptr;
  ui::CControlUI* m_actionEdit = nullptr;
  ui::CControlUI* m_delayEdit = nullptr;
  ui::CControlUI* m_startButton = nullptr;
  ui::CControlUI* m_stopButton = nullptr;
  ui::COptionUI* m_fixedCheck = nullptr;
  ui::CEditUI* m_fixedEdit = nullptr;
  ui::CEditUI* m_moveEdits[4] = {};
};

}  // namespace editors
