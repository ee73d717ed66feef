/*
 * Checks how CMouseProfiledata loads a profile file. A missing or damaged file falls back to the
 * Device element of the default file and is rewritten, and text that does not parse, or whose root
 * is not an object, is kept beside it as ".broken". Members outside Device survive a fallback and
 * a save. SetUp writes the default and gives the object both paths before any test calls
 * LoadDocument.
 */
#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "config/BasicProfiledata.h"
#include "config/JsonFile.h"
#include "config/MouseProfiledata.h"

namespace {

const char kDefaultText[] =
    "{ \"Device\" : [ { \"LightInfo\" : { \"SelectItem\" : 3, \"Red\" : 200 },"
    " \"KeyList\" : [ { \"Assignment\" : 65792, \"DefaultAssignment\" : 65792 } ] } ] }";

class ProfiledataLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    TempDataFolder::WriteText(DefaultPath(), kDefaultText);
    data_.SetDefaultDataPath(DefaultPath());
    data_.SetProfilePath(ProfilePath());
  }
  std::string DefaultPath() const { return dir_ / "mouse.Json"; }
  std::string ProfilePath() const { return dir_ / "p.Json"; }
  // The element every fallback must equal.
  Json::Value DefaultDocument() const { return ParseJsonText(kDefaultText)["Device"][0]; }

  TempDataFolder dir_;
  CMouseProfiledata data_;
};

// A missing profile is made from the default element and written to disk. Records are then read
// from the loaded document, so selectItem is 3.
TEST_F(ProfiledataLoad, MissingProfileIsCreatedFromDefault) {
  const Json::Value doc = data_.LoadDocument(ProfilePath());
  EXPECT_EQ(doc, DefaultDocument());
  const Json::Value root = ReadJsonFile(ProfilePath());
  EXPECT_EQ(root["Device"][0], DefaultDocument());
  EXPECT_EQ(data_.GetLightInfo().selectItem, 3);
}

struct DamagedCase {
  const char* name;
  const char* text;
  bool setAside;  // the damaged bytes are kept as ".broken"
};

class ProfiledataDamaged : public ProfiledataLoad, public ::testing::WithParamInterface<DamagedCase> {};

// In each case the returned document is the default element and the file is rewritten with it.
// Only some cases also keep the original bytes.
TEST_P(ProfiledataDamaged, FallsBackToDefaultAndRewritesFile) {
  TempDataFolder::WriteText(ProfilePath(), GetParam().text);
  EXPECT_EQ(data_.LoadDocument(ProfilePath()), DefaultDocument());
  EXPECT_EQ(ReadJsonFile(ProfilePath())["Device"][0], DefaultDocument());
  EXPECT_EQ(TempDataFolder::Exists(ProfilePath() + ".broken"), GetParam().setAside);
  if (GetParam().setAside) {
    EXPECT_EQ(TempDataFolder::ReadText(ProfilePath() + ".broken"), GetParam().text);
  }
}

// Only truncated text and non-object roots are set aside. Empty text and objects whose Device has
// the wrong shape are replaced without a ".broken" copy.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfiledataDamaged,
    ::testing::Values(DamagedCase{"Empty", "", false},
                      DamagedCase{"Truncated", "{ \"Device\" : [ { \"LightInfo\" : { \"Sel", true},
                      DamagedCase{"ArrayRoot", "[1, 2, 3]", true},
                      DamagedCase{"TextRoot", "\"Device\"", true},
                      DamagedCase{"DeviceNotArray", "{ \"Device\" : { \"LightInfo\" : {} } }", false},
                      DamagedCase{"ElementNull", "{ \"Device\" : [ null ] }", false},
                      DamagedCase{"ElementNumber", "{ \"Device\" : [ 7 ] }", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The file lacks Device, so the fallback fills it in. profilename and profileUUID stay and are
// still present after saving a changed record.
TEST_F(ProfiledataLoad, RootMembersBesideDeviceSurviveFallbackAndSave) {
  TempDataFolder::WriteText(ProfilePath(), "{ \"profilename\" : \"Game\", \"profileUUID\" : \"u1\" }");
  data_.LoadDocument(ProfilePath());
  LightInfo li = data_.GetLightInfo();
  li.blue = 9;
  data_.SetLightInfo(li);
  ASSERT_TRUE(data_.SaveDocument());
  const Json::Value root = ReadJsonFile(ProfilePath());
  EXPECT_EQ(root["profilename"].asString(), "Game");
  EXPECT_EQ(root["profileUUID"].asString(), "u1");
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Blue"].asInt(), 9);
}

// With neither file there is a null document and a file whose Device element is null. Every getter
// yields zero or empty records.
TEST_F(ProfiledataLoad, NeitherFileGivesNullDocumentAndZeroRecords) {
  std::filesystem::remove(DefaultPath());
  EXPECT_TRUE(data_.LoadDocument(ProfilePath()).isNull());
  EXPECT_TRUE(ReadJsonFile(ProfilePath())["Device"][0].isNull());
  EXPECT_EQ(data_.GetLightInfo().selectItem, 0);
  EXPECT_TRUE(data_.GetKeyList().empty());
  EXPECT_TRUE(data_.GetDpiStages().empty());
  EXPECT_EQ(data_.GetMouseSystemSettings().reportRate, 0);
}

// Only 1 is accepted; -1 and kMaxDeviceIndex + 1 leave it at 1. Reading and saving touch element 1
// alone, and element 0 keeps Red 1.
TEST_F(ProfiledataLoad, DeviceIndexSelectsElementAndOtherElementsAreKept) {
  TempDataFolder::WriteText(ProfilePath(),
                            "{ \"Device\" : [ { \"LightInfo\" : { \"Red\" : 1 } }, { \"LightInfo\" : { \"Red\" : 2 } } ] }");
  data_.SetDeviceIndex(1);
  data_.SetDeviceIndex(-1);  // ignored
  data_.SetDeviceIndex(CBasicProfiledata::kMaxDeviceIndex + 1);  // ignored
  EXPECT_EQ(data_.GetDeviceIndex(), 1);
  data_.LoadDocument(ProfilePath());
  LightInfo li = data_.GetLightInfo();
  EXPECT_EQ(li.red, 2);
  li.red = 77;
  data_.SetLightInfo(li);
  ASSERT_TRUE(data_.SaveDocument());
  const Json::Value root = ReadJsonFile(ProfilePath());
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Red"].asInt(), 1);
  EXPECT_EQ(root["Device"][1]["LightInfo"]["Red"].asInt(), 77);
}

// Reading every record from a document that lacks them leaves only the member that was already
// there.
TEST_F(ProfiledataLoad, GettersDoNotAddMembers) {
  TempDataFolder::WriteText(ProfilePath(), "{ \"Device\" : [ { \"Other\" : 1 } ] }");
  data_.LoadDocument(ProfilePath());
  data_.GetLightInfo();
  data_.GetAudioLightInfo();
  data_.GetLightList();
  data_.GetKeyList();
  data_.GetDpiStages();
  data_.GetMouseSystemSettings();
  EXPECT_EQ(data_.GetDocument().getMemberNames(), std::vector<std::string>{"Other"});
}

// Empty strings leave both earlier paths in place.
TEST_F(ProfiledataLoad, EmptyPathsAreIgnored) {
  data_.SetProfilePath("");
  data_.SetDefaultDataPath("");
  EXPECT_EQ(data_.GetProfilePath(), ProfilePath());
  EXPECT_EQ(data_.GetDefaultDataPath(), DefaultPath());
}

}  // namespace
