#include "app/MainWndPolicy.h"

#include "device/SupportedDevices.h"

namespace app {

int MainWindowScaleFor(int monitorWidth, int monitorHeight) {
  return monitorWidth > 1500 && monitorHeight > 960 ? 144 : 96;
}

std::vector<std::uint8_t> BuildWorkToolRecord() {
  // The tool reads 1024 bytes, so the whole block is ours and zeroed: no
  // bytes past the record go out.
  std::vector<std::uint8_t> record(kWorkToolRecordSize, 0);
  size_t at = 0;
  auto put = [&](std::uint32_t v) {
    if (at + 4 > record.size()) return;
    for (int b = 0; b < 4; ++b) record[at + static_cast<size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
    at += 4;
  };
  for (std::uint32_t v : {2u, 3u, 0u, 2u}) put(v);
  put(static_cast<std::uint32_t>(device::kDeviceKindTemplates.size()));
  for (const auto& row : device::kDeviceKindTemplates) {
    put(row.vendorId);
    put(row.productId);
    put(row.kind);
  }
  return record;
}

}  // namespace app
