#include "ui/custom/CircleProgressUI.h"

#include <QPainter>

#include "ui/RenderEngine.h"

namespace ui {

CCircleProgressUI::CCircleProgressUI() { m_dwBackColor = 0xFF30343F; }

std::string CCircleProgressUI::GetClass() const { return "CircleProgress"; }

void* CCircleProgressUI::GetInterface(const std::string& name) {
  if (name == "CircleProgress") return this;
  return CProgressUI::GetInterface(name);
}

int CCircleProgressUI::SweepDegrees() const {
  if (m_nMax <= m_nMin) return 0;
  // Counted from the minimum, so a range not starting at 0 still fills to 360.
  return (m_nValue - m_nMin) * 360 / (m_nMax - m_nMin);
}

void CCircleProgressUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  if (!rcPaint.intersects(m_rcItem)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QRectF rc(m_rcItem);
  painter.setBrush(render::ToQColor(m_dwBackColor));
  painter.drawEllipse(rc);
  painter.setBrush(render::ToQColor(IsEnabled() ? m_dwForeColor : 0xFF666666));
  // Qt counts angles anticlockwise from three o'clock: start at the bottom, go clockwise.
  painter.drawPie(rc, -90 * 16, -SweepDegrees() * 16);
  painter.setBrush(render::ToQColor(m_innerColor));
  painter.drawEllipse(rc.adjusted(10, 10, -10, -10));
  painter.restore();
  PaintText(painter);
}

void CCircleProgressUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "innercolor") m_innerColor = render::ParseColor(value);
  else CProgressUI::SetAttribute(name, value);
}

}  // namespace ui
