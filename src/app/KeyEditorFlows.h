#pragma once
#include <functional>
#include <string>

#include "platform/core/HookRecords.h"
#include "platform/core/MessageNumbers.h"

namespace editors {
class CKeySetControlUI;
}
namespace pages {
class CZenthariUSBDevice;
class IKeyAssignmentPage;
}  // namespace pages

namespace app {

class CDeviceListController;
class CNotifyRouter;

// What the key assignment editor's controls and the drawn keys do: the main
// window routes their notifications here, and this drives the editor of the
// selected page and the page's key list. No state of its own. UI thread only.
class CKeyEditorFlows {
 public:
  struct Hooks {
    // Shows a notice: a language key, or words already formatted.
    std::function<void(const std::string& text, bool isKey)> notice;
    // The main window's own message (the hook control, 1054 with 1 or 0).
    std::function<void(platform::UINT message, platform::WPARAM wParam)> sendSelf;
  };

  CKeyEditorFlows(CDeviceListController& devices, Hooks hooks);

  void RegisterRoutes(CNotifyRouter& router);

  // Key `index` of the drawn device was clicked.
  void OnKeyClicked(int index);
  // Opens the editor on the page's key: its function, name and the macros.
  bool OpenKey(int index);
  // The editor's function becomes the key's, in the page's list and document.
  void Apply();
  void ShowDefault();
  void Cancel();
  // The page's key list to the device, with what follows the result.
  void SendToDevice();
  // A key the input hook reported while the capture box has the focus.
  void OnCapturedKey(platform::WPARAM message, const platform::KeyboardHookRecord& record);
  // After the capture started: the hint when keys are seen only with focus.
  void ShowCaptureHint(bool focusOnly);

  // A page's key editor; null when it has none.
  static editors::CKeySetControlUI* EditorOf(pages::CZenthariUSBDevice* page);
  // The selected page's editor and key operations; null without them.
  editors::CKeySetControlUI* Editor() const;
  pages::IKeyAssignmentPage* KeyPage() const;

 private:
  pages::CZenthariUSBDevice* Page() const;

  CDeviceListController& m_devices;
  Hooks m_hooks;
};

}  // namespace app
