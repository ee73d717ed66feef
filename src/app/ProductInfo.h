#pragma once

namespace app {

// Names the main window, the single-instance key, the user folders and the settings file.
inline constexpr char kProductTitle[] = "Vorlanth  T350-NOX  3-modes Gaming Mouse";

}  // namespace app
