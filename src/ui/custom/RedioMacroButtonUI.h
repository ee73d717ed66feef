#pragma once
#include "ui/ButtonUI.h"

namespace ui {

// A macro button; keeps "redioimage" for an animation nothing starts, so it draws as a button.
class CRedioMacroButtonUI : public CButtonUI {
 public:
  std::string GetClass() const override { return "RedioMacroButton"; }
  void* GetInterface(const std::string& name) override {
    return name == "RedioMacroButton" ? this : CButtonUI::GetInterface(name);
  }
  const std::string& GetRedioImage() const { return m_redioImage; }
  void SetAttribute(const std::string& name, const std::string& value) override {
    if (name == "redioimage") m_redioImage = value;
    else CButtonUI::SetAttribute(name, value);
  }

 private:
  std::string m_redioImage;
};

}  // namespace ui
