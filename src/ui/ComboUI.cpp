/*
 * Implements a drop-down choice whose items are children that may expose the ListItem interface.
 * The combo keeps the selected index itself. Adding and removing items shift it so it keeps naming
 * the same item, or clear it when that item goes, and Reindex tells each item its new position. A
 * press opens a Qt pop-up menu built from the visible items and the wheel steps through them; both
 * go through SelectItem, which moves the selected flag between items and sends "itemselect".
 * Hit-testing returns the combo itself, not its items.
 */
#include "ui/ComboUI.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

// Defaults for the closed box; the 28-pixel right text padding keeps text clear of the arrow drawn
// 14 pixels from the right edge.
CComboUI::CComboUI() {
  m_dwBackColor = 0xFF262A33;
  m_dwBorderColor = 0xFF30343F;
  m_nBorderSize = 1;
  m_cxyBorderRound = QSize(12, 12);
  m_rcTextPadding = QMargins(10, 0, 28, 0);
}

std::string CComboUI::GetClass() const { return "Combo"; }

void* CComboUI::GetInterface(const std::string& name) {
  if (name == "Combo") return this;
  if (name == "IListOwner") return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(name);
}

bool CComboUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CComboUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // Items that are list elements learn their owner, which gives them the combo's list info and
  // selection.
  if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) item->SetOwner(this);
  // Inserting at or before the selection shifts it: with item 2 selected, an insert at 1 makes it
  // 3. With no selection (-1), nothing changes.
  if (m_iCurSel >= index && m_iCurSel >= 0 && GetCount() > 1) ++m_iCurSel;
  Reindex();
  return true;
}

bool CComboUI::Remove(CControlUI* control, bool doNotDestroy) {
  // The index is taken before the base erases the control; removing the selected item clears the
  // selection.
  int index = GetItemIndex(control);
  if (!CContainerUI::Remove(control, doNotDestroy)) return false;
  if (index == m_iCurSel) m_iCurSel = -1;
  else if (index < m_iCurSel) --m_iCurSel;
  Reindex();
  return true;
}

void CComboUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

void CComboUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface("ListItem"))) item->SetIndex(i);
}

bool CComboUI::SelectItem(int index, bool, bool triggerEvent) {
  // Reselecting the current index succeeds without notifying. An index of -1 clears the selection.
  // A target that is not an enabled list item is refused and the selection stays unchanged.
  if (index == m_iCurSel) return true;
  if (index < -1 || index >= GetCount()) return false;
  int old = m_iCurSel;
  if (index >= 0) {
    CControlUI* c = GetItemAt(index);
    if (!c->GetInterface("ListItem") || !c->IsEnabled()) return false;
  }
  if (old >= 0)
    if (auto* item = static_cast<IListItemUI*>(GetItemAt(old)->GetInterface("ListItem"))) item->Select(false);
  m_iCurSel = index;
  if (index >= 0) static_cast<IListItemUI*>(GetItemAt(index)->GetInterface("ListItem"))->Select(true);
  if (triggerEvent && m_pManager) m_pManager->SendNotify(this, notify::kItemSelect, static_cast<WPARAM>(index), old);
  Invalidate();
  return true;
}

std::string CComboUI::GetText() const {
  // GetItemAt returns null for -1, so with no selection the combo's own text is shown.
  if (CControlUI* c = GetItemAt(m_iCurSel)) return c->GetText();
  return CContainerUI::GetText();
}

