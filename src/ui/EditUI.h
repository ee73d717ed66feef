#pragma once
#include <QPointer>

#include "ui/LabelUI.h"

class QLineEdit;

namespace ui {

// A single-line edit: a QLineEdit placed over the control. "textchanged" on
// user edits, "return" on Enter, "setfocus"/"killfocus". With "numberonly" it
// takes digits only; "minvalue"/"maxvalue" clamp the number when editing ends.
class CEditUI : public CLabelUI {
 public:
  CEditUI();
  ~CEditUI() override;
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void SetMaxChar(int maxChar);
  int GetMaxChar() const { return m_maxChar; }
  void SetNumberOnly(bool numberOnly);
  bool IsNumberOnly() const { return m_bNumberOnly; }
  void SetMinMax(int minValue, int maxValue);
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetPasswordMode(bool password);
  // Clamps a number to the range (when one is set); used when editing ends.
  void ApplyRange();
  // The hosted widget; null until the control has a window.
  QLineEdit* GetLineEdit() const;

  void DoInit() override;
  void SetPos(QRect rc, bool needInvalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void PaintText(QPainter& painter) override;
  void PaintBkColor(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void EnsureWidget();
  void SyncWidget();
  QPointer<QLineEdit> m_edit;
  int m_maxChar = 255;
  bool m_bNumberOnly = false;
  bool m_bReadOnly = false;
  bool m_bPassword = false;
  bool m_hasRange = false;
  int m_min = 0, m_max = 0x7FFFFFFF;
  std::string m_sTipValue;
};

}  // namespace ui
