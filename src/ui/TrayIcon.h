#pragma once
#include <memory>
#include <string>

#include "ui/UIDefs.h"

class QSystemTrayIcon;

namespace ui {

// The notification-area icon. Clicks reach the owner as the callback message
// with lParam WM_LBUTTONUP (left) or WM_RBUTTONUP (right, also the context key).
class CTrayIcon {
 public:
  CTrayIcon();
  ~CTrayIcon();
  // False when the desktop has no notification area: the caller then keeps its
  // window reachable instead of hiding it there.
  bool Create(HWND owner, UINT callbackMessage, const std::string& tooltip, const std::string& iconFile);
  void Delete();
  bool IsVisible() const;
  void SetToolTip(const std::string& tooltip);
  static bool IsAvailable();

 private:
  std::unique_ptr<QSystemTrayIcon> m_icon;
};

}  // namespace ui
