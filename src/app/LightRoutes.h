#pragma once
#include <functional>
#include <vector>

namespace lighting {
class CSyncLightState;
class CSyncLightWorker;
}  // namespace lighting
namespace pages {
class CZenthariUSBDevice;
class IUserNotice;
}  // namespace pages
namespace editors {
class CLightControlUI;
}

namespace app {

class CNotifyRouter;

// What the lighting editor's routes work on: the selected page, every page
// (for Synchronise), the synchronised lighting state and worker, and where
// failures are told.
struct LightRouteContext {
  std::function<pages::CZenthariUSBDevice*()> selectedPage;
  std::function<std::vector<pages::CZenthariUSBDevice*>()> allPages;
  lighting::CSyncLightState* syncState = nullptr;
  lighting::CSyncLightWorker* syncWorker = nullptr;
  pages::IUserNotice* notice = nullptr;
};

// Binds the lighting editor's notifications to the flows of
// pages/core/LightSettingsFlows on the selected page: the editor shows the
// changed record, then the page stores, saves and writes it. Without a
// selected page, its editor or its light device nothing happens.
void RegisterLightRoutes(CNotifyRouter& router, LightRouteContext context);

// The lighting editor a page embeds ("LightControlItem"); null when none.
editors::CLightControlUI* LightEditorOf(pages::CZenthariUSBDevice* page);

// Synchronise from the page: every page with an open channel follows the
// common effect, their editors show their records, the worker animates them.
// False when the page's effect has no common effect (nothing changed).
bool SynchroniseFrom(pages::CZenthariUSBDevice* page, const LightRouteContext& context);

}  // namespace app
