/*
 * Declares a label-derived control that edits multi-line text through a QPlainTextEdit it owns
 * while that widget lives.
 */
#pragma once
#include <QPointer>

#include "ui/LabelUI.h"

class QPlainTextEdit;

namespace ui {

// A multi-line edit (QPlainTextEdit over the control); "textchanged" on user edits.
class CRichEditUI : public CLabelUI {
 public:
  CRichEditUI();
  ~CRichEditUI() override;
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetLimitText(int limit) { m_limit = limit; }
  QPlainTextEdit* GetTextEdit() const;

  void DoInit() override;
  void SetPos(QRect rc, bool needInvalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void PaintText(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void EnsureWidget();
  void SyncWidget();
  // Null until EnsureWidget runs, and null again after the widget is destroyed.
  QPointer<QPlainTextEdit> m_edit;
  bool m_bReadOnly = false;
  // Maximum number of characters; 0 or less allows any length.
  int m_limit = 0;
  // True while the code itself changes the widget's text, so the change handler sends nothing.
  bool m_settingText = false;
};

}  // namespace ui
