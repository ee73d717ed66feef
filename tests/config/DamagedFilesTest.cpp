// Files that are damaged, foreign or missing: no reader stops, hangs or loses
// the user's bytes, and where the user has no file yet the shipped default
// stands in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "TempDataFolder.h"
#include "config/ColourOptionFile.h"
#include "config/EventImage.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/MacroStore.h"
#include "config/MouseProfiledata.h"
#include "config/ProfileList.h"
#include "config/ShootFiles.h"

namespace {

const char kDefaultProfile[] =
    R"({"Device": [{"LightInfo": {"Red": 7}, "DPIStages": {"StageActive": 1, "StageDPIs": [{"StageDPIX": 800}]},
                    "KeyList": [{"Assignment": 65536, "DefaultAssignment": 65536}]}]})";

// Every reader of the configuration files, each summing up what it read. The
// default copies they fall back on live in "defaults/".
struct Reader {
  const char* name;
  const char* file;  // the file it reads, in the kind folder
  std::function<std::string(const std::string& folder)> read;
  bool rewritesItsFile = false;  // and says so when a FIFO or folder is in the way
};

std::string Defaults(const std::string& folder) { return folder + "../defaults/"; }

const Reader kReaders[] = {
    {"profile document", "p.Json",
     [](const std::string& folder) {
       CMouseProfiledata p;
       p.SetDefaultDataPath(Defaults(folder) + "mouse.Json");
       p.LoadDocument(folder + "p.Json");
       const auto stages = p.GetDpiStages();
       return std::to_string(p.GetLightInfo().red) + " " + std::to_string(stages.size()) + " " +
              std::to_string(stages.empty() ? 0 : stages[0].dpiX) + " " +
              std::to_string(p.GetKeyList().size()) + " " + std::to_string(p.GetMouseSystemSettings().doubleClickTime);
     }},
    {"profile list", "ProfileList.ini",
     [](const std::string& folder) {
       CProfileListModel m;
       m.SetProfileFolders(folder, Defaults(folder) + "mouse.Json");
       if (!m.LoadProfileList()) return std::string("unwritable");
       std::string names;
       for (const std::string& n : m.GetProfileNames()) names += n + ",";
       return names + std::to_string(m.GetSelectedIndex());
     },
     true},
    {"macro list", "macro.config",
     [](const std::string& folder) {
       CMacroStore s;
       s.SetFolder(folder);
       s.LoadMacroList();
       std::string names;
       for (const MacroRecord& m : s.Macros()) names += m.name + ",";
       return names;
     }},
    {"macro events", "e.mac",
     [](const std::string& folder) {
       CMacroStore s;
       s.LoadMacroEvents(folder + "e.mac");
       std::string out;
       for (const MacroEvent& e : s.Events())
         out += std::to_string(e.button) + "/" + std::to_string(e.type) + "/" + std::to_string(e.delay) + ",";
       return out;
     }},
    {"shoot file", "ShootData_0.Shoot",
     [](const std::string& folder) {
       CShootFiles s;
       s.SetShootFolders(folder, folder + "no-defaults/");
       const ShootBullet b = s.LoadBullet(0, 0);
       return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.delay);
     }},
    {"colour options", "color_option_info.config",
     [](const std::string& folder) {
       ColourOptionFile f(folder + "color_option_info.config", Defaults(folder) + "color_option_info.config");
       f.Load();
       return ColourOptionFile::FormatColour(f.Preset(0).value_or(0)) + " " + std::to_string(f.PresetSelection());
     }},
    {"macro image", "macro.config",
     [](const std::string& folder) {
       const MacroImage image = BuildMacroImage(folder, {0, 1}, 4096);
       return std::to_string(static_cast<int>(image.status)) + " " + std::to_string(image.image.size());
     }},
};

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    jsonfile_testing::SetDurableWrites(false);
    std::filesystem::create_directories(Folder());
    std::filesystem::create_directories(dir_ / "defaults");
    TempDataFolder::WriteText(dir_ / "defaults/mouse.Json", kDefaultProfile);
    TempDataFolder::WriteText(dir_ / "defaults/color_option_info.config",
                              R"({"coloroptioninfo": {"palletDialogcoloroption": [{"color": "FF112233"}]}})");
  }
  void TearDown() override { jsonfile_testing::SetDurableWrites(true); }
  std::string Folder() const { return dir_ / "mouse/"; }
  void Reset() {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
  }
  TempDataFolder dir_;
};

