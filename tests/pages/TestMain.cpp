#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "pages/ZenthariUSBDevice.h"
#include "ui/custom/CustomControls.h"

// Pages are controls: they need a QApplication, and their layouts need the
// program's control classes in the factory.
int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ui::RegisterCustomControls();
  pages::CZenthariUSBDevice::RegisterControlClass();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
