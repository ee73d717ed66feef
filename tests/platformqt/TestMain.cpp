#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <string>

#include "platform/qt/SingleInstance.h"

// The message loop and local sockets need a Qt application object.
// Run as "--second-instance KEY", the program plays a later start of the
// product: exit 0 when a first instance took the raise request, 3 otherwise.
int main(int argc, char** argv) {
  // Tests never need a display, also when listed by ctest without the environment.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--second-instance") == 0) {
    platform::CSingleInstance instance(argv[2]);
    return instance.Claim() ? 3 : 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
