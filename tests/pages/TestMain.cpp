#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/DataFolders.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/custom/CustomControls.h"

// Pages are controls: they need a QApplication, and their layouts need the
// program's control classes in the factory.
int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Pages and windows save profiles and settings: never into the user's own
  // folders, also when a test resets an override.
  char home[] = "/tmp/vorlanth-tests-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  SetDefaultDataFolderOverride(VORLANTH_SOURCE_DIR "/DefaultData/");
  QApplication app(argc, argv);
  ui::RegisterCustomControls();
  pages::CZenthariUSBDevice::RegisterControlClass();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
