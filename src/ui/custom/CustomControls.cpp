#include "ui/custom/CustomControls.h"

#include "ui/ControlFactory.h"

namespace ui {

void RegisterCustomControls() {}

}  // namespace ui
