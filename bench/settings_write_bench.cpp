// A settings write (begin, 87 bytes of settings memory, end) against the lab
// mouse on its cable, with the device's real pauses and time-outs. The figure
// that matters is the ratio of the measured time to the floor the mandated
// pauses set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "LabMouseOnCable.h"
#include "device/DeviceCommands.h"

using namespace device;

namespace {

// Begin, the 87 bytes in two cable frames (56 + 31) and end: four exchanges
// of 10 ms before the write and 10 ms before the read, plus 10 ms before end.
constexpr double kFloorMs = 4 * (10 + 10) + 10;

void BM_SettingsWrite(benchmark::State& state) {
  LabMouseOnCable mouse;
  if (!mouse.error().empty()) {
    state.SkipWithError(mouse.error().c_str());
    return;
  }
  CDeviceCommandChannel& channel = mouse.channel();
  uint8_t settings[87] = {};
  for (int i = 0; i < 87; ++i) settings[i] = static_cast<uint8_t>(i);

  // Other processes on the machine stretch single writes now and then; the
  // median says what the protocol path costs, the mean what a busy machine saw.
  std::vector<double> times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int r = BeginConfig(channel);
    if (r == kResultOk) r = WriteMemory(channel, settings, sizeof settings, 128);
    if (r == kResultOk) r = EndConfig(channel);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (r != kResultOk) {
      state.SkipWithError("settings write refused");
      return;
    }
  }
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  const double median = times[times.size() / 2];
  state.counters["floor_ms"] = kFloorMs;
  state.counters["median_ms"] = median;
  state.counters["mean_ms"] = mean;
  state.counters["ratio_median"] = median / kFloorMs;
  state.counters["ratio_mean"] = mean / kFloorMs;
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
