/*
 * Keeps a separate QWidget over the control's rectangle. Every change of position or visibility,
 * and Attach itself, reruns Place, which copies the scaled geometry and the visibility onto the
 * widget.
 */
#include "ui/custom/WndUI.h"

#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"

namespace ui {

void CWndUI::Attach(QWidget* widget) {
  m_widget = widget;
  Place();
}

void CWndUI::Place() {
  // The QPointer becomes null if the widget is destroyed, and Place then does nothing.
  if (!m_widget || !m_pManager) return;
  const double s = m_pManager->GetScale();
  // Control units are scaled to widget pixels. Example: scale 1.5 turns left 100 and width 40 into
  // 150 and 60.
  QRect rc(static_cast<int>(m_rcItem.left() * s), static_cast<int>(m_rcItem.top() * s),
           static_cast<int>(m_rcItem.width() * s), static_cast<int>(m_rcItem.height() * s));
  CHostWidget* host = m_pManager->GetPaintWindow();
  // A window of its own is placed in screen coordinates.
  if (host && m_widget->parentWidget() != host) rc.moveTopLeft(host->mapToGlobal(rc.topLeft()));
  m_widget->setGeometry(rc);
  // The widget follows IsVisible, so hiding the control or an ancestor hides it as well.
  m_widget->setVisible(IsVisible());
}

void CWndUI::SetPos(QRect rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  Place();
}

void CWndUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  Place();
}

void CWndUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  Place();
}

}  // namespace ui
