/*
 * Rubber-band selection on a vertical layout. A press records the anchor, and each later move
 * rebuilds the band from anchor and pointer and repaints only the area it touched. Release without
 * a move does nothing more. Release after a move walks the descendants, sets or clears the mark on
 * each key button, repaints, and notifies. DoPaint draws the band only while dragging, clipped to
 * the panel.
 */
#include "ui/custom/SelectPanelUI.h"

#include <QPainter>

#include <algorithm>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace ui {

std::string CSelectPanelUI::GetClass() const { return "SelectPanel"; }

void* CSelectPanelUI::GetInterface(const std::string& name) {
  if (name == "SelectPanel") return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CSelectPanelUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEvent::ButtonDown:
      if (!IsEnabled()) break;
      m_pressed = true;
      m_anchor = event.ptMouse;
      // The press is consumed here and never reaches the layout base.
      return;
    case UIEvent::MouseMove: {
      if (!m_pressed) break;
      // The first move has no previous band, so only the new one is invalidated.
      const QRect old = m_dragging ? m_selection : QRect();
      m_dragging = true;
      m_current = event.ptMouse;
      // The rectangle is normalised, so dragging up or left still gives positive width and height.
      m_selection = QRect(QPoint(std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y())),
                          QPoint(std::max(m_anchor.x(), m_current.x()), std::max(m_anchor.y(), m_current.y())));
      // Only where the band was and is.
      if (m_pManager) m_pManager->Invalidate(old.united(m_selection) & m_rcItem);
      return;
    }
    case UIEvent::ButtonUp: {
      if (!m_pressed) break;
      m_pressed = false;
      // A plain click leaves every mark as it was and sends no notification.
      if (!m_dragging) return;
      m_dragging = false;
      FindControl([this](CControlUI* c) {
        if (c->GetClass() == "DeviceKeyButton") {
          auto* key = static_cast<CDeviceKeyButtonUI*>(c->GetInterface("DeviceKeyButton"));
          // Touching counts: edges are inclusive on both rectangles.
          if (key) key->SetSelectedMark(c->IsVisible() && c->GetPos().intersects(m_selection.adjusted(0, 0, 1, 1)));
        }
        return false;
      });
      // m_dragging is already false, so this repaint erases the band. m_selection keeps the last
      // band for GetSelectRect.
      if (m_pManager) m_pManager->Invalidate(m_selection & m_rcItem);
      if (m_pManager) m_pManager->SendNotify(this, "click_select_end");
      return;
    }
    default:
      break;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CSelectPanelUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  CVerticalLayoutUI::DoPaint(painter, rcPaint);
  if (!m_dragging || m_selection.isEmpty()) return;
  painter.save();
  painter.setClipRect(m_rcItem, Qt::IntersectClip);
  render::FillRect(painter, m_selection, 0x330099FF);
  render::DrawBorder(painter, m_selection, 1, 0xFF0099FF);
  painter.restore();
}

}  // namespace ui
