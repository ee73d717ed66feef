/*
 * Exercises CShootFiles, which keeps one pattern file per weapon in a user folder with a default
 * folder behind it, and reads and writes each of 30 bullets as a run of six JSON events. The
 * fixture builds both folders in a temporary directory and writes a four-event default per weapon
 * before pointing the object at them. Each test then changes user files directly and checks what
 * LoadBullet, SaveBullet and the copy operations make of them. SelectWeapon and SelectBullet set
 * the weapon and bullet that the no-argument LoadBullet and single-argument SaveBullet work on.
 */
#include "config/ShootFiles.h"

#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace {

class ShootFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp stops when no temporary folder could be made, since every later path is built from it.
    ASSERT_FALSE(tmp_.Path().empty());
    std::filesystem::create_directory(tmp_ / "mouse");
    std::filesystem::create_directory(tmp_ / "DefaultData");
    for (int w = 0; w < CShootFiles::kWeaponCount; ++w)
      TempDataFolder::WriteText(tmp_ / "DefaultData/" + ShootFileName(w), DefaultText(w));
    shoot_.SetShootFolders(tmp_ / "mouse", tmp_ / "DefaultData/");
  }
  // A one-bullet default pattern per weapon, told apart by its x distance.
  static std::string DefaultText(int w) {
    // For w = 1 the down event has Button 2, so LoadBullet(1, 0) of this text gives x 2, y 6 (the
    // up event's Button) and delay 90 (the up event's Delay). The two empty objects fill the first
    // offsets of bullet 0.
    return "{\"Events\": [{}, {}, {\"Action\": \"down\", \"Button\": " + std::to_string(w + 1) +
           ", \"Delay\": 5, \"Type\": 4}, {\"Action\": \"up\", \"Button\": 6, \"Delay\": 90, \"Type\": 5}]}\n";
  }
  std::string UserFile(int w) const { return tmp_ / "mouse/" + ShootFileName(w); }

  // tmp_ is declared before shoot_, so it is built first and destroyed last, and its folder
  // outlives shoot_.
  TempDataFolder tmp_;
  CShootFiles shoot_;
};

// Whole files are compared against golden text, which shows that SaveBullet rewrites only the six
// events of the selected bullet and leaves the rest byte for byte. Bullet 0 still reads the
// fixture's values.
TEST_F(ShootFilesTest, SavingABulletReplacesItsSixEventsAndKeepsTheRest) {
  TempDataFolder::WriteText(UserFile(0), GoldenText("shoot_fixture.Shoot"));
  shoot_.SelectWeapon(0);
  shoot_.SelectBullet(2);
  ASSERT_TRUE(shoot_.SaveBullet(ShootBullet{true, 3, false, 7, 95}));
  EXPECT_EQ(TempDataFolder::ReadText(UserFile(0)), GoldenText("shoot_saved.Shoot"));
  EXPECT_EQ(shoot_.LoadBullet(), (ShootBullet{true, 3, false, 7, 95}));
  EXPECT_EQ(shoot_.LoadBullet(0, 0), (ShootBullet{false, 2, false, 9, 88}));
}

TEST_F(ShootFilesTest, SelectionsStayInRange) {
  struct Case {
    int asked, bullet;
  };
  for (const Case c : {Case{30, 29}, Case{-1, 0}, Case{0, 0}, Case{29, 29}, Case{1000, 29}})
    EXPECT_EQ(shoot_.SelectBullet(c.asked), c.bullet);
  shoot_.SelectBullet(0);
  EXPECT_EQ(shoot_.SelectBullet(shoot_.CurrentBullet() - 1), 0);  // "previous" on the first bullet
  for (const Case c : {Case{4, 3}, Case{-2, 0}, Case{2, 2}}) EXPECT_EQ(shoot_.SelectWeapon(c.asked), c.bullet);
}

