/*
 * Implements the base control: its state setters, its position, painting in fixed layers, and the
 * parsing of layout attributes. Setters that change only looks call Invalidate, which asks the
 * paint manager to repaint the control's rectangle. Setters that change size, padding or
 * visibility call NeedParentUpdate so the parent lays its children out again. Neither has any
 * effect until SetManager has attached a paint manager. Events the control does not handle climb
 * to the parent's DoEvent, and SetAttribute is the single entry through which layouts, styles and
 * default lists configure a control.
 */
#include "ui/ControlUI.h"

#include <QPainter>

#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"
#include "ui/ResourceManager.h"

namespace ui {

CControlUI::CControlUI() : m_uTextStyle(Qt::AlignLeft | Qt::AlignVCenter) {}

// Tells the paint manager that this control is going away; a control that never had a manager
// informs nobody.
CControlUI::~CControlUI() {
  if (m_pManager) m_pManager->ReapObjects(this);
}

std::string CControlUI::GetClass() const { return "Control"; }

void* CControlUI::GetInterface(const std::string& name) {
  if (name == "Control") return this;
  return nullptr;
}

std::string CControlUI::GetText() const {
  // With the flag off, or with nothing stored, the raw text is returned; otherwise the stored text
  // is a key looked up in the resource manager on every call.
  if (!m_bResourceText || m_sText.empty()) return m_sText;
  return CResourceManager::GetInstance()->GetText(m_sText);
}

void CControlUI::SetText(const std::string& text) {
  // Equal text returns early, so setting the same text again causes no repaint.
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetResourceText(bool resource) {
  if (m_bResourceText == resource) return;
  m_bResourceText = resource;
  Invalidate();
}

std::string CControlUI::GetToolTip() const {
  // Same rule as GetText, so tooltips follow the resource-text flag too.
  if (!m_bResourceText || m_sToolTip.empty()) return m_sToolTip;
  return CResourceManager::GetInstance()->GetText(m_sToolTip);
}

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  // Uses IsVisible, so a control hidden here or by an ancestor gives up keyboard focus.
  if (!IsVisible() && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  // Showing or hiding changes the space the parent has to share out, so a relayout is requested
  // instead of a plain repaint.
  NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible) {
  // Unlike SetVisible, this neither compares with the old value nor asks for a relayout; it only
  // clears focus when hiding.
  m_bInternVisible = visible;
  if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enable) {
  if (m_bEnabled == enable) return;
  m_bEnabled = enable;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetFixedWidth(int cx) {
  // A negative width is ignored and the old value stays; zero is accepted.
  if (cx < 0) return;
  m_cxyFixed.setWidth(cx);
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.setHeight(cy);
  NeedParentUpdate();
}

void CControlUI::SetPadding(QMargins padding) {
  m_rcPadding = padding;
  NeedParentUpdate();
}

void CControlUI::SetBkColor(DWORD color) {
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBkImage(const std::string& image) {
  m_sBkImage = image;
  Invalidate();
}

void CControlUI::SetForeImage(const std::string& image) {
  m_sForeImage = image;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
  m_dwBorderColor = color;
  Invalidate();
}

void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size;
  Invalidate();
}

void CControlUI::SetBorderRound(QSize round) {
  m_cxyBorderRound = round;
  Invalidate();
}

void CControlUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  Invalidate();
}

void CControlUI::SetFont(int id) {
  m_iFont = id;
  Invalidate();
}

const std::string& CControlUI::GetVirtualWnd() const {
  // A control without its own tag inherits its container's.
  if (m_sVirtualWnd.empty() && m_pParent) return m_pParent->GetVirtualWnd();
  return m_sVirtualWnd;
}

// The available size is ignored; the base control asks for its fixed size, which is 0 in any
// dimension never set.
QSize CControlUI::EstimateSize(QSize) { return m_cxyFixed; }

void CControlUI::SetPos(QRect rc, bool needInvalidate) {
  // Negative sizes are clamped to 0, so an inverted rectangle becomes an empty one at its left or
  // top edge.
  if (rc.width() < 0) rc.setWidth(0);
  if (rc.height() < 0) rc.setHeight(0);
  const QRect old = m_rcItem;
  m_rcItem = rc;
  // Receiving a position satisfies the pending layout, so the flag is cleared here and not in the
  // caller.
  m_bUpdateNeeded = false;
  // With needInvalidate false, neither the old nor the new rectangle is repainted; the caller
  // takes that on.
  if (!needInvalidate) return;
  // Moved by hand: where it was needs painting as well as where it is.
  if (old != rc && m_pManager && IsVisible()) m_pManager->Invalidate(old);
  Invalidate();
}

void CControlUI::Invalidate() {
  // Only the control's own rectangle; a hidden one shows nothing to repaint.
  if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  // The flag marks this control; the manager is only told that some layout is pending.
  m_bUpdateNeeded = true;
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // A control without a parent, such as the root, lays itself out.
  if (m_pParent) {
    m_pParent->NeedUpdate();
  } else {
    NeedUpdate();
  }
}

bool CControlUI::Touches(const QRect& rcPaint, const QRect& rcItem) {
  // A layout unit around: images and antialiased edges may reach a pixel past the control.
  return rcPaint.intersects(rcItem.adjusted(-1, -1, 1, 1));
}

void CControlUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  // The order of the calls below is the stacking order, with the border last so that it lies over
  // the text.
  if (!Touches(rcPaint, m_rcItem)) return;
  PaintBkColor(painter);
  PaintBkImage(painter);
  PaintStatusImage(painter);
  PaintText(painter);
  PaintBorder(painter);
}

void CControlUI::PaintBkColor(QPainter& painter) {
  // A colour of 0 means none, so no background is filled for it.
  if (m_dwBackColor) render::FillRect(painter, m_rcItem, m_dwBackColor, m_cxyBorderRound);
}

void CControlUI::PaintBkImage(QPainter& painter) {
  if (!m_sBkImage.empty()) DrawImage(painter, m_sBkImage);
}

// Empty here; derived controls with states or text override these two.
void CControlUI::PaintStatusImage(QPainter&) {}

void CControlUI::PaintText(QPainter&) {}

void CControlUI::PaintBorder(QPainter& painter) {
  // The focus colour is used only while focused and when it is set. With bordersize 0, or when the
  // chosen colour is 0, nothing is drawn.
  DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (m_nBorderSize > 0 && color) render::DrawBorder(painter, m_rcItem, m_nBorderSize, color, m_cxyBorderRound);
}

bool CControlUI::DrawImage(QPainter& painter, const std::string& description, DWORD tint, int alpha, bool useTint) {
  return render::DrawImage(painter, m_rcItem, description, tint, alpha, useTint);
}

DWORD CControlUI::CurrentTextColor() const {
  // A text colour of 0 means unset and falls back to a fixed colour for the current state.
  if (!IsEnabled()) return m_dwDisabledTextColor ? m_dwDisabledTextColor : 0xFF666666;
  return m_dwTextColor ? m_dwTextColor : 0xFFE8EAF0;
}

// Text padding shrinks the control's rectangle; for example, a 100x30 control with padding 4 on
// each side gives a 92x22 text area.
QRect CControlUI::TextRect() const { return m_rcItem.marginsRemoved(m_rcTextPadding); }

void CControlUI::DoEvent(TEventUI& event) {
  // Focus changes repaint the control to show or hide the focus border; timers pass the event's
  // parameters on in the notification, while menus pass zeros.
  switch (event.Type) {
    case UIEvent::SetFocus:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEvent::KillFocus:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEvent::Timer:
      if (m_pManager) m_pManager->SendNotify(this, notify::kTimer, event.wParam, event.lParam);
      return;
    case UIEvent::ContextMenu:
      if (m_pManager) m_pManager->SendNotify(this, notify::kMenu, 0, 0);
      return;
    default:
      break;
  }
  // Unhandled mouse input goes to the container (scrolling, list rows).
  if (m_pParent) m_pParent->DoEvent(event);
}

// The base action does nothing; it only reports whether the control may act.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "name") {
    SetName(value);
  } else if (name == "text") {
    SetText(value);
  } else if (name == "tooltip") {
    SetToolTip(value);
  } else if (name == "userdata") {
    SetUserData(value);
  } else if (name == "tag") {
    SetTag(static_cast<std::uintptr_t>(ParseInt(value)));
  } else if (name == "visible") {
    SetVisible(ParseBool(value));
  } else if (name == "enabled") {
    SetEnabled(ParseBool(value));
  } else if (name == "mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (name == "float") {
    SetFloat(ParseBool(value));
  } else if (name == "pos") {
    // One value serves both floating placement and layouts that read the fixed size.
    QRect rc = ParseRect(value);
    SetFloatPos(rc);
    // Assigned directly, so neither the negative check nor the parent update in SetFixedWidth
    // applies here.
    m_cxyFixed = rc.size();
  } else if (name == "width") {
    SetFixedWidth(ParseInt(value));
  } else if (name == "height") {
    SetFixedHeight(ParseInt(value));
  } else if (name == "minwidth") {
    // Minimum and maximum limits are stored without any check and without asking for a relayout.
    m_cxyMin.setWidth(ParseInt(value));
  } else if (name == "minheight") {
    m_cxyMin.setHeight(ParseInt(value));
  } else if (name == "maxwidth") {
    m_cxyMax.setWidth(ParseInt(value));
  } else if (name == "maxheight") {
    m_cxyMax.setHeight(ParseInt(value));
  } else if (name == "padding") {
    SetPadding(ParseMargins(value));
  } else if (name == "bkcolor") {
    SetBkColor(ParseColor(value));
  } else if (name == "bkimage") {
    SetBkImage(value);
  } else if (name == "foreimage") {
    SetForeImage(value);
  } else if (name == "bordercolor") {
    SetBorderColor(ParseColor(value));
  } else if (name == "focusbordercolor") {
    m_dwFocusBorderColor = ParseColor(value);
  } else if (name == "bordersize") {
    SetBorderSize(ParseInt(value));
  } else if (name == "borderround") {
    SetBorderRound(ParseSize(value));
  } else if (name == "textcolor") {
    SetTextColor(ParseColor(value));
  } else if (name == "disabledtextcolor") {
    m_dwDisabledTextColor = ParseColor(value);
  } else if (name == "font") {
    // The fallback of -1 matches the field's starting value for an unparseable id.
    SetFont(ParseInt(value, -1));
  } else if (name == "align") {
    // Matched by substring: any value containing "center" wins over "right", and anything else
    // becomes left. Only the horizontal bits are replaced, so a valign set earlier survives.
    int h = value.find("center") != std::string::npos ? Qt::AlignHCenter
            : value.find("right") != std::string::npos ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    m_uTextStyle = (m_uTextStyle & ~Qt::AlignHorizontal_Mask) | h;
  } else if (name == "valign") {
    // Same scheme for the vertical bits: "top" wins over "bottom", and any other value centres.
    int v = value.find("top") != std::string::npos ? Qt::AlignTop
            : value.find("bottom") != std::string::npos ? Qt::AlignBottom
                                                        : Qt::AlignVCenter;
    m_uTextStyle = (m_uTextStyle & ~Qt::AlignVertical_Mask) | v;
  } else if (name == "endellipsis") {
    SetEndEllipsis(ParseBool(value));
  } else if (name == "textpadding") {
    SetTextPadding(ParseMargins(value));
  } else if (name == "resourcetext") {
    SetResourceText(ParseBool(value));
  } else if (name == "virtualwnd") {
    SetVirtualWnd(value);
  } else if (name == "style") {
    // The named style's list is applied in place, so attributes after "style" can override it;
    // without a manager the attribute is dropped.
    if (m_pManager) ApplyAttributeList(m_pManager->GetStyle(value));
  }
  // Unknown attributes are ignored: layouts may carry settings for other controls.
}

