#pragma once
#include "ui/ContainerUI.h"

namespace ui {

// Shows one child at a time.
class CTabLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  // False for an index out of range.
  bool SelectItem(int index);
  bool SelectItem(CControlUI* control);
  void SetPos(QRect rc, bool needInvalidate = true) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  int m_iCurSel = -1;
};

}  // namespace ui
