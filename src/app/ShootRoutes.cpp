/*
 * Registers the recoil pattern editor's notification routes on the router. Each route is a lambda
 * that forwards one control's event to a method of the editor flows. Option groups are matched by
 * name prefix and pass the router's index on. Buttons, edits and check boxes are matched by their
 * whole name. The lambdas keep a raw pointer to the flows, so the flows object must outlive every
 * call the router makes through these routes.
 */
#include "app/ShootRoutes.h"

#include "app/NotifyRouter.h"
#include "app/ShootEditorFlows.h"
#include "ui/OptionUI.h"

namespace app {

namespace {

// An option's "selectchanged" comes for the one chosen and the ones let go.
bool SenderSelected(const RouteCall& c) {
  // False when there is no message or the sender is not an Option, so a prefix route never acts
  // for an unknown control.
  auto* option = c.msg ? ui::As<ui::COptionUI>(c.msg->pSender, "Option") : nullptr;
  return option && option->IsSelected();
}

}  // namespace

void RegisterShootRoutes(CNotifyRouter& router, CShootEditorFlows& flows) {
  using S = RouteStage;
  CShootEditorFlows* f = &flows;
  router.Register("selectchanged", S::Prefix, "shoot_gun_op_", [f](const RouteCall& c) {
    if (SenderSelected(c)) f->OnWeapon(c.index);
  });
  router.Register("selectchanged", S::Prefix, "bullet_op_", [f](const RouteCall& c) {
    if (SenderSelected(c)) f->OnBullet(c.index);
  });
  router.Register("click", S::Whole, "bullet_selected_prev", [f](const RouteCall&) { f->OnStep(-1); });
  router.Register("click", S::Whole, "bullet_selected_next", [f](const RouteCall&) { f->OnStep(1); });
  // All three edits share one flow, which runs when any of them loses the focus.
  for (const char* edit : {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt"})
    router.Register("killfocus", S::Whole, edit, [f](const RouteCall&) { f->OnEditLeft(); });
  // These two check boxes do not go through SenderSelected, so their flows run on every change,
  // ticked or not.
  router.Register("selectchanged", S::Whole, "bullet_x_check", [f](const RouteCall&) { f->OnDirection(0); });
  router.Register("selectchanged", S::Whole, "bullet_y_check", [f](const RouteCall&) { f->OnDirection(1); });
  router.Register("click", S::Whole, "shootdate_reset_btn", [f](const RouteCall&) { f->OnReset(); });
  router.Register("click", S::Whole, "shootdate_import_btn", [f](const RouteCall&) { f->OnImport(); });
  router.Register("click", S::Whole, "shootdate_export_btn", [f](const RouteCall&) { f->OnExport(); });
  router.Register("click", S::Whole, "shootdate_save_btn", [f](const RouteCall&) { f->OnSend(); });
}

}  // namespace app