// Parses pairs in order and applies each one at once. For example, text="a b" bkcolor='x' calls
// SetAttribute("text","a b") and then SetAttribute("bkcolor","x"). A malformed pair stops the
// scan, but pairs applied before it stay.
void CControlUI::ApplyAttributeList(const std::string& list) {
  size_t i = 0;
  const size_t n = list.size();
  while (i < n) {
    while (i < n && (list[i] == ' ' || list[i] == '\t' || list[i] == '\n' || list[i] == '\r')) ++i;
    size_t nameStart = i;
    while (i < n && list[i] != '=' && list[i] != ' ') ++i;
    std::string name = list.substr(nameStart, i - nameStart);
    while (i < n && list[i] == ' ') ++i;
    if (i >= n || list[i] != '=') return;
    ++i;
    while (i < n && list[i] == ' ') ++i;
    // The value must be quoted, and the other kind of quote may appear inside it, as in 'say
    // "hi"'. An unquoted value ends the whole list.
    if (i >= n || (list[i] != '"' && list[i] != '\'')) return;
    char quote = list[i++];
    size_t valueStart = i;
    while (i < n && list[i] != quote) ++i;
    if (i >= n) return;  // unterminated value: ignore the rest
    std::string value = list.substr(valueStart, i - valueStart);
    ++i;
    // A pair with an empty name, such as ="x", is skipped, but scanning goes on.
    if (!name.empty()) SetAttribute(name, value);
  }
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  m_pManager = manager;
  m_pParent = parent;
  // Init runs only when asked for and when there is a parent, so a root control is not initialised
  // here.
  if (init && m_pParent) Init();
}

void CControlUI::Init() { DoInit(); }

// The base control is a leaf, so the visitor sees only this control.
CControlUI* CControlUI::FindControl(const FindVisitor& visit) { return visit(this) ? this : nullptr; }

CControlUI* CControlUI::FindControlAt(QPoint pt) {
  // A hidden control or a point outside the rectangle is a miss; a mouse-disabled control also
  // returns null and does not pass the point on.
  if (!IsVisible() || !m_rcItem.contains(pt)) return nullptr;
  return m_bMouseEnabled ? this : nullptr;
}

}  // namespace ui
