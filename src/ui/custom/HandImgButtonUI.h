#pragma once
#include "ui/ButtonUI.h"

namespace ui {

// A button with a picture drawn over its status image; "msenter" and "msleave"
// as the mouse comes and goes.
class CHandImgButtonUI : public CButtonUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  const std::string& GetHandImage() const { return m_handImage; }
  void PaintStatusImage(QPainter& painter) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  std::string m_handImage, m_deleteNormalImage, m_deleteHotImage;
};

}  // namespace ui
