/*
 * Turns notifications from a mouse page's performance controls into stored settings.
 * RegisterRoutes binds each control name or prefix to a handler. Each handler looks up the
 * selected page afresh through the SelectedPage callback and reads the sending control, or its
 * neighbours, back from the page. It copies the page's current settings record or DPI stage list,
 * changes one field and hands the whole record to the page's core. The panel holds only its two
 * callbacks, so handlers can run in any order. The yorbe_DPI pair only keeps a slider and an edit
 * box in step and stores nothing.
 */
#include "app/PerformancePanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/NotifyRouter.h"
#include "pages/ZenthariMouseDevice.h"
#include "pages/core/MouseDpi.h"
#include "ui/CheckBoxUI.h"
#include "ui/ComboUI.h"
#include "ui/SliderUI.h"

namespace app {

using ui::As;

namespace {

// Bounds every stage index: the stage handlers drop any n outside 0 to kStageCount - 1.
constexpr int kStageCount = pages::CZenthariMouseDevice::kStageCount;
// The size of the report rate option group, passed to SelectOption along with the chosen index.
constexpr int kReportRateOptions = 5;
// Clamp range for the yorbe_DPI edit box: a typed 9000 is shown back as 6500, and an empty box as
// 200.
constexpr int kYorbeMinDpi = 200;
constexpr int kYorbeMaxDpi = 6500;

// A typed number the way atoi reads it: leading digits, anything else 0.
// Long digit strings stop at the largest int instead of overflowing.
int TypedNumber(const std::string& text) {
  // Accumulated in long long so the check below sees a value past the int range before it could
  // wrap; "99999999999" stops at its tenth digit.
  long long v = 0;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // No sign is read: "-5" stops at '-' and yields 0, while " 1600dpi" yields 1600 after the
  // leading blank.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(v);
}

std::string Decimal(int v) {
  // 16 bytes hold any int as text: at most 11 characters with the minus sign, plus the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", v);
  return text;
}

}  // namespace

CPerformancePanel::CPerformancePanel(SelectedPage selectedPage, ColourPicker pickColour)
    : m_selectedPage(std::move(selectedPage)), m_pickColour(std::move(pickColour)) {}

// Null both when no SelectedPage callback was given and when the callback reports no selection.
pages::CZenthariUSBDevice* CPerformancePanel::Page() const { return m_selectedPage ? m_selectedPage() : nullptr; }

pages::CZenthariMouseDevice* CPerformancePanel::MousePage() const {
  pages::CZenthariUSBDevice* page = Page();
  // The pointer found by class name is cast with no further check; a null from GetInterface stays
  // null, and every mouse handler returns early on null.
  return page ? static_cast<pages::CZenthariMouseDevice*>(page->GetInterface(pages::CZenthariMouseDevice::kClassName))
              : nullptr;
}

// Options and check boxes report on "selectchanged". DPI sliders report on "valuechanged" when
// released and on "movevaluechanged" while dragged, and OnStageSlider uses that difference to show
// a value without committing it. Edit boxes are read on "killfocus".
void CPerformancePanel::RegisterRoutes(CNotifyRouter& router) {
  using S = RouteStage;
  router.Register("selectchanged", S::Prefix, "polling_rate_option_",
                  [this](const RouteCall& c) { OnReportRate(c.index); });
  for (const char* prefix : {"Silent_Altitude_option_", "Linear_Calibration_option_", "Ripple_option_"})
    router.Register("selectchanged", S::Prefix, prefix,
                    [this, prefix](const RouteCall& c) { OnSensorOption(prefix, c.index); });
  router.Register("selectchanged", S::Prefix, "DPI_enable_check_", [this](const RouteCall& c) { OnStageEnable(c.index); });
  router.Register("selectchanged", S::Prefix, "DPI_select_check_", [this](const RouteCall& c) { OnStageSelect(c.index); });
  // The settings tab switches only for the option that became selected, because the option it
  // replaced in the group reports too.
  router.Register("selectchanged", S::Prefix, "mouse_device_seting_option_", [this](const RouteCall& c) {
    pages::CZenthariMouseDevice* page = MousePage();
    if (page && page->IsOptionSelected(c.name)) page->SelectSettingsTab(c.index);
  });
  for (const char* name : {"pointer_precision_check", "scrolls_page_check"})
    router.Register("selectchanged", S::Whole, name, [this](const RouteCall& c) { OnPointerValue(c.name); });
  router.Register("valuechanged", S::Prefix, "DPI_slider_", [this](const RouteCall& c) { OnStageSlider(c.index, false); });
  for (const char* name : {"pointer_speed_slider", "scroll_speed_slider", "double_click_slider"})
    router.Register("valuechanged", S::Whole, name, [this](const RouteCall& c) { OnPointerValue(c.name); });
  router.Register("movevaluechanged", S::Prefix, "DPI_slider_", [this](const RouteCall& c) { OnStageSlider(c.index, true); });
  router.Register("movevaluechanged", S::Prefix, "yorbe_DPI_slider_", [this](const RouteCall& c) { OnYorbeSliderMoved(c.index); });
  for (const char* name : {"Anti_Shake_combo_timeSelect", "ble_sleep1_combo", "ble_sleep2_combo", "device_sleep1_combo",
                           "device_sleep2_combo", "logo_led_mode_combo"})
    router.Register("itemselect", S::Whole, name, [this](const RouteCall& c) { OnComboChoice(c.name); });
  router.Register("killfocus", S::Prefix, "DPI_edit_", [this](const RouteCall& c) { OnStageEdit(c.index); });
  router.Register("killfocus", S::Prefix, "yorbe_DPI_edit_", [this](const RouteCall& c) { OnYorbeEditLeft(c.index); });
  router.Register("click", S::Prefix, "DPI_color_option_", [this](const RouteCall& c) { OnStageColour(c.index); });
}

// --- settings words ---------------------------------------------------------

void CPerformancePanel::OnReportRate(int n) {
  pages::CZenthariMouseDevice* page = MousePage();
  // A group reports the option it left too; only the chosen one counts, so
  // one choice saves and writes once.
  if (!page || !page->IsOptionSelected("polling_rate_option_" + std::to_string(n))) return;
  // The stored reportRate is the option's index n, 0 to 4 across the five options.
  page->SelectOption("polling_rate_option_", kReportRateOptions, n);
  MouseSystemSettings s = page->SystemSettings();
  s.reportRate = static_cast<uint16_t>(n);
  page->Core().CommitSystemSettings(s);
}

void CPerformancePanel::OnSensorOption(const std::string& prefix, int n) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page || !page->IsOptionSelected(prefix + std::to_string(n))) return;
  // Each sensor option is a two-option group, so the stored value is 0 or 1.
  page->SelectOption(prefix, 2, n);
  MouseSystemSettings s = page->SystemSettings();
  const auto v = static_cast<uint16_t>(n);
  // Only three prefixes are registered, so the final else always means "Ripple_option_".
  if (prefix == "Silent_Altitude_option_") s.silentAltitude = v;
  else if (prefix == "Linear_Calibration_option_") s.linearCalibration = v;
  else s.ripple = v;
  page->Core().CommitSystemSettings(s);
}

