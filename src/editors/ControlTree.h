#pragma once

namespace ui {
class CControlUI;
}

namespace editors {

// Enables or disables a control with everything inside it: a container's
// own flag does not reach its children, and a disabled group must not take
// clicks anywhere in it.
void EnableControlTree(ui::CControlUI* control, bool enable);

}  // namespace editors
