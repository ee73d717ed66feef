#pragma once
#include <string>
#include <vector>

#include "config/KeyFunction.h"
#include "config/ProfileRecords.h"

namespace ui {
class CControlUI;
}

namespace pages {

// What the key assignment editor needs of a page with programmable keys
// (the mouse; the keyboard when it comes). The main window drives the editor
// and the page through this: the page never calls the editor, and the editor
// knows no page. A page hands it out as GetInterface(kName).
class IKeyAssignmentPage {
 public:
  static constexpr char kName[] = "KeyAssignmentPage";
  virtual ~IKeyAssignmentPage() = default;

  // The editor control the page's layout holds ("KeySetControlItem"), or null.
  virtual ui::CControlUI* KeyEditorControl() = 0;
  // The device kind the editor is set to.
  virtual int KeyEditorDeviceKind() = 0;
  // Key `key`'s current and factory function; false when the page has no such key.
  virtual bool KeyAssignmentOf(int key, KeyAssignmentPair& out) = 0;
  // The words of the key's name.
  virtual std::string KeyNameText(int key) = 0;
  // The names the editor's macro combo lists (the kind's macro list).
  virtual std::vector<std::string> KeyMacroNames() = 0;
  // Into the page's key list and its profile document (the file is written
  // by SendKeyAssignments); the key list texts follow. False for no such key.
  virtual bool StoreKeyAssignment(int key, KeyFunction function) = 0;
  // Saves the profile and sends the key list to the device, then the macros
  // the keys use: 0 done, -1 a write failed, n > 0 the macro download's
  // refusal (too many events).
  virtual int SendKeyAssignments() = 0;
};

}  // namespace pages
