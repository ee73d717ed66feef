#pragma once
#include <functional>
#include <string>

#include "editors/MacroEventEdits.h"
#include "editors/MacroRecorder.h"
#include "platform/core/HookRecords.h"

namespace editors {
class CMacroControlUI;
}
namespace pages {
class CZenthariUSBDevice;
class IMacroEditorPage;
}  // namespace pages

namespace app {

class CDeviceListController;

// What the macro editor's controls do: the main window routes their
// notifications, its menu commands and the input hook's recording messages
// here, and this drives the editor of the selected page, the page's key
// editor (its macro combo follows the list), the profiles (a deleted macro
// leaves every profile) and the device (the keys' macros after a change).
// Around a recording it installs the hook and locks what must not change
// meanwhile. UI thread only.
class CMacroEditorFlows {
 public:
  struct Hooks {
    // A message box with a language key; buttons 0 notice, 1 question. 1 when confirmed.
    std::function<int(const std::string& key, int buttons)> messageBox;
    // A notice in words already formatted.
    std::function<void(const std::string& text)> notice;
    // File dialogs with a filter; the chosen path, empty when cancelled.
    std::function<std::string(const std::string& filter)> openFile;
    std::function<std::string(const std::string& filter)> saveFile;
    // The input hook in a recording mode, and its removal.
    std::function<void(int hookMode)> installHook;
    std::function<void()> removeHook;
    // The event menu at the pointer.
    std::function<void()> showEventMenu;
  };

  static constexpr char kMacroFileFilter[] = "Macro Files|*.mac;||";

  CMacroEditorFlows(CDeviceListController& devices, Hooks hooks);

  // The selected page's editor, bound to its folder on first use; null when
  // the page has none.
  editors::CMacroControlUI* Editor() const;
  static editors::CMacroControlUI* EditorOf(pages::CZenthariUSBDevice* page);

  void OnSelectMacro();
  void OnCreate();
  void OnDelete();
  void OnRename();
  // Save with its message: 0 saved, n > 0 n events too many, < 0 not saved.
  int OnSave();
  void OnCancel();
  void OnExport();
  void OnImport();
  void OnMove(editors::EventMove move);
  void OnDeleteEvent();
  void OnDeleteAll();
  // A move insertion button: detail 0 left, 1 right, 2 up, 3 down.
  void OnInsertMove(int detail);
  void OnStartRecording();
  void OnStopRecording();
  // A menu command of the event menu; false for other items.
  bool OnMenuCommand(const std::string& item);
  void OnEventActivated();

  bool Recording() const { return m_recording != nullptr; }
  // The hook's recording messages, by the mode they came in.
  void OnRecordedKey(int hookMode, unsigned message, const platform::KeyboardHookRecord& record);
  void OnRecordedMouse(int hookMode, unsigned message, const platform::MouseHookRecord& record);
  // A recording that ends without its stop button (window hidden, device
  // gone): the hook goes and the page unlocks; the rows stay unsaved.
  void EndRecording();
  // The page whose device went: a recording on it ends.
  void OnPageLeft(pages::CZenthariUSBDevice* page);

 private:
  pages::CZenthariUSBDevice* Page() const;
  pages::IMacroEditorPage* MacroPage() const;
  void StartRecording(int recordMode, int hookMode);
  void LockPage(pages::CZenthariUSBDevice* page, bool locked);
  // The keys' macros to the device, with the refusal's message.
  void SendToDevice();
  void ListChanged();
  std::string Format(const char* key, int value) const;

  CDeviceListController& m_devices;
  Hooks m_hooks;
  pages::CZenthariUSBDevice* m_recording = nullptr;  // the page a recording runs on
};

}  // namespace app
