#pragma once
#include "ui/ContainerUI.h"

namespace ui {

// Children left to right: fixed widths first, the rest shares what is left.
class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  void SetPos(QRect rc, bool needInvalidate = true) override;
};

}  // namespace ui
