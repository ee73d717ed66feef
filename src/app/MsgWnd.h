#pragma once
#include <string>

#include "ui/WindowImplBase.h"

namespace ui {
class CControlUI;
}

namespace app {

// The one modal message box. Texts are language keys as a rule.
class CMsgWnd : public ui::WindowImplBase {
 public:
  enum Buttons { kNotice = 0, kQuestion = 1 };

  // Creates and fills a box without running it (ShowMessageBox runs it).
  // The box deletes itself when its window goes.
  static CMsgWnd* Prepare(ui::HWND owner, const std::string& title, const std::string& text, int scale,
                          bool textIsKey, int buttons);
  int GetScale() const { return m_scale; }

 protected:
  std::string GetWindowClassName() const override { return "MsgWnd"; }
  std::string GetSkinFile() override { return "XML_MSG"; }
  void InitWindow() override;
  void Notify(ui::TNotifyUI& msg) override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(ui::HWND hwnd) override;

 private:
  ui::CControlUI* m_closeBtn = nullptr;
  int m_scale = 96;
};

// Shows the box modally: buttons 0 = confirm only, 1 = confirm and cancel, other
// values keep the layout's buttons. A scale outside 48..192 in steps of 24 is
// shown at 96. Returns 1 when confirmed, 0 for every other way of closing.
int ShowMessageBox(ui::HWND owner, const std::string& title, const std::string& text, int scale, bool textIsKey,
                   int buttons);

}  // namespace app
