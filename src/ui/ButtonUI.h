#pragma once
#include "ui/LabelUI.h"

namespace ui {

// A label that reacts to the mouse: hot and pushed states with their own
// images and colours, "click" when released over it.
class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  bool Activate() override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;
  void PaintBorder(QPainter& painter) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void SetEnabled(bool enable = true) override;

  bool IsHot() const { return m_bHot; }
  bool IsPushed() const { return m_bPushed; }
  void SetNormalImage(const std::string& image) { m_sNormalImage = image; Invalidate(); }

 protected:
  DWORD CurrentTextColor() const override;
  // What "click" is for this class; options select, buttons notify.
  virtual void OnClicked();
  // Forgets hover and press when disabled or hidden.
  void ResetStates();

  bool m_bHot = false;
  bool m_bPushed = false;
  std::string m_sNormalImage, m_sHotImage, m_sPushedImage, m_sDisabledImage, m_sFocusedImage;
  DWORD m_dwHotBkColor = 0, m_dwPushedBkColor = 0, m_dwDisabledBkColor = 0;
  DWORD m_dwHotTextColor = 0, m_dwPushedTextColor = 0, m_dwHotBorderColor = 0;
};

}  // namespace ui
