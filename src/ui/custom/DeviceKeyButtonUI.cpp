/*
 * Paints one device key as a button with extra layers: a light image drawn with its colour and
 * brightness while lit, a key-set image unless hidden, and a selection border on top. State
 * setters repaint only when something changed. A double click inside the key is sent as a
 * notification before the normal button handling.
 */
#include "ui/custom/DeviceKeyButtonUI.h"

#include <QPainter>

#include <algorithm>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

std::string CDeviceKeyButtonUI::GetClass() const { return "DeviceKeyButton"; }

void* CDeviceKeyButtonUI::GetInterface(const std::string& name) {
  if (name == "DeviceKeyButton") return this;
  return CButtonUI::GetInterface(name);
}

void CDeviceKeyButtonUI::SetLight(DWORD color, int brightness, bool lit) {
  // The alpha byte is dropped, so 0xFF00FF00 and 0x0000FF00 compare equal; a brightness of 300
  // becomes 255.
  color &= 0xFFFFFF;
  brightness = std::clamp(brightness, 0, 255);
  // Previews set every LED on each frame; an unchanged one costs no repaint.
  if (color == m_lightColor && brightness == m_brightness && lit == m_lit) return;
  m_lightColor = color;
  m_brightness = brightness;
  m_lit = lit;
  Invalidate();
}

void CDeviceKeyButtonUI::SetSelectedMark(bool selected) {
  if (m_selectedMark == selected) return;
  m_selectedMark = selected;
  Invalidate();
}

void CDeviceKeyButtonUI::ShowKeySetImage(bool show) {
  m_keySetHidden = !show;
  Invalidate();
}

void CDeviceKeyButtonUI::PaintStatusImage(QPainter& painter) {
  // The drawing order sets the layering: the button state first, then the light, the key-set image
  // and the selection border above them.
  CButtonUI::PaintStatusImage(painter);
  if (m_lit && !m_lightImage.empty()) DrawImage(painter, m_lightImage, m_lightColor, m_brightness, true);
  if (!m_keySetHidden && !m_keySetImage.empty()) DrawImage(painter, m_keySetImage);
  if (m_selectedMark) render::DrawBorder(painter, m_rcItem, 2, 0xFF0099FF, QSize(10, 10));
}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEvent::DblClick && IsEnabled() && m_rcItem.contains(event.ptMouse)) {
    if (m_pManager) m_pManager->SendNotify(this, notify::kDoubleClick);
  }
  // CButtonUI still receives the double click after the notification has been sent.
  CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "lightimage") {
    m_lightImage = value;
    Invalidate();
  } else if (name == "keysetimage") {
    m_keySetImage = value;
    Invalidate();
  } else if (name == "lightcolor") {
    // Preview state for layouts; pages set it with SetLight.
    SetLight(render::ParseColor(value), m_brightness, m_lit);
  } else if (name == "lightbrightness") {
    SetLight(m_lightColor, render::ParseInt(value, 200), m_lit);
  } else if (name == "lit") {
    SetLight(m_lightColor, m_brightness, render::ParseBool(value));
  } else if (name == "keysetvisible") {
    // Goes through ShowKeySetImage, so "true" clears the hidden flag and repaints.
    ShowKeySetImage(render::ParseBool(value));
  } else if (name == "gmnametextcolor") {
    m_gmNameTextColor = render::ParseColor(value);
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

}  // namespace ui
