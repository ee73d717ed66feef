#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/qt/PrivateFonts.h"
#include "platform/qt/SettingsStore.h"
#include "platform/qt/SingleInstance.h"

namespace {

TEST(SettingsStore, KeepsValuesAcrossInstancesAndSurvivesDamage) {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/sub/settings.json";
  {
    platform::CSettingsStore store(path);
    EXPECT_FALSE(store.GetInt("LANGUAGE").has_value());
    ASSERT_TRUE(store.SetInt("LANGUAGE", 2052));
    ASSERT_TRUE(store.SetInt("OTHER", 1));
  }
  platform::CSettingsStore again(path);
  EXPECT_EQ(again.GetInt("LANGUAGE"), 2052);
  EXPECT_EQ(again.GetInt("OTHER"), 1);

  struct Case {
    const char* content;
  } damaged[] = {{"{ \"LANGUAGE\": "}, {"[1,2]"}, {"{\"LANGUAGE\": \"2052\"}"}, {""}};
  for (const Case& c : damaged) {
    std::ofstream(path, std::ios::trunc) << c.content;
    EXPECT_FALSE(again.GetInt("LANGUAGE").has_value()) << c.content;
    EXPECT_TRUE(again.SetInt("LANGUAGE", 7)) << c.content;
    EXPECT_EQ(again.GetInt("LANGUAGE"), 7) << c.content;
  }
}

TEST(SingleInstance, SecondClaimRaisesTheFirst) {
  const std::string key = "vorlanth test " + std::to_string(QCoreApplication::applicationPid());
  platform::CSingleInstance first(key);
  int raised = 0;
  first.SetOnRaise([&] { ++raised; });
  ASSERT_TRUE(first.Claim());
  platform::CSingleInstance second(key);
  EXPECT_FALSE(second.Claim());
  bool expired = false;
  QTimer::singleShot(5000, [&] { expired = true; });
  while (!raised && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(raised, 1);
  // Another product is not affected.
  platform::CSingleInstance other(key + " other");
  EXPECT_TRUE(other.Claim());
}

TEST(SingleInstance, SecondProcessRaisesTheFirstAndLeaves) {
  const std::string key = "vorlanth process test " + std::to_string(QCoreApplication::applicationPid());
  platform::CSingleInstance first(key);
  int raised = 0;
  first.SetOnRaise([&] { ++raised; });
  ASSERT_TRUE(first.Claim());
  QProcess second;
  second.start(QCoreApplication::applicationFilePath(), {"--second-instance", QString::fromStdString(key)});
  bool expired = false;
  QTimer::singleShot(10000, [&] { expired = true; });
  // The first instance must keep serving its socket while the second one runs.
  while ((second.state() != QProcess::NotRunning || !raised) && !expired)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(raised, 1);
}

TEST(PrivateFonts, MissingOrBogusFilesAreSimplyAbsent) {
  QTemporaryDir dir;
  std::string bogus = dir.path().toStdString() + "/bogus.ttf";
  std::ofstream(bogus) << "not a font";
  platform::CPrivateFonts fonts;
  EXPECT_FALSE(fonts.Load(dir.path().toStdString() + "/missing.ttf"));
  EXPECT_FALSE(fonts.Load(bogus));
  EXPECT_TRUE(fonts.Families().empty());
  const char* real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (QFile::exists(real)) {
    EXPECT_TRUE(fonts.Load(real));
    EXPECT_EQ(fonts.Families(), (std::vector<std::string>{"DejaVu Sans"}));
  }
  fonts.RemoveAll();
  EXPECT_TRUE(fonts.Families().empty());
}

// A copy of a system font under a family name no system has: every "DejaVu" in its
// name table becomes "VorTst" (same length, so no table moves).
std::string WriteRenamedFont(const QTemporaryDir& dir, const char* source) {
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string from = "DejaVu", to = "VorTst";
  std::string wideFrom, wideTo;  // the UTF-16BE records of the name table
  for (size_t i = 0; i < from.size(); ++i) {
    wideFrom += std::string(1, '\0') + from[i];
    wideTo += std::string(1, '\0') + to[i];
  }
  for (const auto& [a, b] : {std::pair{from, to}, std::pair{wideFrom, wideTo}})
    for (size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + 1)) bytes.replace(at, a.size(), b);
  const std::string path = dir.path().toStdString() + "/VorTstSans.ttf";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(PrivateFonts, RequireRegistersOnlyWhatTheSystemLacks) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!QFile::exists(dejavu)) GTEST_SKIP() << "needs " << dejavu;
  QTemporaryDir dir;
  const std::string renamed = WriteRenamedFont(dir, dejavu);
  {
    platform::CPrivateFonts fonts;
    // The system has it: its bundled copy is not registered.
    fonts.AddBundled("DejaVu Sans", "Book", dejavu);
    // The system lacks it: registered from the file, once.
    fonts.AddBundled("VorTst Sans", "Book", renamed);
    // Lacking, and its file missing.
    fonts.AddBundled("VorTst Missing", "Regular", dir.path().toStdString() + "/missing.ttf");

    EXPECT_TRUE(fonts.Require("DejaVu Sans"));
    EXPECT_TRUE(fonts.Families().empty());
    EXPECT_TRUE(fonts.Require("VorTst Sans"));
    EXPECT_TRUE(fonts.Require("VorTst Sans"));
    EXPECT_EQ(fonts.Families(), (std::vector<std::string>{"VorTst Sans"}));
    EXPECT_TRUE(QFontDatabase::families().contains("VorTst Sans"));
    EXPECT_FALSE(fonts.Require("VorTst Missing"));
    EXPECT_FALSE(fonts.Require("Never Added"));
  }  // removed with the object
  EXPECT_FALSE(QFontDatabase::families().contains("VorTst Sans"));

  // A file that holds another style than named leaves the family incomplete, and is
  // not registered a second time by the next call.
  platform::CPrivateFonts fonts;
  fonts.AddBundled("VorTst Sans", "Heavy", renamed);
  EXPECT_FALSE(fonts.Require("VorTst Sans"));
  EXPECT_FALSE(fonts.Require("VorTst Sans"));
  EXPECT_EQ(fonts.Families(), (std::vector<std::string>{"VorTst Sans"}));
}

}  // namespace
