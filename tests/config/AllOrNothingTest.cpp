// Changes that touch several files: failing any one write step leaves every
// file as it was, and the models in memory as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "TempDataFolder.h"
#include "config/BasicProfiledata.h"
#include "config/FileChangeSet.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/MacroDeletion.h"
#include "config/MacroStore.h"
#include "config/ProfileList.h"

namespace {

// Written as the default profile file and parsed as the base of every profile.
const char kDefaultProfile[] = R"({"Device": [{"LightInfo": {"Red": 7}, "KeyList": []}]})";

// Every file below the folder with its bytes; links by their target.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Maps each path relative to the folder to its content. Links are recorded by their target and
  // folders as a marker, so comparing two snapshots catches any file added, removed, changed or
  // switched to a link.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string rel = std::filesystem::relative(e.path(), folder).string();
    if (e.is_symlink()) files[rel] = "-> " + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_regular_file()) files[rel] = TempDataFolder::ReadText(e.path().string());
    else files[rel] = "<folder>";
  }
  return files;
}

// Assignment packs type above bit 16 and p1 in bits 8..15. Key(0x70, 2, …) gives 0x700000 + 0x200
// = 0x700200.
Json::Value Key(int type, int p1, int def) {
  Json::Value k;
  k["Assignment"] = type * 65536 + p1 * 256;
  k["DefaultAssignment"] = def;
  return k;
}

// A mouse folder with three profiles (B selected) whose keys play macros 0
// to 2, three macros with event files, and a default profile beside it.
void WriteDevice(const std::string& dir) {
  const std::string folder = dir + "mouse/";
  std::filesystem::create_directories(folder);
  TempDataFolder::WriteText(dir + "mouse.Json", kDefaultProfile);
  Json::Value index;
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    const std::string uuid = "2024_01_0" + std::to_string(i + 1) + "_00_00_00_000";
    index["profilelist"][i]["profilename"] = names[i];
    index["profilelist"][i]["profileUUID"] = uuid;
    Json::Value root = ParseJsonText(kDefaultProfile);
    root["profilename"] = names[i];
    root["profileUUID"] = uuid;
    for (int m = 0; m < 3; ++m) root["Device"][0]["KeyList"].append(Key(0x70, m, 0x100100 + m));
    WriteJsonFile(folder + uuid + ".Json", root);
  }
  // Selects profile B (index 1), which Device loads as its page.
  index["profileselect"] = 1;
  WriteJsonFile(folder + "ProfileList.ini", index);
  Json::Value list;
  for (int m = 0; m < 3; ++m) {
    const std::string guid = "g" + std::to_string(m);
    list["MacroInfo"][m]["Guid"] = guid;
    list["MacroInfo"][m]["MacroName"] = "m" + std::to_string(m);
    TempDataFolder::WriteText(folder + guid + ".mac", "{\"Events\": [], \"Guid\": \"" + guid + "\"}");
  }
  WriteJsonFile(folder + "macro.config", list);
  // Import sources lie outside the mouse folder but inside the snapshot, so an import must not
  // alter them either.
  TempDataFolder::WriteText(dir + "Import Me.json", "{\"profilename\": \"x\", \"profileUUID\": \"y\"}");
  TempDataFolder::WriteText(dir + "Imported.mac", "{\"Events\": []}\n");
}

// The profile list loads before the page because the page's path comes from the selected profile.
// loaded keeps LoadProfileList's outcome for the rebuild case.
struct Device {
  explicit Device(const std::string& dir) : folder(dir + "mouse/") {
    profiles.SetDeviceKind(2);
    profiles.SetProfileFolders(folder, dir + "mouse.Json");
    loaded = profiles.LoadProfileList();
    macros.SetFolder(folder);
    macros.LoadMacroList();
    page.SetDefaultDataPath(dir + "mouse.Json");
    page.SetProfilePath(profiles.GetProfilePath(profiles.GetSelectedIndex()));
    page.LoadDocument(page.GetProfilePath());
  }
  std::string folder;
  bool loaded = false;
  CProfileListModel profiles;
  CMacroStore macros;
  CBasicProfiledata page;
};

