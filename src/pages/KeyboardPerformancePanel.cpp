/*
 * Handles the keyboard rows of the performance panel on whatever page the selector returns, as
 * long as that page answers to the keyboard class name. Values the keyboard keeps (report rate and
 * the three flags) go through CommitKeyboardSettings, and Report tells the user the result. Repeat
 * rate and delay only go through SaveKeyboardSettings, and then ApplyRepeat hands them to the
 * host's key repeat setter. Returning false lets a control that both kinds share fall through to
 * the mouse handler.
 */
#include "pages/KeyboardPerformancePanel.h"

#include <algorithm>

#include "pages/UserNotice.h"
#include "pages/ZenthariKeyboardDevice.h"

namespace pages {

CKeyboardPerformancePanel::CKeyboardPerformancePanel(SelectedPage selectedPage, KeyRepeatSetter setKeyRepeat)
    : m_selectedPage(std::move(selectedPage)), m_setKeyRepeat(std::move(setKeyRepeat)) {}

CZenthariKeyboardDevice* CKeyboardPerformancePanel::KeyboardPage() const {
  CZenthariUSBDevice* page = m_selectedPage ? m_selectedPage() : nullptr;
  // Null when no page is selected or the page does not answer to the keyboard class name, which is
  // how each handler recognises a page that is not a keyboard page.
  return page ? static_cast<CZenthariKeyboardDevice*>(page->GetInterface(CZenthariKeyboardDevice::kClassName)) : nullptr;
}

void CKeyboardPerformancePanel::Report(int result) {
  if (!m_notice) return;
  if (result == device::kResultOk) m_notice->ReportSuccess();
  else if (result == kKeyboardProfileNotSaved) m_notice->ShowFailure(kNoticeSaveFailed);
  else m_notice->ShowFailure(kNoticeWriteFailed);
}

bool CKeyboardPerformancePanel::OnReportRate(int n, bool chosen) {
  CZenthariKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  // The option that was left also reports; it is consumed with true but changes nothing.
  if (!chosen) return true;
  page->SelectOption("polling_rate_option_", CZenthariKeyboardDevice::kPollingRateOptions, n);
  KeyboardSystemSettings s = page->SystemSettings();
  // The stored index is pinned to the option range, so n = -1 stores 0.
  s.pollingRate = static_cast<uint16_t>(std::clamp(n, 0, CZenthariKeyboardDevice::kPollingRateOptions - 1));
  Report(page->Core().CommitKeyboardSettings(s));
  return true;
}

bool CKeyboardPerformancePanel::OnFlag(const std::string& name) {
  CZenthariKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  KeyboardSystemSettings s = page->SystemSettings();
  const auto v = static_cast<uint16_t>(page->OptionValue(name));
  if (name == "winlockflag_option") s.winFlag = v;
  else if (name == "wflag_option") s.wFlag = v;
  else if (name == "6flag_option") s.key6Flag = v;
  else return true;
  Report(page->Core().CommitKeyboardSettings(s));
  return true;
}

void CKeyboardPerformancePanel::ApplyRepeat(CZenthariKeyboardDevice& page) {
  const KeyboardSystemSettings& s = page.SystemSettings();
  // A stored rate of 0 goes out as 1 a second; delay index 2 becomes (2 + 1) * 250 = 750 ms.
  const bool applied = m_setKeyRepeat && m_setKeyRepeat(std::max<int>(s.repeat, 1), RepeatDelayMs(s.repeatDelay));
  page.ShowRepeatApplied(applied);
}

bool CKeyboardPerformancePanel::OnRepeatDelay(int n, bool chosen) {
  CZenthariKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  if (!chosen) return true;
  page->SelectOption("repeat_delay_check_", CZenthariKeyboardDevice::kRepeatDelayOptions, n);
  KeyboardSystemSettings s = page->SystemSettings();
  s.repeatDelay = static_cast<uint16_t>(std::clamp(n, 0, CZenthariKeyboardDevice::kRepeatDelayOptions - 1));
  // Saved only, never written to the keyboard; the host's repeat is set even when the save failed.
  const bool saved = page->Core().SaveKeyboardSettings(s);
  ApplyRepeat(*page);
  if (m_notice && !saved) m_notice->ShowFailure(kNoticeSaveFailed);
  return true;
}

bool CKeyboardPerformancePanel::OnRepeatRate(int value) {
  CZenthariKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  KeyboardSystemSettings s = page->SystemSettings();
  s.repeat = static_cast<uint16_t>(std::max(value, 0));
  const bool saved = page->Core().SaveKeyboardSettings(s);
  ApplyRepeat(*page);
  if (m_notice && !saved) m_notice->ShowFailure(kNoticeSaveFailed);
  return true;
}

bool CKeyboardPerformancePanel::OnResetRepeat() {
  CZenthariKeyboardDevice* page = KeyboardPage();
  if (!page) return false;
  const bool saved = page->Core().SaveKeyboardSettings(page->DefaultRepeatSettings());
  page->ShowKeyboardSettings();
  ApplyRepeat(*page);
  if (m_notice && !saved) m_notice->ShowFailure(kNoticeSaveFailed);
  return true;
}

}  // namespace pages
