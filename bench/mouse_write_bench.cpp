// A settings write as the performance panel does it - store the changed
// value in the profile, save the profile file, write the 87-byte record -
// against the lab mouse on its cable with the device's real pauses and
// time-outs. The figure that matters is the ratio of the measured time to the
// floor the mandated pauses set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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
// state.range(1): 0 a report-rate choice, 1 a DPI slider released at a new
// position (stored as the sensor keeps it, then saved and written).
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
  // The sensor decides how a slider position is stored.
  if (core.ReadInfoAndKeys() != kResultOk) {
    state.SkipWithError("mouse not read");
    return;
  }

  double totalMs = 0;
  std::vector<double> samples;
  uint16_t rate = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int r = kResultOk;
    if (state.range(1) == 0) {
      MouseSystemSettings s = profile.GetMouseSystemSettings();
      s.reportRate = rate;
      r = core.CommitSystemSettings(s);
    } else {
      r = core.CommitDpiSlider(1, 20 + rate);
    }
    rate = static_cast<uint16_t>((rate + 1) % 4);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    totalMs += ms;
    samples.push_back(ms);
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
  // A shared machine stalls now and then; the median shows the write itself.
  std::sort(samples.begin(), samples.end());
  state.counters["median_ratio"] = samples[samples.size() / 2] / floorMs;
}
BENCHMARK(BM_PanelSettingsWrite)
    ->ArgNames({"durable", "slider"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
