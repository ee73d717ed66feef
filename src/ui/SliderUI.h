#pragma once
#include <QPoint>

#include "ui/ProgressUI.h"

namespace ui {

// A progress bar with a thumb. Dragging sends "movevaluechanged" for each new
// value; releasing (or clicking the track) sends "valuechanged".
class CSliderUI : public CProgressUI {
 public:
  CSliderUI();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  int GetChangeStep() const { return m_nStep; }
  void SetChangeStep(int step) { m_nStep = std::max(1, step); }
  QSize GetThumbSize() const { return m_szThumb; }
  QRect GetThumbRect() const;
  bool IsDragging() const { return m_bDragging; }

  void DoEvent(TEventUI& event) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  int ValueAt(QPoint pt) const;
  QSize m_szThumb{16, 16};
  int m_nStep = 1;
  bool m_bDragging = false;
  QPoint m_dragOffset;
  bool m_bThumbHot = false;
  std::string m_sThumbImage, m_sThumbHotImage, m_sThumbPushedImage;
};

}  // namespace ui
