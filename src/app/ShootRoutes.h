#pragma once

namespace app {

class CNotifyRouter;
class CShootEditorFlows;

// Binds the recoil pattern editor's controls to their flows.
void RegisterShootRoutes(CNotifyRouter& router, CShootEditorFlows& flows);

}  // namespace app