// Weapon 0 has no user file at all, 1 is empty, 2 is cut-off JSON and 3 is valid JSON with no
// events.
TEST_F(ShootFilesTest, InitReplacesMissingEmptyAndBrokenFilesOnly) {
  TempDataFolder::WriteText(UserFile(1), "");
  TempDataFolder::WriteText(UserFile(2), "{\"Events\": [");
  TempDataFolder::WriteText(UserFile(3), "{\"Events\": []}");
  shoot_.InitShoot();
  // The copied file ends in CRLF although the default ends in LF, so InitShoot copies as text
  // rather than byte for byte.
  EXPECT_EQ(TempDataFolder::ReadText(UserFile(0)), "{\"Events\": [{}, {}, {\"Action\": \"down\", \"Button\": 1, "
                                                   "\"Delay\": 5, \"Type\": 4}, {\"Action\": \"up\", \"Button\": 6, "
                                                   "\"Delay\": 90, \"Type\": 5}]}\r\n");
  EXPECT_EQ(shoot_.LoadBullet(1, 0), (ShootBullet{true, 2, false, 6, 90}));
  EXPECT_EQ(shoot_.LoadBullet(2, 0), (ShootBullet{true, 3, false, 6, 90}));
  EXPECT_EQ(TempDataFolder::ReadText(UserFile(3)), "{\"Events\": []}");  // a valid file is the user's
}

TEST_F(ShootFilesTest, ResetCopiesTheDefaultOfThatWeapon) {
  // Bullet 0 of every weapon is overwritten with the same distinct values, so any weapon that was
  // wrongly reset would read back its default instead.
  for (int w = 0; w < 4; ++w) ASSERT_TRUE(shoot_.SaveBullet(w, 0, ShootBullet{false, 50, true, 50, 500}));
  EXPECT_EQ(shoot_.ResetWeapon(1), TextCopyResult::Copied);
  EXPECT_EQ(shoot_.LoadBullet(1, 0), (ShootBullet{true, 2, false, 6, 90}));
  EXPECT_EQ(shoot_.LoadBullet(0, 0), (ShootBullet{false, 50, true, 50, 500}));
  EXPECT_EQ(shoot_.CurrentBullet(), 0);

  // Without a default the user's pattern stays.
  std::filesystem::remove(tmp_ / "DefaultData/" + ShootFileName(2));
  EXPECT_EQ(shoot_.ResetWeapon(2), TextCopyResult::SourceUnreadable);
  EXPECT_EQ(shoot_.LoadBullet(2, 0), (ShootBullet{false, 50, true, 50, 500}));
  // A weapon index outside 0..3 has no default to read either, so it also reports
  // SourceUnreadable.
  EXPECT_EQ(shoot_.ResetWeapon(7), TextCopyResult::SourceUnreadable);
}

// Import and export copy the selected weapon's file (weapon 3 here) as text, so content that is
// not JSON passes through with only its line ends changed.
TEST_F(ShootFilesTest, ImportAndExportCopyWithoutParsing) {
  shoot_.SelectWeapon(3);
  TempDataFolder::WriteText(tmp_ / "pattern.shoot", "not json\nat all\n");
  EXPECT_EQ(shoot_.ImportShoot(tmp_ / "pattern.shoot"), TextCopyResult::Copied);
  EXPECT_EQ(TempDataFolder::ReadText(UserFile(3)), "not json\r\nat all\r\n");
  EXPECT_EQ(shoot_.LoadBullet(), ShootBullet{});  // shows zeros

  // A failed import leaves the previous user file as it was.
  EXPECT_EQ(shoot_.ImportShoot(tmp_ / "missing.shoot"), TextCopyResult::SourceUnreadable);
  EXPECT_EQ(TempDataFolder::ReadText(UserFile(3)), "not json\r\nat all\r\n");

  EXPECT_EQ(shoot_.ExportShoot(tmp_ / "out.shoot"), TextCopyResult::Copied);
  EXPECT_EQ(TempDataFolder::ReadText(tmp_ / "out.shoot"), "not json\r\nat all\r\n");
  // An empty destination path is reported as SourceUnreadable.
  EXPECT_EQ(shoot_.ExportShoot(""), TextCopyResult::SourceUnreadable);
}

