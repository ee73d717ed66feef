#pragma once
#include "ui/ProgressUI.h"

namespace ui {

// A ring: the full circle in the background colour, the share of the range as a
// pie from the bottom, clockwise, in the foreground colour, and an inner disc
// ("innercolor", white unless the layout says otherwise) inset by 10.
class CCircleProgressUI : public CProgressUI {
 public:
  CCircleProgressUI();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  // Degrees of the foreground pie, truncated.
  int SweepDegrees() const;
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  DWORD m_innerColor = 0xFFFFFFFF;
};

}  // namespace ui
