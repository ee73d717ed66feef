// A brightness slider released on the Lighting tab, as the lighting editor's
// flow runs it - a new record from the page's, the sync flag cleared, stored
// in the page (its preview takes it at once) and the profile, the profile file
// saved, the 87-byte record written - against the lab mouse on its cable with
// the device's real pauses and time-outs, until the last settings frame is
// answered. The figure that matters is the ratio to the floor the mandated
// pauses set.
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
#include "lighting/LightPreview.h"
#include "lighting/MouseLightSteps.h"
#include "pages/core/LightSettingsFlows.h"
#include "pages/core/MouseDeviceCore.h"

using namespace device;

namespace {

// Begin, the record in two cable frames (56 + 31) and end: four exchanges
// with their pauses before the write and before the read, plus the pause
// before end.
double FloorMs(const ChannelTiming& t) {
  return 4.0 * (t.sleepBeforeWriteMs + t.sleepBeforeReadMs) + t.endConfigDelayMs;
}

// The page's part: its preview takes the stored settings.
class PreviewHost : public pages::IMouseDeviceHost {
 public:
  explicit PreviewHost(pages::CMouseDeviceCore*& core) : m_core(core) {}
  void LightSettingsChanged() override { m_preview.SetSettings(m_core->CurrentLightSettings()); }
  lighting::CLightPreview m_preview{std::make_unique<lighting::CMouseLightSteps>()};

 private:
  pages::CMouseDeviceCore*& m_core;
};

// state.range(0): 1 saves the profile durably (flushed, as the program
// does), 0 without the flush.
void BM_BrightnessSliderRelease(benchmark::State& state) {
  jsonfile_testing::SetDurableWrites(state.range(0) != 0);
  LabMouseOnCable mouse;
  if (!mouse.error().empty()) {
    state.SkipWithError(mouse.error().c_str());
    return;
  }
  CDeviceCommandChannel& channel = mouse.channel();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("light_write_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string profilePath = (folder / "Profile1.Json").string();

  CMouseProfiledata profile;
  pages::CMouseDeviceCore* corePointer = nullptr;
  PreviewHost host(corePointer);
  pages::CMouseDeviceCore core(channel, profile, host);
  corePointer = &core;
  host.m_preview.SetLedCount(15);
  core.SetDataFolder(folder.string() + "/");
  core.SetProfilePaths(profilePath, DefaultDataFolder() + "mouse.Json");
  if (core.LoadProfileFile() != kResultOk) {
    state.SkipWithError("no profile");
    return;
  }

  std::vector<double> samples;
  int level = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const pages::LightApplyResult r =
        pages::CommitLightEdit(core, pages::EditBrightness(core.CurrentLightSettings(), level));
    samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    level = (level + 1) % 5;
    if (!r.Ok()) {
      state.SkipWithError("light settings not written");
      break;
    }
  }
  std::filesystem::remove_all(folder);
  jsonfile_testing::SetDurableWrites(true);
  if (samples.empty()) return;
  double total = 0;
  for (double s : samples) total += s;
  const double floorMs = FloorMs(channel.Timing());
  state.counters["ms_per_release"] = total / static_cast<double>(samples.size());
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio_to_floor"] = total / static_cast<double>(samples.size()) / floorMs;
  // A shared machine stalls now and then; the median shows the flow itself.
  std::sort(samples.begin(), samples.end());
  state.counters["median_ratio"] = samples[samples.size() / 2] / floorMs;
}
BENCHMARK(BM_BrightnessSliderRelease)
    ->ArgNames({"durable"})
    ->Args({1})
    ->Args({0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
