#pragma once
#include <vector>

#include "ui/ControlUI.h"

namespace ui {

// A control holding children. The plain container stacks every child over its
// whole inner rectangle; the layouts derive from it and arrange them.
class CContainerUI : public CControlUI {
 public:
  CContainerUI() = default;
  ~CContainerUI() override;

  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  CControlUI* GetItemAt(int index) const;
  int GetItemIndex(const CControlUI* control) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  virtual bool Add(CControlUI* control);
  virtual bool AddAt(CControlUI* control, int index);
  // Deletes the control unless doNotDestroy (or autodestroy is off).
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
  virtual void RemoveAll();
  void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }

  QMargins GetInset() const { return m_rcInset; }
  void SetInset(QMargins inset);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int padding);
  bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  void SetMouseChildEnabled(bool enable) { m_bMouseChildEnabled = enable; }
  void SetMouseEnabled(bool enable) override { CControlUI::SetMouseEnabled(enable); }

  // Vertical scrolling of content taller than the container.
  bool IsVScrollEnabled() const { return m_bVScroll; }
  void EnableVScroll(bool enable) { m_bVScroll = enable; }
  int GetScrollPos() const { return m_scrollY; }
  int GetScrollRange() const { return m_scrollRange; }
  void SetScrollPos(int y);
  // Scrolls so the child is in view.
  void EnsureVisible(int index);

  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void SetPos(QRect rc, bool needInvalidate = true) override;
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  CControlUI* FindControl(const FindVisitor& visit) override;
  CControlUI* FindControlAt(QPoint pt) override;
  CControlUI* FindSubControl(const std::string& name);

 protected:
  // Places floating children inside rc.
  void SetFloatPos(int index, const QRect& rc);
  // Child placement inside the inner rectangle (0 = start, 1 = centre, 2 = end).
  int m_childAlign = 0;
  int m_childVAlign = 0;
  std::vector<CControlUI*> m_items;
  QMargins m_rcInset;
  int m_iChildPadding = 0;
  bool m_bAutoDestroy = true;
  bool m_bMouseChildEnabled = true;
  bool m_bVScroll = false;
  int m_scrollY = 0;
  int m_scrollRange = 0;
};

}  // namespace ui
