// Profile files: loading and saving the 170-key keyboard profile, a profile
// switch (load plus every getter a page calls when it shows the profile), and
// deleting a macro across 50 profiles. Saves run twice, flushed to disk as the
// program does and unflushed, so the share of the disk flush is visible.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/KeyboardProfiledata.h"
#include "config/MacroDeletion.h"
#include "config/MacroStore.h"
#include "config/MouseProfiledata.h"
#include "config/ProfileList.h"

namespace {

// The shipped defaults: beside the program, or found from the build folder.
const std::string kDefaults = DefaultDataFolder();

// A private folder under the temporary folder, removed at exit.
class BenchFolder {
 public:
  // mkdtemp replaces the XXXXXX in the pattern in place; only on success is path_ set, with a
  // trailing slash so callers can append file names directly, otherwise it stays empty.
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlanth-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~BenchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Copies the shipped default for a kind into the folder by reading and rewriting it, e.g. kind
// "keyboard" reads kDefaults + "keyboard.Json" and writes <folder>/profile_keyboard.Json.
std::string CopyDefault(const BenchFolder& dir, const std::string& kind) {
  const std::string path = dir.Path() + "profile_" + kind + ".Json";
  WriteJsonFile(path, ReadJsonFile(kDefaults + kind + ".Json"));
  return path;
}

void BM_LoadKeyboardProfile(benchmark::State& state) {
  BenchFolder dir;
  const std::string path = CopyDefault(dir, "keyboard");
  CKeyboardProfiledata data;
  data.SetDefaultDataPath(kDefaults + "keyboard.Json");
  for (auto _ : state) {
    // Each iteration parses the same file again; the key-list size is consumed so the loaded
    // result is not optimised away.
    benchmark::DoNotOptimize(data.LoadDocument(path));
    benchmark::DoNotOptimize(data.GetKeyList().size());
  }
}
BENCHMARK(BM_LoadKeyboardProfile)->Unit(benchmark::kMicrosecond);

void BM_SaveKeyboardProfile(benchmark::State& state) {
  BenchFolder dir;
  const std::string path = CopyDefault(dir, "keyboard");
  CKeyboardProfiledata data;
  data.SetProfilePath(path);
  data.LoadDocument(path);
  auto keys = data.GetKeyList();
  // Durability follows the argument only after the setup copy and load, and is set back to true
  // once the loop ends so later benchmarks see the normal setting.
  jsonfile_testing::SetDurableWrites(state.range(0) != 0);
  for (auto _ : state) {
    // Flipping bit 0 of key 5's param2 alternates it between two values, so every save writes a
    // changed key list.
    keys[5].param2 ^= 1;
    data.SetKeyList(keys);
    if (!data.SaveDocument()) state.SkipWithError("save failed");
  }
  jsonfile_testing::SetDurableWrites(true);
}
BENCHMARK(BM_SaveKeyboardProfile)->ArgName("flushed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// What the keyboard page does when the user picks another profile.
void BM_ProfileSwitchKeyboard(benchmark::State& state) {
  BenchFolder dir;
  const std::string a = CopyDefault(dir, "keyboard");
  const std::string b = dir.Path() + "other.Json";
  std::filesystem::copy_file(a, b);
  CKeyboardProfiledata data;
  data.SetDefaultDataPath(kDefaults + "keyboard.Json");
  bool flip = false;
  for (auto _ : state) {
    // flip is toggled before use: iterations read a, b, a, b, so each load reads a different file
    // from the last one.
    const std::string& path = (flip = !flip) ? a : b;
    data.SetProfilePath(path);
    data.LoadDocument(path);
    data.LoadLightIndex(dir.Path() + "yorbe_light.config");
    benchmark::DoNotOptimize(data.GetLightInfo());
    benchmark::DoNotOptimize(data.GetAudioLightInfo());
    benchmark::DoNotOptimize(data.GetLightList().size());
    benchmark::DoNotOptimize(data.GetCustomEffect().size());
    benchmark::DoNotOptimize(data.GetKeyList().size());
    benchmark::DoNotOptimize(data.GetKeyboardSystemSettings());
    // The group comes from the freshly loaded profile and is then used to fetch colours for all
    // 170 keys.
    const int group = data.GetCustomLightGroup();
    benchmark::DoNotOptimize(data.GetCustomLightColours(group, 170).size());
  }
}
BENCHMARK(BM_ProfileSwitchKeyboard)->Unit(benchmark::kMicrosecond);

void BM_ProfileSwitchMouse(benchmark::State& state) {
  BenchFolder dir;
  const std::string a = CopyDefault(dir, "mouse");
  const std::string b = dir.Path() + "other.Json";
  std::filesystem::copy_file(a, b);
  CMouseProfiledata data;
  data.SetDefaultDataPath(kDefaults + "mouse.Json");
  bool flip = false;
  for (auto _ : state) {
    const std::string& path = (flip = !flip) ? a : b;
    data.SetProfilePath(path);
    data.LoadDocument(path);
    data.LoadLightIndex(dir.Path() + "yorbe_light.config");
    benchmark::DoNotOptimize(data.GetLightInfo());
    benchmark::DoNotOptimize(data.GetLightList().size());
    benchmark::DoNotOptimize(data.GetCustomEffect().size());
    benchmark::DoNotOptimize(data.GetKeyList().size());
    benchmark::DoNotOptimize(data.GetDpiStages().size());
    benchmark::DoNotOptimize(data.GetMouseSystemSettings());
  }
}
BENCHMARK(BM_ProfileSwitchMouse)->Unit(benchmark::kMicrosecond);

// 50 keyboard profiles whose keys use macros 0 to 9; each iteration deletes
// macro 3 from all of them and from the list, on freshly written files.
void BM_DeleteMacroAcross50Profiles(benchmark::State& state) {
  BenchFolder dir;
  const std::string folder = dir.Path() + "keyboard/";
  std::filesystem::create_directory(folder);
  const bool flushed = state.range(0) != 0;
  CProfileListModel model;
  model.SetProfileFolders(folder, kDefaults + "keyboard.Json");
  // Setup writes are unflushed so creating the profiles does not wait on the disk.
  jsonfile_testing::SetDurableWrites(false);
  model.LoadProfileList();
  // Adds kMaxProfiles - 1 profiles on top of whatever LoadProfileList left in the model.
  for (int i = 1; i < CProfileListModel::kMaxProfiles; ++i) model.AddProfile();
  Json::Value withMacros = ReadJsonFile(kDefaults + "keyboard.Json");
  Json::Value& keys = withMacros["Device"][0]["KeyList"];
  // Keys 0 to 39 each get macro k % 10, so every macro is used four times; e.g. k = 13 gives
  // 0x700000 + 3 * 256 = 0x700300, macro 3.
  for (Json::ArrayIndex k = 0; k < 40; ++k) keys[k]["Assignment"] = 0x700000 + static_cast<int>(k % 10) * 256;
  Json::Value macroList;
  // Ten macro entries, guids g0 to g9 and names m0 to m9, matching the ten indices placed in the
  // key assignments.
  for (Json::ArrayIndex m = 0; m < 10; ++m) {
    macroList["MacroInfo"][m]["Guid"] = "g" + std::to_string(m);
    macroList["MacroInfo"][m]["MacroName"] = "m" + std::to_string(m);
  }
  CKeyboardProfiledata page;
  page.SetDefaultDataPath(kDefaults + "keyboard.Json");
  for (auto _ : state) {
    // The previous iteration removed macro 3, so every profile file, the macro list, the macro
    // store and the page document are rebuilt here with timing paused; only DeleteMacro is
    // measured.
    state.PauseTiming();
    jsonfile_testing::SetDurableWrites(false);
    for (int i = 0; i < model.GetProfileCount(); ++i) WriteJsonFile(model.GetProfilePath(i), withMacros);
    WriteJsonFile(folder + "macro.config", macroList);
    CMacroStore macros;
    macros.SetFolder(folder);
    macros.LoadMacroList();
    page.SetProfilePath(model.GetProfilePath(model.GetSelectedIndex()));
    page.LoadDocument(page.GetProfilePath());
    // Flushing follows the argument only for the timed deletion, after the unflushed rewrite
    // above.
    jsonfile_testing::SetDurableWrites(flushed);
    state.ResumeTiming();
    // The confirmation callback always returns true, so the deletion proceeds without a prompt;
    // any other status than Deleted marks the run as failed.
    if (DeleteMacro(macros, 3, &model, &page, [] { return true; }).status != MacroDeletionStatus::Deleted)
      state.SkipWithError("not deleted");
  }
  jsonfile_testing::SetDurableWrites(true);
}
BENCHMARK(BM_DeleteMacroAcross50Profiles)->ArgName("flushed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

// One main for all five benchmarks registered above, which run in registration order.
BENCHMARK_MAIN();
