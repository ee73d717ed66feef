#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

// The shell's windows are built from the real skin folder of the source tree.
int main(int argc, char** argv) {
  // Tests never need a display, also when listed by ctest without the environment.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  ui::CResourceManager::GetInstance()->LoadResource("res.xml");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
