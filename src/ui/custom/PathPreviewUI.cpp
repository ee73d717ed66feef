/*
 * Draws a chain of relative steps as a polyline, scaled to fit inside the control with a small
 * margin, with a dot at each step's end. SetSteps and SetHighlight only store their value and
 * request a repaint. DoPaint recomputes the positions, bounds and scale from the steps on every
 * paint.
 */
#include "ui/custom/PathPreviewUI.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "ui/RenderEngine.h"

namespace ui {

void CPathPreviewUI::SetSteps(std::vector<Step> steps) {
  m_steps = std::move(steps);
  Invalidate();
}

void CPathPreviewUI::SetHighlight(int step) {
  // Setting the same index again causes no repaint.
  if (step == m_highlight) return;
  m_highlight = step;
  Invalidate();
}

void CPathPreviewUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  CControlUI::DoPaint(painter, rcPaint);
  if (!rcPaint.intersects(m_rcItem) || m_steps.empty()) return;
  // The ends of every step, from the origin.
  std::vector<QPointF> ends;
  // The bounds start at zero, so the origin always lies inside the box being fitted.
  double x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const Step& s : m_steps) {
    x += s.dx;
    y += s.dy;
    ends.emplace_back(x, y);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const QRectF area = QRectF(m_rcItem).adjusted(10, 8, -10, -8);
  // A span of at least 1 avoids dividing by zero. Example: steps (0,5),(0,5) have an x span of 0,
  // which becomes 1, so the y span of 10 decides the scale.
  const double spanX = std::max(maxX - minX, 1.0), spanY = std::max(maxY - minY, 1.0);
  // One scale for both directions, so the pattern keeps its shape.
  const double scale = std::min(area.width() / spanX, area.height() / spanY);
  // The bounding box is centred on both axes. Example: y from 0 to 20 in an 84-high area gives
  // scale 4.2, so the box fills the height and the origin sits at the area's top.
  const double left = area.center().x() - (minX + maxX) / 2 * scale;
  const double top = area.top() + (area.height() - spanY * scale) / 2 - minY * scale;
  auto at = [&](const QPointF& p) { return QPointF(left + p.x() * scale, top + p.y() * scale); };

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path(at({0, 0}));
  for (const QPointF& p : ends) path.lineTo(at(p));
  painter.setPen(QPen(render::ToQColor(m_lineColor), 1.5));
  painter.drawPath(path);
  painter.setPen(Qt::NoPen);
  for (size_t i = 0; i < ends.size(); ++i) {
    // -1, or any index past the last step, lights no dot.
    const bool lit = static_cast<int>(i) == m_highlight;
    painter.setBrush(render::ToQColor(lit ? m_highlightColor : m_dotColor));
    painter.drawEllipse(at(ends[i]), lit ? 4.0 : 2.0, lit ? 4.0 : 2.0);
  }
  painter.restore();
}

void CPathPreviewUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "linecolor") m_lineColor = render::ParseColor(value);
  else if (name == "dotcolor") m_dotColor = render::ParseColor(value);
  else if (name == "highlightcolor") m_highlightColor = render::ParseColor(value);
  else CControlUI::SetAttribute(name, value);
}

}  // namespace ui
