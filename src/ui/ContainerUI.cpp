/*
 * Keeps an ordered list of child controls and passes the tree's work on to them: manager
 * attachment, visibility, layout, painting, hit-testing and searching. Whether removal and
 * destruction delete children depends on m_bAutoDestroy. Layout gives every non-floating child the
 * whole inner area and places floating ones by their own offsets. The vertical scroll offset is
 * clamped to m_scrollRange and drawn as a thumb. Adding, removing, inset, padding and scroll
 * changes call NeedUpdate instead of calling SetPos themselves.
 */
#include "ui/ContainerUI.h"

#include <QPainter>

#include <algorithm>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

CContainerUI::~CContainerUI() {
  for (CControlUI* c : m_items)
    if (m_bAutoDestroy) delete c;
  m_items.clear();
}

std::string CContainerUI::GetClass() const { return "Container"; }

void* CContainerUI::GetInterface(const std::string& name) {
  if (name == "Container" || name == "IContainer") return this;
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  // Out-of-range indices, including -1, give null rather than failing; the combo relies on this.
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(const CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  // An index equal to the count appends; a null control or any other index is refused.
  if (!control || index < 0 || index > GetCount()) return false;
  // A child joins the manager with init true only when the container already has one; otherwise it
  // only learns its parent.
  if (m_pManager) control->SetManager(m_pManager, this, true);
  else control->SetManager(nullptr, this, false);
  // A child added to a hidden container is hidden internally so it follows the container.
  if (!IsVisible()) control->SetInternVisible(false);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  if (it == m_items.end()) return false;
  m_items.erase(it);
  // The manager drops its references to the control before it may be deleted below.
  if (m_pManager) m_pManager->ReapObjects(control);
  if (m_bAutoDestroy && !doNotDestroy) delete control;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  // The list is emptied before deleting, so m_items is already empty while children are destroyed;
  // the scroll offset restarts at the top.
  items.swap(m_items);
  for (CControlUI* c : items) {
    if (m_pManager) m_pManager->ReapObjects(c);
    if (m_bAutoDestroy) delete c;
  }
  m_scrollY = 0;
  NeedUpdate();
}

void CContainerUI::SetInset(QMargins inset) {
  m_rcInset = inset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
  m_iChildPadding = padding;
  NeedUpdate();
}

void CContainerUI::SetScrollPos(int y) {
  // Clamped to 0..m_scrollRange; an unchanged position skips NeedUpdate.
  y = std::clamp(y, 0, std::max(0, m_scrollRange));
  if (y == m_scrollY) return;
  m_scrollY = y;
  NeedUpdate();
}

void CContainerUI::EnsureVisible(int index) {
  CControlUI* c = GetItemAt(index);
  if (!c || !m_bVScroll) return;
  QRect inner = m_rcItem.marginsRemoved(m_rcInset);
  QRect pos = c->GetPos();
  // Scrolls by just the overshoot: an item whose top is at 20, in an inner area starting at 50,
  // scrolls back by 30.
  if (pos.top() < inner.top()) SetScrollPos(m_scrollY - (inner.top() - pos.top()));
  else if (pos.bottom() > inner.bottom()) SetScrollPos(m_scrollY + (pos.bottom() - inner.bottom()));
}

void CContainerUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
}

void CContainerUI::SetPos(QRect rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  QRect inner = m_rcItem.marginsRemoved(m_rcInset);
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = m_items[static_cast<size_t>(i)];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(i, inner);
    } else {
      // Every non-floating child gets the full inner rect minus its own padding, so such children
      // overlap.
      c->SetPos(inner.marginsRemoved(c->GetPadding()), false);
    }
  }
}

void CContainerUI::SetFloatPos(int index, const QRect& rc) {
  CControlUI* c = GetItemAt(index);
  if (!c) return;
  QRect f = c->GetFloatPos();
  QSize fixed(c->GetFixedWidth(), c->GetFixedHeight());
  // A float rect without width or height takes the fixed size, and it is offset from the inner
  // area's top-left.
  if (f.width() <= 0 && fixed.width() > 0) f.setWidth(fixed.width());
  if (f.height() <= 0 && fixed.height() > 0) f.setHeight(fixed.height());
  c->SetPos(f.translated(rc.topLeft()), false);
}

void CContainerUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  if (!Touches(rcPaint, m_rcItem)) return;
  CControlUI::DoPaint(painter, rcPaint);
  // Children show only inside the container; those outside the painted part are skipped.
  QRect rcTemp = rcPaint.intersected(m_rcItem);
  if (rcTemp.isEmpty()) return;
  painter.save();
  painter.setClipRect(rcTemp, Qt::IntersectClip);
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    if (!Touches(rcTemp, c->GetPos())) continue;
    c->DoPaint(painter, rcTemp);
  }
  if (m_bVScroll && m_scrollRange > 0) {
    // A thin thumb shows where the view is; the wheel moves it.
    QRect inner = m_rcItem.marginsRemoved(m_rcInset);
    int total = inner.height() + m_scrollRange;
    // The thumb height is the visible share of the content, at least 20: inner height 200 and
    // range 200 give a total of 400 and a 100-pixel thumb, which at scroll 100 sits 50 below the
    // inner top.
    int thumbH = std::max(20, inner.height() * inner.height() / total);
    int thumbY = inner.top() + (inner.height() - thumbH) * m_scrollY / m_scrollRange;
    render::FillRect(painter, QRect(m_rcItem.right() - 5, thumbY, 4, thumbH), 0x50FFFFFF, QSize(4, 4));
  }
  painter.restore();
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEvent::ScrollWheel && m_bVScroll && m_scrollRange > 0) {
    // Each wheel notch moves 30 pixels, upward when wParam is nonzero; without a scrollable range,
    // the base control handles the wheel.
    SetScrollPos(m_scrollY + (event.wParam ? -30 : 30));
    return;
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  // childalign maps center to 1, right to 2 and anything else to 0; childvalign maps vcenter to 1,
  // bottom to 2 and anything else to 0.
  if (name == "inset") SetInset(ParseMargins(value));
  else if (name == "childpadding") SetChildPadding(ParseInt(value));
  else if (name == "mousechild") SetMouseChildEnabled(ParseBool(value));
  else if (name == "vscrollbar") EnableVScroll(ParseBool(value));
  else if (name == "autodestroy") SetAutoDestroy(ParseBool(value));
  else if (name == "childalign") m_childAlign = value == "center" ? 1 : value == "right" ? 2 : 0;
  else if (name == "childvalign") m_childVAlign = value == "vcenter" ? 1 : value == "bottom" ? 2 : 0;
  else CControlUI::SetAttribute(name, value);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  for (CControlUI* c : m_items) c->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::FindControl(const FindVisitor& visit) {
  // Depth-first in child order, with the container tested before its children.
  if (visit(this)) return this;
  for (CControlUI* c : m_items)
    if (CControlUI* found = c->FindControl(visit)) return found;
  return nullptr;
}

CControlUI* CContainerUI::FindControlAt(QPoint pt) {
  if (!IsVisible() || !m_rcItem.contains(pt)) return nullptr;
  if (m_bMouseChildEnabled) {
    QRect inner = m_rcItem.marginsRemoved(m_rcInset);
    // Children are tried last-added first, matching the paint order in which later children are
    // drawn on top. Non-floating children are only hit inside the inset area.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      CControlUI* c = *it;
      if (!c->IsFloat() && !inner.contains(pt)) continue;
      if (CControlUI* found = c->FindControlAt(pt)) return found;
    }
  }
  // A point that hits no child falls to the container itself when it takes mouse input.
  return m_bMouseEnabled ? this : nullptr;
}

CControlUI* CContainerUI::FindSubControl(const std::string& name) {
  for (CControlUI* c : m_items) {
    // The container itself is never matched, only its descendants; the first match in child order
    // wins.
    CControlUI* found = c->FindControl([&](CControlUI* x) { return x->GetName() == name; });
    if (found) return found;
  }
  return nullptr;
}

}  // namespace ui
