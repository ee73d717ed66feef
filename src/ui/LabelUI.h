#pragma once
#include "ui/ControlUI.h"

namespace ui {

// Text in the control's font, colour and alignment; single line unless "wordbreak".
class CLabelUI : public CControlUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  void PaintText(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  // "autocalcwidth": width from the text.
  QSize EstimateSize(QSize available) override;

 protected:
  bool m_bAutoCalcWidth = false;
};

}  // namespace ui
