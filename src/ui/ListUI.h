#pragma once
#include "ui/HorizontalLayoutUI.h"
#include "ui/LabelUI.h"
#include "ui/VerticalLayoutUI.h"

namespace ui {

// How a list (or combo) draws its rows.
struct TListInfoUI {
  int nFont = -1;
  int uTextStyle = 0x0001 | 0x0080;  // left, vertically centred
  QMargins rcTextPadding{10, 0, 10, 0};
  DWORD dwTextColor = 0xFFE8EAF0;
  DWORD dwBkColor = 0;
  DWORD dwSelectedTextColor = 0xFFFFFFFF;
  DWORD dwSelectedBkColor = 0x550099FF;
  DWORD dwHotTextColor = 0xFFFFFFFF;
  DWORD dwHotBkColor = 0x14FFFFFF;
  DWORD dwDisabledTextColor = 0xFF666666;
  int nItemHeight = 30;
  // Sets the list's item attributes ("itemfont", "itemselectedbkcolor" ...); false for others.
  bool SetAttribute(const std::string& name, const std::string& value);
};

class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) = 0;
  virtual CPaintManagerUI* GetOwnerManager() const = 0;
};

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual IListOwnerUI* GetOwner() = 0;
  virtual void SetOwner(IListOwnerUI* owner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool select = true) = 0;
};

// Rows of list elements in a scrolling column. Selecting a row sends
// "itemselect" from the list (wParam new index, lParam old); rows send
// "itemclick" on a press and "itemactivate" on a double click.
class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
 public:
  CListUI();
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
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void Reindex();
  TListInfoUI m_info;
  int m_iCurSel = -1;
};

// A one-line row: text, user data, tooltip.
class CListLabelElementUI : public CLabelUI, public IListItemUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int index) override { m_iIndex = index; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(IListOwnerUI* owner) override { m_pOwner = owner; }
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool select = true) override;
  bool IsHot() const { return m_bHot; }

  QSize EstimateSize(QSize available) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintText(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  int m_iIndex = -1;
  IListOwnerUI* m_pOwner = nullptr;
  bool m_bSelected = false;
  bool m_bHot = false;
};

// A row holding other controls laid out left to right.
class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int index) override { m_iIndex = index; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(IListOwnerUI* owner) override { m_pOwner = owner; }
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool select = true) override;

  QSize EstimateSize(QSize available) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(QPainter& painter) override;

 private:
  int m_iIndex = -1;
  IListOwnerUI* m_pOwner = nullptr;
  bool m_bSelected = false;
  bool m_bHot = false;
};

// Row behaviour shared by the element classes.
namespace listitem {
// Handles a press, double click, hover; true when the event was used.
bool HandleEvent(CControlUI* self, IListItemUI* item, TEventUI& event, bool& hot);
}  // namespace listitem

}  // namespace ui
