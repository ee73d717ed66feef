/*
 * A progress bar built on the label control. Its setters keep min ≤ value ≤ max and repaint when
 * something changes. Painting draws the rounded background, then a fill sized to the value's share
 * of the range, growing from the left or from the bottom. Text is drawn only when "showtext" is
 * set.
 */
#include "ui/ProgressUI.h"

#include <QPainter>

#include <algorithm>

#include "ui/RenderEngine.h"

namespace ui {

CProgressUI::CProgressUI() {
  m_uTextStyle = Qt::AlignCenter;
  m_dwBackColor = 0xFF30343F;
}

std::string CProgressUI::GetClass() const { return "Progress"; }

void* CProgressUI::GetInterface(const std::string& name) {
  if (name == "Progress") return this;
  return CLabelUI::GetInterface(name);
}

// Raising min past max drags max up with it, so the range never inverts; the value is then pulled
// into the new range.
void CProgressUI::SetMinValue(int v) {
  m_nMin = v;
  if (m_nMax < m_nMin) m_nMax = m_nMin;
  m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
  Invalidate();
}

// A max below min becomes min: min 10 with max 5 gives the range 10..10.
void CProgressUI::SetMaxValue(int v) {
  m_nMax = std::max(v, m_nMin);
  m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
  Invalidate();
}

void CProgressUI::SetValue(int v) {
  v = std::clamp(v, m_nMin, m_nMax);
  if (v == m_nValue) return;
  m_nValue = v;
  Invalidate();
}

double CProgressUI::Fraction() const {
  // An empty range counts as unfilled and avoids dividing by zero.
  if (m_nMax <= m_nMin) return 0.0;
  return static_cast<double>(m_nValue - m_nMin) / (m_nMax - m_nMin);
}

void CProgressUI::PaintBkColor(QPainter& painter) {
  // Without "borderround" the ends are full half-circles: a 200x12 horizontal bar gets 12x12.
  QSize round = m_cxyBorderRound.isEmpty() ? QSize(m_rcItem.height(), m_rcItem.height()) : m_cxyBorderRound;
  if (!m_bHorizontal && m_cxyBorderRound.isEmpty()) round = QSize(m_rcItem.width(), m_rcItem.width());
  render::FillRect(painter, m_rcItem, m_dwBackColor, round);
}

void CProgressUI::PaintStatusImage(QPainter& painter) {
  const double f = Fraction();
  QRect fill = m_rcItem;
  // Vertical bars keep the bottom edge and move the top, so the fill grows upward; at 0.5 a
  // 200-wide bar fills 100.
  if (m_bHorizontal) fill.setWidth(static_cast<int>(m_rcItem.width() * f + 0.5));
  else fill.setTop(m_rcItem.bottom() + 1 - static_cast<int>(m_rcItem.height() * f + 0.5));
  if (fill.isEmpty()) return;
  if (!m_sForeImage.empty()) {
    painter.save();
    // The image is laid over the whole bar and cropped to the fill, not squeezed into it.
    painter.setClipRect(fill, Qt::IntersectClip);
    DrawImage(painter, m_sForeImage);
    painter.restore();
    return;
  }
  QSize round = m_cxyBorderRound.isEmpty() ? QSize(m_rcItem.height(), m_rcItem.height()) : m_cxyBorderRound;
  if (!m_bHorizontal && m_cxyBorderRound.isEmpty()) round = QSize(m_rcItem.width(), m_rcItem.width());
  render::FillRect(painter, fill, IsEnabled() ? m_dwForeColor : 0xFF666666, round);
}

void CProgressUI::PaintText(QPainter& painter) {
  if (m_bShowText) CLabelUI::PaintText(painter);
}

void CProgressUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "hor") m_bHorizontal = ParseBool(value);
  else if (name == "min") SetMinValue(ParseInt(value));
  else if (name == "max") SetMaxValue(ParseInt(value));
  else if (name == "value") SetValue(ParseInt(value));
  else if (name == "forecolor") m_dwForeColor = ParseColor(value);
  else if (name == "showtext") m_bShowText = ParseBool(value);
  else CLabelUI::SetAttribute(name, value);
}

}  // namespace ui
