/*
 * Shows a picture inside the button, cropped to a control-sized window when the picture is larger
 * than the control, and lets the user drag that window across it. The "handimage" attribute
 * records the file and its pixel size. Rebuild turns the control size and the pan offset into a
 * clamped source rectangle and a description string, and PaintStatusImage hands that string to the
 * renderer. SetPos and every panning move rerun Rebuild. Press, move and release drive the
 * panning. The "cursor" attribute picks the pointer shape shown while the mouse is over the
 * control.
 */
#include "ui/custom/HandImgSelectButtonUI.h"

#include <algorithm>
#include <map>

#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

std::string CHandImgSelectButtonUI::GetClass() const { return "HandImgSelectButton"; }

void* CHandImgSelectButtonUI::GetInterface(const std::string& name) {
  if (name == "HandImgSelectButton") return this;
  return CButtonUI::GetInterface(name);
}

void CHandImgSelectButtonUI::Rebuild() {
  const int w = m_rcItem.width(), h = m_rcItem.height();
  // Cropping needs the picture to be larger in at least one direction and the control to have a
  // real size; a zero-sized control falls to the whole-picture branch.
  if (!m_image.empty() && (m_imageSize.width() > w || m_imageSize.height() > h) && w > 0 && h > 0) {
    int cw = std::min(w, m_imageSize.width()), ch = std::min(h, m_imageSize.height());
    // Clamping keeps the window inside the picture. Example: picture 800x600, control 200x150, so
    // cw=200 and ch=150; a left of -30 becomes 0 and a left of 700 becomes 600. If the picture is
    // narrower than the control, the range is [0,0] and x is 0.
    int x = std::clamp(m_source.left(), 0, m_imageSize.width() - cw);
    int y = std::clamp(m_source.top(), 0, m_imageSize.height() - ch);
    m_source = QRect(x, y, cw, ch);
    // Right and bottom are written as x+cw and y+ch, not QRect's inclusive right() and bottom().
    // Example: x=40, y=10 gives source='40,10,240,160'.
    m_description = "file='" + m_image + "' source='" + std::to_string(x) + "," + std::to_string(y) + "," +
                    std::to_string(x + cw) + "," + std::to_string(y + ch) + "'";
  } else {
    // This drops any pan offset. With no image set, the description becomes empty and nothing is
    // drawn over the status image.
    m_source = QRect(QPoint(0, 0), m_imageSize);
    m_description = m_image;
  }
  Invalidate();
}

void CHandImgSelectButtonUI::SetPos(QRect rc, bool needInvalidate) {
  // The base call comes first so m_rcItem already has the new size when Rebuild reads it.
  CButtonUI::SetPos(rc, needInvalidate);
  Rebuild();
}

void CHandImgSelectButtonUI::PaintStatusImage(QPainter& painter) {
  CButtonUI::PaintStatusImage(painter);
  if (m_description.empty()) return;
  QRect dest = m_rcItem;
  // A small image keeps its size; a large one fills the control with its visible part.
  dest.setSize(m_source.size().boundedTo(m_rcItem.size()));
  render::DrawImage(painter, dest, m_description);
}

void CHandImgSelectButtonUI::DoEvent(TEventUI& event) {
  // A disabled or unattached button skips panning and notifications, and the event goes straight
  // to the base button.
  if (IsEnabled() && m_pManager) {
    switch (event.Type) {
      case UIEvent::MouseEnter:
        if (CHostWidget* host = m_pManager->GetPaintWindow()) host->setCursor(m_cursor);
        m_pManager->SendNotify(this, notify::kMouseEnter);
        break;
      case UIEvent::MouseLeave:
        if (CHostWidget* host = m_pManager->GetPaintWindow()) host->unsetCursor();
        m_pManager->SendNotify(this, notify::kMouseLeave);
        break;
      case UIEvent::ButtonDown:
        // This uses break, not return, so the base button still gets its press.
        m_panning = true;
        m_anchor = event.ptMouse;
        break;
      case UIEvent::MouseMove:
        if (m_panning) {
          // The image follows the pointer: the window onto it moves the other way.
          QPoint d = event.ptMouse - m_anchor;
          // Example: the pointer moves 10 right, so d=(10,0) and the source left drops by 10.
          // Rebuild then clamps it back inside the picture.
          m_source.moveTo(m_source.topLeft() - d);
          m_anchor = event.ptMouse;
          Rebuild();
          // A panning move is not passed on to the base button.
          return;
        }
        break;
      case UIEvent::ButtonUp:
        m_panning = false;
        break;
      default:
        break;
    }
  }
  CButtonUI::DoEvent(event);
}

void CHandImgSelectButtonUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "handimage") {
    m_image = value;
    m_imageSize = render::ImageSize(render::ParseImageDesc(value).file);
    // The offset is reset so a new picture starts at its top-left corner.
    m_source = QRect();
    Rebuild();
  } else if (name == "cursor") {
    // An unknown name leaves the current cursor in place.
    static const std::map<std::string, Qt::CursorShape> shapes = {
        {"arrow", Qt::ArrowCursor},      {"ibeam", Qt::IBeamCursor},      {"wait", Qt::WaitCursor},
        {"cross", Qt::CrossCursor},      {"uparrow", Qt::UpArrowCursor},  {"size", Qt::SizeAllCursor},
        {"icon", Qt::ArrowCursor},       {"sizenwse", Qt::SizeFDiagCursor}, {"sizenesw", Qt::SizeBDiagCursor},
        {"sizewe", Qt::SizeHorCursor},   {"sizens", Qt::SizeVerCursor},   {"sizeall", Qt::SizeAllCursor},
        {"no", Qt::ForbiddenCursor},     {"hand", Qt::PointingHandCursor}};
    auto it = shapes.find(value);
    if (it != shapes.end()) m_cursor = it->second;
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

}  // namespace ui
