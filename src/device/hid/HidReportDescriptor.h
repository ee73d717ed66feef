#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace device {

enum class HidReportType { Input = 0, Output = 1, Feature = 2 };
constexpr int kHidReportTypeCount = 3;

// Result of reading one usage out of a report, kept per data element.
enum HidStatus : int {
  kHidStatusSuccess = 0,
  kHidStatusNull = 1,                 // value outside the logical range (a null state)
  kHidStatusInvalidReportLength = 2,  // the report is too short for the field
  kHidStatusUsageNotFound = 3,
  kHidStatusBadLogPhyValues = 4,  // logical or physical range cannot scale
  kHidStatusIncompatibleReportId = 5,
};

// One field of a report as the HID parser gives it: a button capability (a
// one-bit variable field or an array of usage indices) or a value capability.
// Bit positions count from the first data byte, after the report ID byte.
struct HidFieldCaps {
  uint8_t reportId = 0;
  uint16_t usagePage = 0;
  bool isRange = false;
  uint16_t usageMin = 0;  // the single usage when not a range
  uint16_t usageMax = 0;
  uint32_t bitPosition = 0;
  uint16_t bitSize = 0;
  uint16_t reportCount = 0;
  int32_t logicalMin = 0;
  int32_t logicalMax = 0;
  int32_t physicalMin = 0;
  int32_t physicalMax = 0;
  uint32_t unit = 0;
  int8_t unitExponent = 0;
  bool isArray = false;
  bool isAbsolute = true;
  bool hasNull = false;
  // Arrays: the logical value that selects usageMin. Several capabilities can
  // share one array field, each owning a slice of its logical values.
  int32_t arrayIndexBase = 0;
};

// A top-level collection with everything its reports carry.
struct HidCollectionCaps {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  bool usesReportIds = false;
  // Per report type (HidReportType index): the report IDs in this collection
  // in the order first seen, the largest report's byte length including the
  // report ID byte (0 when the collection has no report of that type), and the
  // capabilities.
  std::vector<uint8_t> reportIds[kHidReportTypeCount];
  uint16_t reportByteLength[kHidReportTypeCount] = {0, 0, 0};
  std::vector<HidFieldCaps> buttonCaps[kHidReportTypeCount];
  std::vector<HidFieldCaps> valueCaps[kHidReportTypeCount];

  bool HasReportId(HidReportType type, uint8_t id) const;
};

// Parses a HID report descriptor into its top-level collections. Malformed
// input gives false with an error text and the byte offset of the bad item.
class HidReportDescriptor {
 public:
  bool Parse(const uint8_t* data, size_t size);
  bool Parse(const std::vector<uint8_t>& bytes) { return Parse(bytes.data(), bytes.size()); }

  const std::vector<HidCollectionCaps>& Collections() const { return m_collections; }
  const std::string& Error() const { return m_error; }
  size_t ErrorOffset() const { return m_errorOffset; }

  // Limits that keep a hostile descriptor from costing memory or time.
  static constexpr size_t kMaxReportBytes = 4096;
  static constexpr int kMaxCollectionDepth = 32;
  static constexpr int kMaxPushDepth = 16;
  static constexpr size_t kMaxLocalUsages = 1024;

 private:
  std::vector<HidCollectionCaps> m_collections;
  std::string m_error;
  size_t m_errorOffset = 0;
};

// Reading reports. `report` starts with the report ID byte (0 when the
// collection has no report IDs); `length` counts that byte.

// The usages of `usagePage` present in the report: set bits of one-bit
// variable fields, and usages selected by the slots of array fields.
HidStatus GetHidButtonUsages(const HidCollectionCaps& caps, HidReportType type, uint16_t usagePage,
                             const uint8_t* report, size_t length, std::vector<uint16_t>& usages);
// The raw bits of one value usage (the first one of a value array field).
HidStatus GetHidUsageValue(const HidCollectionCaps& caps, HidReportType type, uint16_t usagePage,
                           uint16_t usage, const uint8_t* report, size_t length, uint32_t& value);
// The same value in physical units: the logical range mapped onto the
// physical one (the logical range itself when no physical range is given).
HidStatus GetHidScaledUsageValue(const HidCollectionCaps& caps, HidReportType type,
                                 uint16_t usagePage, uint16_t usage, const uint8_t* report,
                                 size_t length, int32_t& value);

// Field-level helpers the endpoint uses for its data elements.
HidStatus ReadHidButtonField(const HidFieldCaps& field, const uint8_t* report, size_t length,
                             std::vector<uint16_t>& usages);
HidStatus ReadHidValueField(const HidFieldCaps& field, uint16_t usage, const uint8_t* report,
                            size_t length, uint32_t& raw);
HidStatus ScaleHidValue(const HidFieldCaps& field, uint32_t raw, int32_t& scaled);

}  // namespace device
