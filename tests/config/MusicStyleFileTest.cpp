/*
 * Tests MusicStyleFile, which reads four named music styles and their colour values from
 * Device.AudioLightInfo in a user JSON file. A shipped default copy serves as the fallback. Load
 * returns the settings and replaces a user file that is missing or unusable. Store rewrites the
 * style members while keeping other members, and Reset copies the default back and returns its
 * styles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/JsonFile.h"
#include "config/MusicStyleFile.h"
#include "config/TempDataFolder.h"

namespace {

// The shipped default file's styles.
MusicStyleSettings ShippedStyles() {
  MusicStyleSettings s;
  s.names = {"Pop", "Rock", "Classical", "Electronic"};
  // Three values per style, in red, green, blue order. Blue(3) is therefore colours[11], as the
  // store test checks through nStyleB3.
  s.colours = {9, 0, 0, 0, 9, 0, 0, 0, 9, 9, 9, 9};
  return s;
}

class MusicStyles : public ::testing::Test {
 protected:
  std::string UserPath() const { return dir / "AudioFile.json"; }
  // Reads the real shipped default file from the source tree's DefaultData folder.
  std::string DefaultPath() const { return VORLANTH_SOURCE_DIR "/DefaultData/AudioFile.json"; }
  TempDataFolder dir;
};

// The file counts as unusable when it fails to parse or has no Device object. It then becomes an
// exact copy of the default, and any old text is kept in a ".broken" file.
TEST_F(MusicStyles, MissingOrUnusableUserFileIsReplacedByTheDefaultCopyKeepingTheUsersBytes) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
  } cases[] = {
      {"missing", nullptr},
      {"damaged", "{ \"Device\": { \"AudioLightInfo\": { \"nAudioStyle\": 2, "},
      {"another document", "{ \"Profiles\": [1, 2] }"},
      {"Device not an object", "{ \"Device\": 7 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so a ".broken" file left by an earlier case cannot
    // satisfy the check.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    if (c.text) TempDataFolder::WriteText(UserPath(), c.text);
    MusicStyleFile file(UserPath(), DefaultPath());
    EXPECT_EQ(file.Load(), ShippedStyles());
    EXPECT_EQ(ReadJsonFile(UserPath()), ReadJsonFile(DefaultPath()));
    // What was there is kept beside it.
    EXPECT_EQ(std::filesystem::exists(UserPath() + ".broken"), c.text != nullptr);
  }
}

TEST_F(MusicStyles, WithoutADefaultCopyTheStylesAreFreshAndNothingIsWritten) {
  // With neither file present, Load gives default-constructed settings and writes nothing. Store
  // still creates the user file, which a fresh instance reads back.
  MusicStyleFile file(UserPath(), dir / "no-default.json");
  EXPECT_EQ(file.Load(), MusicStyleSettings{});
  EXPECT_FALSE(std::filesystem::exists(UserPath()));
  // A store still makes the file.
  MusicStyleSettings s;
  s.style = 1;
  s.names[1] = "Mine";
  EXPECT_TRUE(file.Store(s));
  MusicStyleFile again(UserPath(), dir / "no-default.json");
  EXPECT_EQ(again.Load(), s);
}

TEST_F(MusicStyles, ValuesKeepTheirLowByteAndAStyleBeyondThreeReadsAsZero) {
  // The leading comment line is accepted. 261 keeps its low byte, 5, a text green reads as 0, and
  // style 7 reads as 0. nStyleName2 lands in names[1], so name keys count from 1 while colour keys
  // count from 0.
  TempDataFolder::WriteText(UserPath(),
                            "// written by hand\n{ \"Device\": { \"AudioLightInfo\": { \"nAudioStyle\": 7, "
                            "\"nStyleR0\": 261, \"nStyleG0\": \"x\", \"nStyleB3\": 9, \"nStyleName2\": \"\xe6\xb8\xa9\" } } }");
  MusicStyleFile file(UserPath(), DefaultPath());
  const MusicStyleSettings& s = file.Load();
  EXPECT_EQ(s.style, 0);
  EXPECT_EQ(s.Red(0), 5);
  EXPECT_EQ(s.Green(0), 0);
  EXPECT_EQ(s.Blue(3), 9);
  EXPECT_EQ(s.names[1], "\xe6\xb8\xa9");
  EXPECT_EQ(s.names[0], "");
}

TEST_F(MusicStyles, StoreRewritesTheStylesAndKeepsOtherMembersResetBringsTheDefaultBack) {
  // Store must keep "Extra" at the top level and "Other" inside Device. It writes names[3] as
  // nStyleName4.
  TempDataFolder::WriteText(UserPath(), "{ \"Extra\": 5, \"Device\": { \"Other\": \"kept\", \"AudioLightInfo\": {} } }");
  MusicStyleFile file(UserPath(), DefaultPath());
  file.Load();
  MusicStyleSettings s = ShippedStyles();
  s.style = 3;
  s.colours[11] = 4;
  s.names[3] = "Night";
  ASSERT_TRUE(file.Store(s));
  EXPECT_EQ(file.Current(), s);
  const Json::Value root = ReadJsonFile(UserPath());
  EXPECT_EQ(root["Extra"].asInt(), 5);
  EXPECT_EQ(root["Device"]["Other"].asString(), "kept");
  EXPECT_EQ(root["Device"]["AudioLightInfo"]["nAudioStyle"].asInt(), 3);
  EXPECT_EQ(root["Device"]["AudioLightInfo"]["nStyleB3"].asInt(), 4);
  EXPECT_EQ(root["Device"]["AudioLightInfo"]["nStyleName4"].asString(), "Night");
  MusicStyleFile again(UserPath(), DefaultPath());
  EXPECT_EQ(again.Load(), s);

  // Reset rewrites the user file as an exact copy of the default, not just the style members.
  EXPECT_EQ(again.Reset(), ShippedStyles());
  EXPECT_EQ(ReadJsonFile(UserPath()), ReadJsonFile(DefaultPath()));
}

}  // namespace
