#pragma once

namespace app {

class CMacroEditorFlows;
class CNotifyRouter;

// Binds the macro editor's controls to their flows.
void RegisterMacroRoutes(CNotifyRouter& router, CMacroEditorFlows& flows);

}  // namespace app
