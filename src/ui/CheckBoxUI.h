#pragma once
#include "ui/OptionUI.h"

namespace ui {

// An option without group that draws its own box when the layout gives no images.
class CCheckBoxUI : public COptionUI {
 public:
  CCheckBoxUI();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  bool GetCheck() const { return IsSelected(); }
  void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;
  void PaintText(QPainter& painter) override;
};

}  // namespace ui
