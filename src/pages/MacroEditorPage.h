#pragma once
#include <string>

namespace ui {
class CControlUI;
}

namespace pages {

// What the macro and recoil pattern editors need of a page that has them
// (the mouse; the keyboard has the macro editor only). As with the key
// editor, the main window drives the editors and the page through this: the
// page never calls them. A page hands it out as GetInterface(kName).
class IMacroEditorPage {
 public:
  static constexpr char kName[] = "MacroEditorPage";
  virtual ~IMacroEditorPage() = default;

  // The editors its layout holds ("MacroControlItem", "ShootControlItem"), or null.
  virtual ui::CControlUI* MacroEditorControl() = 0;
  virtual ui::CControlUI* ShootEditorControl() = 0;
  // The device's data folder and the shipped defaults, each ending in "/".
  virtual std::string MacroDataFolder() = 0;
  virtual std::string ShootDefaultFolder() = 0;
  // "macro.config" changed: the names are read again and the key texts follow.
  virtual void MacroListChanged() = 0;
  // The four recoil patterns to the device: 1 when sent, else its result.
  virtual int SendShootData() = 0;
};

}  // namespace pages
