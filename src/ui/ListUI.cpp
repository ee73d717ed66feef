/*
 * Implements a selectable list and its two row types. The list stores shared row styling in m_info
 * and owns the selection index m_iCurSel. It keeps that index and each row's index in step as rows
 * are added or removed. Rows reach their owner through the "ListItem" interface and hand clicks,
 * double clicks and hover to shared helpers, which ask the owner to select them and paint from the
 * owner's styling.
 */
#include "ui/ListUI.h"

#include <QPainter>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

bool TListInfoUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  // Returns false for names it does not know, so the list can pass them on to its layout.
  if (name == "itemfont") nFont = ParseInt(value, -1);
  else if (name == "itemtextcolor") dwTextColor = ParseColor(value);
  else if (name == "itembkcolor") dwBkColor = ParseColor(value);
  else if (name == "itemselectedtextcolor") dwSelectedTextColor = ParseColor(value);
  else if (name == "itemselectedbkcolor") dwSelectedBkColor = ParseColor(value);
  else if (name == "itemhottextcolor") dwHotTextColor = ParseColor(value);
  else if (name == "itemhotbkcolor") dwHotBkColor = ParseColor(value);
  else if (name == "itemdisabledtextcolor") dwDisabledTextColor = ParseColor(value);
  else if (name == "itemtextpadding") rcTextPadding = ParseMargins(value);
  else if (name == "itemheight") nItemHeight = ParseInt(value, 30);
  else if (name == "itemalign") {
    // Unknown values align left; vertical centring is always added.
    int h = value == "center" ? Qt::AlignHCenter : value == "right" ? Qt::AlignRight : Qt::AlignLeft;
    uTextStyle = h | Qt::AlignVCenter;
  } else {
    return false;
  }
  return true;
}

namespace listitem {
bool HandleEvent(CControlUI* self, IListItemUI* item, TEventUI& event, bool& hot) {
  IListOwnerUI* owner = item->GetOwner();
  CPaintManagerUI* pm = self->GetManager();
  // A disabled row takes no events here, so they go on to its base DoEvent.
  if (!self->IsEnabled()) return false;
  switch (event.Type) {
    case UIEvent::ButtonDown:
    case UIEvent::RButtonDown:
      // Both buttons select the row through its owner and take focus before kItemClick is sent.
      if (owner) owner->SelectItem(item->GetIndex(), true);
      if (pm) pm->SendNotify(self, notify::kItemClick);
      self->Invalidate();
      return true;
    case UIEvent::DblClick:
      if (owner) owner->SelectItem(item->GetIndex(), true);
      if (pm) pm->SendNotify(self, notify::kItemActivate);
      return true;
    case UIEvent::MouseEnter:
      // hot is the row's own flag, set through the reference and read when painting.
      hot = true;
      self->Invalidate();
      return true;
    case UIEvent::MouseLeave:
      hot = false;
      self->Invalidate();
      return true;
    case UIEvent::ButtonUp:
    // Consumed with no action, so the base control does not handle them.
    case UIEvent::MouseMove:
      return true;
    default:
      return false;
  }
}

void PaintRow(QPainter& painter, const QRect& rc, IListItemUI* item, bool hot, DWORD ownBk) {
  TListInfoUI* info = item->GetOwner() ? item->GetOwner()->GetListInfo() : nullptr;
  // Without the owner's styling, only the row's own background is drawn.
  if (!info) {
    render::FillRect(painter, rc, ownBk);
    return;
  }
  render::FillRect(painter, rc, ownBk ? ownBk : info->dwBkColor);
  // The selected or hot colour is filled over the base, and selection wins over hover.
  if (item->IsSelected()) render::FillRect(painter, rc, info->dwSelectedBkColor);
  else if (hot) render::FillRect(painter, rc, info->dwHotBkColor);
}
}  // namespace listitem

CListUI::CListUI() {
  // Lists scroll vertically and have no background fill by default.
  m_bVScroll = true;
  m_dwBackColor = 0;
}

std::string CListUI::GetClass() const { return "List"; }

void* CListUI::GetInterface(const std::string& name) {
  if (name == "List") return this;
  // Returns the pointer cast to IListOwnerUI, so callers must cast it back to that type and not to
  // CListUI.
  if (name == "IListOwner") return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

bool CListUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CListUI::AddAt(CControlUI* control, int index) {
  if (!CVerticalLayoutUI::AddAt(control, index)) return false;
  if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) item->SetOwner(this);
  // Keeps the selection on the same row: with row 2 selected, inserting at 1 moves it to 3.
  if (m_iCurSel >= index && m_iCurSel >= 0 && GetCount() > 1) ++m_iCurSel;
  Reindex();
  return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
  // The index is taken before removal, because the row can no longer be found afterwards.
  int index = GetItemIndex(control);
  if (index < 0) return false;
  if (!CVerticalLayoutUI::Remove(control, doNotDestroy)) return false;
  // Removing the selected row leaves nothing selected; removing a row above it moves the index up
  // by one.
  if (index == m_iCurSel) m_iCurSel = -1;
  else if (index < m_iCurSel) --m_iCurSel;
  Reindex();
  return true;
}

