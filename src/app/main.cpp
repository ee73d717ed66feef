#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppStartup.h"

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
    return 2;
  }
  return app::RunProgram(options);
}