void CComboUI::ShowDropDown() {
  if (!m_pManager || !m_pManager->GetPaintWindow()) return;
  CHostWidget* host = m_pManager->GetPaintWindow();
  auto* menu = new QMenu(host);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const double s = m_pManager->GetScale();
  QFont f = m_pManager->GetFont(m_info.nFont);
  // Layout units are multiplied by the manager's scale to get device pixels for font, padding,
  // minimum width and popup position.
  f.setPixelSize(static_cast<int>(f.pixelSize() * s + 0.5));
  menu->setFont(f);
  menu->setStyleSheet(QString("QMenu{background:#262A33;border:1px solid #30343F;color:#E8EAF0;padding:2px;}"
                              "QMenu::item{padding:%1px %2px;min-width:%3px;}"
                              "QMenu::item:selected{background:rgba(0,153,255,90);}")
                          .arg(static_cast<int>(6 * s))
                          .arg(static_cast<int>(10 * s))
                          .arg(static_cast<int>((m_rcItem.width() - 24) * s)));
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = GetItemAt(i);
    // Hidden items are left out, but each action keeps the item's container index i, so choosing
    // it selects the right child.
    if (!c->IsVisible()) continue;
    QAction* a = menu->addAction(QString::fromStdString(c->GetText()));
    a->setToolTip(QString::fromStdString(c->GetToolTip()));
    a->setEnabled(c->IsEnabled());
    QObject::connect(a, &QAction::triggered, menu, [this, i] { SelectItem(i, false, true); });
    if (i == m_iCurSel) menu->setActiveAction(a);
  }
  QPoint at(static_cast<int>(m_rcItem.left() * s), static_cast<int>((m_rcItem.bottom() + 2) * s));
  menu->popup(host->mapToGlobal(at));
}

void CComboUI::SetPos(QRect rc, bool needInvalidate) {
  // The items live in the drop-down, not in the control.
  CControlUI::SetPos(rc, needInvalidate);
}

void CComboUI::DoEvent(TEventUI& event) {
  if (!IsEnabled()) {
    CContainerUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEvent::ButtonDown:
      ShowDropDown();
      return;
    case UIEvent::ScrollWheel: {
      // A nonzero wParam steps to the previous item and zero to the next, skipping hidden ones:
      // from item 0 with item 1 hidden, a step lands on 2. Past either end nothing happens, and
      // SelectItem refuses a disabled target.
      int next = m_iCurSel + (event.wParam ? -1 : 1);
      while (next >= 0 && next < GetCount() && !GetItemAt(next)->IsVisible()) next += event.wParam ? -1 : 1;
      if (next >= 0 && next < GetCount()) SelectItem(next);
      return;
    }
    case UIEvent::MouseEnter:
      m_bHot = true;
      Invalidate();
      return;
    case UIEvent::MouseLeave:
      m_bHot = false;
      Invalidate();
      return;
    case UIEvent::ButtonUp:
    case UIEvent::MouseMove:
      return;
    default:
      CContainerUI::DoEvent(event);
  }
}

void CComboUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  if (!rcPaint.intersects(m_rcItem)) return;
  PaintBkColor(painter);
  PaintBkImage(painter);
  DWORD border = m_bHot && IsEnabled() ? 0xFF0099FF : m_dwBorderColor;
  render::DrawBorder(painter, m_rcItem, m_nBorderSize, border, m_cxyBorderRound);
  DWORD color = IsEnabled() ? (m_dwTextColor ? m_dwTextColor : 0xFFE8EAF0) : 0xFF666666;
  render::DrawText(painter, m_pManager, m_rcItem.marginsRemoved(m_rcTextPadding), GetText(), color, m_iFont,
                   Qt::AlignLeft | Qt::AlignVCenter, true);
  // The arrow.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPointF c(m_rcItem.right() - 14, m_rcItem.center().y() + 1);
  QPainterPath arrow;
  arrow.moveTo(c + QPointF(-4.5, -2.5));
  arrow.lineTo(c + QPointF(0, 2));
  arrow.lineTo(c + QPointF(4.5, -2.5));
  QPen pen(render::ToQColor(IsEnabled() ? 0xFF9AA1B2 : 0xFF666666), 1.6);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.drawPath(arrow);
  painter.restore();
}

CControlUI* CComboUI::FindControlAt(QPoint pt) {
  // The combo answers for its whole rectangle and never descends into its items.
  if (!IsVisible() || !m_rcItem.contains(pt)) return nullptr;
  return IsMouseEnabled() ? this : nullptr;
}

void CComboUI::SetAttribute(const std::string& name, const std::string& value) {
  // m_info takes list attributes; names it rejects (SetAttribute returns false) go to the
  // container.
  if (name == "dropboxsize") m_dropHeight = render::ParseSize(value).height();
  else if (!m_info.SetAttribute(name, value)) CContainerUI::SetAttribute(name, value);
}

}  // namespace ui
