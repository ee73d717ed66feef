// The report-descriptor parser takes whatever a device (or a lab model) sends,
// and the parsed fields then read the device's reports. Input: two bytes of
// descriptor length, the descriptor, then one report.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/hid/HidReportDescriptor.h"

using namespace device;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t length = static_cast<size_t>(data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  if (length > size) length = size;
  HidReportDescriptor descriptor;
  if (!descriptor.Parse(data, length)) return 0;
  const uint8_t* report = data + length;
  const size_t reportSize = size - length;
  for (const HidCollectionCaps& caps : descriptor.Collections()) {
    for (int t = 0; t < kHidReportTypeCount; ++t) {
      const auto type = static_cast<HidReportType>(t);
      std::vector<uint16_t> usages;
      for (const HidFieldCaps& f : caps.buttonCaps[t]) {
        GetHidButtonUsages(caps, type, f.usagePage, report, reportSize, usages);
        ReadHidButtonField(f, report, reportSize, usages);
      }
      for (const HidFieldCaps& f : caps.valueCaps[t]) {
        uint32_t raw = 0;
        int32_t scaled = 0;
        GetHidUsageValue(caps, type, f.usagePage, f.usageMin, report, reportSize, raw);
        GetHidScaledUsageValue(caps, type, f.usagePage, f.usageMax, report, reportSize, scaled);
        ReadHidValueField(f, f.usageMin, report, reportSize, raw);
        ScaleHidValue(f, raw, scaled);
      }
      caps.HasReportId(type, reportSize ? report[0] : 0);
    }
  }
  return 0;
}
