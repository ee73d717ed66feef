/*
 * Draws a label's text and works out its size. Painting goes through the render helper with the
 * control's text rect, colour, font and style. With "autocalcwidth", the estimated width comes
 * from the text itself.
 */
#include "ui/LabelUI.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

std::string CLabelUI::GetClass() const { return "Label"; }

void* CLabelUI::GetInterface(const std::string& name) {
  if (name == "Label") return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::PaintText(QPainter& painter) {
  render::DrawText(painter, m_pManager, TextRect(), GetText(), CurrentTextColor(), m_iFont, m_uTextStyle,
                   m_bEndEllipsis);
}

void CLabelUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "wordbreak") {
    // Toggles only the word-wrap bit and leaves the alignment bits of the style as they are.
    if (render::ParseBool(value)) m_uTextStyle |= Qt::TextWordWrap;
    else m_uTextStyle &= ~Qt::TextWordWrap;
  } else if (name == "autocalcwidth") {
    m_bAutoCalcWidth = render::ParseBool(value);
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

QSize CLabelUI::EstimateSize(QSize available) {
  QSize sz = CControlUI::EstimateSize(available);
  if (m_bAutoCalcWidth && m_pManager) {
    QFontMetrics fm(m_pManager->GetFont(m_iFont));
    // The width is the text advance plus left and right text padding plus two pixels; the height
    // still comes from the base estimate.
    sz.setWidth(fm.horizontalAdvance(QString::fromStdString(GetText())) + m_rcTextPadding.left() +
                m_rcTextPadding.right() + 2);
  }
  return sz;
}

}  // namespace ui