// Class 1: every JSON reader goes through the guarded reader. A file nested
// deeper than jsoncpp's limit, a FIFO (which would block a read), a folder and
// binary junk read like a missing file, at once.
TEST_F(DamagedFiles, UnusableJsonReadsLikeAMissingFileInEveryReader) {
  const struct {
    const char* name;
    std::string text;
    enum { Text, Fifo, Folder } kind;
  } files[] = {
      {"nested arrays", std::string(200000, '['), files[0].Text},
      {"nested objects", [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "{\"a\":";
         return s;
       }(), files[0].Text},
      {"fifo", "", files[0].Fifo},
      {"folder", "", files[0].Folder},
      {"junk", std::string("\x01\xff\xfe{\x80", 5), files[0].Text},
  };
  for (const Reader& r : kReaders) {
    Reset();
    const std::string missing = r.read(Folder());
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(r.name) + ", " + f.name);
      Reset();
      const std::string path = Folder() + r.file;
      if (f.kind == f.Fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      } else if (f.kind == f.Folder) {
        ASSERT_TRUE(std::filesystem::create_directory(path));
      } else {
        TempDataFolder::WriteText(path, f.text);
      }
      // The index is rebuilt and written at once: what is not a file is not
      // replaced, and the load says it could not write.
      const bool refused = r.rewritesItsFile && f.kind != f.Text;
      EXPECT_EQ(r.read(Folder()), refused ? "unwritable" : missing);
    }
  }
}

// Class 1, values: numbers beyond 64 bits or of the wrong sign make jsoncpp's
// accessors throw; every reader clamps them instead.
TEST_F(DamagedFiles, NumbersOutOfRangeAreClampedInEveryReader) {
  const struct {
    const char* reader;
    std::string text;
    std::string summary;
  } cases[] = {
      {"profile document",
       R"({"Device": [{"LightInfo": {"Red": 1e19}, "DPIStages": {"StageActive": -1e300,
           "StageDPIs": [{"StageDPIX": 18446744073709551615}]}, "KeyList": [{"Assignment": 1e19}],
           "SystemStages": {"DoubleClickTime": -99999999999999999999}}]})",
       "255 1 65535 1 0"},
      {"profile list",
       R"({"profilelist": [{"profilename": "A", "profileUUID": "a"}, {"profilename": "B", "profileUUID": "b"}],
           "profileselect": 1e19})",
       "A,B,0"},
      {"macro events",
       R"({"Events": [{"Button": 1e19, "Type": -1e19, "Delay": 18446744073709551615},
                      {"Button": "99999999999999999999999", "Type": 4, "Delay": "-5"}]})",
       "2147483647/-2147483648/65535,2147483647/4/65535,"},
      {"shoot file", R"({"Events": [{}, {}, {"Button": 1e19}, {"Button": -1e19, "Delay": 1e300}]})",
       "2147483647 -2147483648 65535"},
      {"colour options",
       R"({"coloroptioninfo": {"palletDialogcoloroption": [{"color": "FF445566"}],
           "palletDialogcoloroption_selectitem": 1e19}})",
       "FF445566 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    Reset();
    const Reader* reader = nullptr;
    for (const Reader& r : kReaders)
      if (std::string(r.name) == c.reader) reader = &r;
    ASSERT_NE(reader, nullptr);
    TempDataFolder::WriteText(Folder() + reader->file, c.text);
    EXPECT_EQ(reader->read(Folder()), c.summary);
  }
}

