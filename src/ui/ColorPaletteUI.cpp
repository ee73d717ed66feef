/*
 * Holds a colour as hue, saturation and value fields and edits them with the mouse. A press
 * decides whether the drag works the palette (hue and saturation) or the bar (value). Each move
 * recomputes that pair from the pointer, and the release sends "colorchanged". Painting applies
 * the inverse mapping to place the ring and the knob. SetSelectColor makes the incoming colour
 * opaque before splitting it, and GetSelectColor always returns an opaque colour.
 */
#include "ui/ColorPaletteUI.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

namespace {
constexpr int kGap = 8;
}

std::string CColorPaletteUI::GetClass() const { return "ColorPalette"; }

void* CColorPaletteUI::GetInterface(const std::string& name) {
  if (name == "ColorPalette") return this;
  return CControlUI::GetInterface(name);
}

DWORD CColorPaletteUI::GetSelectColor() const { return QColor::fromHsv(m_hue, m_sat, m_value).rgba(); }

void CColorPaletteUI::SetSelectColor(DWORD color) {
  // Alpha is forced to full so the HSV split ignores transparency; Qt reports hue -1 for greys,
  // hence the check below.
  QColor c = render::ToQColor(color | 0xFF000000u);
  int h = c.hsvHue();
  if (h >= 0) m_hue = h;  // greys keep the hue they had
  m_sat = c.hsvSaturation();
  m_value = c.value();
  Invalidate();
}

QRect CColorPaletteUI::PalletRect() const {
  // Without an explicit height, the palette takes what the bar and gap leave: a 200-pixel control
  // with a 12-pixel bar gives 180. The minimum of 1 keeps later divisions away from zero.
  int h = m_palletHeight > 0 ? m_palletHeight : m_rcItem.height() - m_barHeight - kGap;
  return QRect(m_rcItem.left(), m_rcItem.top(), m_rcItem.width(), std::max(1, h));
}

QRect CColorPaletteUI::BarRect() const {
  QRect p = PalletRect();
  return QRect(m_rcItem.left(), p.bottom() + 1 + kGap, m_rcItem.width(), m_barHeight);
}

void CColorPaletteUI::PickAt(QPoint pt) {
  if (m_drag == 1) {
    QRect p = PalletRect();
    // Fractions are clamped, so dragging past an edge pins to it. Dividing by width-1 maps the
    // last pixel to 1.0: a 360-wide palette gives hue 0 at x offset 0 and 359 at offset 359.
    double fx = std::clamp(static_cast<double>(pt.x() - p.left()) / std::max(1, p.width() - 1), 0.0, 1.0);
    double fy = std::clamp(static_cast<double>(pt.y() - p.top()) / std::max(1, p.height() - 1), 0.0, 1.0);
    m_hue = std::min(359, static_cast<int>(fx * 359 + 0.5));
    // Saturation is full at the top and falls to zero at the bottom.
    m_sat = static_cast<int>((1.0 - fy) * 255 + 0.5);
  } else if (m_drag == 2) {
    QRect b = BarRect();
    double fx = std::clamp(static_cast<double>(pt.x() - b.left()) / std::max(1, b.width() - 1), 0.0, 1.0);
    m_value = static_cast<int>(fx * 255 + 0.5);
  }
  Invalidate();
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
  if (!IsEnabled()) {
    CControlUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEvent::ButtonDown:
    case UIEvent::DblClick:
      // A press outside both areas sets m_drag to 0, so PickAt only repaints and no notification
      // follows.
      m_drag = PalletRect().contains(event.ptMouse) ? 1 : BarRect().contains(event.ptMouse) ? 2 : 0;
      PickAt(event.ptMouse);
      return;
    case UIEvent::MouseMove:
      if (m_drag) PickAt(event.ptMouse);
      return;
    case UIEvent::ButtonUp:
      // Only a drag that began in an area is finished and announced; moves during it keep updating
      // even outside the areas, through the clamping.
      if (m_drag) {
        PickAt(event.ptMouse);
        m_drag = 0;
        if (m_pManager) m_pManager->SendNotify(this, notify::kColorChanged);
      }
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CColorPaletteUI::PaintStatusImage(QPainter& painter) {
  QRect p = PalletRect();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient hue(p.topLeft(), p.topRight());
  // Seven stops 60 degrees apart; the last wraps to 0, so both ends show the same hue at the
  // current value.
  for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, m_value));
  painter.setPen(Qt::NoPen);
  painter.setBrush(hue);
  painter.drawRoundedRect(QRectF(p), 4, 4);
  // An overlay fades from clear at the top to grey of the current value at the bottom, so the
  // bottom row shows saturation 0, as PickAt maps it.
  QLinearGradient sat(p.topLeft(), p.bottomLeft());
  QColor grey = QColor::fromHsv(0, 0, m_value);
  QColor clear = grey;
  clear.setAlpha(0);
  sat.setColorAt(0, clear);
  sat.setColorAt(1, grey);
  painter.setBrush(sat);
  painter.drawRoundedRect(QRectF(p), 4, 4);

  QRect b = BarRect();
  QLinearGradient val(b.topLeft(), b.topRight());
  val.setColorAt(0, Qt::black);
  val.setColorAt(1, QColor::fromHsv(m_hue, m_sat, 255));
  painter.setBrush(val);
  painter.drawRoundedRect(QRectF(b), b.height() / 2.0, b.height() / 2.0);

  // Marks: a ring on the palette, a knob on the bar.
  QPointF mark(p.left() + m_hue / 359.0 * (p.width() - 1), p.top() + (255 - m_sat) / 255.0 * (p.height() - 1));
  painter.setBrush(Qt::NoBrush);
  // A wide black ring under a thin white one keeps the mark visible on any palette colour; the
  // knob's radius is half the bar height plus 2.
  painter.setPen(QPen(Qt::black, 3));
  painter.drawEllipse(mark, 6, 6);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(mark, 6, 6);
  QPointF knob(b.left() + m_value / 255.0 * (b.width() - 1), b.center().y() + 0.5);
  painter.setPen(QPen(QColor(0x16, 0x18, 0x1D), 2));
  painter.setBrush(QColor(0xE8, 0xEA, 0xF0));
  painter.drawEllipse(knob, b.height() / 2.0 + 2, b.height() / 2.0 + 2);
  painter.restore();
}

void CColorPaletteUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "palletheight") m_palletHeight = render::ParseInt(value);
  else if (name == "barheight") m_barHeight = render::ParseInt(value, 12);
  else if (name == "selectcolor") SetSelectColor(render::ParseColor(value));
  else CControlUI::SetAttribute(name, value);
}

}  // namespace ui
