/*
 * Parses the lab's HID report descriptors with a minimal item walker and checks what a host HID
 * parser would see. Walk reads short items in order and records each top-level collection, with
 * its usage page and usage. For each collection it keeps the summed input and output bits per
 * report ID and a copy of every input field. The tests then check the order of the collections and
 * that report IDs are unique and whole-byte. They also check the 64-byte command frames under ID 4
 * and the 16-bit array field that carries notification codes.
 */
#include <gtest/gtest.h>

#include <map>

#include "sim/LabReportDescriptors.h"

namespace sim::test {
namespace {

// Just enough of a report descriptor walk to see what a HID parser will see:
// top-level collections in order, and per collection the report byte lengths
// (with the ID byte) and the input fields.
struct Field {
  uint8_t reportId = 0;
  uint32_t flags = 0;
  uint32_t size = 0;
  uint32_t count = 0;
  uint32_t usageMin = 0;
  uint32_t usageMax = 0;
  int64_t logicalMax = 0;
};

// One top-level collection. Its usage page and usage are the Usage Page and first Usage in force
// when the Collection item opened. The bit maps add report size times count per report ID over
// every input or output item nested inside it.
struct TopCollection {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  std::map<uint8_t, uint32_t> inputBits;
  std::map<uint8_t, uint32_t> outputBits;
  std::vector<Field> inputs;
  // Gives the byte length of a report as a parser counts it: summed bits divided by 8, plus one
  // for the report ID byte, or 0 if the ID never occurs here. A 16-bit field gives 16 / 8 + 1 = 3,
  // and 504 bits give 64. Bits that are not a multiple of 8 would be truncated, which the first
  // test rules out.
  size_t InputBytes(uint8_t id) const { return inputBits.count(id) ? inputBits.at(id) / 8 + 1 : 0; }
  size_t OutputBytes(uint8_t id) const {
    return outputBits.count(id) ? outputBits.at(id) / 8 + 1 : 0;
  }
};

// Walks short items by the HID item layout: prefix bits 0-1 give the data size, bits 2-3 the type
// (0 main, 1 global, 2 local) and bits 4-7 the tag. Global items persist across collections, while
// local items are cleared after each main item. Returns false on a long item, a truncated item or
// an End Collection without a matching Collection.
bool Walk(const std::vector<uint8_t>& d, std::vector<TopCollection>& out) {
  uint32_t usagePage = 0, reportSize = 0, reportCount = 0;
  uint8_t reportId = 0;
  int64_t logicalMax = 0;
  std::vector<uint32_t> usages;
  uint32_t usageMin = 0, usageMax = 0;
  int depth = 0;
  for (size_t i = 0; i < d.size();) {
    const uint8_t prefix = d[i++];
    if (prefix == 0xFE) return false;  // long items are not used
    const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (i + size > d.size()) return false;
    uint32_t data = 0;
    // Item data is little-endian.
    for (size_t k = 0; k < size; ++k) data |= uint32_t(d[i + k]) << (8 * k);
    i += size;
    const int type = (prefix >> 2) & 3, tag = prefix >> 4;
    if (type == 1) {
      if (tag == 0) usagePage = data;
      if (tag == 2) {  // logical maximum, signed by its size
        // Sign-extended from the item's own width: a 2-byte 0x11FF stays 4607, while a 1-byte 0xFF
        // becomes -1. A zero-size item gives 0.
        logicalMax = size == 1 ? int8_t(data) : size == 2 ? int16_t(data) : int32_t(data);
      }
      if (tag == 7) reportSize = data;
      if (tag == 8) reportId = static_cast<uint8_t>(data);
      if (tag == 9) reportCount = data;
    } else if (type == 2) {
      if (tag == 0) usages.push_back(data);
      if (tag == 1) usageMin = data;
      if (tag == 2) usageMax = data;
    } else if (type == 0) {
      if (tag == 0xA) {
        // Only depth 0 opens a new entry, so nested collections add their fields to the enclosing
        // top-level one. This is also why out.back() below always exists when depth > 0.
        if (depth == 0) {
          TopCollection c;
          c.usagePage = static_cast<uint16_t>(usagePage);
          c.usage = usages.empty() ? 0 : static_cast<uint16_t>(usages.front());
          out.push_back(c);
        }
        ++depth;
      } else if (tag == 0xC) {
        if (--depth < 0) return false;
      } else if (depth > 0 && (tag == 8 || tag == 9)) {
        auto& bits = tag == 8 ? out.back().inputBits : out.back().outputBits;
        bits[reportId] += reportSize * reportCount;
        if (tag == 8)
          out.back().inputs.push_back(
              {reportId, data, reportSize, reportCount, usageMin, usageMax, logicalMax});
      }
      // Every main item ends the scope of local items, as in HID, so a collection never takes the
      // usage of an earlier one.
      usages.clear();
      usageMin = usageMax = 0;
    }
  }
  // A collection left open also counts as malformed.
  return depth == 0;
}

struct DescriptorCase {
  const char* name;
  std::vector<uint8_t> descriptor;
  std::vector<std::pair<uint16_t, uint16_t>> collections;  // usage page, usage
};

// Collections must come in exactly the listed order. Each input report ID must be nonzero, cover
// whole bytes and belong to only one collection of the descriptor.
TEST(LabDescriptorTest, CollectionsComeInTheCataloguesNumbering) {
  const DescriptorCase cases[] = {
      {"mouse interface 0", LabMouseInterface0Descriptor(), {{1, 2}, {1, 0x80}, {0x0C, 1}}},
      {"mouse interface 1", LabMouseInterface1Descriptor(), {{1, 6}, {0xFF1C, 0x92}}},
      {"keyboard interface 0", LabKeyboardInterface0Descriptor(), {{1, 6}, {1, 0x80}, {0x0C, 1}}},
      {"keyboard interface 1", LabKeyboardInterface1Descriptor(),
       {{1, 6}, {1, 2}, {1, 0x80}, {0xFF1C, 0x92}}},
      {"headset", LabHeadsetDescriptor(), {{0x0C, 1}}},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TopCollection> top;
    ASSERT_TRUE(Walk(c.descriptor, top));
    ASSERT_EQ(top.size(), c.collections.size());
    std::map<uint8_t, int> inputOwners;
    for (size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(top[i].usagePage, c.collections[i].first) << "collection " << i + 1;
      EXPECT_EQ(top[i].usage, c.collections[i].second) << "collection " << i + 1;
      for (const auto& [id, bits] : top[i].inputBits) {
        EXPECT_NE(id, 0) << "several collections need report IDs";
        EXPECT_EQ(bits % 8, 0u);
        // inputOwners is kept per descriptor, so a count above 1 means two collections of the same
        // descriptor share an input ID.
        EXPECT_EQ(++inputOwners[id], 1) << "report ID " << int(id) << " in two collections";
      }
    }
  }
}

TEST(LabDescriptorTest, CommandCollectionsCarrySixtyFourByteFramesUnderIdFour) {
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"mouse", LabMouseInterface1Descriptor()},
      {"keyboard", LabKeyboardInterface1Descriptor()},
      {"headset", LabHeadsetDescriptor()},
  };
  for (const auto& [name, descriptor] : cases) {
    SCOPED_TRACE(name);
    std::vector<TopCollection> top;
    ASSERT_TRUE(Walk(descriptor, top));
    // In each of these descriptors the command collection is the last top-level one. Its ID 4
    // frames are 64 bytes counting the ID byte, in both directions.
    const TopCollection& commands = top.back();
    EXPECT_EQ(commands.InputBytes(4), 64u);
    EXPECT_EQ(commands.OutputBytes(4), 64u);
  }
  std::vector<TopCollection> headset;
  ASSERT_TRUE(Walk(LabHeadsetDescriptor(), headset));
  // The headset's light output report sits in its only collection, and its length with the ID must
  // equal the size the lab uses for light reports.
  EXPECT_EQ(headset[0].OutputBytes(LabHeadsetLightReportId), LabHeadsetLightReportSize);
}

