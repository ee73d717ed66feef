#pragma once
#include "ui/ButtonUI.h"

namespace ui {

// One key or LED of a device picture: its light in the live colour and
// brightness, the key's assignment marker, and a selected mark for the rubber band.
class CDeviceKeyButtonUI : public CButtonUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  // colour 0xRRGGBB, brightness 0..255 (the light's opacity).
  void SetLight(DWORD color, int brightness, bool lit);
  DWORD GetLightColor() const { return m_lightColor; }
  int GetLightBrightness() const { return m_brightness; }
  bool IsLit() const { return m_lit; }
  void SetSelectedMark(bool selected);
  bool IsSelectedMark() const { return m_selectedMark; }
  void ShowKeySetImage(bool show);
  bool IsKeySetImageHidden() const { return m_keySetHidden; }

  void PaintStatusImage(QPainter& painter) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  std::string m_lightImage;
  std::string m_keySetImage;
  bool m_lit = false;
  DWORD m_lightColor = 255;
  int m_brightness = 200;
  bool m_keySetHidden = true;
  bool m_selectedMark = false;
  DWORD m_gmNameTextColor = 0;
};

}  // namespace ui
