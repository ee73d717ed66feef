/*
 * Turns a HID report descriptor's bytes into per-collection field capabilities, then reads button
 * usages and values out of raw reports using those capabilities. Parser walks the items in order.
 * Global items update a state that Push and Pop save and restore, and local items gather usages
 * until the next main item. Each Input, Output or Feature item lays its bits at the end of the
 * report for its type and report ID, and becomes button or value capabilities of the open
 * top-level collection. After the walk, each collection gets its longest report length per type.
 * The readers check the report ID byte against the collection first, then find the field and pull
 * bits starting after that byte.
 */
#include "device/hid/HidReportDescriptor.h"

#include <algorithm>
#include <array>

namespace device {
namespace {

enum ItemType { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

// Main item tags from the prefix's high nibble; Main ignores any other tag.
enum MainTag {
  kInput = 0x8,
  kOutput = 0x9,
  kCollection = 0xA,
  kFeature = 0xB,
  kEndCollection = 0xC
};

// Global tags; a tag above kPop makes Global fail the whole parse.
enum GlobalTag {
  kUsagePage = 0x0,
  kLogicalMin = 0x1,
  kLogicalMax = 0x2,
  kPhysicalMin = 0x3,
  kPhysicalMax = 0x4,
  kUnitExponent = 0x5,
  kUnit = 0x6,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};

// Only these local tags shape reports; Local accepts other local tags and drops them.
enum LocalTag { kUsage = 0x0, kUsageMin = 0x1, kUsageMax = 0x2 };

// Largest Report Size, in bits, that Global accepts for one element.
constexpr uint32_t kMaxReportSizeBits = 256;

// A minimum or maximum as written, so a maximum like 0xFF in one byte can be
// read as 255 when the minimum is not negative (what devices mean by it).
struct Bound {
  uint32_t raw = 0;
  int size = 0;
  // Sign-extends raw from its written width: one byte 0xFF gives -1, two bytes 0x8000 give -32768.
  // Size 0 or 4 reads raw as a 32-bit signed value, so an absent bound (size 0, raw 0) is 0.
  int32_t Signed() const {
    switch (size) {
      case 1: return static_cast<int8_t>(raw);
      case 2: return static_cast<int16_t>(raw);
      default: return static_cast<int32_t>(raw);
    }
  }
};

// The global item state in effect; Push copies all of it and Pop restores the copy, so a pushed
// report ID or usage page comes back too.
struct Globals {
  uint16_t usagePage = 0;
  Bound logicalMin, logicalMax, physicalMin, physicalMax;
  int8_t unitExponent = 0;
  uint32_t unit = 0;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint8_t reportId = 0;
};

// One usage or usage range; a single usage has min equal to max and range false.
struct LocalUsage {
  uint16_t page = 0;
  uint16_t min = 0;
  uint16_t max = 0;
  bool range = false;
};

// Local state collected since the last main item: finished usages in order, plus a usage minimum
// or maximum still waiting for its partner.
struct Locals {
  std::vector<LocalUsage> usages;
  bool haveMin = false, haveMax = false;
  LocalUsage pendingMin, pendingMax;
};

// Writes the signed maximum, except when the minimum is not negative and a one- or two-byte
// maximum reads negative. Then the raw bits are used, so minimum 0 with maximum 0xFF in one byte
// gives 255, not -1. A four-byte maximum stays signed.
void MaxRangePair(int32_t minValue, const Bound& max, int32_t& out) {
  out = max.Signed();
  if (minValue >= 0 && out < 0 && max.size < 4) out = static_cast<int32_t>(max.raw);
}

int8_t UnitExponentOf(uint32_t raw) {
  // The exponent is a signed nibble; some descriptors write a signed byte.
  if (raw <= 0xF) return static_cast<int8_t>(raw >= 8 ? static_cast<int>(raw) - 16 : raw);
  // Values above the nibble range are read as a signed byte: 0xFE gives -2, the same as nibble
  // 0xE.
  return static_cast<int8_t>(raw & 0xFF);
}

// Single-use parser: it fills the caller's vector directly, and its state (global stack, depth,
// bit counters) belongs to one Run.
class Parser {
 public:
  Parser(const uint8_t* data, size_t size, std::vector<HidCollectionCaps>& out)
      : m_data(data), m_size(size), m_out(out) {}

