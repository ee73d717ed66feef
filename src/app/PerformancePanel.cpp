#include "app/PerformancePanel.h"

#include "app/DeviceListController.h"
#include "app/NotifyRouter.h"

namespace app {

CPerformancePanel::CPerformancePanel(CDeviceListController& devices, ColourPicker pickColour)
    : m_devices(devices), m_pickColour(std::move(pickColour)) {}

void CPerformancePanel::RegisterRoutes(CNotifyRouter&) {}

}  // namespace app
