/*
 * Turns notifications from a mouse page's performance controls into changes to the selected mouse
 * page's profile. Each handler fetches the page through the selector, copies the current settings
 * or DPI stage records, and changes the one field the control stands for. It then hands the whole
 * record to the core. The Commit calls save and write to the mouse, and Report tells their result.
 * The pointer values go through SaveSystemSettings alone, and ReportSave tells that result. The
 * yorbe pair only keeps a slider and its edit box in step and stores nothing.
 */
#include "pages/MousePerformancePanel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pages/UserNotice.h"
#include "pages/ZenthariMouseDevice.h"
#include "pages/core/MouseDpi.h"
#include "ui/CheckBoxUI.h"
#include "ui/SliderUI.h"

namespace pages {

using ui::As;

namespace {

constexpr int kStageCount = CZenthariMouseDevice::kStageCount;
// The report rate group has five options, passed to SelectOption.
constexpr int kReportRateOptions = 5;
// The display-only DPI box is clamped to this range when left.
constexpr int kYorbeMinDpi = 200;
constexpr int kYorbeMaxDpi = 6500;

// A typed number the way atoi reads it: leading digits, anything else 0.
// Long digit strings stop at the largest int instead of overflowing.
int TypedNumber(const std::string& text) {
  long long v = 0;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Worked: " 42abc" gives 42, "-5" and "abc" give 0 because a sign is no digit, and "99999999999"
  // stops at 2147483647 once the running value passes it.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(v);
}

std::string Decimal(int v) {
  // Sixteen bytes hold the longest int, "-2147483648", and its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", v);
  return text;
}

// Negative control values are stored as 0.
uint16_t Word(int value) { return static_cast<uint16_t>(std::max(value, 0)); }

}  // namespace

CMousePerformancePanel::CMousePerformancePanel(SelectedPage selectedPage, ColourPicker pickColour)
    : m_selectedPage(std::move(selectedPage)), m_pickColour(std::move(pickColour)) {}

CZenthariUSBDevice* CMousePerformancePanel::Page() const { return m_selectedPage ? m_selectedPage() : nullptr; }

CZenthariMouseDevice* CMousePerformancePanel::MousePage() const {
  CZenthariUSBDevice* page = Page();
  return page ? static_cast<CZenthariMouseDevice*>(page->GetInterface(CZenthariMouseDevice::kClassName)) : nullptr;
}

// A write failure also says whether the profile save failed, as the core last recorded it; the
// profile-not-saved result gets the plain save notice.
void CMousePerformancePanel::Report(CZenthariMouseDevice& page, int result) {
  if (!m_notice) return;
  const bool saveFailed = page.Core().LastSaveFailed();
  if (result == device::kResultOk) m_notice->ReportSuccess();
  else if (result == kResultProfileNotSaved) m_notice->ShowFailure(kNoticeSaveFailed);
  else m_notice->ShowFailure(saveFailed ? kNoticeWriteAndSaveFailed : kNoticeWriteFailed);
}

void CMousePerformancePanel::ReportSave(bool saved) {
  if (!m_notice) return;
  if (saved) m_notice->ReportSuccess();
  else m_notice->ShowFailure(kNoticeSaveFailed);
}

// --- settings words ---------------------------------------------------------

void CMousePerformancePanel::OnReportRate(int n, bool chosen) {
  CZenthariMouseDevice* page = MousePage();
  // Only the chosen option counts, so one choice saves and writes once.
  if (!page || !chosen) return;
  page->SelectOption("polling_rate_option_", kReportRateOptions, n);
  MouseSystemSettings s = page->SystemSettings();
  s.reportRate = static_cast<uint16_t>(n);
  Report(*page, page->Core().CommitSystemSettings(s));
}

void CMousePerformancePanel::OnSensorOption(const std::string& prefix, int n, bool chosen) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || !chosen) return;
  page->SelectOption(prefix, 2, n);
  MouseSystemSettings s = page->SystemSettings();
  const auto v = static_cast<uint16_t>(n);
  if (prefix == "Silent_Altitude_option_") s.silentAltitude = v;
  else if (prefix == "Linear_Calibration_option_") s.linearCalibration = v;
  else s.ripple = v;
  Report(*page, page->Core().CommitSystemSettings(s));
}

