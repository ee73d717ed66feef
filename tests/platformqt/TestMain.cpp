#include <QApplication>

#include <gtest/gtest.h>

// The message loop and local sockets need a Qt application object.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
