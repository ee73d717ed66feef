#pragma once

namespace pages {
class CKeyboardPerformancePanel;
class CMousePerformancePanel;
}  // namespace pages

namespace app {

class CNotifyRouter;

// Binds the keyboard rows of the performance panel. The report rate options
// are the mouse's and the keyboard's alike: the keyboard panel takes them on
// a keyboard page, the mouse panel otherwise. Register after the mouse's routes.
void RegisterKeyboardPerformanceRoutes(CNotifyRouter& router, pages::CKeyboardPerformancePanel& keyboard,
                                       pages::CMousePerformancePanel& mouse);

}  // namespace app