void CPerformancePanel::OnComboChoice(const std::string& name) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page) return;
  auto* combo = As<ui::CComboUI>(page->FindSubControl(name), "Combo");
  // With no selection (GetCurSel below 0) nothing is stored.
  if (!combo || combo->GetCurSel() < 0) return;
  const int position = combo->GetCurSel();
  ui::CControlUI* item = combo->GetItemAt(position);
  // The sleep combos store the number held in the chosen item's user data, so "300" stores 300; a
  // missing item or non-numeric data stores 0.
  const auto data = static_cast<uint16_t>(item ? TypedNumber(item->GetUserData()) : 0);
  MouseSystemSettings s = page->SystemSettings();
  // Debounce time and logo mode store the item's position instead of its data.
  if (name == "Anti_Shake_combo_timeSelect") s.keyDebounceTime = static_cast<uint16_t>(position);
  else if (name == "logo_led_mode_combo") s.logoLedMode = static_cast<uint16_t>(position);
  else if (name == "ble_sleep1_combo") s.bleSleep1 = data;
  else if (name == "ble_sleep2_combo") s.bleSleep2 = data;
  else if (name == "device_sleep1_combo") s.deviceSleep1 = data;
  else if (name == "device_sleep2_combo") s.deviceSleep2 = data;
  else return;
  // Reached only for the six registered combo names; any other name has already returned without
  // committing.
  page->Core().CommitSystemSettings(s);
}