// Each case overwrites weapon 0's file in turn. Text that is not an object with an Events array of
// objects reads as an all-zero bullet. In the last case the string values are read as numbers and
// "Down" counts the same as "down".
TEST_F(ShootFilesTest, OddFilesReadAsZerosAndAreRepairedBySaving) {
  struct Case {
    const char* text;
    ShootBullet bullet0;
  };
  const Case cases[] = {
      {"", {}},
      {"[1, 2]", {}},
      {"{\"Events\": 5}", {}},
      {"{\"Events\": [1, 2, 3, 4]}", {}},
      // A macro file brought in as a pattern: text delays and numbers.
      {"{\"Events\": [{}, {}, {\"Action\": \"Down\", \"Button\": \"12\"}, {\"Action\": \"up\", \"Button\": 3, "
       "\"Delay\": \"40\"}]}",
       {true, 12, false, 3, 40}},
  };
  for (const auto& c : cases) {
    TempDataFolder::WriteText(UserFile(0), c.text);
    EXPECT_EQ(shoot_.LoadBullet(0, 0), c.bullet0) << c.text;
    EXPECT_EQ(shoot_.LoadBullet(0, 29), ShootBullet{}) << c.text;
    // Saving a later bullet fills the missing ones with still bullets.
    ASSERT_TRUE(shoot_.SaveBullet(0, 2, ShootBullet{false, 1, false, 1, 1})) << c.text;
    // Bullet 2 takes events 12 to 17, so the repaired file needs at least 18 events. Every one of
    // them, including the filler for bullets 0 and 1, must be an object.
    const Json::Value events = JsonMember(ReadJsonFile(UserFile(0)), "Events");
    ASSERT_GE(JsonArraySize(events), 18u) << c.text;
    for (Json::ArrayIndex i = 0; i < 18; ++i) EXPECT_TRUE(events[i].isObject()) << c.text << " event " << i;
    EXPECT_EQ(shoot_.LoadBullet(0, 2), (ShootBullet{false, 1, false, 1, 1}));
  }
  // Bullet 30 and weapon 4 are each one past their range, and SaveBullet refuses both.
  EXPECT_FALSE(shoot_.SaveBullet(0, 30, ShootBullet{}));
  EXPECT_FALSE(shoot_.SaveBullet(4, 0, ShootBullet{}));
}

// Checks the default files shipped with the source tree by pointing both folders at them, so
// ShootFilePath names the shipped copy.
TEST(ShippedShootFiles, HoldThirtyBulletsOfSixEventsEach) {
  CShootFiles shoot;
  const std::string shipped = std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/";
  shoot.SetShootFolders(shipped, shipped);
  for (int w = 0; w < CShootFiles::kWeaponCount; ++w) {
    const Json::Value root = ReadJsonFile(shoot.ShootFilePath(w));
    ASSERT_TRUE(root.isObject()) << ShootFileName(w);
    const Json::Value& events = root["Events"];
    ASSERT_EQ(JsonArraySize(events), 180u) << ShootFileName(w);
    for (int b = 0; b < CShootFiles::kBulletCount; ++b) {
      // Each bullet starts at event b * 6. Its first event must be a down of Type 1, and the Delay
      // at offset 3 must be stored as an integer, not as text.
      const Json::Value& press = events[b * 6];
      EXPECT_EQ(press["Action"], "down");
      EXPECT_EQ(press["Type"], 1);
      EXPECT_TRUE(events[b * 6 + 3]["Delay"].isInt()) << "delays are integers in shoot files";
      const ShootBullet bullet = shoot.LoadBullet(w, b);
      EXPECT_GT(bullet.delay, 0);
      EXPECT_LT(bullet.x, 256);
      EXPECT_LT(bullet.y, 256);
    }
  }
}

}  // namespace