void CListUI::RemoveAll() {
  // Reset first so no stale index outlives the rows.
  m_iCurSel = -1;
  CVerticalLayoutUI::RemoveAll();
}

void CListUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface("ListItem"))) item->SetIndex(i);
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  // Reselecting the current row does nothing and sends no notification.
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  if (index < -1 || index >= GetCount()) return false;
  if (old >= 0)
    if (auto* item = static_cast<IListItemUI*>(GetItemAt(old)->GetInterface("ListItem"))) item->Select(false);
  // The old row is cleared before the new one is checked, so a hidden, disabled or non-list row at
  // the index leaves nothing selected and returns false. Index -1 just clears the selection.
  m_iCurSel = -1;
  if (index >= 0) {
    CControlUI* c = GetItemAt(index);
    auto* item = static_cast<IListItemUI*>(c->GetInterface("ListItem"));
    if (!item || !c->IsVisible() || !c->IsEnabled()) return false;
    item->Select(true);
    m_iCurSel = index;
    EnsureVisible(index);
    if (takeFocus && m_pManager) m_pManager->SetFocus(this);
  }
  if (triggerEvent && m_pManager)
    m_pManager->SendNotify(this, notify::kItemSelect, static_cast<WPARAM>(m_iCurSel), old);
  Invalidate();
  return true;
}

void CListUI::SetAttribute(const std::string& name, const std::string& value) {
  // Row styling names are tried first, and everything else goes to the layout.
  if (!m_info.SetAttribute(name, value)) CVerticalLayoutUI::SetAttribute(name, value);
  Invalidate();
}

std::string CListLabelElementUI::GetClass() const { return "ListLabelElement"; }

void* CListLabelElementUI::GetInterface(const std::string& name) {
  if (name == "ListLabelElement" || name == "ListElement") return this;
  if (name == "ListItem") return static_cast<IListItemUI*>(this);
  return CLabelUI::GetInterface(name);
}

bool CListLabelElementUI::Select(bool select) {
  // A disabled row can be deselected but not selected.
  if (!IsEnabled() && select) return false;
  m_bSelected = select;
  Invalidate();
  return true;
}

QSize CListLabelElementUI::EstimateSize(QSize available) {
  QSize sz = CLabelUI::EstimateSize(available);
  // Height 0 means no fixed height, so the owner's item height is used, or 30 without an owner.
  if (sz.height() == 0) sz.setHeight(m_pOwner ? m_pOwner->GetListInfo()->nItemHeight : 30);
  return sz;
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
  if (!listitem::HandleEvent(this, this, event, m_bHot)) CLabelUI::DoEvent(event);
}

void CListLabelElementUI::PaintBkColor(QPainter& painter) {
  listitem::PaintRow(painter, m_rcItem, this, m_bHot, m_dwBackColor);
}

void CListLabelElementUI::PaintText(QPainter& painter) {
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  if (!info) {
    CLabelUI::PaintText(painter);
    return;
  }
  // Colour precedence is disabled, then selected, then hot, then the row's own colour, then the
  // list's.
  DWORD color = !IsEnabled() ? info->dwDisabledTextColor
                : m_bSelected ? info->dwSelectedTextColor
                : m_bHot      ? info->dwHotTextColor
                              : (m_dwTextColor ? m_dwTextColor : info->dwTextColor);
  QRect rc = m_rcItem.marginsRemoved(info->rcTextPadding);
  // Uses the row's own font if set (>= 0), otherwise the list's; alignment comes from the list,
  // and long text always ends in an ellipsis.
  render::DrawText(painter, m_pManager, rc, GetText(), color, m_iFont >= 0 ? m_iFont : info->nFont, info->uTextStyle,
                   true);
}

void CListLabelElementUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "selected") {
    // The owner keeps the selection; tell it rather than marking only the row.
    if (m_pOwner && render::ParseBool(value)) m_pOwner->SelectItem(m_iIndex, false, false);
    else Select(render::ParseBool(value));
  }
  else CLabelUI::SetAttribute(name, value);
}

std::string CListContainerElementUI::GetClass() const { return "ListContainerElement"; }

void* CListContainerElementUI::GetInterface(const std::string& name) {
  if (name == "ListContainerElement" || name == "ListElement") return this;
  if (name == "ListItem") return static_cast<IListItemUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

bool CListContainerElementUI::Select(bool select) {
  // Same rule as the label row: deselecting always works, while selecting needs the row to be
  // enabled.
  if (!IsEnabled() && select) return false;
  m_bSelected = select;
  Invalidate();
  return true;
}

QSize CListContainerElementUI::EstimateSize(QSize available) {
  QSize sz = CHorizontalLayoutUI::EstimateSize(available);
  // Container rows fall back to the same item height as label rows.
  if (sz.height() == 0) sz.setHeight(m_pOwner ? m_pOwner->GetListInfo()->nItemHeight : 30);
  return sz;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  // Events not used for selection and hover go on to the horizontal layout's own handling.
  if (!listitem::HandleEvent(this, this, event, m_bHot)) CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(QPainter& painter) {
  // Shares the label row's background painting, so both row types look alike.
  listitem::PaintRow(painter, m_rcItem, this, m_bHot, m_dwBackColor);
}

}  // namespace ui