// Class 6: a damaged file is always kept before it is replaced, under a name
// that never overwrites an earlier copy, and what the user had is rebuilt
// from what is still there.
TEST_F(DamagedFiles, DamagedFilesAreKeptAsideAndRebuiltFromWhatIsThere) {
  const struct {
    const char* name;
    const char* file;
    std::function<void(const std::string& folder)> writeAgain;  // the operation that replaces the file
  } cases[] = {
      {"macro list on the next create", "macro.config",
       [](const std::string& folder) {
         CMacroStore s;
         s.SetFolder(folder);
         s.LoadMacroList();
         ASSERT_FALSE(s.CreateMacro().empty());
       }},
      {"profile list on loading", "ProfileList.ini",
       [](const std::string& folder) {
         CProfileListModel m;
         m.SetProfileFolders(folder, Defaults(folder) + "mouse.Json");
         ASSERT_TRUE(m.LoadProfileList());
       }},
      {"profile file on loading", "p.Json",
       [](const std::string& folder) {
         CMouseProfiledata p;
         p.SetDefaultDataPath(Defaults(folder) + "mouse.Json");
         p.LoadDocument(folder + "p.Json");
       }},
      {"colour options on loading", "color_option_info.config",
       [](const std::string& folder) { ColourOptionFile(folder + "color_option_info.config",
                                                        Defaults(folder) + "color_option_info.config").Load(); }},
      {"recoil pattern on saving a bullet", "ShootData_0.Shoot",
       [](const std::string& folder) {
         CShootFiles s;
         s.SetShootFolders(folder, Defaults(folder));
         ASSERT_TRUE(s.SaveBullet(0, 0, ShootBullet{}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const std::string path = Folder() + c.file;
    TempDataFolder::WriteText(path, "{ \"first\" : [ cut short");
    c.writeAgain(Folder());
    TempDataFolder::WriteText(path, "second damage");
    c.writeAgain(Folder());
    EXPECT_EQ(TempDataFolder::ReadText(path + ".broken"), "{ \"first\" : [ cut short");
    EXPECT_EQ(TempDataFolder::ReadText(path + ".broken.2"), "second damage");
    EXPECT_TRUE(ReadJsonFile(path).isObject());
  }
}

TEST_F(DamagedFiles, ACutShortProfileListIsRebuiltFromTheProfileFiles) {
  // Three profiles made at different times; the index lost everything.
  const struct {
    const char* uuid;
    const char* name;
  } profiles[] = {{"2024_01_02_10_00_00_000", "Work"},
                  {"2023_12_30_09_00_00_000", "Game"},
                  {"2024_03_01_08_00_00_000", "bad\x1b[31mname\x07"}};
  for (const auto& p : profiles) {
    Json::Value root = ParseJsonText(kDefaultProfile);
    root["profilename"] = p.name;
    root["profileUUID"] = p.uuid;
    ASSERT_TRUE(WriteJsonFile(Folder() + p.uuid + ".Json", root));
  }
  TempDataFolder::WriteText(Folder() + "notes.Json", "{ not a profile");
  TempDataFolder::WriteText(Folder() + "ProfileList.ini", "{\n   \"profilelist\" : [\n      {\n         \"prof");
  CProfileListModel m;
  m.SetProfileFolders(Folder(), Defaults(Folder()) + "mouse.Json");
  ASSERT_TRUE(m.LoadProfileList());
  // Oldest first; the file names are the identifiers; names follow the rules.
  EXPECT_EQ(m.GetProfileNames(), (std::vector<std::string>{"Game", "Work", "bad[31mname"}));
  EXPECT_EQ(m.GetProfileUuid(0), "2023_12_30_09_00_00_000");
  EXPECT_EQ(m.GetProfileUuid(2), "2024_03_01_08_00_00_000");
  EXPECT_EQ(m.GetSelectedIndex(), 0);
  EXPECT_EQ(ReadJsonFile(m.GetProfilePath(1))["profilename"].asString(), "Work");
  EXPECT_TRUE(TempDataFolder::Exists(Folder() + "ProfileList.ini.broken"));
  // Looking only: a list rebuilt in memory writes nothing.
  std::filesystem::remove(Folder() + "ProfileList.ini");
  CProfileListModel look;
  look.SetProfileFolders(Folder(), Defaults(Folder()) + "mouse.Json");
  look.ReadProfileList();
  EXPECT_EQ(look.GetProfileNames().size(), 3u);
  EXPECT_FALSE(TempDataFolder::Exists(Folder() + "ProfileList.ini"));
}

// Class 6, missing files: where the user has no recoil pattern yet, the device
// gets the shipped one, the same the editor shows, and saving one bullet keeps
// the others of the shipped pattern.
TEST_F(DamagedFiles, RecoilPatternsFallBackToTheShippedDefaults) {
  const std::string shipped = std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/";
  const ShootImage fromUser = BuildShootImage(Folder(), shipped);
  const ShootImage fromShipped = BuildShootImage(shipped, "");
  ASSERT_EQ(fromUser.status, ShootImageStatus::Ready);
  EXPECT_EQ(fromUser.image, fromShipped.image);
  EXPECT_EQ(fromUser.image.size(), 16u + 4 * 6u + 4 * 4u * 180u) << "four full patterns, not four empty ones";

  CShootFiles shoot;
  shoot.SetShootFolders(Folder(), shipped);
  const ShootBullet shown = shoot.LoadBullet(1, 5);
  EXPECT_GT(shown.delay, 0);
  ASSERT_TRUE(shoot.SaveBullet(1, 0, ShootBullet{true, 1, true, 1, 1}));
  EXPECT_EQ(shoot.LoadBullet(1, 5), shown);
  EXPECT_EQ(JsonArraySize(JsonMember(ReadJsonFile(shoot.ShootFilePath(1)), "Events")), 180u);
  // A file the user brought in stays what counts, even when it reads as zeros.
  TempDataFolder::WriteText(shoot.ShootFilePath(2), "{\"Events\": []}");
  EXPECT_EQ(shoot.LoadBullet(2, 0), ShootBullet{});
}

}  // namespace
