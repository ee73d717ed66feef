#pragma once
#include "ui/ButtonUI.h"

namespace ui {

// A button with a selected state. Options sharing a group exclude each other;
// an option bound to a tab layout selects that layout's page when selected.
class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  const std::string& GetGroup() const { return m_sGroupName; }
  void SetGroup(const std::string& group);
  bool IsSelected() const { return m_bSelected; }
  // "selectchanged" goes out only when the state changes and triggerEvent is set.
  virtual void Selected(bool selected, bool triggerEvent = true);
  void SetBindTabLayoutName(const std::string& name) { m_sBindTabLayoutName = name; }
  void SetBindTabLayoutIndex(int index) { m_iBindTabIndex = index; }
  DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }

  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 protected:
  void OnClicked() override;
  DWORD CurrentTextColor() const override;
  void SelectBoundTab();

  bool m_bSelected = false;
  std::string m_sGroupName;
  std::string m_sBindTabLayoutName;
  int m_iBindTabIndex = -1;
  std::string m_sSelectedImage, m_sSelectedHotImage;
  DWORD m_dwSelectedBkColor = 0, m_dwSelectedTextColor = 0;
};

}  // namespace ui
