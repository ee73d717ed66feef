/*
 * Registers one whole-stage route per macro editor control, each calling one CMacroEditorFlows
 * handler through a captured pointer, so the flows must outlive the router's routes. Most routes
 * are clicks, added through a helper that drops the route call. Three are registered directly: the
 * macro list's selection, the delay box losing focus and activation of an event row.
 */
#include "app/MacroRoutes.h"

#include "app/MacroEditorFlows.h"
#include "app/NotifyRouter.h"

namespace app {

void RegisterMacroRoutes(CNotifyRouter& router, CMacroEditorFlows& flows) {
  using S = RouteStage;
  using editors::EventMove;
  CMacroEditorFlows* f = &flows;
  // The router is captured by reference only while this function registers; each stored route
  // keeps just its action.
  auto click = [&router](const char* name, std::function<void()> act) {
    router.Register("click", S::Whole, name, [act](const RouteCall&) { act(); });
  };
  router.Register("itemselect", S::Whole, "macro_name_list", [f](const RouteCall&) { f->OnSelectMacro(); });
  click("macro_btn_name_add", [f] { f->OnCreate(); });
  click("macro_btn_name_sub", [f] { f->OnDelete(); });
  click("macro_btn_name_edit", [f] { f->OnRename(); });
  click("macro_btn_save", [f] { f->OnSave(); });
  click("macro_btn_cancel", [f] { f->OnCancel(); });
  click("macro_btn_export", [f] { f->OnExport(); });
  click("macro_btn_import", [f] { f->OnImport(); });
  click("macro_btn_up", [f] { f->OnMove(EventMove::Up); });
  click("macro_btn_down", [f] { f->OnMove(EventMove::Down); });
  click("macro_btn_uptop", [f] { f->OnMove(EventMove::ToTop); });
  click("macro_btn_downbottom", [f] { f->OnMove(EventMove::ToBottom); });
  click("macro_btn_delete", [f] { f->OnDeleteEvent(); });
  click("macro_btn_deleteall", [f] { f->OnDeleteAll(); });
  click("macro_btn_starredio", [f] { f->OnStartRecording(); });
  click("macro_btn_stopredio", [f] { f->OnStopRecording(); });
  // The move buttons' distances come from the edit beside each.
  click("macro_inset_moveleftkey_btn", [f] { f->OnInsertMove(0); });
  click("macro_inset_moverightkey_btn", [f] { f->OnInsertMove(1); });
  click("macro_inset_moveupkey_btn", [f] { f->OnInsertMove(2); });
  click("macro_inset_movedownkey_btn", [f] { f->OnInsertMove(3); });
  // Leaving the delay box saves the macro at once, just as the save button does.
  router.Register("killfocus", S::Whole, "macro_delay", [f](const RouteCall&) { f->OnSave(); });
  router.Register("itemactivate", S::Whole, "macro_action", [f](const RouteCall&) { f->OnEventActivated(); });
}

}  // namespace app
