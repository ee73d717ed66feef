#pragma once
#include <string>

namespace ui {
class CControlUI;
class CPaintManagerUI;
}  // namespace ui

namespace app {

// The layout elements the program builds itself: its own control classes
// (custom controls, device pages, editors) first, then composites, each the
// root of its own layout file under dataRoot (empty: the program folder).
// Case is ignored; null for any other name. The main window and the layout
// renderer both build through this, so a layout looks the same in either.
ui::CControlUI* CreateProgramControl(const std::string& className, ui::CPaintManagerUI& pm,
                                     const std::string& dataRoot);

}  // namespace app
