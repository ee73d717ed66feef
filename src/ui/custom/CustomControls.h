#pragma once

namespace ui {

// Adds the program's own control classes to the factory under their element names.
void RegisterCustomControls();

}  // namespace ui
