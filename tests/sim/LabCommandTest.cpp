/*
 * Tests the simulated firmware's command protocol on the command interface. Each request is a
 * fixed-size frame with report id, checksum, command, length, offset, status and data fields, and
 * each reply repeats the request's header with a status and data. The fixture plugs the mouse,
 * keyboard, pad and headset before every test and has chunked read and write helpers that check
 * each reply. Tests cover reply contents per device, the checksum rule, chunked writes landing
 * only in their target memory area, refused requests leaving every area unchanged, short reports
 * taken as zero-padded, the current-profile byte, the command log, and info-block fields set by
 * the sensor.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "LabTestSupport.h"
#include "sim/LabVendor.h"

namespace sim::test {
namespace {

class LabCommandTest : public ::testing::Test, public LabFixtureBase {
 protected:
  void SetUp() override {
    // The receiver is not plugged; all mouse cases use its cable node.
    for (LabDevice d : {LabDevice::Mouse, LabDevice::Keyboard, LabDevice::MousePad,
                        LabDevice::Headset})
      ASSERT_TRUE(lab.Plug(d));
  }

  // Sends `bytes` with `command` in chunks of `chunk` from `base`, as a host does.
  void WriteChunked(int fd, uint8_t command, uint16_t base, const std::vector<uint8_t>& bytes,
                    size_t chunk) {
    // The last chunk may be shorter: 87 bytes in 56-byte chunks go as 56 at base and 31 at
    // base+56. Each reply must report status 0, repeat command, length and offset, and carry a
    // valid checksum; a failed ASSERT ends only this helper.
    for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
      const size_t n = std::min(chunk, bytes.size() - pos);
      auto reply = Exchange(fd, LabMakeRequest(command, static_cast<uint8_t>(n),
                                               static_cast<uint16_t>(base + pos),
                                               bytes.data() + pos, n));
      ASSERT_TRUE(reply);
      ASSERT_EQ((*reply)[labframe::Status], 0) << "chunk at " << pos;
      EXPECT_EQ((*reply)[labframe::Command], command);
      EXPECT_EQ((*reply)[labframe::Length], n);
      EXPECT_EQ(LabFrameOffset(*reply), base + pos);
      EXPECT_TRUE(LabChecksumValid(*reply));
    }
  }

  // Reads count bytes in chunks of chunk, appending each reply's data; a missing reply returns an
  // empty vector, so the caller's comparison fails instead of using partial data.
  std::vector<uint8_t> ReadChunked(int fd, uint8_t command, uint16_t base, size_t count,
                                   size_t chunk) {
    std::vector<uint8_t> out;
    for (size_t pos = 0; pos < count; pos += chunk) {
      const size_t n = std::min(chunk, count - pos);
      auto reply = Exchange(fd, LabMakeRequest(command, static_cast<uint8_t>(n),
                                               static_cast<uint16_t>(base + pos)));
      EXPECT_TRUE(reply);
      if (!reply) return {};
      EXPECT_EQ((*reply)[labframe::Status], 0);
      const auto data = FrameData(*reply, n);
      out.insert(out.end(), data.begin(), data.end());
    }
    return out;
  }
};

struct ReplyCase {
  const char* name;
  LabDevice device;
  uint8_t command;
  uint8_t length;
  uint16_t offset;
  std::vector<uint8_t> expectedData;  // leading data bytes of the reply
};

TEST_F(LabCommandTest, RepliesRepeatTheRequestWithChecksumAndData) {
  // Offsets are byte positions in the addressed area. The info block is 34 bytes, so the tail case
  // reads 24..33, and the fn-layer case reads from 3*(8+0x36) = 186.
  const ReplyCase cases[] = {
      {"begin", LabDevice::Mouse, CmdBeginConfig, 0, 0, {}},
      {"end", LabDevice::Mouse, CmdEndConfig, 0, 0, {}},
      {"info block", LabDevice::Mouse, CmdReadInfoBlock, 34, 0,
       {0xAA, 0x55, 0x05, 0x01, 0x00, 11, 32, 9, 0x00, 0x04, 0x31}},
      {"info block tail", LabDevice::Mouse, CmdReadInfoBlock, 10, 24, {0, 0, 0, 0}},
      {"current profile", LabDevice::Mouse, CmdReadMemory, 1, 0, {0}},
      {"profile 1 record", LabDevice::Mouse, CmdReadMemory, 4, 128, {1, 1, 4, 2}},
      {"key table", LabDevice::Mouse, CmdReadKeyTable, 6, 0, {0x10, 0x01, 0, 0x10, 0x02, 0}},
      {"fire key", LabDevice::Mouse, CmdReadKeyTable, 3, 24, {0x14, 0x78, 0x02}},
      {"battery", LabDevice::Mouse, CmdReadStatus, 2, 0, {85, 0}},
      {"link on the cable", LabDevice::Mouse, CmdLinkCheck, 0, 0, {LabLinkOnline}},
      {"keyboard key count", LabDevice::Keyboard, CmdReadInfoBlock, 8, 0,
       {0xAA, 0x55, 0x05, 0x01, 0, 104, 32, 9}},
      {"keyboard take light", LabDevice::Keyboard, CmdTakeLightControl, 0, 0, {}},
      {"keyboard fn layer F1", LabDevice::Keyboard, CmdReadKeyTableThird, 3, 3 * (8 + 0x36),
       {0x30, 0x83, 0x01}},
      {"pad settings", LabDevice::MousePad, CmdReadMemory, 3, 64, {1, 1, 4}},
      {"headset status", LabDevice::Headset, CmdReadStatus, 6, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    NodeFd fd = OpenCommands(c.device);
    ASSERT_TRUE(fd.valid());
    auto reply = Exchange(fd.get(), LabMakeRequest(c.command, c.length, c.offset));
    ASSERT_TRUE(reply);
    const LabFrame& r = *reply;
    EXPECT_EQ(r[labframe::ReportId], LabCommandReportId);
    EXPECT_EQ(r[labframe::Command], c.command);
    EXPECT_EQ(r[labframe::Length], c.length);
    EXPECT_EQ(LabFrameOffset(r), c.offset);
    EXPECT_EQ(r[labframe::Status], LabStatusOk);
    EXPECT_TRUE(LabChecksumValid(r));
    // Only the listed leading bytes are compared; the rest of the data is not checked.
    EXPECT_EQ(FrameData(r, c.expectedData.size()), c.expectedData);
  }
}

TEST_F(LabCommandTest, ChecksumIsTheSumOfBytesThreeToSixtyThree) {
  LabFrame f{};
  // Only byte 3 is non-zero inside the summed range, and byte 0 lies outside it, so the sum is 1:
  // byte 1 holds 1 and byte 2 holds 0.
  f[0] = 0x04;
  f[3] = 0x01;
  LabSealFrame(f);
  EXPECT_EQ(f[1], 0x01);
  EXPECT_EQ(f[2], 0x00);
  // All bytes are 0xFF; bytes 3..63 are 61 bytes, and 61*255 = 15555 = 0x3CC3. Bytes 1 and 2 are
  // overwritten by the seal, so their 0xFF does not count.
  f.fill(0xFF);
  LabSealFrame(f);
  EXPECT_EQ(f[1] | f[2] << 8, 61 * 0xFF);  // the sum carries into the high byte
}

struct AreaCase {
  const char* name;
  LabDevice device;
  uint8_t writeCommand;
  uint8_t readCommand;  // 0: no read command, check the area only
  LabArea area;
  uint16_t base;
  size_t count;
  size_t chunk;
};

TEST_F(LabCommandTest, ChunkedWritesLandInTheirOwnArea) {
  // Bases are a profile index times a per-area stride, as in 2*128 for the mouse's profile 2 and
  // 3*64 for the pad's profile 3.
  const AreaCase cases[] = {
      {"settings of profile 2, cable", LabDevice::Mouse, CmdWriteMemory, CmdReadMemory,
       LabArea::Settings, 2 * 128, 87, 56},
      {"settings of profile 3, receiver chunks", LabDevice::Mouse, CmdWriteMemory, CmdReadMemory,
       LabArea::Settings, 3 * 128, 87, 24},
      {"key table", LabDevice::Mouse, CmdWriteKeyTable, CmdReadKeyTable, LabArea::KeyTable, 0, 33,
       24},
      {"macro image", LabDevice::Mouse, CmdWriteMacroData, 0, LabArea::Macro, 0, 150, 56},
      {"shoot image", LabDevice::Mouse, CmdWriteShootData, 0, LabArea::Shoot, 0, 120, 56},
      {"info block", LabDevice::Mouse, CmdWriteInfoBlock, CmdReadInfoBlock, LabArea::Info, 0, 34,
       56},
      {"keyboard settings of profile 2", LabDevice::Keyboard, CmdWriteMemory, CmdReadMemory,
       LabArea::Settings, 2 * 25, 45, 56},
      {"keyboard per-key light of profile 4", LabDevice::Keyboard, CmdWriteBlock, CmdReadBlock,
       LabArea::Light, 4 * 512, 312, 56},
      {"keyboard stream", LabDevice::Keyboard, CmdStreamLightFrame, 0, LabArea::Stream, 0, 312,
       56},
      {"pad light record", LabDevice::MousePad, CmdWriteMemory, CmdReadMemory, LabArea::Settings,
       3 * 64, 21, 56},
      {"headset light record", LabDevice::Headset, CmdWriteMemory, CmdReadMemory,
       LabArea::Settings, 64, 21, 56},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LabFirmwareKind kind = LabDeviceFirmware(c.device);
    lab.ResetToFactory(kind);
    const LabFirmwareState before = lab.FirmwareState(kind);
    std::vector<uint8_t> pattern(c.count);
    // Pattern 0x21, 0x22, ... wraps as a uint8_t, so the 312-byte cases repeat after 256 bytes
    // while neighbouring bytes always differ.
    std::iota(pattern.begin(), pattern.end(), static_cast<uint8_t>(0x21));
    NodeFd fd = OpenCommands(c.device);
    WriteChunked(fd.get(), c.writeCommand, c.base, pattern, c.chunk);

    const LabFirmwareState after = lab.FirmwareState(kind);
    // Every area is compared with its copy from before the write; only the target area may change,
    // and only in bytes base to base+count-1. at throws if an area appears only after the write,
    // which fails the test.
    for (const auto& [area, bytes] : after.areas) {
      std::vector<uint8_t> expected = before.areas.at(area);
      if (area == c.area) std::copy(pattern.begin(), pattern.end(), expected.begin() + c.base);
      EXPECT_EQ(bytes, expected) << "area " << LabAreaName(area);
    }
    // Macro, shoot and stream have no read command, so they are checked through FirmwareState
    // alone.
    if (c.readCommand != 0) {
      EXPECT_EQ(ReadChunked(fd.get(), c.readCommand, c.base, c.count, c.chunk), pattern);
    }
  }
}

struct RefusalCase {
  const char* name;
  LabDevice device;
  LabFrame request;
  uint8_t status;
};

LabFrame WithBadChecksum(LabFrame f) {
  // Flips the lowest bit of the checksum's low byte so it no longer matches the sum.
  f[labframe::ChecksumLow] ^= 0x01;
  return f;
}

TEST_F(LabCommandTest, RefusedRequestsChangeNothing) {
  // Only the first 8 of the 56 data bytes are non-zero.
  const uint8_t data[56] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Out-of-range or unsupported requests get LabStatusRefused, a bad checksum gets
  // LabStatusRejected; past the end means offset 30 plus length 10 exceeds the 34-byte info block.
  const RefusalCase cases[] = {
      {"past the end of the info block", LabDevice::Mouse,
       LabMakeRequest(CmdWriteInfoBlock, 10, 30, data, 10), LabStatusRefused},
      {"length above 56", LabDevice::Mouse, LabMakeRequest(CmdWriteMemory, 57, 0, data, 56),
       LabStatusRefused},
      {"key table page 1", LabDevice::Mouse, LabMakeRequest(CmdWriteKeyTable, 3, 512, data, 3),
       LabStatusRefused},
      {"light blocks on the mouse", LabDevice::Mouse, LabMakeRequest(CmdWriteBlock, 3, 0, data, 3),
       LabStatusRefused},
      {"unknown command", LabDevice::Keyboard, LabMakeRequest(0x33, 1, 0, data, 1),
       LabStatusRefused},
      {"link check on the pad", LabDevice::MousePad, LabMakeRequest(CmdLinkCheck), LabStatusRefused},
      {"checksum off by one", LabDevice::Mouse,
       WithBadChecksum(LabMakeRequest(CmdWriteMemory, 8, 0, data, 8)), LabStatusRejected},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LabFirmwareKind kind = LabDeviceFirmware(c.device);
    const LabFirmwareState before = lab.FirmwareState(kind);
    NodeFd fd = OpenCommands(c.device);
    auto reply = Exchange(fd.get(), c.request);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[labframe::Command], c.request[labframe::Command]);
    EXPECT_EQ((*reply)[labframe::Status], c.status);
    EXPECT_TRUE(LabChecksumValid(*reply));
    // A refused reply carries no data: its first 8 data bytes are zero.
    EXPECT_EQ(FrameData(*reply, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(lab.FirmwareState(kind).areas, before.areas);
  }
}

TEST_F(LabCommandTest, ShortReportIsTakenAsZeroPadded) {
  NodeFd fd = OpenCommands(LabDevice::Mouse);
  // BeginConfig sent as its 8 meaningful bytes; the checksum covers the padding.
  const LabFrame full = LabMakeRequest(CmdReadStatus, 2, 0);
  // Only 8 of the frame's bytes are sent; the battery data 85, 0 in the reply shows that the
  // request was run rather than refused.
  ASSERT_TRUE(SendReport(fd.get(), std::vector<uint8_t>(full.begin(), full.begin() + 8)));
  auto reply = ReadFrame(fd.get());
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Status], LabStatusOk);
  EXPECT_EQ(FrameData(*reply, 2), (std::vector<uint8_t>{85, 0}));
}

TEST_F(LabCommandTest, WritingProfileZeroRecordSetsTheCurrentProfile) {
  // Byte 0 of the settings memory is the current profile index, and also
  // byte 0 of profile 0's record.
  NodeFd fd = OpenCommands(LabDevice::Mouse);
  // Writes 4, 7, 1 at offset 0, so the current profile becomes 4, read back both from the lab and
  // through CmdReadMemory.
  const uint8_t record[3] = {4, 7, 1};
  auto reply = Exchange(fd.get(), LabMakeRequest(CmdWriteMemory, 3, 0, record, 3));
  ASSERT_TRUE(reply);
  EXPECT_EQ(lab.CurrentProfile(LabFirmwareKind::Mouse), 4);
  reply = Exchange(fd.get(), LabMakeRequest(CmdReadMemory, 1, 0));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Data], 4);
}

TEST_F(LabCommandTest, CommandLogRecordsWhatTheHostSent) {
  NodeFd fd = OpenCommands(LabDevice::Mouse);
  // Cleared so the log holds exactly the three requests below.
  lab.ClearCommandLog(LabFirmwareKind::Mouse);
  ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdBeginConfig)));
  ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdReadKeyTable, 24, 0)));
  ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdReadKeyTable, 9, 24)));
  const auto log = lab.CommandLog(LabFirmwareKind::Mouse);
  // Entries keep the order sent, along with each request's command, length and offset.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].command, CmdBeginConfig);
  EXPECT_EQ(log[2].command, CmdReadKeyTable);
  EXPECT_EQ(log[2].length, 9);
  EXPECT_EQ(log[2].offset, 24);
}

struct SensorCase {
  uint16_t sensor;
  uint8_t step;
  uint16_t range;
  uint16_t base;
};

TEST_F(LabCommandTest, SensorSetsStepRangeAndBaseOfTheInfoBlock) {
  // Each sensor id sets the info block's step, range and base to the listed values; 0x3104 is also
  // what the factory info block shows in the reply test.
  const SensorCase cases[] = {
      {0x3104, 50, 114, 200}, {0x3325, 100, 83, 200}, {0x7B36, 50, 159, 50}};
  NodeFd fd = OpenCommands(LabDevice::Mouse);
  for (const SensorCase& c : cases) {
    SCOPED_TRACE(c.sensor);
    lab.SetMouseSensor(c.sensor);
    auto reply = Exchange(fd.get(), LabMakeRequest(CmdReadInfoBlock, 34, 0));
    ASSERT_TRUE(reply);
    const auto info = FrameData(*reply, 34);
    // Multi-byte fields are little-endian: sensor at 9-10, step at 11, range at 12-13, base at
    // 14-15; byte 7 stays 9 whatever the sensor.
    EXPECT_EQ(info[9] | info[10] << 8, c.sensor);
    EXPECT_EQ(info[11], c.step);
    EXPECT_EQ(info[12] | info[13] << 8, c.range);
    EXPECT_EQ(info[14] | info[15] << 8, c.base);
    EXPECT_EQ(info[7], 9);
  }
}

}  // namespace
}  // namespace sim::test
