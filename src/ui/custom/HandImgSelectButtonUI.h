#pragma once
#include <QCursor>

#include "ui/ButtonUI.h"

namespace ui {

// Shows a control-sized window onto a larger image and pans it with the mouse.
class CHandImgSelectButtonUI : public CButtonUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  // The description drawn: "file='..' source='l,t,r,b'" when panning applies, else the image.
  const std::string& GetImageDescription() const { return m_description; }
  QRect GetSourceRect() const { return m_source; }
  Qt::CursorShape GetCursor() const { return m_cursor; }

  void SetPos(QRect rc, bool needInvalidate = true) override;
  void PaintStatusImage(QPainter& painter) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void Rebuild();
  std::string m_image;
  std::string m_description;
  QSize m_imageSize;
  QPoint m_anchor;
  QRect m_source;
  bool m_panning = false;
  Qt::CursorShape m_cursor = Qt::ArrowCursor;
};

}  // namespace ui
