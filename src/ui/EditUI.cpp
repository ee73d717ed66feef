/*
 * Hosts a real QLineEdit as a child of the window's paint widget and keeps it matched to the
 * control's own state. Until the widget exists, m_sText and the option fields hold everything.
 * EnsureWidget creates the widget once a manager with a paint window is known, at init or on the
 * first layout. After that, SyncWidget copies colours, font, scale, validator and geometry onto it
 * after layout, enabling and attribute changes. User edits flow back through Qt signals into
 * m_sText and manager notifications, and ApplyRange clamps numeric input when Enter is pressed or
 * focus leaves.
 */
#include "ui/EditUI.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <functional>

#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

namespace {
// Reports focus changes to the control it serves.
class CLineEditWidget : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(bool)> onFocus;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (onFocus) onFocus(true);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (onFocus) onFocus(false);
  }
};

// Turns an ARGB value into a style sheet colour with alpha last: 0xFFE8EAF0 gives
// "rgba(232,234,240,255)".
QString Css(DWORD c) {
  return QString("rgba(%1,%2,%3,%4)").arg((c >> 16) & 0xFF).arg((c >> 8) & 0xFF).arg(c & 0xFF).arg((c >> 24) & 0xFF);
}
}  // namespace

CEditUI::CEditUI() {
  m_dwBackColor = 0xFF444444;
  m_cxyBorderRound = QSize(8, 8);
  m_rcTextPadding = QMargins(8, 0, 8, 0);
}

CEditUI::~CEditUI() {
  // The QPointer is null if the parent window has already destroyed the widget, so only a live
  // widget is deleted here.
  if (m_edit) delete m_edit.data();
}

std::string CEditUI::GetClass() const { return "Edit"; }

void* CEditUI::GetInterface(const std::string& name) {
  if (name == "Edit") return this;
  return CLabelUI::GetInterface(name);
}

std::string CEditUI::GetText() const {
  // Once the widget exists its text is the current value, since typing changes it before any
  // signal updates m_sText.
  if (m_edit) return m_edit->text().toStdString();
  return m_sText;
}

void CEditUI::SetText(const std::string& text) {
  m_sText = text;
  // Comparing first leaves the widget untouched when nothing changed; setText does not emit
  // textEdited, so a programmatic change sends no kTextChanged.
  if (m_edit && m_edit->text().toStdString() != text) m_edit->setText(QString::fromStdString(text));
  Invalidate();
}

void CEditUI::SetMaxChar(int maxChar) {
  // The limit is at least one: 0 or a negative value becomes 1.
  m_maxChar = std::max(1, maxChar);
  if (m_edit) m_edit->setMaxLength(m_maxChar);
}

void CEditUI::SetNumberOnly(bool numberOnly) {
  m_bNumberOnly = numberOnly;
  SyncWidget();
}

void CEditUI::SetMinMax(int minValue, int maxValue) {
  // A range counts only when min <= max, but both ends are stored so a later minvalue or maxvalue
  // can complete it; minvalue 5 alone gives 5..0x7FFFFFFF.
  m_hasRange = minValue <= maxValue;
  m_min = minValue;
  m_max = maxValue;
}

void CEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  if (m_edit) m_edit->setReadOnly(readOnly);
}

void CEditUI::SetPasswordMode(bool password) {
  m_bPassword = password;
  if (m_edit) m_edit->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void CEditUI::ApplyRange() {
  if (!m_bNumberOnly || !m_hasRange) return;
  std::string text = GetText();
  if (text.empty()) return;
  // With range 1..100, "250" parses as 250 and clamps to 100, so the text becomes "100"; "007"
  // stays 7 but differs from "7" as text, so it is rewritten as "7".
  long v = std::strtol(text.c_str(), nullptr, 10);
  long clamped = std::clamp<long>(v, m_min, m_max);
  if (clamped != v || std::to_string(clamped) != text) SetText(std::to_string(clamped));
}

void CEditUI::DoInit() { EnsureWidget(); }

void CEditUI::EnsureWidget() {
  // Runs only once, and only when a paint window exists to parent the widget; until then the
  // control paints its text itself.
  if (m_edit || !m_pManager || !m_pManager->GetPaintWindow()) return;
  auto* edit = new CLineEditWidget(m_pManager->GetPaintWindow());
  m_edit = edit;
  edit->setFrame(false);
  edit->setText(QString::fromStdString(m_sText));
  // Focus-in makes this the manager's focused control; focus-out clamps the number first, then
  // clears the manager's focus only if no other control has taken it meanwhile.
  edit->onFocus = [this](bool in) {
    if (!m_pManager) return;
    if (in) {
      m_pManager->SetFocus(this);
    } else {
      ApplyRange();
      if (m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    }
  };
  // textEdited fires only for user edits, so m_sText stays current without echoing SetText calls.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& t) {
    m_sText = t.toStdString();
    if (m_pManager) m_pManager->SendNotify(this, notify::kTextChanged);
  });
  // Clamping comes before the notification so a kReturn handler reads the final value.
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] {
    ApplyRange();
    if (m_pManager) m_pManager->SendNotify(this, notify::kReturn);
  });
  SyncWidget();
}

