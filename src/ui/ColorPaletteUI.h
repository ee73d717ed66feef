#pragma once
#include "ui/ControlUI.h"

namespace ui {

// Picks a colour: hue across and saturation down in the palette, brightness
// in the bar below. "colorchanged" when the mouse is released after a pick.
class CColorPaletteUI : public CControlUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  DWORD GetSelectColor() const;
  // Moves the marks to the colour; no notification.
  void SetSelectColor(DWORD color);
  int GetPalletHeight() const { return m_palletHeight; }
  int GetBarHeight() const { return m_barHeight; }

  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  QRect PalletRect() const;
  QRect BarRect() const;
  void PickAt(QPoint pt);
  int m_palletHeight = 0;  // 0: the control's height minus the bar
  int m_barHeight = 12;
  int m_hue = 210;      // 0..359
  int m_sat = 255;      // 0..255
  int m_value = 255;    // 0..255
  int m_drag = 0;       // 1 palette, 2 bar
};

}  // namespace ui