void CPerformancePanel::OnPointerValue(const std::string& name) {
  // Host-side values: kept with the profile, never sent to the mouse and
  // never applied to the desktop's own settings.
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page) return;
  MouseSystemSettings s = page->SystemSettings();
  // A negative slider value is stored as 0.
  const auto slider = [page](const char* n) { return static_cast<uint16_t>(std::max(page->SliderValue(n), 0)); };
  if (name == "pointer_speed_slider") {
    s.mouseSpeed = slider("pointer_speed_slider");
  } else if (name == "double_click_slider") {
    s.doubleClickTime = slider("double_click_slider");
  } else if (name == "pointer_precision_check") {
    s.pointerPrecision = page->IsOptionSelected(name) ? 1 : 0;
  } else if (name == "scroll_speed_slider") {
    // Moving the scroll speed slider ends whole-page scrolling: the check box is cleared on
    // screen, and scrollPage is set to 0 along with the new line count.
    if (auto* check = As<ui::CCheckBoxUI>(page->FindSubControl("scrolls_page_check"), "CheckBox"))
      check->SetCheck(false, false);
    s.wheelScrollLines = slider("scroll_speed_slider");
    s.scrollPage = 0;
  } else if (name == "scrolls_page_check") {
    // Toggling whole-page scrolling also re-reads the line count, so the record carries the
    // slider's current value either way.
    s.wheelScrollLines = slider("scroll_speed_slider");
    s.scrollPage = page->IsOptionSelected(name) ? 1 : 0;
  } else {
    return;
  }
  // Uses SaveSystemSettings rather than the CommitSystemSettings of the other handlers, to match
  // the host-side values described above.
  page->Core().SaveSystemSettings(s);
}

// --- DPI stages ----------------------------------------------------------------

void CPerformancePanel::OnStageEnable(int n) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  const std::string name = "DPI_enable_check_" + std::to_string(n);
  auto* check = As<ui::CCheckBoxUI>(page->FindSubControl(name), "CheckBox");
  if (!check) return;
  // The check box already holds its new state when "selectchanged" arrives; v is that state, and
  // the stage's row is enabled or greyed to match it.
  const bool v = check->GetCheck();
  if (ui::CControlUI* row = page->FindSubControl("DPI_layout_" + std::to_string(n))) row->SetEnabled(v);
  check->SetCheck(v, false);
  // One entry per stage, null where a check box is missing; both loops below skip the nulls.
  std::vector<ui::CCheckBoxUI*> checks;
  for (int i = 0; i < kStageCount; ++i)
    checks.push_back(As<ui::CCheckBoxUI>(page->FindSubControl("DPI_enable_check_" + std::to_string(i)), "CheckBox"));
  if (v) {
    // Ticking any stage makes every check box usable again, which undoes the lock set when only
    // one stage was left.
    for (ui::CCheckBoxUI* c : checks)
      if (c) c->SetEnabled(true);
  } else {
    // The last enabled stage cannot be switched off.
    ui::CCheckBoxUI* last = nullptr;
    int ticked = 0;
    for (ui::CCheckBoxUI* c : checks)
      if (c && c->GetCheck()) {
        ++ticked;
        last = c;
      }
    // Example: with stages 0 and 3 ticked, unticking 3 leaves ticked == 1 and greys stage 0's box,
    // so that box cannot be unticked; ticked == 1 also guarantees last is not null.
    if (ticked == 1) last->SetEnabled(false);
  }
  std::vector<DpiStage> stages = page->MouseProfile().GetDpiStages();
  // A stored list shorter than the index is padded with default stages, so stages[n] is valid
  // before it is written.
  if (static_cast<int>(stages.size()) <= n) stages.resize(static_cast<size_t>(n) + 1);
  stages[static_cast<size_t>(n)].enabled = v ? 1 : 0;
  // Only the enabled flag changes; the current stage is passed through unchanged.
  page->Core().CommitDpiStages(stages, page->Core().CurrentStage());
}

