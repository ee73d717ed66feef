/*
 * Checks the mouse reached over both its cable and its receiver, with one command socket each on
 * one firmware. While the wireless link is asleep, the receiver answers every command itself with
 * LabUnreachableCode and leaves the firmware untouched. The cable keeps working. When awake,
 * memory written on either transport reads back on the other, and replies never cross between the
 * two sockets.
 */
#include <gtest/gtest.h>

#include "LabTestSupport.h"

namespace sim::test {
namespace {

// The mouse is one firmware reached over its cable and over its receiver.
class LabReceiverTest : public ::testing::Test, public LabFixtureBase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
    ASSERT_TRUE(lab.Plug(LabDevice::Receiver));
    cable = OpenCommands(LabDevice::Mouse);
    receiver = OpenCommands(LabDevice::Receiver);
    ASSERT_TRUE(cable.valid());
    ASSERT_TRUE(receiver.valid());
  }
  NodeFd cable;
  NodeFd receiver;
};

TEST_F(LabReceiverTest, AsleepTheReceiverAnswersEveryCommandInTheMousesPlace) {
  lab.SetLinkAsleep(true);
  const uint8_t data[4] = {9, 9, 9, 9};
  const LabFrame requests[] = {
      LabMakeRequest(CmdBeginConfig),         LabMakeRequest(CmdReadInfoBlock, 24, 0),
      LabMakeRequest(CmdWriteMemory, 4, 256, data, 4), LabMakeRequest(CmdReadStatus, 2, 0),
      LabMakeRequest(CmdLinkCheck),           LabMakeRequest(CmdEndConfig),
  };
  // Taken before the requests, so the check at the end shows the write to offset 256 never landed.
  const LabFirmwareState before = lab.FirmwareState(LabFirmwareKind::Mouse);
  for (const LabFrame& request : requests) {
    SCOPED_TRACE(static_cast<int>(request[labframe::Command]));
    auto reply = Exchange(receiver.get(), request);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[labframe::ReportId], LabCommandReportId);
    EXPECT_EQ((*reply)[labframe::Command], LabUnreachableCode);
    // Even LinkCheck does not report online while asleep.
    EXPECT_NE((*reply)[labframe::Data], LabLinkOnline);
    EXPECT_TRUE(LabChecksumValid(*reply));
  }
  // Only the memory areas are compared.
  EXPECT_EQ(lab.FirmwareState(LabFirmwareKind::Mouse).areas, before.areas);

  // The cable reaches the mouse whatever its wireless link does.
  auto reply = Exchange(cable.get(), LabMakeRequest(CmdReadStatus, 2, 0));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Command], CmdReadStatus);
}

TEST_F(LabReceiverTest, LinkCheckAnswersOnlineOnceAwake) {
  lab.SetLinkAsleep(true);
  auto asleep = Exchange(receiver.get(), LabMakeRequest(CmdLinkCheck));
  ASSERT_TRUE(asleep);
  EXPECT_NE((*asleep)[labframe::Data], LabLinkOnline);

  lab.SetLinkAsleep(false);
  auto awake = Exchange(receiver.get(), LabMakeRequest(CmdLinkCheck));
  ASSERT_TRUE(awake);
  EXPECT_EQ((*awake)[labframe::Command], CmdLinkCheck);
  EXPECT_EQ((*awake)[labframe::Status], LabStatusOk);
  // When awake, LinkCheck gets a normal echo with status OK and the online flag.
  EXPECT_EQ((*awake)[labframe::Data], LabLinkOnline);
}

TEST_F(LabReceiverTest, SettingsWrittenOnOneTransportAreReadOnTheOther) {
  struct Case {
    const char* name;
    NodeFd* writer;
    NodeFd* reader;
    uint16_t offset;
  };
  // Offsets 5*128+20 = 660 and 6*128+40 = 808. The last data byte is the offset's low byte (0x94,
  // 0x28), so the two cases write different data.
  const Case cases[] = {{"cable to receiver", &cable, &receiver, 5 * 128 + 20},
                        {"receiver to cable", &receiver, &cable, 6 * 128 + 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t data[5] = {0x11, 0x22, 0x33, 0x44, static_cast<uint8_t>(c.offset)};
    auto w = Exchange(c.writer->get(), LabMakeRequest(CmdWriteMemory, 5, c.offset, data, 5));
    ASSERT_TRUE(w);
    EXPECT_EQ((*w)[labframe::Status], LabStatusOk);
    auto r = Exchange(c.reader->get(), LabMakeRequest(CmdReadMemory, 5, c.offset));
    ASSERT_TRUE(r);
    EXPECT_EQ(FrameData(*r, 5), std::vector<uint8_t>(data, data + 5));
  }
}

TEST_F(LabReceiverTest, EachTransportGetsOnlyItsOwnReplies) {
  ASSERT_TRUE(SendFrame(cable.get(), LabMakeRequest(CmdReadStatus, 2, 0)));
  // The cable's reply is read first so that none is in flight when the receiver is checked.
  ASSERT_TRUE(ReadFrame(cable.get()));
  // Nothing must have gone to the receiver: its next reply is its own request's.
  auto reply = Exchange(receiver.get(), LabMakeRequest(CmdBeginConfig));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Command], CmdBeginConfig);
}

}  // namespace
}  // namespace sim::test
