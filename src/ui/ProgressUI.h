#pragma once
#include "ui/LabelUI.h"

namespace ui {

// A bar between min and max; "foreimage" is drawn cropped to the value, else a fill colour.
class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  int GetMinValue() const { return m_nMin; }
  int GetMaxValue() const { return m_nMax; }
  int GetValue() const { return m_nValue; }
  void SetMinValue(int v);
  void SetMaxValue(int v);
  // Clamped to [min, max].
  virtual void SetValue(int v);
  bool IsHorizontal() const { return m_bHorizontal; }
  DWORD GetForeColor() const { return m_dwForeColor; }

  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;
  void PaintText(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 protected:
  // Share of the range that is filled, 0..1.
  double Fraction() const;
  bool m_bHorizontal = true;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
  DWORD m_dwForeColor = 0xFF0099FF;
  bool m_bShowText = false;
};

}  // namespace ui
