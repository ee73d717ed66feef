#pragma once
#include <QPoint>

#include <string>

#include "ui/UIDefs.h"

class QMenu;

namespace ui {

// Pop-up menus from menu layouts:
//   <Menu><MenuElement name="about_menu" text="key"/><MenuElement line="true"/>
//         <MenuElement name="more" text="key"><MenuElement .../></MenuElement></Menu>
// Texts are language keys. Choosing an item sends the owner WM_MENUCLICK
// (WM_USER + 121) with lParam pointing to a std::string holding the item's
// name, valid during that call.
class CMenuWnd {
 public:
  // Null when the layout cannot be read. The menu deletes itself once closed.
  static QMenu* CreateMenu(HWND owner, const std::string& layout, std::string* error = nullptr);
  // Opens it at a screen point; false when it could not be built.
  static bool Show(HWND owner, const std::string& layout, QPoint screenPoint);
  // Opens it at the pointer, where the desktop keeps it on the screen. One such
  // menu at a time: the one opened before closes first.
  static bool ShowAtCursor(HWND owner, const std::string& layout);
};

}  // namespace ui
