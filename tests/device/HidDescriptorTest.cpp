/*
 * Tests HidReportDescriptor parsing and the report readers GetHidButtonUsages, GetHidUsageValue
 * and GetHidScaledUsageValue. Fixed descriptors from HidKnownDescriptors and one hand-built
 * descriptor are checked collection by collection and field by field, then real reports are
 * decoded through the parsed caps. Malformed, truncated and randomly damaged descriptors must fail
 * with a message and an offset and leave no collections behind, and whatever parses must read
 * arbitrary reports without running out of bounds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/HidKnownDescriptors.h"
#include "device/hid/HidReportDescriptor.h"

using namespace device;

namespace {

// Indexes into the per-report-type arrays of HidCollectionCaps: reportIds, reportByteLength,
// buttonCaps and valueCaps.
constexpr int kIn = static_cast<int>(HidReportType::Input);
constexpr int kOut = static_cast<int>(HidReportType::Output);
constexpr int kFeat = static_cast<int>(HidReportType::Feature);

// Uses EXPECT rather than ASSERT, so a failed parse still returns a descriptor with no
// collections; callers ASSERT on the collection count before indexing into it.
HidReportDescriptor Parsed(const std::vector<uint8_t>& bytes) {
  HidReportDescriptor d;
  EXPECT_TRUE(d.Parse(bytes)) << d.Error() << " at " << d.ErrorOffset();
  return d;
}

TEST(HidDescriptorTest, KnownDescriptorsGiveTheirCollectionsAndReportLengths) {
  struct Expected {
    uint16_t usagePage, usage;
    bool usesReportIds;
    std::vector<uint8_t> inIds, outIds;
    uint16_t inLength, outLength, featureLength;
  };
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    std::vector<Expected> collections;
  };
  // Lengths count one byte for the report ID, so the keyboard's 8 input bytes give 9 and its 1
  // output byte gives 2, and without IDs the ID list holds the single value 0. Each of the mouse's
  // four collections owns one ID, and only the vendor one, ID 4, has an output report.
  const Case cases[] = {
      // No report IDs: the ID byte is still counted.
      {"boot keyboard", &hidtest::kBootKeyboard, {{0x0001, 0x0006, false, {0}, {0}, 9, 2, 0}}},
      {"gaming mouse",
       &hidtest::kGamingMouse,
       {{0x0001, 0x0002, true, {1}, {}, 8, 0, 0},
        {0x0001, 0x0006, true, {2}, {}, 8, 0, 0},
        {0x000C, 0x0001, true, {3}, {}, 3, 0, 0},
        {0xFF1C, 0x0092, true, {4}, {4}, 64, 64, 0}}},
      {"consumer control", &hidtest::kConsumerControl, {{0x000C, 0x0001, false, {0}, {}, 5, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HidReportDescriptor d = Parsed(*c.bytes);
    ASSERT_EQ(d.Collections().size(), c.collections.size());
    for (size_t i = 0; i < c.collections.size(); ++i) {
      SCOPED_TRACE(i);
      const HidCollectionCaps& got = d.Collections()[i];
      const Expected& want = c.collections[i];
      EXPECT_EQ(got.usagePage, want.usagePage);
      EXPECT_EQ(got.usage, want.usage);
      EXPECT_EQ(got.usesReportIds, want.usesReportIds);
      EXPECT_EQ(got.reportIds[kIn], want.inIds);
      EXPECT_EQ(got.reportIds[kOut], want.outIds);
      EXPECT_EQ(got.reportByteLength[kIn], want.inLength);
      EXPECT_EQ(got.reportByteLength[kOut], want.outLength);
      EXPECT_EQ(got.reportByteLength[kFeat], want.featureLength);
    }
  }
}

// The capability fields of every kind of field: variable bits, arrays,
// signed values, a 32-bit usage and a logical maximum written as 0xFF.
TEST(HidDescriptorTest, CapabilitiesDescribeEachField) {
  struct Case {
    const char* name;
    HidFieldCaps caps;
    bool isButton;
  };
  // Builds an expected field; only the members set here are compared in the loop below.
  auto field = [](uint8_t id, uint16_t page, bool range, uint16_t min, uint16_t max,
                  uint32_t bit, uint16_t size, uint16_t count, int32_t lmin, int32_t lmax,
                  bool array) {
    HidFieldCaps f;
    f.reportId = id;
    f.usagePage = page;
    f.isRange = range;
    f.usageMin = min;
    f.usageMax = max;
    f.bitPosition = bit;
    f.bitSize = size;
    f.reportCount = count;
    f.logicalMin = lmin;
    f.logicalMax = lmax;
    f.isArray = array;
    return f;
  };
  HidReportDescriptor keyboard = Parsed(hidtest::kBootKeyboard);
  HidReportDescriptor mouse = Parsed(hidtest::kGamingMouse);
  const HidCollectionCaps& kb = keyboard.Collections()[0];
  const HidCollectionCaps& pointer = mouse.Collections()[0];
  const HidCollectionCaps& mouseKeys = mouse.Collections()[1];
  const HidCollectionCaps& vendor = mouse.Collections()[3];

  // Checked first so that every index in the cases table is in range.
  ASSERT_EQ(kb.buttonCaps[kIn].size(), 2u);
  ASSERT_EQ(kb.buttonCaps[kOut].size(), 1u);
  ASSERT_TRUE(kb.valueCaps[kIn].empty());
  ASSERT_EQ(pointer.buttonCaps[kIn].size(), 1u);
  ASSERT_EQ(pointer.valueCaps[kIn].size(), 4u);
  ASSERT_EQ(mouseKeys.buttonCaps[kIn].size(), 2u);
  ASSERT_EQ(vendor.valueCaps[kIn].size(), 1u);
  ASSERT_EQ(vendor.valueCaps[kOut].size(), 1u);

  // Bit positions start after the report ID byte: the pointer's five button bits and three padding
  // bits put X at bit 8, Y at 24, the wheel at 40 and pan at 48. The keyboard array starts at bit
  // 16, after the modifier byte and a byte that yields no caps.
  const std::pair<const HidFieldCaps*, HidFieldCaps> cases[] = {
      {&kb.buttonCaps[kIn][0], field(0, 0x07, true, 0xE0, 0xE7, 0, 1, 8, 0, 1, false)},
      {&kb.buttonCaps[kIn][1], field(0, 0x07, true, 0x00, 0x65, 16, 8, 6, 0, 0x65, true)},
      {&kb.buttonCaps[kOut][0], field(0, 0x08, true, 0x01, 0x05, 0, 1, 5, 0, 1, false)},
      {&pointer.buttonCaps[kIn][0], field(1, 0x09, true, 1, 5, 0, 1, 5, 0, 1, false)},
      {&pointer.valueCaps[kIn][0],
       field(1, 0x01, false, 0x30, 0x30, 8, 16, 1, -32767, 32767, false)},
      {&pointer.valueCaps[kIn][1],
       field(1, 0x01, false, 0x31, 0x31, 24, 16, 1, -32767, 32767, false)},
      {&pointer.valueCaps[kIn][2], field(1, 0x01, false, 0x38, 0x38, 40, 8, 1, -127, 127, false)},
      {&pointer.valueCaps[kIn][3], field(1, 0x0C, false, 0x238, 0x238, 48, 8, 1, -127, 127, false)},
      {&mouseKeys.buttonCaps[kIn][1], field(2, 0x07, true, 0x00, 0xFF, 8, 8, 6, 0, 255, true)},
      {&vendor.valueCaps[kIn][0], field(4, 0xFF1C, false, 1, 1, 0, 8, 63, 0, 255, false)},
      {&vendor.valueCaps[kOut][0], field(4, 0xFF1C, false, 1, 1, 0, 8, 63, 0, 255, false)},
  };
  for (const auto& [got, want] : cases) {
    SCOPED_TRACE(testing::Message() << "page " << want.usagePage << " usage " << want.usageMin
                                    << " bit " << want.bitPosition);
    EXPECT_EQ(got->reportId, want.reportId);
    EXPECT_EQ(got->usagePage, want.usagePage);
    EXPECT_EQ(got->isRange, want.isRange);
    EXPECT_EQ(got->usageMin, want.usageMin);
    EXPECT_EQ(got->usageMax, want.usageMax);
    EXPECT_EQ(got->bitPosition, want.bitPosition);
    EXPECT_EQ(got->bitSize, want.bitSize);
    EXPECT_EQ(got->reportCount, want.reportCount);
    EXPECT_EQ(got->logicalMin, want.logicalMin);
    EXPECT_EQ(got->logicalMax, want.logicalMax);
    EXPECT_EQ(got->isArray, want.isArray);
  }
  // isAbsolute is false for the pointer's X and true for the vendor data.
  EXPECT_FALSE(pointer.valueCaps[kIn][0].isAbsolute);
  EXPECT_TRUE(vendor.valueCaps[kIn][0].isAbsolute);
}

// Push and pop, long items, physical ranges, unit exponents, several usages
// on one variable item, an array split between two usage ranges, nested
// collections, a feature report and a collection declared with no usage.
TEST(HidDescriptorTest, LessCommonItemsShapeTheReport) {
  const std::vector<uint8_t> bytes = {
      0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01, 0x85, 0x07,  // Digitizer, Touch Screen, ID 7
      0xA1, 0x02, 0xA1, 0x00,                          //   logical, physical (nested)
      0xA4,                                            //   push
      0x05, 0x01, 0x15, 0x00, 0x26, 0xE8, 0x03,        //     0..1000
      0x35, 0x00, 0x46, 0x10, 0x27,                    //     physical 0..10000
      0x55, 0x0E, 0x65, 0x11,                          //     exponent -2, cm
      0x75, 0x10, 0x95, 0x03, 0x09, 0x30, 0x09, 0x31,  //     X, Y, and the third field
      0x81, 0x02,                                      //     repeats Y
      0xB4,                                            //   pop: back to no ranges
      0xFE, 0x02, 0x10, 0xAA, 0xBB,                    //   a long item, skipped
      0x05, 0x09, 0x15, 0x01, 0x25, 0x06,              //   array 1..6 over two ranges
      0x19, 0x01, 0x29, 0x03, 0x19, 0x10, 0x29, 0x12,
      0x75, 0x04, 0x95, 0x02, 0x81, 0x00,
      0xC0, 0xC0,
      0x05, 0x0D, 0x09, 0x55, 0x25, 0x0A, 0x75, 0x08, 0x95, 0x01,  // feature: max contacts
      0xB1, 0x02,
      0xC0,
      0xA1, 0x01, 0x85, 0x08, 0x75, 0x08, 0x95, 0x02, 0x81, 0x03, 0xC0,  // no usage, padding only
  };
  HidReportDescriptor d = Parsed(bytes);
  ASSERT_EQ(d.Collections().size(), 2u);
  const HidCollectionCaps& touch = d.Collections()[0];
  EXPECT_EQ(touch.usagePage, 0x0D);
  EXPECT_EQ(touch.usage, 0x04);
  // 48 bits of values + 8 bits of array = 7 bytes + ID.
  EXPECT_EQ(touch.reportByteLength[kIn], 8);
  // One byte of maximum contacts plus the ID byte.
  EXPECT_EQ(touch.reportByteLength[kFeat], 2);
  ASSERT_EQ(touch.valueCaps[kIn].size(), 2u);
  const HidFieldCaps& x = touch.valueCaps[kIn][0];
  const HidFieldCaps& y = touch.valueCaps[kIn][1];
  EXPECT_EQ(x.usageMin, 0x30);
  EXPECT_EQ(x.reportCount, 1);
  EXPECT_EQ(x.physicalMax, 10000);
  EXPECT_EQ(x.unitExponent, -2);
  EXPECT_EQ(x.unit, 0x11u);
  EXPECT_EQ(y.usageMin, 0x31);
  // The third 16-bit field has no usage of its own and reuses Y, so Y gets a count of 2 and starts
  // at bit 16, right after X.
  EXPECT_EQ(y.reportCount, 2);
  EXPECT_EQ(y.bitPosition, 16u);
  ASSERT_EQ(touch.buttonCaps[kIn].size(), 2u);
  const HidFieldCaps& low = touch.buttonCaps[kIn][0];
  const HidFieldCaps& high = touch.buttonCaps[kIn][1];
  // Both usage ranges describe the same two 4-bit array slots at bit 48, after 3 x 16 value bits;
  // arrayIndexBase maps logical 1..3 onto the first range and 4..6 onto the second.
  EXPECT_EQ(low.bitPosition, 48u);
  EXPECT_EQ(high.bitPosition, 48u);
  EXPECT_EQ(low.physicalMax, 0);  // popped
  EXPECT_EQ(low.arrayIndexBase, 1);
  EXPECT_EQ(high.arrayIndexBase, 4);
  ASSERT_EQ(touch.valueCaps[kFeat].size(), 1u);
  EXPECT_EQ(touch.valueCaps[kFeat][0].usagePage, 0x0D);

  const HidCollectionCaps& padding = d.Collections()[1];
  EXPECT_EQ(padding.usage, 0);
  EXPECT_EQ(padding.reportIds[kIn], std::vector<uint8_t>{8});
  // Two constant bytes plus the ID byte give 3, and constant items yield no caps.
  EXPECT_EQ(padding.reportByteLength[kIn], 3);
  EXPECT_TRUE(padding.buttonCaps[kIn].empty());
  EXPECT_TRUE(padding.valueCaps[kIn].empty());

  // Array slots select across both ranges; values scale onto the physical range.
  const uint8_t report[] = {0x07, 0xF4, 0x01, 0x00, 0x00, 0xE8, 0x03, 0x52};
  std::vector<uint16_t> usages;
  EXPECT_EQ(GetHidButtonUsages(touch, HidReportType::Input, 0x09, report, sizeof report, usages),
            kHidStatusSuccess);
  EXPECT_EQ(usages, (std::vector<uint16_t>{0x02, 0x11}));
  int32_t scaled = 0;
  EXPECT_EQ(GetHidScaledUsageValue(touch, HidReportType::Input, 0x01, 0x30, report, sizeof report,
                                   scaled),
            kHidStatusSuccess);
  EXPECT_EQ(scaled, 5000);
  uint32_t raw = 0;
  EXPECT_EQ(GetHidUsageValue(touch, HidReportType::Input, 0x01, 0x31, report, sizeof report, raw),
            kHidStatusSuccess);
  EXPECT_EQ(raw, 0u);
}

TEST(HidDescriptorTest, ReadingReports) {
  HidReportDescriptor keyboard = Parsed(hidtest::kBootKeyboard);
  HidReportDescriptor mouse = Parsed(hidtest::kGamingMouse);
  HidReportDescriptor remote = Parsed(hidtest::kConsumerControl);
  const HidCollectionCaps& kb = keyboard.Collections()[0];
  const HidCollectionCaps& pointer = mouse.Collections()[0];
  const HidCollectionCaps& consumer = mouse.Collections()[2];
  const HidCollectionCaps& media = remote.Collections()[0];

  struct ButtonCase {
    const char* name;
    const HidCollectionCaps* caps;
    uint16_t page;
    std::vector<uint8_t> report;
    HidStatus status;
    std::vector<uint16_t> usages;
  };
  // Modifier byte 0x22 sets bits 1 and 5, giving 0xE1 and 0xE5 ahead of the array keys; array
  // entries above the logical maximum 0x65 are dropped; pointer byte 0x05 means buttons 1 and 3,
  // while 0xE0 touches only padding; consumer slots are 16-bit little-endian, so 0x23 0x02 is
  // 0x223.
  const ButtonCase buttons[] = {
      {"shift and two keys", &kb, 0x07, {0, 0x22, 0, 0x04, 0x05, 0, 0, 0, 0}, kHidStatusSuccess,
       {0xE1, 0xE5, 0x04, 0x05}},
      {"keys beyond the logical maximum", &kb, 0x07, {0, 0, 0, 0x66, 0xFF, 0x29, 0, 0, 0},
       kHidStatusSuccess, {0x29}},
      {"another page", &kb, 0x09, {0, 0x22, 0, 0x04, 0, 0, 0, 0, 0}, kHidStatusSuccess, {}},
      {"report cut short", &kb, 0x07, {0, 0x22, 0, 0x04}, kHidStatusInvalidReportLength, {}},
      {"buttons 1 and 3", &pointer, 0x09, {1, 0x05, 0, 0, 0, 0, 0, 0}, kHidStatusSuccess, {1, 3}},
      {"padding bits are not buttons", &pointer, 0x09, {1, 0xE0, 0, 0, 0, 0, 0, 0},
       kHidStatusSuccess, {}},
      {"other report ID", &pointer, 0x09, {2, 0x05, 0, 0, 0, 0, 0, 0},
       kHidStatusIncompatibleReportId, {}},
      {"16-bit consumer usage", &consumer, 0x0C, {3, 0x23, 0x02}, kHidStatusSuccess, {0x223}},
      {"two media slots", &media, 0x0C, {0, 0xCD, 0x00, 0x9C, 0x02}, kHidStatusSuccess,
       {0xCD, 0x29C}},
      {"empty report", &media, 0x0C, {}, kHidStatusInvalidReportLength, {}},
  };
  for (const ButtonCase& c : buttons) {
    SCOPED_TRACE(c.name);
    // Starts with a dummy entry, so each success also shows the output is replaced rather than
    // appended to.
    std::vector<uint16_t> usages = {0xDEAD};
    EXPECT_EQ(GetHidButtonUsages(*c.caps, HidReportType::Input, c.page, c.report.data(),
                                 c.report.size(), usages),
              c.status);
    if (c.status == kHidStatusSuccess) {
      EXPECT_EQ(usages, c.usages);
    }
  }

  struct ValueCase {
    const char* name;
    uint16_t page, usage;
    std::vector<uint8_t> report;
    HidStatus status;
    uint32_t raw;
    HidStatus scaledStatus;
    int32_t scaled;
  };
  // In the shared report X is 0xFFFB, -5 as a signed 16-bit value, Y is 0x012C = 300 and the wheel
  // byte 0xFF is -1; pan is the last byte, at bit 48.
  const ValueCase values[] = {
      {"X negative", 0x01, 0x30, {1, 0, 0xFB, 0xFF, 0x2C, 0x01, 0xFF, 0x01}, kHidStatusSuccess,
       0xFFFB, kHidStatusSuccess, -5},
      {"Y positive", 0x01, 0x31, {1, 0, 0xFB, 0xFF, 0x2C, 0x01, 0xFF, 0x01}, kHidStatusSuccess,
       300, kHidStatusSuccess, 300},
      {"wheel", 0x01, 0x38, {1, 0, 0xFB, 0xFF, 0x2C, 0x01, 0xFF, 0x01}, kHidStatusSuccess, 0xFF,
       kHidStatusSuccess, -1},
      {"pan by 32-bit usage", 0x0C, 0x238, {1, 0, 0, 0, 0, 0, 0, 0x01}, kHidStatusSuccess, 1,
       kHidStatusSuccess, 1},
      // -32768 lies outside -32767..32767: the null state.
      {"X null", 0x01, 0x30, {1, 0, 0x00, 0x80, 0, 0, 0, 0}, kHidStatusSuccess, 0x8000,
       kHidStatusNull, 0},
      {"no such usage", 0x01, 0x32, {1, 0, 0, 0, 0, 0, 0, 0}, kHidStatusUsageNotFound, 0,
       kHidStatusUsageNotFound, 0},
      {"cut before Y", 0x01, 0x31, {1, 0, 0xFB, 0xFF}, kHidStatusInvalidReportLength, 0,
       kHidStatusInvalidReportLength, 0},
  };
  for (const ValueCase& c : values) {
    SCOPED_TRACE(c.name);
    uint32_t raw = 0;
    int32_t scaled = 0;
    // Raw values come back as unsigned bits without sign extension, while the scaled reader
    // sign-extends and reports values outside the logical range as null.
    EXPECT_EQ(GetHidUsageValue(pointer, HidReportType::Input, c.page, c.usage, c.report.data(),
                               c.report.size(), raw),
              c.status);
    EXPECT_EQ(GetHidScaledUsageValue(pointer, HidReportType::Input, c.page, c.usage,
                                     c.report.data(), c.report.size(), scaled),
              c.scaledStatus);
    if (c.status == kHidStatusSuccess) {
      EXPECT_EQ(raw, c.raw);
    }
    // scaled starts at 0, so the failing cases check that nothing but 0 is left in it.
    EXPECT_EQ(scaled, c.scaled);
  }
}

TEST(HidDescriptorTest, MalformedDescriptorsFailWithAReason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t offset;
  };
  // 40 nested collections of 2 bytes each; the parser stops at offset 64, the 33rd.
  std::vector<uint8_t> deep;
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0xA1, 0x00});
  // 20 pushes; the 17th, at offset 16, is one too many.
  std::vector<uint8_t> pushes;
  for (int i = 0; i < 20; ++i) pushes.push_back(0xA4);
  // The offset is where the bad item starts, or the input length when input ends with something
  // still open: the long item at 2 lacks its 16 data bytes, the second end sits at 3, the report
  // size is 4096 bits, the count is 0x7FFFFFFF, and with 32-bit x 1024 inputs the second Input
  // item at 9 makes the report too long.
  const Case cases[] = {
      {"empty", {}, 0},
      {"only globals", {0x05, 0x01, 0x75, 0x08}, 4},
      {"item cut in its data", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x26, 0xFF}, 6},
      {"long item cut", {0xA1, 0x01, 0xFE, 0x10, 0x00, 0x01, 0xC0}, 2},
      {"long item header cut", {0xA1, 0x01, 0xFE, 0x10}, 2},
      {"collection never closed", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}, 6},
      {"end without collection", {0xA1, 0x01, 0xC0, 0xC0}, 3},
      {"pop without push", {0xA1, 0x01, 0xB4, 0xC0}, 2},
      {"push too deep", pushes, 16},
      {"collections too deep", deep, 64},
      {"report ID 0", {0xA1, 0x01, 0x85, 0x00, 0xC0}, 2},
      {"report size too large", {0xA1, 0x01, 0x76, 0x00, 0x10, 0xC0}, 2},
      {"report count too large", {0xA1, 0x01, 0x97, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0}, 2},
      {"report too long",
       {0xA1, 0x01, 0x75, 0x20, 0x96, 0x00, 0x04, 0x81, 0x02, 0x81, 0x02, 0xC0}, 9},
      {"usage range backwards", {0xA1, 0x01, 0x19, 0x10, 0x29, 0x01, 0xC0}, 4},
      {"unknown global item", {0xA1, 0x01, 0xC4, 0xC0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HidReportDescriptor d;
    EXPECT_FALSE(d.Parse(c.bytes));
    EXPECT_FALSE(d.Error().empty());
    EXPECT_EQ(d.ErrorOffset(), c.offset);
    // A failed parse leaves no partial collections behind.
    EXPECT_TRUE(d.Collections().empty());
  }
}

TEST(HidDescriptorTest, ReservedItemsAreSkipped) {
  std::vector<uint8_t> bytes = hidtest::kBootKeyboard;
  // A reserved main tag, a reserved item type, a delimiter.
  bytes.insert(bytes.begin() + 6, {0xD0, 0x0D, 0x55, 0xA9, 0x01});
  bytes.insert(bytes.end(), 4, 0x00);  // zero padding after the last collection
  HidReportDescriptor d = Parsed(bytes);
  ASSERT_EQ(d.Collections().size(), 1u);
  // The skipped items change neither the report length nor the field caps.
  EXPECT_EQ(d.Collections()[0].reportByteLength[kIn], 9);
  EXPECT_EQ(d.Collections()[0].buttonCaps[kIn].size(), 2u);
}

// Every prefix of a real descriptor parses exactly when it ends on an item
// boundary outside any collection, with the collections closed so far.
TEST(HidDescriptorTest, TruncatedDescriptorsNeverHalfParse) {
  const std::vector<uint8_t>& full = hidtest::kGamingMouse;
  HidReportDescriptor whole = Parsed(full);
  // Walk the items: where each one ends, the depth there and how many
  // top-level collections are closed.
  std::vector<int> depthAt(full.size() + 1, -1), closedAt(full.size() + 1, 0);
  int depth = 0, closed = 0;
  depthAt[0] = 0;
  // Size code 0..3 maps to 0, 1, 2 or 4 data bytes; a prefix whose top six bits are 0xA0 is a
  // Collection and 0xC0 an End Collection, whatever the size code. Offsets inside an item keep
  // depth -1, so they never count as boundaries.
  for (size_t pos = 0; pos < full.size();) {
    static constexpr int kSizes[4] = {0, 1, 2, 4};
    uint8_t prefix = full[pos];
    if ((prefix & 0xFC) == 0xA0) ++depth;
    if ((prefix & 0xFC) == 0xC0 && --depth == 0) ++closed;
    pos += 1 + kSizes[prefix & 3];
    depthAt[pos] = depth;
    closedAt[pos] = closed;
  }
  int successes = 0;
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    HidReportDescriptor d;
    // A prefix should parse only at a boundary outside every collection once at least one
    // collection has closed; the empty prefix, with nothing closed, must fail.
    const bool expectOk = depthAt[cut] == 0 && closedAt[cut] > 0;
    ASSERT_EQ(d.Parse(full.data(), cut), expectOk) << d.Error();
    if (!expectOk) {
      EXPECT_FALSE(d.Error().empty());
      continue;
    }
    ++successes;
    ASSERT_EQ(d.Collections().size(), static_cast<size_t>(closedAt[cut]));
    // The last collection of a prefix must match the same collection in the whole parse.
    EXPECT_EQ(d.Collections().back().usage, whole.Collections()[closedAt[cut] - 1].usage);
  }
  // With four top-level collections, at least three of their closing points lie before the full
  // length.
  EXPECT_GE(successes, 3);
}

// Random damage must give a result, never a crash, a hang or a runaway size;
// whatever parses must read any report safely.
TEST(HidDescriptorTest, DamagedDescriptorsStayWithinBounds) {
  // A fixed-seed linear congruential generator makes every run apply the same damage, returning 15
  // bits per call.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const std::vector<uint8_t>* sources[] = {&hidtest::kBootKeyboard, &hidtest::kGamingMouse,
                                           &hidtest::kConsumerControl};
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    // Each round edits one of the three descriptors one to four times by overwriting, deleting or
    // inserting a byte.
    std::vector<uint8_t> bytes = *sources[round % 3];
    int changes = 1 + next() % 4;
    for (int k = 0; k < changes; ++k) {
      size_t at = next() % bytes.size();
      switch (next() % 3) {
        case 0: bytes[at] = static_cast<uint8_t>(next()); break;
        case 1: bytes.erase(bytes.begin() + at); break;
        default: bytes.insert(bytes.begin() + at, static_cast<uint8_t>(next())); break;
      }
      // Keeps at least one byte, so the next modulo by the size stays defined.
      if (bytes.empty()) bytes.push_back(0);
    }
    HidReportDescriptor d;
    if (!d.Parse(bytes)) {
      EXPECT_FALSE(d.Error().empty());
      EXPECT_LE(d.ErrorOffset(), bytes.size());
      continue;
    }
    ++parsed;
    // 70 random bytes, with the first overwritten by each report ID in turn; the readers' statuses
    // are ignored, and only staying in bounds matters.
    std::vector<uint8_t> report(70);
    for (uint8_t& b : report) b = static_cast<uint8_t>(next());
    for (const HidCollectionCaps& c : d.Collections()) {
      for (int t = 0; t < kHidReportTypeCount; ++t) {
        // The +1 allows for the report ID byte on top of the report's data.
        EXPECT_LE(c.reportByteLength[t], HidReportDescriptor::kMaxReportBytes + 1);
        for (uint8_t id : c.reportIds[t]) {
          report[0] = id;
          std::vector<uint16_t> usages;
          for (const HidFieldCaps& f : c.buttonCaps[t])
            GetHidButtonUsages(c, static_cast<HidReportType>(t), f.usagePage, report.data(),
                               report.size(), usages);
          for (const HidFieldCaps& f : c.valueCaps[t]) {
            int32_t scaled;
            GetHidScaledUsageValue(c, static_cast<HidReportType>(t), f.usagePage, f.usageMax,
                                   report.data(), report.size(), scaled);
          }
        }
      }
    }
  }
  // The damage leaves enough descriptors whole for the reading half to run.
  EXPECT_GT(parsed, 100);
}

}  // namespace
