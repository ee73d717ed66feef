#pragma once
#include <functional>
#include <string>

#include "app/SkinObserver.h"
#include "ui/WindowImplBase.h"

namespace app {

// The small background chooser under the title bar's "skinbtn". It publishes the
// choice through the skin observer and notes listed images in "main.ini".
class CSkinFrame : public ui::WindowImplBase {
 public:
  static constexpr char kResetImage[] = "common/background.png";

  // iniPath: "main.ini" in the user's data folder. The frame deletes itself when closed.
  CSkinFrame(std::string iniPath, CSkinObserver* observer = &CSkinObserver::Instance());
  // Creates and shows it with its top-right corner at the button's bottom-right.
  static CSkinFrame* Open(ui::HWND mainWnd, ui::CControlUI* skinBtn, const std::string& iniPath);
  // The custom image dialog; tests replace it.
  void SetImageChooser(std::function<std::string()> chooser) { m_chooser = std::move(chooser); }

  void Notify(ui::TNotifyUI& msg) override;

 protected:
  std::string GetWindowClassName() const override { return "UISkinFrame"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(ui::HWND hwnd) override;

 private:
  void Publish(const SkinChangedParam& param);
  std::string m_iniPath;
  CSkinObserver* m_observer;
  std::function<std::string()> m_chooser;
};

// What the main window does with a choice: "root" gets the colour (and no image)
// or the image (and no colour). 1 when applied, 0 without a "root".
int ApplySkinToRoot(ui::CPaintManagerUI& pm, const SkinChangedParam& param);

// A choice written as text (vorlanth --skin): "#RRGGBB" or "#AARRGGBB" is a colour,
// anything else a picture (skin-relative or a full path). False for an empty text
// or a colour that is not one.
bool SkinChoiceFromText(const std::string& text, SkinChangedParam& param);

}  // namespace app
