/*
 * Paints a bar chart over a five-line grid inset 8 pixels into the control, scaling every bar
 * against the largest value; the other attributes are stored as given.
 */
#include "ui/custom/ChartViewUI.h"

#include <QPainter>

#include <algorithm>

#include "ui/RenderEngine.h"

namespace ui {

void CChartViewUI::PaintStatusImage(QPainter& painter) {
  painter.save();
  QRect rc = m_rcItem.adjusted(8, 8, -8, -8);
  painter.setPen(QPen(render::ToQColor(0xFF30343F), 1));
  for (int i = 0; i <= 4; ++i) {
    int y = rc.top() + rc.height() * i / 4;
    painter.drawLine(rc.left(), y, rc.right(), y);
  }
  if (!m_values.empty()) {
    // At least 1, so an all-zero or all-negative set divides safely; negative values draw as empty
    // bars.
    int top = std::max(1, *std::max_element(m_values.begin(), m_values.end()));
    // Example: 400 pixels and 4 values give 100-pixel slots and, without pillarimagewidth,
    // 50-pixel bars centred at offset 25 in each slot.
    int slot = rc.width() / static_cast<int>(m_values.size());
    int w = m_pillarImageWidth > 0 ? m_pillarImageWidth : std::max(2, slot / 2);
    for (size_t i = 0; i < m_values.size(); ++i) {
      int h = rc.height() * std::max(0, m_values[i]) / top;
      QRect bar(rc.left() + static_cast<int>(i) * slot + (slot - w) / 2, rc.bottom() + 1 - h, w, h);
      // The solid fill is used when there is no pillar image or drawing it fails.
      if (m_pillarImage.empty() || !render::DrawImage(painter, bar, m_pillarImage))
        render::FillRect(painter, bar, 0xFF0099FF, QSize(4, 4));
    }
  }
  painter.restore();
}

void CChartViewUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "view") m_view = value;
  else if (name == "shadowimage") m_shadowImage = value;
  else if (name == "shadowimageheight") m_shadowImageHeight = ParseInt(value);
  else if (name == "pillarimage") m_pillarImage = value;
  else if (name == "pillarimagewidth") m_pillarImageWidth = ParseInt(value);
  else if (name == "showhtml") m_showHtml = ParseBool(value);
  else if (name == "showtext") m_showText = ParseBool(value);
  else if (name == "font") m_chartFont = ParseInt(value, -1);
  else CControlUI::SetAttribute(name, value);
}

}  // namespace ui
