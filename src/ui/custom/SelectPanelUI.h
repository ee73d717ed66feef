#pragma once
#include "ui/VerticalLayoutUI.h"

namespace ui {

// Rubber-band selection over key buttons: dragging on the panel draws a frame;
// on release every key button whose rectangle meets it is marked selected, the
// others unmarked, and "click_select_end" goes out.
class CSelectPanelUI : public CVerticalLayoutUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  QRect GetSelectRect() const { return m_selection; }
  bool IsDragging() const { return m_dragging; }

  void DoEvent(TEventUI& event) override;
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;

 private:
  bool m_pressed = false;
  bool m_dragging = false;
  QPoint m_anchor;
  QPoint m_current;
  QRect m_selection;
};

}  // namespace ui
