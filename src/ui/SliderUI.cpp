/*
 * Turns the progress bar into a draggable slider. GetThumbRect maps the current fraction of the
 * range to a thumb position, and ValueAt maps a point back to a stepped value, both over the
 * travel span (the control's length minus the thumb's). DoEvent uses them to start a drag on the
 * thumb or jump on the track, to follow the pointer while m_bDragging is set, and to step on the
 * wheel. Painting draws a thin track inset by half a thumb at each end, a filled part up to the
 * thumb centre, and the thumb as an image or a drawn circle.
 */
#include "ui/SliderUI.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

namespace {
// Thickness of the track and filled bar in layout units, also used as their corner rounding.
constexpr int kTrack = 4;
}

CSliderUI::CSliderUI() { m_dwBackColor = 0xFF30343F; }

std::string CSliderUI::GetClass() const { return "Slider"; }

void* CSliderUI::GetInterface(const std::string& name) {
  if (name == "Slider") return this;
  return CProgressUI::GetInterface(name);
}

QRect CSliderUI::GetThumbRect() const {
  const double f = Fraction();
  if (m_bHorizontal) {
    // Horizontal travel runs left to right; for example, width 200, thumb 16 and fraction 0.5 put
    // the thumb at left + 92.
    int x = m_rcItem.left() + static_cast<int>((m_rcItem.width() - m_szThumb.width()) * f + 0.5);
    int y = m_rcItem.center().y() - m_szThumb.height() / 2 + 1;
    return QRect(x, y, m_szThumb.width(), m_szThumb.height());
  }
  // Vertical travel runs upward, so the minimum puts the thumb at the bottom.
  int y = m_rcItem.bottom() + 1 - m_szThumb.height() -
          static_cast<int>((m_rcItem.height() - m_szThumb.height()) * f + 0.5);
  int x = m_rcItem.center().x() - m_szThumb.width() / 2 + 1;
  return QRect(x, y, m_szThumb.width(), m_szThumb.height());
}

int CSliderUI::ValueAt(QPoint pt) const {
  double f;
  if (m_bHorizontal) {
    // The span is at least 1, so a control no longer than its thumb does not divide by zero.
    int span = std::max(1, m_rcItem.width() - m_szThumb.width());
    // Subtracting half the thumb makes the thumb centre, not its edge, select the value.
    f = static_cast<double>(pt.x() - m_rcItem.left() - m_szThumb.width() / 2) / span;
  } else {
    int span = std::max(1, m_rcItem.height() - m_szThumb.height());
    f = static_cast<double>(m_rcItem.bottom() + 1 - pt.y() - m_szThumb.height() / 2) / span;
  }
  f = std::clamp(f, 0.0, 1.0);
  int v = m_nMin + static_cast<int>(std::lround(f * (m_nMax - m_nMin)));
  // Snap to the step, counted from the minimum.
  v = m_nMin + (v - m_nMin + m_nStep / 2) / m_nStep * m_nStep;
  return std::clamp(v, m_nMin, m_nMax);
}

void CSliderUI::DoEvent(TEventUI& event) {
  // A disabled or mouse-disabled slider leaves every event to the progress bar.
  if (!IsEnabled() || !IsMouseEnabled()) {
    CProgressUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEvent::ButtonDown:
    case UIEvent::DblClick:
      // Two extra pixels around the thumb make it easier to grab.
      if (GetThumbRect().adjusted(-2, -2, 2, 2).contains(event.ptMouse)) {
        // Keep the grab point under the pointer: the thumb must not jump when taken off-centre.
        const double f = Fraction();
        // The anchor is the thumb centre along both axes, the point ValueAt maps back to the
        // current value; later only the axis of the slider's orientation is read.
        QPoint anchor(m_rcItem.left() + m_szThumb.width() / 2 +
                          static_cast<int>(std::lround((m_rcItem.width() - m_szThumb.width()) * f)),
                      m_rcItem.bottom() + 1 - m_szThumb.height() / 2 -
                          static_cast<int>(std::lround((m_rcItem.height() - m_szThumb.height()) * f)));
        m_dragOffset = event.ptMouse - anchor;
        m_bDragging = true;
      } else if (m_rcItem.contains(event.ptMouse)) {
        // A click on the track jumps there; "valuechanged" follows on release.
        m_dragOffset = QPoint();
        SetValue(ValueAt(event.ptMouse));
        m_bDragging = true;
      }
      Invalidate();
      return;
    case UIEvent::MouseMove:
      if (m_bDragging) {
        // Removing the grab offset makes the value follow the thumb centre rather than the
        // pointer.
        int v = ValueAt(event.ptMouse - m_dragOffset);
        if (v != m_nValue) {
          SetValue(v);
          if (m_pManager) m_pManager->SendNotify(this, notify::kMoveValueChanged);
        }
      } else {
        bool hot = GetThumbRect().contains(event.ptMouse);
        if (hot != m_bThumbHot) {
          m_bThumbHot = hot;
          Invalidate();
        }
      }
      return;
    case UIEvent::ButtonUp:
      if (m_bDragging) {
        m_bDragging = false;
        Invalidate();
        if (m_pManager) m_pManager->SendNotify(this, notify::kValueChanged);
      }
      return;
    case UIEvent::ScrollWheel: {
      // A wParam of 1 (wheel up) adds one step and 0 subtracts one, clamped to the range.
      int v = std::clamp(m_nValue + (event.wParam ? m_nStep : -m_nStep), m_nMin, m_nMax);
      if (v != m_nValue) {
        SetValue(v);
        if (m_pManager) m_pManager->SendNotify(this, notify::kValueChanged);
      }
      return;
    }
    case UIEvent::MouseLeave:
      m_bThumbHot = false;
      Invalidate();
      return;
    default:
      CProgressUI::DoEvent(event);
  }
}

