/*
 * Draws a check box on top of the option behaviour. When the layout gives neither a normal nor a
 * selected image, it paints its own rounded box, filled and ticked when selected, and moves the
 * text to the right of that box; otherwise option drawing is used unchanged.
 */
#include "ui/CheckBoxUI.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/RenderEngine.h"

namespace ui {

namespace {
// kBox is the side of the self-drawn box in pixels; kGap is the space between the box and the
// text.
constexpr int kBox = 16;
constexpr int kGap = 8;
}  // namespace

CCheckBoxUI::CCheckBoxUI() { m_uTextStyle = Qt::AlignLeft | Qt::AlignVCenter; }

std::string CCheckBoxUI::GetClass() const { return "CheckBox"; }

void* CCheckBoxUI::GetInterface(const std::string& name) {
  if (name == "CheckBox") return this;
  return COptionUI::GetInterface(name);
}

// Calls the button's state-based background directly, skipping any COptionUI version.
void CCheckBoxUI::PaintBkColor(QPainter& painter) { CButtonUI::PaintBkColor(painter); }

void CCheckBoxUI::PaintStatusImage(QPainter& painter) {
  if (!m_sNormalImage.empty() || !m_sSelectedImage.empty()) {
    COptionUI::PaintStatusImage(painter);
    return;
  }
  // A 14-pixel square inset by one pixel and centred vertically: for a rect whose centre y is 114,
  // the box top is 114 - 8 + 1 = 107.
  QRectF box(m_rcItem.left() + 1, m_rcItem.center().y() - kBox / 2 + 1, kBox - 2, kBox - 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const bool on = IsSelected();
  QColor accent = IsEnabled() ? QColor(0x00, 0x99, 0xFF) : QColor(0x66, 0x66, 0x66);
  if (on) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_bPushed ? QColor(0x00, 0x78, 0xC8) : accent);
  } else {
    painter.setPen(QPen(m_bHot && IsEnabled() ? QColor(0x9A, 0xA1, 0xB2) : QColor(0x55, 0x5A, 0x66), 1.5));
    painter.setBrush(QColor(0x1E, 0x21, 0x29));
  }
  painter.drawRoundedRect(box, 3, 3);
  if (on) {
    QPainterPath tick;
    tick.moveTo(box.left() + 3.5, box.center().y());
    tick.lineTo(box.left() + 6.5, box.bottom() - 4);
    tick.lineTo(box.right() - 3, box.top() + 4);
    QPen pen(Qt::white, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  }
  painter.restore();
}

void CCheckBoxUI::PaintText(QPainter& painter) {
  QRect rc = TextRect();
  // Text starts 24 pixels (box plus gap) right of the control's edge only when the box is
  // self-drawn.
  if (m_sNormalImage.empty() && m_sSelectedImage.empty()) rc.setLeft(m_rcItem.left() + kBox + kGap);
  render::DrawText(painter, m_pManager, rc, GetText(), CurrentTextColor(), m_iFont, m_uTextStyle, m_bEndEllipsis);
}

}  // namespace ui
