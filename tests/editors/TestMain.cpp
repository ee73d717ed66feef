#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/DataFolders.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

// The editors' windows are built from the real skin folder of the source tree.
int main(int argc, char** argv) {
  // Tests never need a display, also when listed by ctest without the environment.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Editors save what they keep: never into the user's own folders.
  char home[] = "/tmp/vorlanth-tests-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  SetDefaultDataFolderOverride(VORLANTH_SOURCE_DIR "/DefaultData/");
  QApplication app(argc, argv);
  ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  ui::CResourceManager::GetInstance()->LoadResource("res.xml");
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
