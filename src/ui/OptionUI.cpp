/*
 * Implements an option button, a button that keeps a selected state. An option with a group
 * registers with its paint manager's option groups under that name, and selecting it clears every
 * other member of that group. Selected drives state changes: it deselects the rest of the group,
 * selects the bound tab page, notifies, and repaints. Painting and text colour switch to the
 * selected images and colours while it is selected.
 */
#include "ui/OptionUI.h"

#include <QPainter>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"
#include "ui/TabLayoutUI.h"

namespace ui {

// The manager's group list holds a raw pointer to this option, so it must be removed before the
// option is gone.
COptionUI::~COptionUI() {
  if (!m_sGroupName.empty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

std::string COptionUI::GetClass() const { return "Option"; }

void* COptionUI::GetInterface(const std::string& name) {
  if (name == "Option") return this;
  return CButtonUI::GetInterface(name);
}

// Moving to another manager takes the option out of the old manager's group first. Adding it to
// the new one does nothing when it is already there.
void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  if (m_pManager && m_pManager != manager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  CButtonUI::SetManager(manager, parent, init);
  if (manager && !m_sGroupName.empty()) manager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(const std::string& group) {
  if (group == m_sGroupName) return;
  if (m_pManager && !m_sGroupName.empty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = group;
  if (m_pManager && !m_sGroupName.empty()) m_pManager->AddOptionGroup(m_sGroupName, this);
  // The state is unchanged here, so this only reselects the bound tab page when the option is
  // selected. Options already selected in the new group stay selected.
  Selected(m_bSelected, false);
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
  // Setting the state it already has sends no notification, but a selected option still shows its
  // bound page.
  if (m_bSelected == selected) {
    if (selected) SelectBoundTab();
    return;
  }
  m_bSelected = selected;
  if (m_bSelected && m_pManager && !m_sGroupName.empty()) {
    if (const auto* group = m_pManager->GetOptionGroup(m_sGroupName)) {
      // The member list is copied because notifications sent while the others are cleared may
      // change the group.
      std::vector<CControlUI*> members = *group;
      for (CControlUI* c : members) {
        // Members that are not options give null here and are skipped.
        auto* other = static_cast<COptionUI*>(c->GetInterface("Option"));
        if (other && other != this) other->Selected(false, triggerEvent);
      }
    }
  }
  // Order: the other members are cleared first (each notifying on its own when triggerEvent is
  // set), then the page switches, then this option notifies.
  if (m_bSelected) SelectBoundTab();
  if (triggerEvent && m_pManager) m_pManager->SendNotify(this, notify::kSelectChanged);
  Invalidate();
}

void COptionUI::SelectBoundTab() {
  if (!m_pManager || m_sBindTabLayoutName.empty() || m_iBindTabIndex < 0) return;
  CControlUI* c = m_pManager->FindControl(m_sBindTabLayoutName);
  if (auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")) : nullptr) tab->SelectItem(m_iBindTabIndex);
}

void COptionUI::OnClicked() {
  // In a group a click only selects; alone it toggles.
  if (!m_sGroupName.empty()) Selected(true);
  else Selected(!m_bSelected);
  // The click notification follows the selection change, so its handler already sees the new
  // state.
  if (m_pManager) m_pManager->SendNotify(this, notify::kClick);
}

DWORD COptionUI::CurrentTextColor() const {
  // A zero selected colour means none is set, and a disabled option uses the button's colours.
  if (m_bSelected && m_dwSelectedTextColor && IsEnabled()) return m_dwSelectedTextColor;
  return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(QPainter& painter) {
  if (m_bSelected && m_dwSelectedBkColor) {
    // A disabled choice still shows which it is, but faded like its text.
    const DWORD fill = IsEnabled() ? m_dwSelectedBkColor : (m_dwSelectedBkColor & 0x00FFFFFFu) | 0x40000000u;
    // Only the alpha byte changes, for example 0x550099FF becomes 0x400099FF when disabled.
    render::FillRect(painter, m_rcItem, fill, m_cxyBorderRound);
    return;
  }
  CButtonUI::PaintBkColor(painter);
}

void COptionUI::PaintStatusImage(QPainter& painter) {
  if (m_bSelected) {
    // If an image is set but cannot be drawn, the next choice is tried, ending with the plain
    // button images.
    if (m_bHot && !m_sSelectedHotImage.empty() && DrawImage(painter, m_sSelectedHotImage)) return;
    if (!m_sSelectedImage.empty() && DrawImage(painter, m_sSelectedImage)) return;
  }
  CButtonUI::PaintStatusImage(painter);
}

void COptionUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "group") SetGroup(value);
  else if (name == "selected") Selected(ParseBool(value), false);
  else if (name == "selectedimage") m_sSelectedImage = value;
  else if (name == "selectedhotimage") m_sSelectedHotImage = value;
  else if (name == "selectedbkcolor") m_dwSelectedBkColor = ParseColor(value);
  else if (name == "selectedtextcolor") m_dwSelectedTextColor = ParseColor(value);
  else if (name == "bindtabindex") m_iBindTabIndex = ParseInt(value, -1);
  else if (name == "bindtablayoutname") m_sBindTabLayoutName = value;
  else CButtonUI::SetAttribute(name, value);
  // Every attribute, known or passed on to the button, repaints the option.
  Invalidate();
}

}  // namespace ui
