/*
 * Registers the keyboard rows of the performance panel and forwards each notification to the
 * keyboard panel. Report rate options are offered to the keyboard panel first and passed to the
 * mouse panel when it declines. The lambdas keep raw panel pointers, so both panels must outlive
 * the router's routes.
 */
#include "app/KeyboardPerformanceRoutes.h"

#include "app/NotifyRouter.h"
#include "pages/KeyboardPerformancePanel.h"
#include "pages/MousePerformancePanel.h"
#include "ui/ControlUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"

namespace app {

namespace {

using ui::As;

// Null when the call carries no message.
ui::CControlUI* Sender(const RouteCall& c) { return c.msg ? c.msg->pSender : nullptr; }

// False when there is no sender or it is not an Option control; otherwise its selected state.
bool SenderSelected(const RouteCall& c) {
  auto* option = As<ui::COptionUI>(Sender(c), "Option");
  return option && option->IsSelected();
}

}  // namespace

void RegisterKeyboardPerformanceRoutes(CNotifyRouter& router, pages::CKeyboardPerformancePanel& keyboard,
                                       pages::CMousePerformancePanel& mouse) {
  using S = RouteStage;
  pages::CKeyboardPerformancePanel* k = &keyboard;
  pages::CMousePerformancePanel* m = &mouse;
  router.Register("selectchanged", S::Prefix, "polling_rate_option_", [k, m](const RouteCall& c) {
    // A false return from the keyboard panel means it did not take the rate, so the mouse panel
    // gets the same index and state.
    if (!k->OnReportRate(c.index, SenderSelected(c))) m->OnReportRate(c.index, SenderSelected(c));
  });
  for (const char* name : {"winlockflag_option", "wflag_option", "6flag_option"})
    router.Register("selectchanged", S::Whole, name, [k](const RouteCall& c) {
      // Calls without a sender are ignored; the control's name tells OnFlag which flag changed.
      if (Sender(c)) k->OnFlag(c.name);
    });
  router.Register("selectchanged", S::Prefix, "repeat_delay_check_",
                  [k](const RouteCall& c) { k->OnRepeatDelay(c.index, SenderSelected(c)); });
  router.Register("valuechanged", S::Whole, "repeat_rate_slider", [k](const RouteCall& c) {
    // A sender that is not a slider is ignored.
    if (auto* s = As<ui::CSliderUI>(Sender(c), "Slider")) k->OnRepeatRate(s->GetValue());
  });
  router.Register("click", S::Whole, "reset_repeat_btn", [k](const RouteCall&) { k->OnResetRepeat(); });
}

}  // namespace app
