#pragma once
#include <vector>

#include "ui/ControlUI.h"

namespace ui {

// A path of steps drawn to fit the control: each step moves by (dx, dy)
// from where the one before ended, starting at the top centre; a dot marks
// every step's end, the highlighted one in the accent colour. The recoil
// editor shows a weapon's pattern with it.
class CPathPreviewUI : public CControlUI {
 public:
  struct Step {
    int dx = 0;
    int dy = 0;
  };
  std::string GetClass() const override { return "PathPreview"; }
  void* GetInterface(const std::string& name) override {
    return name == "PathPreview" ? this : CControlUI::GetInterface(name);
  }
  void SetSteps(std::vector<Step> steps);
  const std::vector<Step>& Steps() const { return m_steps; }
  // -1: none.
  void SetHighlight(int step);
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  std::vector<Step> m_steps;
  int m_highlight = -1;
  DWORD m_lineColor = 0xFF9AA1B2;
  DWORD m_dotColor = 0xFFE8EAF0;
  DWORD m_highlightColor = 0xFF0099FF;
};

}  // namespace ui
