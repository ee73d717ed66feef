#pragma once
#include <string>

namespace device {
class HidReportTracer;
}

namespace app {

struct CStartupOptions {
  std::string layout;      // --layout FILE: show this layout instead of the main window
  std::string screenshot;  // --screenshot PATH: render to a PNG and exit
  int scale = 96;          // --scale N: 48 to 192 in steps of 24
  int language = -1;       // --language N: index in "Language.config"; -1 = the stored choice
  int tab = 0;              // --tab N[:KEY]: function tab N of the shown page once devices are read
  int tabKey = -1;          //   and key KEY of its drawn device picked; -1 none
  std::string skin;        // --skin #RRGGBB|PICTURE: a background choice applied at start (pictures)
  std::string open;         // --open settings|music: that window once devices are read (in the picture too)
  bool tray = false;       // --tray: start in the tray, the window hidden (autostart)
  bool simulate = false;   // --simulate[=DEVICES]: the device lab instead of hidraw
  std::string labDevices;  // the lab's devices; empty = the lab's default set
  std::string labState;    // the lab's memory kept across runs (as vorlanthctl's --lab-state)
  std::string traceFile;   // --trace FILE: every report on a command interface
  device::HidReportTracer* tracer = nullptr;  // the open trace file, set by the entry point
  // How long --screenshot lets the devices found by the first pass be read.
  int screenshotSettleMs = 1500;
};

// False with a message for unknown options or bad values.
bool ParseStartupOptions(int argc, char* argv[], CStartupOptions& options, std::string& error);

// Start-up, message loop and tear-down; the process exit code.
int RunProgram(const CStartupOptions& options);

// Renders a layout file at a scale to a PNG; false with a message on failure.
bool RenderLayoutToFile(const std::string& layout, int scale, const std::string& path, std::string& error);

}  // namespace app
