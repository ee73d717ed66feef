/*
 * Hosts a QPlainTextEdit as a child of the paint window, over the control's padded area. m_sText
 * holds the text before the widget exists and mirrors it afterwards. EnsureWidget creates the
 * widget once the manager has a paint window, from DoInit or from any later SetPos, and SyncWidget
 * pushes font, colours, read-only state and scaled geometry to it. User edits flow back through
 * the textChanged handler. That handler trims the text to the limit, updates m_sText and sends
 * "textchanged"; m_settingText marks changes made by the code so they send nothing.
 */
#include "ui/RichEditUI.h"

#include <QPlainTextEdit>

#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"

namespace ui {

CRichEditUI::CRichEditUI() {
  m_dwBackColor = 0xFF444444;
  m_cxyBorderRound = QSize(8, 8);
  m_rcTextPadding = QMargins(6, 6, 6, 6);
}

CRichEditUI::~CRichEditUI() {
  // QPointer reads null once the window has destroyed the widget, so only a still-living edit is
  // deleted here.
  if (m_edit) delete m_edit.data();
}

std::string CRichEditUI::GetClass() const { return "RichEdit"; }

void* CRichEditUI::GetInterface(const std::string& name) {
  if (name == "RichEdit") return this;
  return CLabelUI::GetInterface(name);
}

std::string CRichEditUI::GetText() const {
  if (m_edit) return m_edit->toPlainText().toStdString();
  return m_sText;
}

void CRichEditUI::SetText(const std::string& text) {
  m_sText = text;
  // The comparison skips resetting the widget, and its cursor, when the text already matches.
  if (m_edit && m_edit->toPlainText().toStdString() != text) {
    m_settingText = true;
    m_edit->setPlainText(QString::fromStdString(text));
    m_settingText = false;
  }
  Invalidate();
}

void CRichEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  if (m_edit) m_edit->setReadOnly(readOnly);
}

void CRichEditUI::DoInit() { EnsureWidget(); }

void CRichEditUI::EnsureWidget() {
  if (m_edit || !m_pManager || !m_pManager->GetPaintWindow()) return;
  m_edit = new QPlainTextEdit(m_pManager->GetPaintWindow());
  m_edit->setFrameShape(QFrame::NoFrame);
  m_edit->setPlainText(QString::fromStdString(m_sText));
  // Using m_edit as the context disconnects the handler when the widget goes away.
  QObject::connect(m_edit, &QPlainTextEdit::textChanged, m_edit, [this] {
    if (m_settingText) return;
    QString t = m_edit->toPlainText();
    // A limit of 0 or less means no limit. For example, limit 5 and pasted "abcdefg" leave "abcde"
    // with the cursor at the end, and the flag keeps this second change from re-entering.
    if (m_limit > 0 && t.size() > m_limit) {
      m_settingText = true;
      m_edit->setPlainText(t.left(m_limit));
      m_edit->moveCursor(QTextCursor::End);
      m_settingText = false;
    }
    m_sText = m_edit->toPlainText().toStdString();
    if (m_pManager) m_pManager->SendNotify(this, notify::kTextChanged);
  });
  SyncWidget();
}

void CRichEditUI::SyncWidget() {
  if (!m_edit || !m_pManager) return;
  const double s = m_pManager->GetScale();
  QFont f = m_pManager->GetFont(m_iFont);
  // Font sizes are in layout units; for example, 14 px at scale 1.5 becomes 21, and the size never
  // drops below 1.
  f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * s + 0.5)));
  m_edit->setFont(f);
  m_edit->setReadOnly(m_bReadOnly);
  // A text colour of 0 means not set, so a light default is used; only the low 24 bits go into the
  // style, as six hex digits.
  DWORD c = m_dwTextColor ? m_dwTextColor : 0xFFE8EAF0;
  m_edit->setStyleSheet(QString("QPlainTextEdit{background:transparent;color:#%1;border:none;"
                                "selection-background-color:#0078C8;}"
                                "QScrollBar:vertical{background:transparent;width:6px;margin:0;}"
                                "QScrollBar::handle:vertical{background:#5A606E;border-radius:3px;min-height:20px;}"
                                "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
                                "QScrollBar::add-page,QScrollBar::sub-page{background:none;}")
                            .arg(c & 0xFFFFFF, 6, 16, QChar('0')));
  QRect inner = m_rcItem.marginsRemoved(m_rcTextPadding);
  // Control rectangles are in layout units while the widget lives in device pixels, so each edge
  // is multiplied by the window scale.
  m_edit->setGeometry(QRect(static_cast<int>(inner.left() * s), static_cast<int>(inner.top() * s),
                            static_cast<int>(inner.width() * s), static_cast<int>(inner.height() * s)));
  m_edit->setVisible(IsVisible() && !m_rcItem.isEmpty());
}

void CRichEditUI::SetPos(QRect rc, bool needInvalidate) {
  CLabelUI::SetPos(rc, needInvalidate);
  EnsureWidget();
  SyncWidget();
}

void CRichEditUI::SetVisible(bool visible) {
  CLabelUI::SetVisible(visible);
  if (m_edit) m_edit->setVisible(IsVisible());
}

void CRichEditUI::SetInternVisible(bool visible) {
  CLabelUI::SetInternVisible(visible);
  if (m_edit) m_edit->setVisible(IsVisible());
}

void CRichEditUI::PaintText(QPainter& painter) {
  // The label draws the text only while no widget exists; after that the widget shows it.
  if (!m_edit) CLabelUI::PaintText(painter);
}

void CRichEditUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "readonly") SetReadOnly(render::ParseBool(value));
  else if (name == "maxchar" || name == "limittext") SetLimitText(render::ParseInt(value));
  else CLabelUI::SetAttribute(name, value);
  // This runs after every attribute so a change reaches the widget at once; it does nothing before
  // the widget exists.
  SyncWidget();
}

}  // namespace ui

namespace ui {
QPlainTextEdit* CRichEditUI::GetTextEdit() const { return m_edit.data(); }
}  // namespace ui
