#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppStartup.h"
#include "cli/TraceFile.h"

int main(int argc, char* argv[]) {
  // Rendering to a file needs no display: without one, use Qt's offscreen platform.
  bool rendering = false;
  for (int i = 1; i < argc; ++i) rendering = rendering || std::strcmp(argv[i], "--screenshot") == 0;
  if (rendering && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  app::CStartupOptions options;
  std::string error;
  if (!app::ParseStartupOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: vorlanth [--simulate[=DEVICES]] [--trace FILE] [--screenshot PATH] [--scale N]\n"
                 "                [--language N] [--layout FILE]\n");
    return 2;
  }
  CTraceFile trace;
  if (!options.traceFile.empty()) {
    if (!trace.Open(options.traceFile)) {
      std::fprintf(stderr, "vorlanth: cannot open trace file %s\n", options.traceFile.c_str());
      return 2;
    }
    options.tracer = &trace;
  }
  return app::RunProgram(options);
}
