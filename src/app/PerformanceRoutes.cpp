/*
 * Binds the performance routes to a pages::CMousePerformancePanel. For each notification it reads
 * what the user chose from the control that sent it: an option's selection, a slider's value, a
 * combo's position and item data, or an edit box's text. That value is passed to the panel as an
 * argument, so the panel does not read controls back. The lambdas keep a raw pointer to the panel,
 * so the panel must outlive the router's registrations.
 */
#include "app/PerformanceRoutes.h"

#include <string>

#include "app/NotifyRouter.h"
#include "pages/MousePerformancePanel.h"
#include "ui/ComboUI.h"
#include "ui/ControlUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"

namespace app {

namespace {

using ui::As;

// Null when the notification carries no message.
ui::CControlUI* Sender(const RouteCall& c) { return c.msg ? c.msg->pSender : nullptr; }

// An option's or check box's selection; false for any other sender.
bool SenderSelected(const RouteCall& c) {
  // Any sender that is not an option reads as unselected.
  auto* option = As<ui::COptionUI>(Sender(c), "Option");
  return option && option->IsSelected();
}

}  // namespace

void RegisterPerformanceRoutes(CNotifyRouter& router, pages::CMousePerformancePanel& panel) {
  using S = RouteStage;
  pages::CMousePerformancePanel* p = &panel;
  // A value is taken only from a control that sent one; without a sender
  // nothing was chosen.
  const auto slider = [](const RouteCall& c, auto act) {
    // A sender that is not a slider runs nothing, so no value is invented.
    if (auto* s = As<ui::CSliderUI>(Sender(c), "Slider")) act(s->GetValue());
  };
  const auto text = [](const RouteCall& c, auto act) {
    if (ui::CControlUI* sender = Sender(c)) act(sender->GetText());
  };

  // These routes pass false when there is no sender, whereas the enable-check and pointer-check
  // routes below skip the call entirely.
  router.Register("selectchanged", S::Prefix, "polling_rate_option_",
                  [p](const RouteCall& c) { p->OnReportRate(c.index, SenderSelected(c)); });
  for (const char* prefix : {"Silent_Altitude_option_", "Linear_Calibration_option_", "Ripple_option_"})
    router.Register("selectchanged", S::Prefix, prefix,
                    [p, prefix](const RouteCall& c) { p->OnSensorOption(prefix, c.index, SenderSelected(c)); });
  router.Register("selectchanged", S::Prefix, "DPI_enable_check_", [p](const RouteCall& c) {
    if (Sender(c)) p->OnStageEnable(c.index, SenderSelected(c));
  });
  router.Register("selectchanged", S::Prefix, "DPI_select_check_",
                  [p](const RouteCall& c) { p->OnStageSelect(c.index, SenderSelected(c)); });
  router.Register("selectchanged", S::Prefix, "mouse_device_seting_option_",
                  [p](const RouteCall& c) { p->OnSettingsTab(c.index, SenderSelected(c)); });
  for (const char* name : {"pointer_precision_check", "scrolls_page_check"})
    router.Register("selectchanged", S::Whole, name, [p](const RouteCall& c) {
      if (Sender(c)) p->OnPointerValue(c.name, SenderSelected(c) ? 1 : 0);
    });
  // "valuechanged" passes dragging as false and "movevaluechanged" passes true, so only the
  // release commits a stage.
  router.Register("valuechanged", S::Prefix, "DPI_slider_", [p, slider](const RouteCall& c) {
    slider(c, [&](int v) { p->OnStageSlider(c.index, v, false); });
  });
  for (const char* name : {"pointer_speed_slider", "scroll_speed_slider", "double_click_slider"})
    router.Register("valuechanged", S::Whole, name, [p, slider](const RouteCall& c) {
      slider(c, [&](int v) { p->OnPointerValue(c.name, v); });
    });
  router.Register("movevaluechanged", S::Prefix, "DPI_slider_", [p, slider](const RouteCall& c) {
    slider(c, [&](int v) { p->OnStageSlider(c.index, v, true); });
  });
  router.Register("movevaluechanged", S::Prefix, "yorbe_DPI_slider_", [p, slider](const RouteCall& c) {
    slider(c, [&](int v) { p->OnYorbeSliderMoved(c.index, v); });
  });
  for (const char* name : {"Anti_Shake_combo_timeSelect", "ble_sleep1_combo", "ble_sleep2_combo", "device_sleep1_combo",
                           "device_sleep2_combo", "logo_led_mode_combo"})
    router.Register("itemselect", S::Whole, name, [p](const RouteCall& c) {
      auto* combo = As<ui::CComboUI>(Sender(c), "Combo");
      if (!combo) return;
      const int position = combo->GetCurSel();
      // With no current selection the position is -1, no item is looked up and the data is an
      // empty string; the handler is still called with those values.
      ui::CControlUI* item = position >= 0 ? combo->GetItemAt(position) : nullptr;
      p->OnComboChoice(c.name, position, item ? item->GetUserData() : std::string());
    });
  router.Register("killfocus", S::Prefix, "DPI_edit_", [p, text](const RouteCall& c) {
    text(c, [&](const std::string& t) { p->OnStageEdit(c.index, t); });
  });
  router.Register("killfocus", S::Prefix, "yorbe_DPI_edit_", [p, text](const RouteCall& c) {
    text(c, [&](const std::string& t) { p->OnYorbeEditLeft(c.index, t); });
  });
  // The click carries no value, so only the stage index is passed.
  router.Register("click", S::Prefix, "DPI_color_option_", [p](const RouteCall& c) { p->OnStageColour(c.index); });
}

}  // namespace app
