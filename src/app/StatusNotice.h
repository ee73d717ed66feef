#pragma once
#include <string>

#include "pages/UserNotice.h"
#include "platform/qt/MessageLoop.h"

namespace ui {
class CPaintManagerUI;
}

namespace app {

// The main window's one-line notice ("status_notice" with its text label
// "status_notice_text"): a failure is shown at once over the bottom of the
// page area, without taking the focus or blocking anything. A passing one
// goes by itself after showMs through a one-shot timer; a lasting one stays
// (and comes back after a passing one) until the next success. UI thread only.
class CStatusNotice : public pages::IUserNotice, private platform::IMessageHandler {
 public:
  static constexpr char kNoticeName[] = "status_notice";
  static constexpr char kTextName[] = "status_notice_text";
  static constexpr int kDefaultShowMs = 6000;

  CStatusNotice(ui::CPaintManagerUI& pm, int showMs = kDefaultShowMs);
  ~CStatusNotice() override;
  CStatusNotice(const CStatusNotice&) = delete;
  CStatusNotice& operator=(const CStatusNotice&) = delete;

  void ShowFailure(const std::string& key, const std::string& detail = {}, bool lasting = false) override;
  void ReportSuccess() override;
  // The language changed: the notice shown says the same in the new words.
  void ReloadText();

  bool IsShown() const;
  // The key of the notice shown; empty when none is.
  const std::string& ShownKey() const { return m_shown.key; }

 private:
  struct Notice {
    std::string key;
    std::string detail;
  };
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void Display(const Notice& notice);
  void Hide();

  ui::CPaintManagerUI& m_pm;
  int m_showMs;
  platform::HWND m_hwnd = 0;
  Notice m_shown;
  Notice m_lasting;  // empty key: no condition standing
};

}  // namespace app
