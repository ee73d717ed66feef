#include <QApplication>

#include <gtest/gtest.h>

// Controls need a QApplication; the tests run on its (offscreen) platform.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