TEST(LabDescriptorTest, NotificationCodeIsOneSixteenBitArrayUsage) {
  for (const auto& descriptor : {LabMouseInterface0Descriptor(), LabKeyboardInterface0Descriptor()}) {
    std::vector<TopCollection> top;
    ASSERT_TRUE(Walk(descriptor, top));
    ASSERT_EQ(top.size(), 3u);
    // The third collection, as listed in the first test for both interface-0 descriptors.
    const TopCollection& consumer = top[2];
    EXPECT_EQ(consumer.InputBytes(LabConsumerReportId), 3u);  // ID, code low, code high
    ASSERT_EQ(consumer.inputs.size(), 1u);
    const Field& f = consumer.inputs[0];
    // Bit 1 of an Input item's data is the Variable flag. When it is clear the field is an array,
    // so its value is an index into the usage range, and with usageMin 0 that index is the code
    // itself.
    EXPECT_EQ(f.flags & 0x02, 0u) << "an array, so the code unpacks as a usage";
    EXPECT_EQ(f.size, 16u);
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(f.usageMin, 0u);
    // Every code the devices send (0x0401, 0x10xx, 0x11xx) must be in range.
    EXPECT_GE(f.usageMax, 0x11FFu);
    // The logical maximum must cover the same codes, or a parser would discard values above it.
    EXPECT_GE(f.logicalMax, 0x11FF);
  }
}

}  // namespace
}  // namespace sim::test
