/*
 * Checks how a command frame computes and stores its checksum and how a 32-byte trace line is laid
 * out. The checksum is the 16-bit sum of bytes 3 to 63, stored low byte first in bytes 1 and 2, so
 * the report ID and the previous checksum never feed into it.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "device/CommandFrame.h"

using namespace device;

namespace {

TEST(CommandFrameChecksum, SumsBytesThreeToSixtyThreeLowByteFirst) {
  CommandFrame begin(0x01);
  begin.UpdateChecksum();
  EXPECT_EQ(begin.bytes[1], 0x01);
  EXPECT_EQ(begin.bytes[2], 0x00);

  CommandFrame full;
  std::fill(full.bytes.begin() + 3, full.bytes.end(), 0xFF);
  full.bytes[1] = 0x77;  // old checksum and report ID are not summed
  full.UpdateChecksum();
  // The 61 bytes from 3 to 63 at 0xFF sum to 15555 (0x3CC3), so byte 1 must be 0xC3 and byte 2
  // must be 0x3C.
  EXPECT_EQ(full.Checksum(), 61 * 0xFF);
  EXPECT_EQ(full.bytes[1], (61 * 0xFF) & 0xFF);
  EXPECT_EQ(full.bytes[2], (61 * 0xFF) >> 8);
}

TEST(CommandFrameChecksum, CoversEveryFieldAndLeftoverData) {
  CommandFrame f(0x06);
  f.SetLength(9);
  f.SetOffset(0x0138);
  f.SetStatus(0);
  for (size_t i = 0; i < CommandFrame::kMaxData; ++i) f.Data()[i] = static_cast<uint8_t>(i + 1);
  f.UpdateChecksum();
  // Status 0 adds nothing. Every data byte counts, even those past the 9 that the length field
  // declares.
  unsigned expected = 0x06 + 9 + 0x38 + 0x01;
  for (size_t i = 0; i < CommandFrame::kMaxData; ++i) expected += i + 1;
  EXPECT_EQ(f.Checksum(), expected & 0xFFFF);
  EXPECT_EQ(f.Offset(), 0x0138);
  EXPECT_EQ(f.bytes[5], 0x38);
  EXPECT_EQ(f.bytes[6], 0x01);
  EXPECT_EQ(f.bytes[0], CommandFrame::kReportId);
}

TEST(CommandFrameTrace, TwoLinesOfThirtyTwoBytesInGroupsOfFour) {
  uint8_t bytes[32];
  std::iota(bytes, bytes + 32, 0xE0);
  EXPECT_EQ(FormatFrameLine(bytes),
            "e0 e1 e2 e3   e4 e5 e6 e7   e8 e9 ea eb   ec ed ee ef  "
            "f0 f1 f2 f3  f4 f5 f6 f7  f8 f9 fa fb  fc fd fe ff");
}

}  // namespace