  bool Run(std::string& error, size_t& errorOffset);

 private:
  // Stores the message for Run to copy out with the item's offset, and returns false so callers
  // can write return Fail(...).
  bool Fail(const char* text) {
    m_error = text;
    return false;
  }
  bool Main(int tag, uint32_t value);
  bool Global(int tag, uint32_t value, int size);
  bool Local(int tag, uint32_t value, int size);
  bool DataItem(HidReportType type, uint32_t flags);
  bool FinishLocals();

  const uint8_t* m_data;
  size_t m_size;
  std::vector<HidCollectionCaps>& m_out;
  std::string m_error;

  Globals m_globals;
  std::vector<Globals> m_stack;
  Locals m_locals;
  int m_depth = 0;
  int m_top = -1;  // index of the open top-level collection
  // Bits used so far per report type and report ID; report IDs are global
  // to the descriptor, so the layout is counted across collections.
  std::array<std::array<uint32_t, 256>, kHidReportTypeCount> m_bits{};
};

// Stops at the first failing item and reports that item's start offset. Each item is bounded
// against the remaining bytes before any of its data is read.
bool Parser::Run(std::string& error, size_t& errorOffset) {
  size_t pos = 0;
  while (pos < m_size) {
    size_t itemStart = pos;
    uint8_t prefix = m_data[pos];
    bool ok = true;
    if (prefix == 0xFE) {
      // Long item: size byte, tag byte, data. Nothing standard uses them.
      if (m_size - pos < 3) {
        ok = Fail("truncated long item");
      } else {
        // The long item's data size is its second byte; its tag byte is never looked at.
        size_t dataSize = m_data[pos + 1];
        if (m_size - pos - 3 < dataSize)
          ok = Fail("truncated long item");
        else
          pos += 3 + dataSize;
      }
    } else {
      // The low two bits pick 0, 1, 2 or 4 data bytes. Example: prefix 0x26 is size code 2 (two
      // bytes), type 1 (global), tag 2 (logical maximum).
      static constexpr int kSizes[4] = {0, 1, 2, 4};
      int size = kSizes[prefix & 0x3];
      int type = (prefix >> 2) & 0x3;
      int tag = prefix >> 4;
      // pos is below m_size here, so m_size - pos - 1 cannot wrap.
      if (m_size - pos - 1 < static_cast<size_t>(size)) {
        ok = Fail("truncated item");
      } else {
        uint32_t value = 0;
        // Data bytes are little-endian: bytes 0x34 0x12 give value 0x1234.
        for (int i = 0; i < size; ++i)
          value |= static_cast<uint32_t>(m_data[pos + 1 + i]) << (8 * i);
        pos += 1 + size;
        switch (type) {
          case kMain: ok = Main(tag, value); break;
          case kGlobal: ok = Global(tag, value, size); break;
          case kLocal: ok = Local(tag, value, size); break;
          default: break;  // reserved short items carry nothing we use
        }
      }
    }
    if (!ok) {
      error = m_error;
      errorOffset = itemStart;
      return false;
    }
  }
  // Errors found after the walk point at the end of the descriptor.
  errorOffset = m_size;
  if (m_depth != 0) {
    error = "collection not closed at the end of the descriptor";
    return false;
  }
  if (m_out.empty()) {
    error = "no top-level collection";
    return false;
  }
  // Lengths are derived only now, because a later collection can add bits to a report ID this one
  // also uses.
  for (HidCollectionCaps& c : m_out) {
    for (int t = 0; t < kHidReportTypeCount; ++t) {
      uint32_t longest = 0;
      for (uint8_t id : c.reportIds[t]) {
        // Bits round up to whole bytes, plus one for the report ID byte: 19 bits under one ID give
        // 3 + 1 = 4 bytes. A type with no IDs in this collection keeps length 0.
        longest = std::max(longest, (m_bits[t][id] + 7) / 8 + 1);
        // ID 0 is what data items get when no Report ID item came before, so any other ID means
        // the reports carry a real ID byte.
        if (id != 0) c.usesReportIds = true;
      }
      c.reportByteLength[t] = static_cast<uint16_t>(longest);
    }
  }
  return true;
}

// Runs at the start of every main item, so unpaired bounds reach the data item; a pending minimum
// is added before a pending maximum.
bool Parser::FinishLocals() {
  // A lone minimum or maximum stands for a single usage.
  if (m_locals.haveMin) m_locals.usages.push_back(m_locals.pendingMin);
  if (m_locals.haveMax) m_locals.usages.push_back(m_locals.pendingMax);
  m_locals.haveMin = m_locals.haveMax = false;
  return true;
}

bool Parser::Main(int tag, uint32_t value) {
  // Flushing first lets a lone Usage Minimum before a Collection name that collection.
  FinishLocals();
  bool ok = true;
  switch (tag) {
    case kInput: ok = DataItem(HidReportType::Input, value); break;
    case kOutput: ok = DataItem(HidReportType::Output, value); break;
    case kFeature: ok = DataItem(HidReportType::Feature, value); break;
    case kCollection:
      if (m_depth >= HidReportDescriptor::kMaxCollectionDepth) {
        ok = Fail("collections nested too deep");
        break;
      }
      // Only depth-0 collections become entries; nested ones only deepen the count, and their data
      // items go to the enclosing top-level entry.
      if (m_depth == 0) {
        HidCollectionCaps c;
        // The first usage names the collection; with none, only the current usage page is kept and
        // usage stays 0.
        if (!m_locals.usages.empty()) {
          c.usagePage = m_locals.usages.front().page;
          c.usage = m_locals.usages.front().min;
        } else {
          c.usagePage = m_globals.usagePage;
        }
        m_out.push_back(std::move(c));
        m_top = static_cast<int>(m_out.size()) - 1;
      }
      ++m_depth;
      break;
    case kEndCollection:
      if (m_depth == 0) {
        ok = Fail("end of collection without a collection");
        break;
      }
      // Closing the last level leaves no open entry, so data items before the next top-level
      // collection only count bits.
      if (--m_depth == 0) m_top = -1;
      break;
    default:
      // Reserved tags carry nothing; some devices pad their descriptor with
      // zero bytes, which read as one.
      break;
  }
  // Local items apply to a single main item, whatever its tag.
  m_locals = Locals{};
  return ok;
}

// Flags follow the main item bits: bit 0 constant, bit 1 variable, bit 2 relative, bit 6 null
// state.
bool Parser::DataItem(HidReportType type, uint32_t flags) {
  const Globals& g = m_globals;
  int t = static_cast<int>(type);
  // A 64-bit product, so size times count cannot overflow before the check; the limit is 4096
  // bytes, 32768 bits per type and ID.
  uint64_t bits = static_cast<uint64_t>(g.reportSize) * g.reportCount;
  uint32_t start = m_bits[t][g.reportId];
  if (start + bits > HidReportDescriptor::kMaxReportBytes * 8) return Fail("report too long");
  m_bits[t][g.reportId] = start + static_cast<uint32_t>(bits);

  // Items outside any collection still take their room in the report.
  if (m_top < 0) return true;
  HidCollectionCaps& c = m_out[m_top];
  std::vector<uint8_t>& ids = c.reportIds[t];
  // IDs are recorded even for padding, so a collection whose items are all constant still accepts
  // its report.
  if (std::find(ids.begin(), ids.end(), g.reportId) == ids.end()) ids.push_back(g.reportId);

  const bool constant = flags & 0x01;
  if (constant || bits == 0) return true;  // padding

  HidFieldCaps base;
  base.reportId = g.reportId;
  base.bitPosition = start;
  base.bitSize = static_cast<uint16_t>(g.reportSize);
  base.reportCount = static_cast<uint16_t>(g.reportCount);
  base.logicalMin = g.logicalMin.Signed();
  MaxRangePair(base.logicalMin, g.logicalMax, base.logicalMax);
  base.physicalMin = g.physicalMin.Signed();
  MaxRangePair(base.physicalMin, g.physicalMax, base.physicalMax);
  base.unit = g.unit;
  base.unitExponent = g.unitExponent;
  // Bit 1 clear means array; bit 2 clear means absolute.
  base.isArray = !(flags & 0x02);
  base.isAbsolute = !(flags & 0x04);
  base.hasNull = flags & 0x40;

  const std::vector<LocalUsage>& usages = m_locals.usages;
  if (base.isArray) {
    // Every usage entry owns the next slice of the array's logical values.
    int64_t index = base.logicalMin;
    for (const LocalUsage& u : usages) {
      // Each capability copies the whole array field (same bit position and count), so each reader
      // of one scans every slot.
      HidFieldCaps f = base;
      f.usagePage = u.page;
      f.isRange = u.range;
      f.usageMin = u.min;
      f.usageMax = u.max;
      f.arrayIndexBase = static_cast<int32_t>(index);
      c.buttonCaps[t].push_back(f);
      // Example: logical minimum 1 with usages 0x04..0x0B then 0x20 gives bases 1 and 9, so a slot
      // value of 9 selects 0x20.
      index += u.max - u.min + 1;
    }
    return true;
  }

  // One-bit variable fields are buttons; wider ones are values.
  std::vector<HidFieldCaps>& dest = g.reportSize == 1 ? c.buttonCaps[t] : c.valueCaps[t];
  // With no usages, one capability covers the whole field under the current page, with usage 0.
  if (usages.empty()) {
    HidFieldCaps f = base;
    f.usagePage = g.usagePage;
    dest.push_back(f);
    return true;
  }
  // Fields take the usages in order; the last usage covers the fields left.
  uint32_t remaining = g.reportCount;
  uint32_t bit = start;
  for (size_t i = 0; i < usages.size() && remaining > 0; ++i) {
    const LocalUsage& u = usages[i];
    uint32_t span = static_cast<uint32_t>(u.max - u.min) + 1;
    // Example: report count 3 with single usages X and Y. X takes one field at start, and Y, the
    // last, takes the other two at start + size. Y's usageMax stays Y, so reading Y reads its
    // first field.
    uint32_t n = i + 1 == usages.size() ? remaining : std::min(span, remaining);
    HidFieldCaps f = base;
    f.usagePage = u.page;
    f.isRange = u.range;
    f.usageMin = u.min;
    // A range is clipped to the fields it got: usages 1..8 with 5 fields left give 1..5.
    f.usageMax = u.range ? static_cast<uint16_t>(std::min<uint32_t>(u.max, u.min + n - 1)) : u.min;
    f.bitPosition = bit;
    f.reportCount = static_cast<uint16_t>(n);
    dest.push_back(f);
    bit += n * g.reportSize;
    remaining -= n;
  }
  return true;
}

// Only Report Size, Report Count and Report ID are range-checked. The bounds are stored with their
// byte size so their sign can be judged later.
bool Parser::Global(int tag, uint32_t value, int size) {
  Globals& g = m_globals;
  switch (tag) {
    case kUsagePage: g.usagePage = static_cast<uint16_t>(value); break;
    case kLogicalMin: g.logicalMin = {value, size}; break;
    case kLogicalMax: g.logicalMax = {value, size}; break;
    case kPhysicalMin: g.physicalMin = {value, size}; break;
    case kPhysicalMax: g.physicalMax = {value, size}; break;
    case kUnitExponent: g.unitExponent = UnitExponentOf(value); break;
    case kUnit: g.unit = value; break;
    case kReportSize:
      if (value > kMaxReportSizeBits) return Fail("report size too large");
      g.reportSize = value;
      break;
    case kReportCount:
      if (value > HidReportDescriptor::kMaxReportBytes * 8) return Fail("report count too large");
      g.reportCount = value;
      break;
    case kReportId:
      // ID 0 stands for a descriptor without IDs, so an explicit Report ID must be 1 to 255.
      if (value == 0 || value > 0xFF) return Fail("report ID out of range");
      g.reportId = static_cast<uint8_t>(value);
      break;
    case kPush:
      if (m_stack.size() >= static_cast<size_t>(HidReportDescriptor::kMaxPushDepth))
        return Fail("global push too deep");
      m_stack.push_back(g);
      break;
    case kPop:
      if (m_stack.empty()) return Fail("global pop without push");
      g = m_stack.back();
      m_stack.pop_back();
      break;
    default: return Fail("unknown global item");
  }
  return true;
}

// Pairs minima and maxima in either order; a second minimum before any maximum (or a second
// maximum before any minimum) flushes the first as a single usage.
bool Parser::Local(int tag, uint32_t value, int size) {
  LocalUsage u;
  // A four-byte usage carries its own page in the high word.
  u.page = size == 4 ? static_cast<uint16_t>(value >> 16) : m_globals.usagePage;
  u.min = u.max = static_cast<uint16_t>(value);
  // The limit counts finished usages and is checked on every local item, even one that adds
  // nothing.
  if (m_locals.usages.size() >= HidReportDescriptor::kMaxLocalUsages)
    return Fail("too many usages for one item");
  switch (tag) {
    case kUsage: m_locals.usages.push_back(u); break;
    case kUsageMin:
      if (m_locals.haveMax) {
        if (u.min > m_locals.pendingMax.max) return Fail("usage minimum above usage maximum");
        u.max = m_locals.pendingMax.max;
        u.range = true;
        m_locals.usages.push_back(u);
        m_locals.haveMax = false;
      } else {
        if (m_locals.haveMin) m_locals.usages.push_back(m_locals.pendingMin);
        m_locals.pendingMin = u;
        m_locals.haveMin = true;
      }
      break;
    case kUsageMax:
      if (m_locals.haveMin) {
        LocalUsage r = m_locals.pendingMin;
        if (r.min > u.max) return Fail("usage minimum above usage maximum");
        r.max = u.max;
        r.range = true;
        m_locals.usages.push_back(r);
        m_locals.haveMin = false;
      } else {
        if (m_locals.haveMax) m_locals.usages.push_back(m_locals.pendingMax);
        m_locals.pendingMax = u;
        m_locals.haveMax = true;
      }
      break;
    default: break;  // designators, strings and delimiters do not shape reports
  }
  return true;
}

// Bits [bit, bit + size) of the report data, little-endian, at most 32 of them.
bool ExtractBits(const uint8_t* report, size_t length, uint32_t bit, uint32_t size, uint32_t& out) {
  // Byte 0 is the report ID, so bits count from report + 1, and every byte needed must lie in the
  // length - 1 bytes after it: bit 3, size 5 needs length 2.
  uint64_t end = static_cast<uint64_t>(bit) + size;
  if (length < 1 || (end + 7) / 8 > length - 1) return false;
  const uint8_t* data = report + 1;
  // A field wider than 32 bits yields only its low 32 bits.
  uint32_t take = std::min<uint32_t>(size, 32);
  uint32_t value = 0;
  for (uint32_t i = 0; i < take; ++i) {
    uint32_t b = bit + i;
    if (data[b / 8] & (1u << (b % 8))) value |= 1u << i;
  }
  out = value;
  return true;
}

// Treats bit bitSize - 1 as the sign: bitSize 4 and raw 0xE give (0xE ^ 8) - 8 = -2. Width 0, or
// 32 and up, passes raw through as int32.
int32_t SignExtend(uint32_t raw, uint16_t bitSize) {
  if (bitSize == 0 || bitSize >= 32) return static_cast<int32_t>(raw);
  uint32_t sign = 1u << (bitSize - 1);
  return static_cast<int32_t>((raw ^ sign) - sign);
}

// Front check for the readers: it refuses a report with no bytes, or one whose first byte is not
// an ID this collection uses for the type. Without IDs the list holds 0, so byte 0 must be 0.
bool CheckReport(const HidCollectionCaps& caps, HidReportType type, const uint8_t* report,
                 size_t length, HidStatus& status) {
  if (!report || length < 1) {
    status = kHidStatusInvalidReportLength;
    return false;
  }
  if (!caps.HasReportId(type, report[0])) {
    status = kHidStatusIncompatibleReportId;
    return false;
  }
  return true;
}

}  // namespace

// Linear search of the IDs in first-seen order.
bool HidCollectionCaps::HasReportId(HidReportType type, uint8_t id) const {
  const std::vector<uint8_t>& ids = reportIds[static_cast<int>(type)];
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each call starts from empty state. On failure the collections are cleared, so no half-built
// result is left, while Error and ErrorOffset keep the cause.
bool HidReportDescriptor::Parse(const uint8_t* data, size_t size) {
  m_collections.clear();
  m_error.clear();
  m_errorOffset = 0;
  if (!data || size == 0) {
    m_error = "empty descriptor";
    return false;
  }
  Parser parser(data, size, m_collections);
  if (!parser.Run(m_error, m_errorOffset)) {
    m_collections.clear();
    return false;
  }
  return true;
}

// Appends without clearing. A short report stops the loop with kHidStatusInvalidReportLength,
// leaving earlier slots' usages in place.
HidStatus ReadHidButtonField(const HidFieldCaps& field, const uint8_t* report, size_t length,
                             std::vector<uint16_t>& usages) {
  for (uint32_t i = 0; i < field.reportCount; ++i) {
    uint32_t raw = 0;
    if (!ExtractBits(report, length, field.bitPosition + i * field.bitSize, field.bitSize, raw))
      return kHidStatusInvalidReportLength;
    if (!field.isArray) {
      if (raw) {
        // Bit i of a variable field maps to usageMin + i, and slots past the range repeat
        // usageMax: usages 1..3 over 5 bits report bits 3 and 4 as usage 3.
        uint32_t usage = field.usageMin + std::min<uint32_t>(i, field.usageMax - field.usageMin);
        usages.push_back(static_cast<uint16_t>(usage));
      }
      continue;
    }
    // Example: arrayIndexBase 1 and usages 4..11, so slot value 3 gives index 2 and usage 6; value
    // 0, below logical minimum 1, is an empty slot.
    int64_t v = field.logicalMin < 0 ? SignExtend(raw, field.bitSize) : static_cast<int64_t>(raw);
    if (v < field.logicalMin || v > field.logicalMax) continue;  // empty slot
    int64_t index = v - field.arrayIndexBase;
    if (index < 0 || index > field.usageMax - field.usageMin) continue;  // another slice's usage
    uint16_t usage = static_cast<uint16_t>(field.usageMin + index);
    // Usage 0 is never reported.
    if (usage != 0) usages.push_back(usage);
  }
  return kHidStatusSuccess;
}

// In a value array, usage usageMin + k reads slot k. Example: usageMin 0x30 with 16-bit slots at
// bit 8, so usage 0x31 reads bits 24 to 39.
HidStatus ReadHidValueField(const HidFieldCaps& field, uint16_t usage, const uint8_t* report,
                            size_t length, uint32_t& raw) {
  if (usage < field.usageMin || usage > field.usageMax) return kHidStatusUsageNotFound;
  uint32_t index = usage - field.usageMin;
  if (index >= field.reportCount) return kHidStatusUsageNotFound;
  if (!ExtractBits(report, length, field.bitPosition + index * field.bitSize, field.bitSize, raw))
    return kHidStatusInvalidReportLength;
  return kHidStatusSuccess;
}

// Maps the logical range linearly onto the physical one with truncating integer division: logical
// 0..255, physical 0..1000 and raw 128 give 128000 / 255 = 501.
HidStatus ScaleHidValue(const HidFieldCaps& field, uint32_t raw, int32_t& scaled) {
  scaled = 0;
  int64_t logMin = field.logicalMin, logMax = field.logicalMax;
  int64_t phyMin = field.physicalMin, phyMax = field.physicalMax;
  // Both physical bounds 0 means no physical range, so scaled equals the logical value.
  if (phyMin == 0 && phyMax == 0) {
    phyMin = logMin;
    phyMax = logMax;
  }
  // An empty or inverted logical range would divide by zero, and an inverted physical range would
  // flip the mapping.
  if (logMin >= logMax || phyMin > phyMax) return kHidStatusBadLogPhyValues;
  int64_t v = logMin < 0 ? SignExtend(raw, field.bitSize) : static_cast<int64_t>(raw);
  if (v < logMin || v > logMax) return kHidStatusNull;
  scaled = static_cast<int32_t>(phyMin + (v - logMin) * (phyMax - phyMin) / (logMax - logMin));
  return kHidStatusSuccess;
}

// Clears usages, then reads every button capability matching the report's ID byte and the page, in
// parse order. On an error it returns early, with earlier fields' usages left in place.
HidStatus GetHidButtonUsages(const HidCollectionCaps& caps, HidReportType type, uint16_t usagePage,
                             const uint8_t* report, size_t length, std::vector<uint16_t>& usages) {
  usages.clear();
  HidStatus status = kHidStatusSuccess;
  if (!CheckReport(caps, type, report, length, status)) return status;
  for (const HidFieldCaps& f : caps.buttonCaps[static_cast<int>(type)]) {
    if (f.reportId != report[0] || f.usagePage != usagePage) continue;
    status = ReadHidButtonField(f, report, length, usages);
    if (status != kHidStatusSuccess) return status;
  }
  return kHidStatusSuccess;
}

namespace {
// Returns the first value capability in parse order whose ID, page and usage range match; any
// later overlap is never reached.
const HidFieldCaps* FindValue(const HidCollectionCaps& caps, HidReportType type, uint16_t page,
                              uint16_t usage, uint8_t reportId) {
  for (const HidFieldCaps& f : caps.valueCaps[static_cast<int>(type)])
    if (f.reportId == reportId && f.usagePage == page && usage >= f.usageMin && usage <= f.usageMax)
      return &f;
  return nullptr;
}
}  // namespace

// value is written only when the read succeeds.
HidStatus GetHidUsageValue(const HidCollectionCaps& caps, HidReportType type, uint16_t usagePage,
                           uint16_t usage, const uint8_t* report, size_t length, uint32_t& value) {
  HidStatus status = kHidStatusSuccess;
  if (!CheckReport(caps, type, report, length, status)) return status;
  const HidFieldCaps* f = FindValue(caps, type, usagePage, usage, report[0]);
  if (!f) return kHidStatusUsageNotFound;
  return ReadHidValueField(*f, usage, report, length, value);
}

HidStatus GetHidScaledUsageValue(const HidCollectionCaps& caps, HidReportType type,
                                 uint16_t usagePage, uint16_t usage, const uint8_t* report,
                                 size_t length, int32_t& value) {
  // Zeroed first, so every failure leaves 0.
  value = 0;
  HidStatus status = kHidStatusSuccess;
  if (!CheckReport(caps, type, report, length, status)) return status;
  const HidFieldCaps* f = FindValue(caps, type, usagePage, usage, report[0]);
  if (!f) return kHidStatusUsageNotFound;
  uint32_t raw = 0;
  status = ReadHidValueField(*f, usage, report, length, raw);
  if (status != kHidStatusSuccess) return status;
  return ScaleHidValue(*f, raw, value);
}

}  // namespace device
