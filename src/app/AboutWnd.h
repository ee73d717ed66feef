#pragma once
#include <string>

#include "ui/WindowImplBase.h"

namespace app {

// The about window: program version from the language key "software_rev_text".
class CAboutWnd : public ui::WindowImplBase {
 public:
  // Opens it modally over the owner unless one is already open; false then.
  static bool Open(ui::HWND owner, int scale = 96);
  static bool IsOpen() { return s_open != 0; }
  static ui::HWND OpenHandle() { return s_open; }

 protected:
  std::string GetWindowClassName() const override { return "AboutWnd"; }
  std::string GetSkinFile() override { return "AboutWnd.xml"; }
  void InitWindow() override;
  void OnClick(ui::TNotifyUI& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM command, bool& handled) override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(ui::HWND hwnd) override;

 private:
  void ShowMaximisedState(bool maximised);
  ui::CControlUI* m_closeBtn = nullptr;
  ui::CControlUI* m_maxBtn = nullptr;
  ui::CControlUI* m_restoreBtn = nullptr;
  ui::CControlUI* m_minBtn = nullptr;
  ui::CControlUI* m_menuBtn = nullptr;
  static ui::HWND s_open;
};

// The words of a language key, read back through a hidden resource-text label
// of the window (the code never holds the words itself).
std::string WordsOfKey(ui::CPaintManagerUI& pm, const std::string& labelName, const std::string& key);

}  // namespace app
