#pragma once
#include <string>

#include "ui/UIDefs.h"

namespace ui {

// The standard open and save dialogs. Filters come as pairs separated by '|':
// "(*.png) | *.png |(*.*)|*.*||" (description, patterns; ';' between patterns).

// "(*.png) (*.png);;(*.*) (*.*)"; empty when nothing usable is given.
std::string ToQtFilter(const std::string& filter);
// The chosen path, or empty when cancelled.
std::string ShowOpenFileDialog(HWND owner, const std::string& filter, const std::string& initialName = {});
// Adds the default extension ("json", "mac") when the name has none.
std::string ShowSaveFileDialog(HWND owner, const std::string& filter, const std::string& defaultExtension,
                               const std::string& initialName = {});
// The default extension applied to a chosen name.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace ui
