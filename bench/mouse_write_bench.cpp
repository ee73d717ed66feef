// A settings write as the performance panel does it - store the changed
// value in the profile, save the profile file, write the 87-byte record -
// against the lab mouse on its cable with the device's real pauses and
// time-outs. The figure that matters is the ratio of the measured time to the
// floor the mandated pauses set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "LabMouseOnCable.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/MouseProfiledata.h"
#include "pages/core/MouseDeviceCore.h"

using namespace device;

namespace {

// Begin, the record in two cable frames (56 + 31) and end: four exchanges
// with 10 ms before the write and 10 ms before the read, plus 10 ms before end.
double FloorMs(const ChannelTiming& t) {
  return 4.0 * (t.sleepBeforeWriteMs + t.sleepBeforeReadMs) + t.endConfigDelayMs;
}

// state.range(0): 1 saves the profile durably (flushed to disk, as the
// program does), 0 without the flush, to show what the disk adds.
void BM_PanelSettingsWrite(benchmark::State& state) {
  jsonfile_testing::SetDurableWrites(state.range(0) != 0);
  LabMouseOnCable mouse;
  if (!mouse.error().empty()) {
    state.SkipWithError(mouse.error().c_str());
    return;
  }
  CDeviceCommandChannel& channel = mouse.channel();

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mouse_write_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string profilePath = (folder / "Profile1.Json").string();

  CMouseProfiledata profile;
  pages::IMouseDeviceHost pageHost;
  pages::CMouseDeviceCore core(channel, profile, pageHost);
  core.SetDataFolder(folder.string() + "/");
  core.SetProfilePaths(profilePath, DefaultDataFolder() + "mouse.Json");
  core.LoadProfileFile();

  double totalMs = 0;
  uint16_t rate = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    MouseSystemSettings s = profile.GetMouseSystemSettings();
    s.reportRate = rate;
    rate = static_cast<uint16_t>((rate + 1) % 4);
    const int r = core.CommitSystemSettings(s);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
    if (r != kResultOk) {
      state.SkipWithError("settings write refused");
      break;
    }
  }
  std::filesystem::remove_all(folder);
  jsonfile_testing::SetDurableWrites(true);
  if (state.iterations() == 0) return;
  const double perWrite = totalMs / static_cast<double>(state.iterations());
  const double floorMs = FloorMs(channel.Timing());
  state.counters["ms_per_write"] = perWrite;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio_to_floor"] = perWrite / floorMs;
}
BENCHMARK(BM_PanelSettingsWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