void CPerformancePanel::OnStageSelect(int n) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  // Only the stage that became selected acts; the one it replaced also reports and is ignored
  // here.
  if (!page->IsOptionSelected("DPI_select_check_" + std::to_string(n))) return;
  std::vector<DpiStage> stages = page->MouseProfile().GetDpiStages();
  const uint16_t sensor = page->Sensor().id;
  // Every slider's on-screen position is stored, not just stage n's, so positions that were moved
  // but not yet committed go with the switch; StoreSliderPosition is given the sensor id along
  // with each position.
  for (int i = 0; i < kStageCount; ++i) {
    const int position = page->SliderValue("DPI_slider_" + std::to_string(i));
    page->ShowStage(i, position);
    pages::StoreSliderPosition(stages, i, position, sensor);
  }
  // n becomes the current stage in the same commit, and ShowStages runs only after it.
  page->Core().CommitDpiStages(stages, n);
  page->ShowStages();
}

void CPerformancePanel::OnStageSlider(int n, bool dragging) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  const int position = page->SliderValue("DPI_slider_" + std::to_string(n));
  page->ShowStage(n, position);
  // While dragging, only the display follows the slider; the release's "valuechanged" then commits
  // once.
  if (dragging) return;
  page->Core().CommitDpiSlider(n, position);
}

void CPerformancePanel::OnStageEdit(int n) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount) return;
  ui::CControlUI* edit = page->FindSubControl("DPI_edit_" + std::to_string(n));
  if (!edit) return;
  // An empty or non-numeric box converts as 0 does.
  const int position = std::max(page->PositionOfDpi(TypedNumber(edit->GetText())), 0);
  page->ShowStage(n, position);
  page->Core().CommitDpiSlider(n, position);
}

void CPerformancePanel::OnStageColour(int n) {
  pages::CZenthariMouseDevice* page = MousePage();
  if (!page || n < 0 || n >= kStageCount || !m_pickColour) return;
  // The picker refuses a second window and then returns nothing, like Cancel.
  const std::optional<uint32_t> picked = m_pickColour(page->StageColour(n));
  // Cancel leaves both the stage and the display as they were.
  if (!picked) return;
  // The new colour is shown before the stage list is read and committed.
  page->ShowStageColour(n, *picked);
  std::vector<DpiStage> stages = page->MouseProfile().GetDpiStages();
  if (static_cast<int>(stages.size()) <= n) stages.resize(static_cast<size_t>(n) + 1);
  DpiStage& s = stages[static_cast<size_t>(n)];
  // The picker's 0xRRGGBB value is split by shifts, and each cast keeps the low byte: 0x12AB34
  // gives red 0x12, green 0xAB and blue 0x34.
  s.red = static_cast<uint8_t>(*picked >> 16);
  s.green = static_cast<uint8_t>(*picked >> 8);
  s.blue = static_cast<uint8_t>(*picked);
  page->Core().CommitDpiStages(stages, page->Core().CurrentStage());
}

// --- the display-only pair ----------------------------------------------------------

void CPerformancePanel::OnYorbeSliderMoved(int n) {
  // Uses Page rather than MousePage, so the pair works on any selected device page; nothing here
  // reaches the settings record or the core.
  pages::CZenthariUSBDevice* page = Page();
  if (!page) return;
  const std::string index = std::to_string(n);
  auto* slider = As<ui::CSliderUI>(page->FindSubControl("yorbe_DPI_slider_" + index), "Slider");
  ui::CControlUI* edit = page->FindSubControl("yorbe_DPI_edit_" + index);
  // Shows the slider's value as decimal text while it moves.
  if (slider && edit) edit->SetText(Decimal(slider->GetValue()));
}

void CPerformancePanel::OnYorbeEditLeft(int n) {
  pages::CZenthariUSBDevice* page = Page();
  if (!page) return;
  const std::string index = std::to_string(n);
  ui::CControlUI* edit = page->FindSubControl("yorbe_DPI_edit_" + index);
  if (!edit) return;
  // Example: "9000" becomes 6500, and "" or "abc" reads as 0 and becomes 200; the clamped value is
  // then written back to both the box and the slider.
  const int dpi = std::clamp(TypedNumber(edit->GetText()), kYorbeMinDpi, kYorbeMaxDpi);
  edit->SetText(Decimal(dpi));
  if (auto* slider = As<ui::CSliderUI>(page->FindSubControl("yorbe_DPI_slider_" + index), "Slider"))
    slider->SetValue(dpi);
}

}  // namespace app
