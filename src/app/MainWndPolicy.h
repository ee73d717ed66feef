#pragma once
#include <cstdint>
#include <vector>

namespace app {

// The main window's design size in layout units.
inline constexpr int kMainDesignWidth = 1000;
inline constexpr int kMainDesignHeight = 640;

// The UI scale for a monitor of this full size: 144 only when the window fits
// at 150 % (strictly wider than 1500 and taller than 960), else 96.
int MainWindowScaleFor(int monitorWidth, int monitorHeight);

// The record the factory tool gets: 32-bit little-endian integers holding the
// program version bytes 2, 3, 0, 2, the number of device-kind rows, then per
// row its vendor ID, product ID and kind; zero up to kWorkToolRecordSize.
inline constexpr std::size_t kWorkToolRecordSize = 1024;
std::vector<std::uint8_t> BuildWorkToolRecord();

}  // namespace app
