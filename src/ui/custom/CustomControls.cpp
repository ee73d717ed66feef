/*
 * Registers each custom control class with the control factory under its C++ class name, each with
 * a creator that heap-allocates a default-constructed instance.
 */
#include "ui/custom/CustomControls.h"

#include "ui/ControlFactory.h"
#include "ui/custom/AudioRecordUI.h"
#include "ui/custom/ChartViewUI.h"
#include "ui/custom/CircleProgressUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"
#include "ui/custom/HandImgButtonUI.h"
#include "ui/custom/HandImgSelectButtonUI.h"
#include "ui/custom/RedioMacroButtonUI.h"
#include "ui/custom/SelectPanelUI.h"
#include "ui/custom/WndUI.h"

namespace ui {

namespace {
// One instantiation per class gives the factory a plain function pointer; the new control goes to
// whoever called the creator, and nothing here keeps it.
template <class T>
CControlUI* Make() {
  return new T();
}
}  // namespace

void RegisterCustomControls() {
  CControlFactory* f = CControlFactory::GetInstance();
  f->RegistControl("CCircleProgressUI", &Make<CCircleProgressUI>);
  f->RegistControl("CChartViewUI", &Make<CChartViewUI>);
  f->RegistControl("CWndUI", &Make<CWndUI>);
  f->RegistControl("CSelectPanelUI", &Make<CSelectPanelUI>);
  f->RegistControl("CDeviceKeyButtonUI", &Make<CDeviceKeyButtonUI>);
  f->RegistControl("CHandImgButtonUI", &Make<CHandImgButtonUI>);
  f->RegistControl("CHandImgSelectButtonUI", &Make<CHandImgSelectButtonUI>);
  f->RegistControl("CRedioMacroButtonUI", &Make<CRedioMacroButtonUI>);
  f->RegistControl("CAudioRecordUI", &Make<CAudioRecordUI>);
}

}  // namespace ui
