/*
 * Lays out a vertical stack of children inside the control's inset rectangle. SetPos measures the
 * visible, non-floating children in one pass, sets the vertical scroll range, and then places them
 * top to bottom in a second pass. Floating children are placed separately through SetFloatPos.
 * Children whose estimated height is not positive share whatever height is left over. The stack
 * can scroll or be aligned vertically only when there are no such children.
 */
#include "ui/VerticalLayoutUI.h"

#include <algorithm>

namespace ui {

std::string CVerticalLayoutUI::GetClass() const { return "VerticalLayout"; }

void* CVerticalLayoutUI::GetInterface(const std::string& name) {
  if (name == "VerticalLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(QRect rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  QRect inner = m_rcItem.marginsRemoved(m_rcInset);
  // Six pixels are kept for the scroll thumb only while there is something to scroll.
  if (m_bVScroll && m_scrollRange > 0) inner.setRight(inner.right() - 6);
  QSize available = inner.size();

  int adjustable = 0, fixed = 0, shown = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    QSize sz = c->EstimateSize(available);
    QMargins p = c->GetPadding();
    if (sz.height() <= 0) {
      ++adjustable;
      fixed += c->GetMinHeight();
    } else {
      fixed += std::clamp(sz.height(), c->GetMinHeight(), c->GetMaxHeight());
    }
    fixed += p.top() + p.bottom();
    ++shown;
  }
  // Child padding lies only between children, so n shown children add n-1 gaps.
  if (shown > 1) fixed += (shown - 1) * m_iChildPadding;
  const int prevRange = m_scrollRange;
  m_scrollRange = (m_bVScroll && adjustable == 0) ? std::max(0, fixed - available.height()) : 0;
  m_scrollY = std::clamp(m_scrollY, 0, m_scrollRange);
  if (m_scrollRange != prevRange && (prevRange == 0 || m_scrollRange == 0)) {
    // The thumb appears or goes: lay out again with the new width.
    SetPos(rc, needInvalidate);
    return;
  }
  // Example: take children of height 100, then one with no height and min 20, then 100, with child
  // padding 10, in 300 pixels. Fixed is 240 and extra is 60, so the middle child gets 80.
  int extra = adjustable ? std::max(0, available.height() - fixed) / adjustable : 0;
  int y = inner.top() - m_scrollY;
  // Vertical alignment 1 centres the stack and 2 aligns it to the bottom; either is used only when
  // nothing stretches.
  if (!adjustable && m_childVAlign == 1) y += std::max(0, available.height() - fixed) / 2;
  else if (!adjustable && m_childVAlign == 2) y += std::max(0, available.height() - fixed);

  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = m_items[static_cast<size_t>(i)];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(i, inner);
      continue;
    }
    QMargins p = c->GetPadding();
    QSize sz = c->EstimateSize(available);
    int h = sz.height() > 0 ? sz.height() : c->GetMinHeight() + extra;
    h = std::clamp(h, c->GetMinHeight(), c->GetMaxHeight());
    int w = sz.width() > 0 ? sz.width() : available.width() - p.left() - p.right();
    w = std::clamp(w, c->GetMinWidth(), c->GetMaxWidth());
    int x = inner.left() + p.left();
    if (m_childAlign == 1) x = inner.left() + (available.width() - w) / 2;
    else if (m_childAlign == 2) x = inner.right() + 1 - w - p.right();
    y += p.top();
    c->SetPos(QRect(x, y, w, h), false);
    y += h + p.bottom() + m_iChildPadding;
  }
}

}  // namespace ui