// Class 3: each operation is run once per write step, failing that step; a
// run that needs fewer steps than the one failed has gone through whole.
TEST(AllOrNothing, AFailureAtAnyWriteStepLeavesEveryFileAsItWas) {
  jsonfile_testing::SetDurableWrites(false);
  const auto damageIndex = [](const std::string& dir) {
    TempDataFolder::WriteText(dir + "mouse/ProfileList.ini", "{ \"profilel");
  };
  const auto damageMacroList = [](const std::string& dir) {
    TempDataFolder::WriteText(dir + "mouse/macro.config", "{ \"MacroInfo\" : [ {");
  };
  // minSteps makes sure a case really reaches that many write steps, so an operation that fails
  // before writing cannot pass by leaving files untouched.
  const struct {
    const char* name;
    std::function<bool(const std::string& dir)> run;  // true when the operation says it was done
    int minSteps;  // steps the whole operation takes at least
    std::function<void(const std::string& dir)> damage;  // made before, part of what must stay
  } cases[] = {
      {"delete a macro the profiles use",
       [](const std::string& dir) {
         Device d(dir);
         const auto keys = d.page.GetKeyList();
         // Deletes macro 1; the callback answering true lets the deletion go ahead.
         const MacroDeletionResult r = DeleteMacro(d.macros, 1, &d.profiles, &d.page, [] { return true; });
         if (r.status != MacroDeletionStatus::Deleted) {
           // Memory is as it was too: the editor still lists the macro, the page keeps its keys.
           EXPECT_EQ(d.macros.Macros().size(), 3u);
           EXPECT_EQ(CBasicProfiledata::ReadKeyList(d.page.GetDocument()).size(), keys.size());
           EXPECT_EQ(d.page.GetKeyList()[2].param1, 2);
         }
         return r.status == MacroDeletionStatus::Deleted;
       },
       8, nullptr},
      {"add a profile", [](const std::string& dir) { return Device(dir).profiles.AddProfile() == ProfileAddResult::Done; },
       4, nullptr},
      {"copy a profile",
       [](const std::string& dir) { return Device(dir).profiles.CopyProfile() == ProfileAddResult::Done; }, 4, nullptr},
      {"import a profile",
       [](const std::string& dir) {
         return Device(dir).profiles.ImportProfile(dir + "Import Me.json") == ProfileAddResult::Done;
       },
       4, nullptr},
      {"rename a profile",
       [](const std::string& dir) {
         Device d(dir);
         const bool done = d.profiles.RenameProfile("Renamed") == ProfileRenameResult::Done;
         if (!done) {
           EXPECT_EQ(d.profiles.GetProfileName(1), "B");
         }
         return done;
       },
       4, nullptr},
      {"delete a profile", [](const std::string& dir) { return static_cast<bool>(Device(dir).profiles.DeleteProfile()); },
       2, nullptr},
      {"rebuild a cut-short profile list", [](const std::string& dir) { return Device(dir).loaded; }, 3,
       damageIndex},
      {"import a macro",
       [](const std::string& dir) {
         Device d(dir);
         const ImportOutcome r = d.macros.ImportMacro(dir + "Imported.mac");
         if (r.status != ImportStatus::Imported) {
           EXPECT_EQ(d.macros.Macros().size(), 3u);
         }
         return r.status == ImportStatus::Imported;
       },
       4, nullptr},
      {"create a macro over a damaged list",
       [](const std::string& dir) { return !Device(dir).macros.CreateMacro().empty(); }, 3, damageMacroList},
  };
  for (const auto& c : cases) {
    int failedSteps = 0;
    // Each run uses a fresh folder and fails write step number step. Once an operation takes fewer
    // steps than the one failed, nothing failed, so it must report done and have changed files.
    // Example: an operation of 2 steps fails at steps 1 and 2 and completes at step 3, giving
    // failedSteps 2.
    for (int step = 1; step < 64; ++step) {
      SCOPED_TRACE(std::string(c.name) + ", failing step " + std::to_string(step));
      TempDataFolder dir;
      WriteDevice(dir.Path());
      if (c.damage) c.damage(dir.Path());
      const auto before = Snapshot(dir.Path());
      jsonfile_testing::FailStep(step);
      const bool done = c.run(dir.Path());
      const int steps = jsonfile_testing::StepsTaken();
      // Disarmed right after the run, so only the operation itself meets the failed step.
      jsonfile_testing::FailStep(0);
      if (steps < step) {
        EXPECT_TRUE(done) << "every step went through";
        EXPECT_NE(Snapshot(dir.Path()), before);
        break;
      }
      ++failedSteps;
      EXPECT_FALSE(done);
      EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    EXPECT_GE(failedSteps, c.minSteps) << c.name;
  }
  // Durable writes are switched off for the whole loop and back on only here.
  jsonfile_testing::SetDurableWrites(true);
}

TEST(AllOrNothing, ASetOfChangesPutsBackWhatItSwitchedWhenALaterSwitchFails) {
  TempDataFolder dir;
  TempDataFolder::WriteText(dir / "a", "old a");
  TempDataFolder::WriteText(dir / "gone", "still here");
  CFileChangeSet changes;
  changes.Write(dir / "a", "new a");
  changes.Write(dir / "b", "new b");
  changes.Write(dir / "c", "new c");
  changes.Remove(dir / "gone");
  // Three temporary files, then the switches of a and b; c fails.
  jsonfile_testing::FailStep(6);
  EXPECT_FALSE(changes.Commit());
  jsonfile_testing::FailStep(0);
  // a is back to its old text, the new b and every temporary file are gone, and the file to be
  // removed is still there. A failed Commit also clears the set's pending changes.
  EXPECT_EQ(Snapshot(dir.Path()), (std::map<std::string, std::string>{{"a", "old a"}, {"gone", "still here"}}));
  EXPECT_TRUE(changes.Empty());
}

}  // namespace
