/*
 * Lays out children in a row in two passes. The first sums the widths that are known and counts
 * children whose estimated width is zero or less. The second shares the remaining width equally
 * among those children and places each child from left to right.
 */
#include "ui/HorizontalLayoutUI.h"

#include <algorithm>

namespace ui {

std::string CHorizontalLayoutUI::GetClass() const { return "HorizontalLayout"; }

void* CHorizontalLayoutUI::GetInterface(const std::string& name) {
  if (name == "HorizontalLayout") return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(QRect rc, bool needInvalidate) {
  // Stores the rect through CControlUI directly, then positions the children itself.
  CControlUI::SetPos(rc, needInvalidate);
  QRect inner = m_rcItem.marginsRemoved(m_rcInset);
  QSize available = inner.size();

  // fixed collects known widths, the minimum widths of adjustable children, horizontal paddings
  // and the gaps between shown children. With width 300, one 100-wide child, two adjustable ones
  // and gap 10, fixed is 120 and each adjustable child gets 90 extra.
  int adjustable = 0, fixed = 0, shown = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    QSize sz = c->EstimateSize(available);
    QMargins p = c->GetPadding();
    if (sz.width() <= 0) {
      ++adjustable;
      fixed += c->GetMinWidth();
    } else {
      fixed += std::clamp(sz.width(), c->GetMinWidth(), c->GetMaxWidth());
    }
    fixed += p.left() + p.right();
    ++shown;
  }
  if (shown > 1) fixed += (shown - 1) * m_iChildPadding;
  int extra = adjustable ? std::max(0, available.width() - fixed) / adjustable : 0;
  int x = inner.left();
  // Horizontal alignment applies only when no child is adjustable, since adjustable children take
  // all the free width: 1 centres the row, 2 pushes it right.
  if (!adjustable && m_childAlign == 1) x += std::max(0, available.width() - fixed) / 2;
  else if (!adjustable && m_childAlign == 2) x += std::max(0, available.width() - fixed);

  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = m_items[static_cast<size_t>(i)];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      // Floating children keep their own placement inside the inset area and take no room in the
      // row.
      SetFloatPos(i, inner);
      continue;
    }
    QMargins p = c->GetPadding();
    QSize sz = c->EstimateSize(available);
    int w = sz.width() > 0 ? sz.width() : c->GetMinWidth() + extra;
    w = std::clamp(w, c->GetMinWidth(), c->GetMaxWidth());
    int h = sz.height() > 0 ? sz.height() : available.height() - p.top() - p.bottom();
    h = std::clamp(h, c->GetMinHeight(), c->GetMaxHeight());
    int y = inner.top() + p.top();
    // 1 centres vertically, 2 aligns to the bottom minus the bottom padding; otherwise the child
    // sits at the top plus its top padding.
    if (m_childVAlign == 1) y = inner.top() + (available.height() - h) / 2;
    else if (m_childVAlign == 2) y = inner.bottom() + 1 - h - p.bottom();
    x += p.left();
    c->SetPos(QRect(x, y, w, h), false);
    x += w + p.right() + m_iChildPadding;
  }
}

}  // namespace ui