void CSliderUI::PaintBkColor(QPainter& painter) {
  QRect track = m_rcItem;
  if (m_bHorizontal) {
    track = QRect(m_rcItem.left() + m_szThumb.width() / 2, m_rcItem.center().y() - kTrack / 2 + 1,
                  m_rcItem.width() - m_szThumb.width(), kTrack);
  } else {
    track = QRect(m_rcItem.center().x() - kTrack / 2 + 1, m_rcItem.top() + m_szThumb.height() / 2, kTrack,
                  m_rcItem.height() - m_szThumb.height());
  }
  // With a background image the track is not filled here.
  if (!m_sBkImage.empty()) return;
  render::FillRect(painter, track, m_dwBackColor, QSize(kTrack, kTrack));
}

void CSliderUI::PaintStatusImage(QPainter& painter) {
  QRect thumb = GetThumbRect();
  QPoint c = thumb.center();
  QRect fill;
  if (m_bHorizontal) {
    // The filled part runs from the track start to the thumb centre; vertically it runs from the
    // thumb centre down to the track end.
    fill = QRect(m_rcItem.left() + m_szThumb.width() / 2, m_rcItem.center().y() - kTrack / 2 + 1,
                 c.x() - m_rcItem.left() - m_szThumb.width() / 2, kTrack);
  } else {
    fill = QRect(m_rcItem.center().x() - kTrack / 2 + 1, c.y(), kTrack,
                 m_rcItem.bottom() - m_szThumb.height() / 2 - c.y());
  }
  if (!m_sForeImage.empty()) {
    painter.save();
    // The fore image is drawn over the whole control but shows only inside the filled part.
    painter.setClipRect(fill, Qt::IntersectClip);
    DrawImage(painter, m_sForeImage);
    painter.restore();
  } else if (!fill.isEmpty()) {
    render::FillRect(painter, fill, IsEnabled() ? m_dwForeColor : 0xFF666666, QSize(kTrack, kTrack));
  }
  // The pushed image is used while dragging and the hot image while hovered, each falling back to
  // the normal one.
  const std::string& image = m_bDragging && !m_sThumbPushedImage.empty() ? m_sThumbPushedImage
                             : m_bThumbHot && !m_sThumbHotImage.empty()   ? m_sThumbHotImage
                                                                          : m_sThumbImage;
  // A drawn circle stands in when there is no image or it cannot be drawn.
  if (!image.empty() && render::DrawImage(painter, thumb, image)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(IsEnabled() ? (m_bDragging ? QColor(0x00, 0x78, 0xC8) : QColor(0x00, 0x99, 0xFF))
                                  : QColor(0x66, 0x66, 0x66),
                      2.5));
  painter.setBrush(m_bThumbHot || m_bDragging ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE8, 0xEA, 0xF0));
  painter.drawEllipse(QRectF(thumb).adjusted(1.5, 1.5, -1.5, -1.5));
  painter.restore();
}

void CSliderUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "thumbsize") m_szThumb = ParseSize(value);
  else if (name == "thumbimage") m_sThumbImage = value;
  else if (name == "thumbhotimage") m_sThumbHotImage = value;
  else if (name == "thumbpushedimage") m_sThumbPushedImage = value;
  else if (name == "step") SetChangeStep(ParseInt(value, 1));
  else CProgressUI::SetAttribute(name, value);
}

}  // namespace ui
