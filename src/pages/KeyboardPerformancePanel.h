#pragma once
#include <functional>
#include <string>

namespace pages {

class CZenthariKeyboardDevice;
class CZenthariUSBDevice;
class IUserNotice;

// The keyboard rows of the performance panel: report rate, Windows-key
// lock, the W flag, six-key mode, key repeat rate and delay. No state of its
// own: every handler works on the selected page when it is a keyboard page,
// takes what the user chose from the notification, stores it in the profile,
// saves the file and, for what the keyboard keeps, writes its settings. The
// repeat values stay on the host: they go to the desktop's key repeat where
// the program may set it, else they are only kept with the profile, and the
// page says which. UI thread only.
class CKeyboardPerformancePanel {
 public:
  using SelectedPage = std::function<CZenthariUSBDevice*()>;
  // Sets the desktop's key repeat: characters a second and the delay in ms;
  // false where the desktop does not let the program set it.
  using KeyRepeatSetter = std::function<bool(int ratePerSecond, int delayMs)>;

  static constexpr int kRepeatDelayStepMs = 250;

  CKeyboardPerformancePanel(SelectedPage selectedPage, KeyRepeatSetter setKeyRepeat);
  void SetUserNotice(IUserNotice* notice) { m_notice = notice; }

  // Each handler returns false when the selected page is no keyboard page,
  // so a control both kinds share ("polling_rate_option_") goes on to the
  // mouse's handler.
  bool OnReportRate(int n, bool chosen);
  // "winlockflag_option", "wflag_option", "6flag_option".
  bool OnFlag(const std::string& name);
  bool OnRepeatDelay(int n, bool chosen);
  bool OnRepeatRate(int value);
  bool OnResetRepeat();

  // What the desktop's key repeat becomes for a profile's words (rate 0
  // counts as 1 a second).
  static int RepeatDelayMs(int delayIndex) { return (delayIndex + 1) * kRepeatDelayStepMs; }

 private:
  CZenthariKeyboardDevice* KeyboardPage() const;
  void Report(int result);
  void ApplyRepeat(CZenthariKeyboardDevice& page);

  SelectedPage m_selectedPage;
  KeyRepeatSetter m_setKeyRepeat;
  IUserNotice* m_notice = nullptr;
};

}  // namespace pages
