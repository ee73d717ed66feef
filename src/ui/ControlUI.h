#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>

#include "ui/UIDefs.h"

class QPainter;

namespace ui {

// The base of every control: a rectangle in the window's control tree that
// paints itself and reacts to events. Sizes and positions are layout units
// (scale 96); the paint manager scales them to the window.
class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // Class name without prefix, as layouts and pages compare it ("Control", "Button").
  virtual std::string GetClass() const;
  // Non-null when the control is (or derives from) the named class.
  virtual void* GetInterface(const std::string& name);

  const std::string& GetName() const { return m_sName; }
  void SetName(const std::string& name) { m_sName = name; }

  // With the resource-text flag the stored text is a language key and this
  // returns the current language's words for it.
  virtual std::string GetText() const;
  const std::string& GetRawText() const { return m_sText; }
  virtual void SetText(const std::string& text);
  bool IsResourceText() const { return m_bResourceText; }
  void SetResourceText(bool resource);
  std::string GetToolTip() const;
  void SetToolTip(const std::string& tip) { m_sToolTip = tip; }
  const std::string& GetUserData() const { return m_sUserData; }
  void SetUserData(const std::string& data) { m_sUserData = data; }
  std::uintptr_t GetTag() const { return m_tag; }
  void SetTag(std::uintptr_t tag) { m_tag = tag; }

  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  virtual void SetVisible(bool visible = true);
  // Hidden by an ancestor (tab pages, hidden containers).
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enable = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool enable = true) { m_bMouseEnabled = enable; }
  bool IsFloat() const { return m_bFloat; }
  void SetFloat(bool f) { m_bFloat = f; }
  bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();

  int GetFixedWidth() const { return m_cxyFixed.width(); }
  int GetFixedHeight() const { return m_cxyFixed.height(); }
  void SetFixedWidth(int cx);
  void SetFixedHeight(int cy);
  int GetMinWidth() const { return m_cxyMin.width(); }
  int GetMinHeight() const { return m_cxyMin.height(); }
  int GetMaxWidth() const { return m_cxyMax.width(); }
  int GetMaxHeight() const { return m_cxyMax.height(); }
  QMargins GetPadding() const { return m_rcPadding; }
  void SetPadding(QMargins padding);
  // Position of a floating control inside its parent.
  void SetFloatPos(QRect rc) { m_rcFloat = rc; }
  QRect GetFloatPos() const { return m_rcFloat; }

  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD color);
  const std::string& GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const std::string& image);
  const std::string& GetForeImage() const { return m_sForeImage; }
  void SetForeImage(const std::string& image);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD color);
  int GetBorderSize() const { return m_nBorderSize; }
  void SetBorderSize(int size);
  QSize GetBorderRound() const { return m_cxyBorderRound; }
  void SetBorderRound(QSize round);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD color);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  int GetFont() const { return m_iFont; }
  void SetFont(int id);
  // Qt::Alignment flags.
  int GetTextAlign() const { return m_uTextStyle; }
  void SetTextAlign(int align) { m_uTextStyle = align; }
  bool IsEndEllipsis() const { return m_bEndEllipsis; }
  void SetEndEllipsis(bool e) { m_bEndEllipsis = e; }
  QMargins GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(QMargins p) { m_rcTextPadding = p; }

  const std::string& GetVirtualWnd() const;
  void SetVirtualWnd(const std::string& name) { m_sVirtualWnd = name; }

  // Layout.
  virtual QSize EstimateSize(QSize available);
  virtual void SetPos(QRect rc, bool needInvalidate = true);
  QRect GetPos() const { return m_rcItem; }
  // Repaints the control's rectangle with the window's next frame.
  virtual void Invalidate();
  virtual void NeedUpdate();
  void NeedParentUpdate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }

  // Painting: background colour, background image, status image, text, border.
  // rcPaint (layout units) is the part of the window being painted.
  virtual void DoPaint(QPainter& painter, const QRect& rcPaint);
  // Whether painting rcPaint must visit a control at rcItem.
  static bool Touches(const QRect& rcPaint, const QRect& rcItem);
  virtual void PaintBkColor(QPainter& painter);
  virtual void PaintBkImage(QPainter& painter);
  virtual void PaintStatusImage(QPainter& painter);
  virtual void PaintText(QPainter& painter);
  virtual void PaintBorder(QPainter& painter);
  // Draws an image description into the control; false when it could not be drawn.
  bool DrawImage(QPainter& painter, const std::string& description, DWORD tint = 0, int alpha = 255,
                 bool useTint = false);

  virtual void DoEvent(TEventUI& event);
  // For buttons and list items: the action of a click. Returns false when disabled.
  virtual bool Activate();

  // Attributes as layouts give them ("name", "text", "bkcolor" ...).
  virtual void SetAttribute(const std::string& name, const std::string& value);
  // A list of name="value" pairs (single or double quotes), as "style" and defaults hold.
  void ApplyAttributeList(const std::string& list);

  CPaintManagerUI* GetManager() const { return m_pManager; }
  CControlUI* GetParent() const { return m_pParent; }
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  virtual void DoInit() {}
  virtual void Init();

  // Depth-first search; the visitor returns true to stop. Returns the control it stopped at.
  using FindVisitor = std::function<bool(CControlUI*)>;
  virtual CControlUI* FindControl(const FindVisitor& visit);
  // The topmost visible, mouse-enabled control at a point.
  virtual CControlUI* FindControlAt(QPoint pt);

 protected:
  // Text colour by state for text drawing.
  virtual DWORD CurrentTextColor() const;
  // Scaled and shifted rectangle for the text of this control.
  QRect TextRect() const;

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  std::string m_sName;
  std::string m_sText;
  std::string m_sToolTip;
  std::string m_sUserData;
  std::string m_sVirtualWnd;
  std::uintptr_t m_tag = 0;
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bResourceText = false;
  bool m_bEndEllipsis = false;
  bool m_bUpdateNeeded = true;
  QRect m_rcItem;
  QRect m_rcFloat;
  QMargins m_rcPadding;
  QMargins m_rcTextPadding;
  QSize m_cxyFixed{0, 0};
  QSize m_cxyMin{0, 0};
  QSize m_cxyMax{9999, 9999};
  DWORD m_dwBackColor = 0;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_nBorderSize = 0;
  QSize m_cxyBorderRound{0, 0};
  std::string m_sBkImage;
  std::string m_sForeImage;
  int m_iFont = -1;
  int m_uTextStyle;  // Qt::Alignment
};

// The control as the class that answers to the interface name; null when it
// is null or is not one.
template <class T>
T* As(CControlUI* control, const char* interfaceName) {
  return control ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

}  // namespace ui
