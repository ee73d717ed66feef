#pragma once
#include "ui/ContainerUI.h"
#include "ui/ListUI.h"

namespace ui {

// A drop-down choice. Its items are list elements (text, user data, tooltip,
// height, visibility); choosing one sends "itemselect" (wParam new, lParam old).
class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  CComboUI();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  void RemoveAll() override;

  TListInfoUI* GetListInfo() override { return &m_info; }
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  CPaintManagerUI* GetOwnerManager() const override { return m_pManager; }
  // The selected item's words (or the combo's own text when none is selected).
  std::string GetText() const override;
  // Opens the drop-down list under the control.
  void ShowDropDown();

  void SetPos(QRect rc, bool needInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;
  CControlUI* FindControlAt(QPoint pt) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void Reindex();
  TListInfoUI m_info;
  int m_iCurSel = -1;
  bool m_bHot = false;
  int m_dropHeight = 240;
};

}  // namespace ui
