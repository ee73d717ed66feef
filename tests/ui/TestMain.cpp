#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Controls need a QApplication; the tests run on its (offscreen) platform.
int main(int argc, char** argv) {
  // Tests never need a display, also when listed by ctest without the environment.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
