/*
 * Draws a button with an optional hand image above its state image, and reports the mouse entering
 * and leaving as notifications while enabled.
 */
#include "ui/custom/HandImgButtonUI.h"

#include "ui/PaintManagerUI.h"

namespace ui {

std::string CHandImgButtonUI::GetClass() const { return "HandImgButton"; }

void* CHandImgButtonUI::GetInterface(const std::string& name) {
  if (name == "HandImgButton") return this;
  return CButtonUI::GetInterface(name);
}

void CHandImgButtonUI::PaintStatusImage(QPainter& painter) {
  CButtonUI::PaintStatusImage(painter);
  if (!m_handImage.empty()) DrawImage(painter, m_handImage);
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
  // While disabled or without a paint manager, no enter or leave notification is sent, but the
  // event still reaches CButtonUI.
  if (IsEnabled() && m_pManager) {
    if (event.Type == UIEvent::MouseEnter) m_pManager->SendNotify(this, notify::kMouseEnter);
    else if (event.Type == UIEvent::MouseLeave) m_pManager->SendNotify(this, notify::kMouseLeave);
  }
  // Press, drag in and out with the pushed state, release inside to click: the button's own handling.
  CButtonUI::DoEvent(event);
}

void CHandImgButtonUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "handimage") {
    m_handImage = value;
    Invalidate();
  } else if (name == "deletenormalimage") {
    // The two delete images are only stored by this class; setting them causes no repaint.
    m_deleteNormalImage = value;
  } else if (name == "deletehotimage") {
    m_deleteHotImage = value;
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

}  // namespace ui
