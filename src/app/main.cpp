/*
 * Entry point that checks the startup options before anything needs a display. It then prepares
 * the Qt platform and an optional trace file, and hands control to the program's startup code.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppStartup.h"
#include "device/TraceFile.h"
#include "platform/qt/Application.h"

int main(int argc, char* argv[]) {
  // Options first: a wrong one is reported without needing a display.
  app::CStartupOptions options;
  std::string error;
  // Exit code 2 marks both a wrong option and a trace file that cannot be opened.
  if (!app::ParseStartupOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: vorlanth [--tray] [--simulate[=DEVICES]] [--lab-state FILE] [--trace FILE] [--screenshot PATH]\n"
                 "                [--scale N] [--language N] [--layout FILE] [--tab N[:KEY]] [--skin #RRGGBB|PICTURE]\n"
                 "                [--open settings|music]\n");
    return 2;
  }
  // Rendering to a file needs no display: without one, use Qt's offscreen platform.
  if (!options.screenshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The platform variable must be set before this constructor starts Qt. A platform or display
  // already in the environment is left as it is.
  platform::CApplication application(argc, argv);
  // Declared in main so it outlives RunProgram, which reaches it through options.tracer.
  device::CTraceFile trace;
  if (!options.traceFile.empty()) {
    if (!trace.Open(options.traceFile)) {
      std::fprintf(stderr, "vorlanth: cannot open trace file %s\n", options.traceFile.c_str());
      return 2;
    }
    options.tracer = &trace;
  }
  return app::RunProgram(options);
}
