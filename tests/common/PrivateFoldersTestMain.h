#pragma once
// The main of a Qt test program whose code saves profiles and settings: the
// offscreen platform (tests never need a display, also when listed by ctest
// without the environment), private XDG folders removed afterwards, so no
// test writes into the user's own folders, and the shipped default data of
// the source tree. The caller's setup runs once the application exists.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "config/DataFolders.h"

inline int RunTestsInPrivateFolders(int argc, char** argv, const std::function<void()>& setup) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char home[] = "/tmp/vorlanth-tests-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  SetDefaultDataFolderOverride(VORLANTH_SOURCE_DIR "/DefaultData/");
  QApplication app(argc, argv);
  setup();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
