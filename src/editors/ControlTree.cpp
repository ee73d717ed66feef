#include "editors/ControlTree.h"

#include "ui/ContainerUI.h"
#include "ui/ControlUI.h"

namespace editors {

void EnableControlTree(ui::CControlUI* control, bool enable) {
  if (!control) return;
  control->SetEnabled(enable);
  // A combo's rows follow the combo itself; their own flags mean "not choosable".
  if (control->GetInterface("Combo")) return;
  auto* container = static_cast<ui::CContainerUI*>(control->GetInterface("Container"));
  if (!container) return;
  for (int i = 0; i < container->GetCount(); ++i) EnableControlTree(container->GetItemAt(i), enable);
}

}  // namespace editors
