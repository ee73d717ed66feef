#pragma once

namespace pages {
class CMousePerformancePanel;
}

namespace app {

class CNotifyRouter;

// Binds the performance panel's handlers to their routes: each takes what
// the user chose from the control that sent the notification.
void RegisterPerformanceRoutes(CNotifyRouter& router, pages::CMousePerformancePanel& panel);

}  // namespace app