void CMousePerformancePanel::OnSettingsTab(int n, bool chosen) {
  CZenthariMouseDevice* page = MousePage();
  if (page && chosen) page->SelectSettingsTab(n);
}

void CMousePerformancePanel::OnComboChoice(const std::string& name, int position, const std::string& itemData) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || position < 0) return;
  // The sleep combos store their item's data as a number ("300" stores 300, empty data 0), while
  // debounce and logo mode store the position itself.
  const auto data = static_cast<uint16_t>(TypedNumber(itemData));
  MouseSystemSettings s = page->SystemSettings();
  if (name == "Anti_Shake_combo_timeSelect") s.keyDebounceTime = static_cast<uint16_t>(position);
  else if (name == "logo_led_mode_combo") s.logoLedMode = static_cast<uint16_t>(position);
  else if (name == "ble_sleep1_combo") s.bleSleep1 = data;
  else if (name == "ble_sleep2_combo") s.bleSleep2 = data;
  else if (name == "device_sleep1_combo") s.deviceSleep1 = data;
  else if (name == "device_sleep2_combo") s.deviceSleep2 = data;
  else return;
  Report(*page, page->Core().CommitSystemSettings(s));
}

void CMousePerformancePanel::OnPointerValue(const std::string& name, int value) {
  // Host-side values: kept with the profile, never sent to the mouse and
  // never applied to the desktop's own settings.
  CZenthariMouseDevice* page = MousePage();
  if (!page) return;
  MouseSystemSettings s = page->SystemSettings();
  if (name == "pointer_speed_slider") {
    s.mouseSpeed = Word(value);
  } else if (name == "double_click_slider") {
    s.doubleClickTime = Word(value);
  } else if (name == "pointer_precision_check") {
    s.pointerPrecision = value ? 1 : 0;
  } else if (name == "scroll_speed_slider") {
    // A scroll speed means lines, not pages.
    if (auto* check = As<ui::CCheckBoxUI>(page->FindSubControl("scrolls_page_check"), "CheckBox"))
      check->SetCheck(false, false);
    s.wheelScrollLines = Word(value);
    s.scrollPage = 0;
  } else if (name == "scrolls_page_check") {
    // The speed stays as stored; only the page-at-a-time tick changes.
    s.scrollPage = value ? 1 : 0;
  } else {
    return;
  }
  // Save only, so the notice reports on the file, not on a device write.
  ReportSave(page->Core().SaveSystemSettings(s));
}

// --- DPI stages ----------------------------------------------------------------

void CMousePerformancePanel::OnStageEnable(int n, bool ticked) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  auto* check = As<ui::CCheckBoxUI>(page->FindSubControl("DPI_enable_check_" + std::to_string(n)), "CheckBox");
  // Without the check box nothing is shown or stored.
  if (!check) return;
  if (ui::CControlUI* row = page->FindSubControl("DPI_layout_" + std::to_string(n))) row->SetEnabled(ticked);
  check->SetCheck(ticked, false);
  std::vector<ui::CCheckBoxUI*> checks;
  for (int i = 0; i < kStageCount; ++i)
    checks.push_back(As<ui::CCheckBoxUI>(page->FindSubControl("DPI_enable_check_" + std::to_string(i)), "CheckBox"));
  // Ticking a stage re-enables every check, undoing the lock put on a stage that was the only one
  // ticked.
  if (ticked) {
    for (ui::CCheckBoxUI* c : checks)
      if (c) c->SetEnabled(true);
  } else {
    // The last enabled stage cannot be switched off.
    ui::CCheckBoxUI* last = nullptr;
    int shownTicked = 0;
    for (ui::CCheckBoxUI* c : checks)
      if (c && c->GetCheck()) {
        ++shownTicked;
        last = c;
      }
    // When exactly one check is still ticked, that check is disabled; with none ticked, nothing is
    // locked.
    if (shownTicked == 1) last->SetEnabled(false);
  }
  std::vector<DpiStage> stages = page->MouseProfile().GetDpiStages();
  // A profile with fewer stages is padded with default-constructed stages up to n.
  if (static_cast<int>(stages.size()) <= n) stages.resize(static_cast<size_t>(n) + 1);
  stages[static_cast<size_t>(n)].enabled = ticked ? 1 : 0;
  // The current stage stays as it was; only the enable flag changes.
  Report(*page, page->Core().CommitDpiStages(stages, page->Core().CurrentStage()));
}

