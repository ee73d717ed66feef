/*
 * Keeps one child visible at a time and tracks its index in m_iCurSel, which is -1 for none.
 * Adding, removing and selecting keep that index on the same child while hiding every other one,
 * and SetPos lays out only the selected child inside the inset.
 */
#include "ui/TabLayoutUI.h"

#include "ui/RenderEngine.h"

namespace ui {

std::string CTabLayoutUI::GetClass() const { return "TabLayout"; }

void* CTabLayoutUI::GetInterface(const std::string& name) {
  if (name == "TabLayout") return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // The first visible child to arrive becomes the selection; later ones are hidden, and inserting
  // at or before the selection shifts its index.
  if (m_iCurSel == -1 && control->IsVisible()) {
    m_iCurSel = GetItemIndex(control);
  } else {
    if (index <= m_iCurSel && GetCount() > 1) ++m_iCurSel;
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  if (!CContainerUI::Remove(control, doNotDestroy)) return false;
  if (index == m_iCurSel) {
    // The index is reset first so SelectItem does not return early when the new index equals the
    // old. For example, removing selected child 2 selects 1, and removing selected child 0 selects
    // the new child 0.
    m_iCurSel = -1;
    if (GetCount() > 0) SelectItem(index > 0 ? index - 1 : 0);
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == m_iCurSel) return true;
  m_iCurSel = index;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  NeedUpdate();
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

void CTabLayoutUI::SetPos(QRect rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  QRect inner = m_rcItem.marginsRemoved(m_rcInset);
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = GetItemAt(i);
    // Hidden pages keep their old positions; only the selected child is placed.
    if (i != m_iCurSel || !c->IsVisible()) continue;
    if (c->IsFloat()) SetFloatPos(i, inner);
    else c->SetPos(inner.marginsRemoved(c->GetPadding()), false);
  }
}

void CTabLayoutUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "selectedid") SelectItem(render::ParseInt(value));
  else CContainerUI::SetAttribute(name, value);
}

}  // namespace ui
