#pragma once
#include <string>
#include <vector>

#include "ui/ControlUI.h"

namespace ui {

// A bar chart with stored look settings; with no data it draws its grid only.
class CChartViewUI : public CControlUI {
 public:
  void* GetInterface(const std::string& name) override {
    return name == "ChartView" ? this : CControlUI::GetInterface(name);
  }
  void SetValues(std::vector<int> values) { m_values = std::move(values); Invalidate(); }
  void PaintStatusImage(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  std::string m_view, m_shadowImage, m_pillarImage;
  int m_shadowImageHeight = 0, m_pillarImageWidth = 0, m_chartFont = -1;
  bool m_showHtml = false, m_showText = false;
  std::vector<int> m_values;
};

}  // namespace ui