void CEditUI::SyncWidget() {
  if (!m_edit || !m_pManager) return;
  m_edit->setMaxLength(m_maxChar);
  m_edit->setReadOnly(m_bReadOnly);
  m_edit->setEchoMode(m_bPassword ? QLineEdit::Password : QLineEdit::Normal);
  // Set again on every layout: only a change may restyle or repaint the widget.
  if (m_bNumberOnly && !m_edit->validator()) {
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_edit));
  } else if (!m_bNumberOnly && m_edit->validator()) {
    m_edit->setValidator(nullptr);
  }
  m_edit->setPlaceholderText(QString::fromStdString(m_sTipValue));
  const double s = m_pManager->GetScale();
  QFont f = m_pManager->GetFont(m_iFont);
  // The font size follows the window scale, rounded and at least one pixel: 13 px at scale 1.5
  // gives 19.5 + 0.5, so 20 px.
  f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * s + 0.5)));
  m_edit->setFont(f);
  // Uses the control's own text colour if set, otherwise a light default; a disabled edit always
  // uses grey.
  DWORD text = IsEnabled() ? (m_dwTextColor ? m_dwTextColor : 0xFFE8EAF0) : 0xFF666666;
  const QString style =
      QString("QLineEdit{background:transparent;color:%1;border:none;selection-background-color:#0078C8;}").arg(Css(text));
  if (m_edit->styleSheet() != style) m_edit->setStyleSheet(style);
  // Only the horizontal part of the control's text style is kept; the text is always centred
  // vertically.
  m_edit->setAlignment(Qt::Alignment(m_uTextStyle & (Qt::AlignHorizontal_Mask)) | Qt::AlignVCenter);
  m_edit->setEnabled(IsEnabled());
  // Control rectangles are in unscaled units while the widget sits in device pixels, so the padded
  // rect is multiplied by the scale.
  QRect inner = m_rcItem.marginsRemoved(m_rcTextPadding);
  m_edit->setGeometry(QRect(static_cast<int>(inner.left() * s), static_cast<int>(inner.top() * s),
                            static_cast<int>(inner.width() * s), static_cast<int>(inner.height() * s)));
  // An empty rect, as before any layout, keeps the widget hidden.
  m_edit->setVisible(IsVisible() && !m_rcItem.isEmpty());
}

void CEditUI::SetPos(QRect rc, bool needInvalidate) {
  CLabelUI::SetPos(rc, needInvalidate);
  // Layout is the fallback point for creating the widget when DoInit ran before the window
  // existed.
  EnsureWidget();
  SyncWidget();
}

void CEditUI::SetVisible(bool visible) {
  CLabelUI::SetVisible(visible);
  if (m_edit) m_edit->setVisible(IsVisible());
}

void CEditUI::SetInternVisible(bool visible) {
  CLabelUI::SetInternVisible(visible);
  if (m_edit) m_edit->setVisible(IsVisible());
}

void CEditUI::SetEnabled(bool enable) {
  CLabelUI::SetEnabled(enable);
  SyncWidget();
}

void CEditUI::PaintText(QPainter& painter) {
  // The widget draws the text; without one (no window yet) draw it here.
  if (!m_edit) CLabelUI::PaintText(painter);
}

void CEditUI::PaintBkColor(QPainter& painter) {
  // A disabled edit gets a darker fill; a focused one also gets a one-pixel blue border with the
  // same rounding.
  render::FillRect(painter, m_rcItem, IsEnabled() ? m_dwBackColor : 0xFF2A2D35, m_cxyBorderRound);
  if (m_bFocused) render::DrawBorder(painter, m_rcItem, 1, 0xFF0099FF, m_cxyBorderRound);
}

void CEditUI::SetAttribute(const std::string& name, const std::string& value) {
  using namespace render;
  if (name == "maxchar") SetMaxChar(ParseInt(value, 255));
  else if (name == "numberonly") SetNumberOnly(ParseBool(value));
  else if (name == "readonly") SetReadOnly(ParseBool(value));
  else if (name == "password") SetPasswordMode(ParseBool(value));
  else if (name == "minvalue") SetMinMax(ParseInt(value), m_max);
  else if (name == "maxvalue") SetMinMax(m_min, ParseInt(value));
  else if (name == "tipvalue") m_sTipValue = value;
  else CLabelUI::SetAttribute(name, value);
  // Each attribute ends in a sync so the hosted widget reflects it at once.
  SyncWidget();
}

}  // namespace ui

namespace ui {
QLineEdit* CEditUI::GetLineEdit() const { return m_edit.data(); }
}  // namespace ui
