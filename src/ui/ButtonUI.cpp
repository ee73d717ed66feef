/*
 * Turns a label into a push button. Mouse events move two flags: hot while the pointer is over it,
 * and pushed while a press that began on it is still inside. The paint methods pick colours and
 * images from those flags, with pushed ahead of hot. A release over the control after a press
 * calls Activate, which runs OnClicked; here that sends a "click" notification, and subclasses
 * give it another meaning. Attribute names map onto the state images and colours, and a state
 * colour of 0 means unset, so the normal one is used.
 */
#include "ui/ButtonUI.h"

#include <QPainter>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

// Button captions are centred unless a layout attribute changes m_uTextStyle.
CButtonUI::CButtonUI() { m_uTextStyle = Qt::AlignCenter; }

std::string CButtonUI::GetClass() const { return "Button"; }

void* CButtonUI::GetInterface(const std::string& name) {
  if (name == "Button") return this;
  return CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
  // When the base refuses activation, OnClicked does not run and no click is sent.
  if (!CControlUI::Activate()) return false;
  OnClicked();
  return true;
}

void CButtonUI::OnClicked() {
  if (m_pManager) m_pManager->SendNotify(this, notify::kClick);
}

void CButtonUI::ResetStates() {
  m_bHot = false;
  m_bPushed = false;
}

void CButtonUI::SetEnabled(bool enable) {
  // Hover and press are cleared before disabling, so a button disabled mid-press does not come
  // back drawn as hot or pushed.
  if (!enable) ResetStates();
  CLabelUI::SetEnabled(enable);
}

void CButtonUI::DoEvent(TEventUI& event) {
  // A disabled button hands every event except Timer to its parent, so its own states stay put.
  if (!IsEnabled() && event.Type != UIEvent::Timer) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEvent::ButtonDown:
    case UIEvent::DblClick:
      // A press outside the rectangle leaves the button unpushed, so the later release will not
      // click.
      if (m_rcItem.contains(event.ptMouse)) {
        m_bPushed = true;
        Invalidate();
      }
      return;
    case UIEvent::MouseMove:
      // Only while this button holds the capture: dragging off unpushes it and dragging back
      // pushes it again, so the drawing matches what a release would do.
      if (m_pManager && m_pManager->GetCapture() == this) {
        bool inside = m_rcItem.contains(event.ptMouse);
        if (inside != m_bPushed) {
          m_bPushed = inside;
          Invalidate();
        }
      }
      return;
    case UIEvent::ButtonUp: {
      bool wasPushed = m_bPushed;
      m_bPushed = false;
      Invalidate();
      // A click needs a press that began on the button and a release inside it; pressing elsewhere
      // and releasing here does nothing.
      if (wasPushed && m_rcItem.contains(event.ptMouse)) Activate();
      return;
    }
    case UIEvent::MouseEnter:
      m_bHot = true;
      Invalidate();
      return;
    case UIEvent::MouseLeave:
      m_bHot = false;
      Invalidate();
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

DWORD CButtonUI::CurrentTextColor() const {
  if (IsEnabled()) {
    // Pushed and hot text colours are tried in that order only when set; otherwise, and whenever
    // disabled, the label's colour is used.
    if (m_bPushed && m_dwPushedTextColor) return m_dwPushedTextColor;
    if (m_bHot && m_dwHotTextColor) return m_dwHotTextColor;
  }
  return CLabelUI::CurrentTextColor();
}

void CButtonUI::PaintBkColor(QPainter& painter) {
  DWORD color = m_dwBackColor;
  if (!IsEnabled()) {
    if (m_dwDisabledBkColor) color = m_dwDisabledBkColor;
  } else if (m_bPushed && m_dwPushedBkColor) {
    color = m_dwPushedBkColor;
  } else if (m_bHot && m_dwHotBkColor) {
    color = m_dwHotBkColor;
  }
  render::FillRect(painter, m_rcItem, color, m_cxyBorderRound);
}

void CButtonUI::PaintStatusImage(QPainter& painter) {
  // Each state image is tried from most to least specific; if drawing one fails, the next state
  // down is tried, ending at the normal image.
  if (!IsEnabled() && !m_sDisabledImage.empty() && DrawImage(painter, m_sDisabledImage)) return;
  if (m_bPushed && !m_sPushedImage.empty() && DrawImage(painter, m_sPushedImage)) return;
  if (m_bHot && !m_sHotImage.empty() && DrawImage(painter, m_sHotImage)) return;
  if (m_bFocused && !m_sFocusedImage.empty() && DrawImage(painter, m_sFocusedImage)) return;
  if (!m_sNormalImage.empty()) DrawImage(painter, m_sNormalImage);
}

void CButtonUI::PaintBorder(QPainter& painter) {
  DWORD color = (m_bHot && m_dwHotBorderColor && IsEnabled()) ? m_dwHotBorderColor : m_dwBorderColor;
  // A disabled button with any border colour draws it in one fixed colour; a zero colour still
  // means no border.
  if (!IsEnabled() && color) color = 0xFF3A3E48;
  if (m_nBorderSize > 0 && color) render::DrawBorder(painter, m_rcItem, m_nBorderSize, color, m_cxyBorderRound);
}

void CButtonUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "normalimage") m_sNormalImage = value;
  else if (name == "hotimage") m_sHotImage = value;
  else if (name == "pushedimage") m_sPushedImage = value;
  else if (name == "disabledimage") m_sDisabledImage = value;
  else if (name == "focusedimage") m_sFocusedImage = value;
  else if (name == "hotbkcolor") m_dwHotBkColor = ParseColor(value);
  else if (name == "pushedbkcolor") m_dwPushedBkColor = ParseColor(value);
  else if (name == "disabledbkcolor") m_dwDisabledBkColor = ParseColor(value);
  else if (name == "hottextcolor") m_dwHotTextColor = ParseColor(value);
  else if (name == "pushedtextcolor") m_dwPushedTextColor = ParseColor(value);
  else if (name == "hotbordercolor") m_dwHotBorderColor = ParseColor(value);
  else CLabelUI::SetAttribute(name, value);
  // Invalidate runs for every attribute, including those handed on to the label.
  Invalidate();
}

}  // namespace ui