void CMousePerformancePanel::OnStageSelect(int n, bool chosen) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount || !chosen) return;
  // Every stage is written back as its slider shows it, which is the stored
  // index as the sensor keeps it; missing stages are added zeroed.
  std::vector<DpiStage> stages = page->MouseProfile().GetDpiStages();
  const MouseSensor sensor = page->Sensor();
  for (int i = 0; i < kStageCount; ++i) {
    const int position =
        i < static_cast<int>(stages.size()) ? StageSliderPosition(stages[static_cast<size_t>(i)], sensor.id) : 0;
    StoreSliderPosition(stages, i, position, sensor);
  }
  // Stage n becomes the current stage, and then every stage is shown again.
  Report(*page, page->Core().CommitDpiStages(stages, n));
  page->ShowStages();
}

void CMousePerformancePanel::OnStageSlider(int n, int position, bool dragging) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  // Shown as the sensor will keep it.
  position = ClampDpiIndex(page->Sensor(), position);
  page->ShowStage(n, position);
  // While dragging only the display follows; the commit waits for the release.
  if (dragging) return;
  Report(*page, page->Core().CommitDpiSlider(n, position));
}

void CMousePerformancePanel::OnStageEdit(int n, const std::string& typed) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  // An empty or non-numeric box converts as 0 does.
  const int position = std::max(page->PositionOfDpi(TypedNumber(typed)), 0);
  page->ShowStage(n, position);
  Report(*page, page->Core().CommitDpiSlider(n, position));
}

void CMousePerformancePanel::OnStageColour(int n) {
  CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount || !m_pickColour) return;
  // The picker refuses a second window and then returns nothing, like Cancel.
  const std::optional<uint32_t> picked = m_pickColour(page->StageColour(n));
  if (!picked) return;
  page->ShowStageColour(n, *picked);
  std::vector<DpiStage> stages = page->MouseProfile().GetDpiStages();
  if (static_cast<int>(stages.size()) <= n) stages.resize(static_cast<size_t>(n) + 1);
  DpiStage& s = stages[static_cast<size_t>(n)];
  // Worked: picked 0x12AB34 gives red 0x12, green 0xAB and blue 0x34; each cast keeps the low byte
  // of its shift.
  s.red = static_cast<uint8_t>(*picked >> 16);
  s.green = static_cast<uint8_t>(*picked >> 8);
  s.blue = static_cast<uint8_t>(*picked);
  // Committed with the current stage unchanged.
  Report(*page, page->Core().CommitDpiStages(stages, page->Core().CurrentStage()));
}

// --- the display-only pair ----------------------------------------------------------

void CMousePerformancePanel::OnYorbeSliderMoved(int n, int value) {
  // Works on any selected page, mouse or not, and touches only its controls.
  CZenthariUSBDevice* page = Page();
  if (!page) return;
  if (ui::CControlUI* edit = page->FindSubControl("yorbe_DPI_edit_" + std::to_string(n))) edit->SetText(Decimal(value));
}

void CMousePerformancePanel::OnYorbeEditLeft(int n, const std::string& typed) {
  CZenthariUSBDevice* page = Page();
  if (!page) return;
  const std::string index = std::to_string(n);
  ui::CControlUI* edit = page->FindSubControl("yorbe_DPI_edit_" + index);
  if (!edit) return;
  // Typing "9000" shows 6500; an empty box converts to 0 and shows 200.
  const int dpi = std::clamp(TypedNumber(typed), kYorbeMinDpi, kYorbeMaxDpi);
  edit->SetText(Decimal(dpi));
  // The slider follows only when it exists; the edit already shows the clamped value.
  if (auto* slider = As<ui::CSliderUI>(page->FindSubControl("yorbe_DPI_slider_" + index), "Slider"))
    slider->SetValue(dpi);
}

}  // namespace pages
