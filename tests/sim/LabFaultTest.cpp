/*
 * Drives fault injection on the mouse's command node. Each test injects LabFault values of one
 * kind: no reply, wrong command, stale copy, refusing status, late or held reply, failing write or
 * unplug. It then checks which replies reach the host and what firmware memory holds afterwards.
 * The fixture plugs the mouse and keeps one command socket open, and LabTestSupport helpers send
 * and read whole frames. Replies arrive in request order, which lets RepliedCodes tell when a
 * swallowed reply is truly lost.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "LabTestSupport.h"

namespace sim::test {
namespace {

class LabFaultTest : public ::testing::Test, public LabFixtureBase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
    fd = OpenCommands(LabDevice::Mouse);
    ASSERT_TRUE(fd.valid());
  }

  // Sends every request, then a closing EndConfig, and returns the command
  // codes of all replies up to the closing one, in arrival order.
  std::vector<uint8_t> RepliedCodes(const std::vector<LabFrame>& requests) {
    for (const LabFrame& r : requests) EXPECT_TRUE(SendFrame(fd.get(), r));
    // An EndConfig with offset 0x7777 marks the end. Once its reply arrives, every earlier reply
    // has been read, so missing ones were swallowed rather than late.
    const uint8_t closing[1] = {0xC1};
    EXPECT_TRUE(SendFrame(fd.get(), LabMakeRequest(CmdEndConfig, 1, 0x7777, closing, 1)));
    std::vector<uint8_t> codes;
    for (;;) {
      auto reply = ReadFrame(fd.get());
      // An empty read means the marker's reply never came. The codes gathered so far are returned
      // so the comparison still shows them.
      if (!reply) {
        ADD_FAILURE() << "the closing request was never answered";
        return codes;
      }
      // Only the marker's reply stops the loop; any other EndConfig reply would be recorded like
      // the rest.
      if ((*reply)[labframe::Command] == CmdEndConfig && LabFrameOffset(*reply) == 0x7777) break;
      codes.push_back((*reply)[labframe::Command]);
    }
    return codes;
  }

  NodeFd fd;
};

// Command -1 matches any command, and count -1 keeps the fault until ClearFaults. skip lets that
// many matching requests pass before the fault starts to act.
LabFault Fault(LabFaultKind kind, int command, int count = 1, int skip = 0) {
  LabFault f;
  f.kind = kind;
  f.command = command;
  f.count = count;
  f.skip = skip;
  return f;
}

struct ScriptCase {
  const char* name;
  LabFault fault;
  std::vector<uint8_t> sent;
  std::vector<uint8_t> replied;
};

TEST_F(LabFaultTest, FaultsHitOnlyTheirMatchingRequestsAsOftenAsAsked) {
  const uint8_t B = CmdBeginConfig, S = CmdReadStatus, I = CmdReadInfoBlock;
  const ScriptCase cases[] = {
      {"no reply, twice, status only", Fault(LabFaultKind::NoReply, S, 2), {B, S, S, S}, {B, S}},
      {"no reply, any command, after one", Fault(LabFaultKind::NoReply, -1, 1, 1), {B, S, I},
       {B, I}},
      {"no reply until cleared", Fault(LabFaultKind::NoReply, S, -1), {S, B, S, S}, {B}},
      {"reply for another command", Fault(LabFaultKind::WrongCommand, S), {S, S}, {0x5A, S}},
      {"stale copy after the reply", Fault(LabFaultKind::StaleReply, B), {B, S}, {B, B, S}},
      {"filter that never matches", Fault(LabFaultKind::NoReply, I), {B, S}, {B, S}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case so that a count -1 fault left by an earlier case cannot swallow this case's
    // requests.
    lab.ClearFaults(LabDevice::Mouse);
    lab.InjectFault(LabDevice::Mouse, c.fault);
    std::vector<LabFrame> requests;
    for (uint8_t code : c.sent)
      requests.push_back(LabMakeRequest(code, code == B ? 0 : 2, 0));
    EXPECT_EQ(RepliedCodes(requests), c.replied);
  }
}

TEST_F(LabFaultTest, FaultsThatSwallowOrMisanswerAWriteLeaveMemoryAlone) {
  const LabFaultKind kinds[] = {LabFaultKind::NoReply, LabFaultKind::WrongCommand};
  const uint8_t data[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  for (LabFaultKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto before = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Settings);
    lab.InjectFault(LabDevice::Mouse, Fault(kind, CmdWriteMemory));
    // The reply codes are ignored here; only the Settings area is checked.
    RepliedCodes({LabMakeRequest(CmdWriteMemory, 4, 300, data, 4)});
    EXPECT_EQ(lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Settings), before);
  }
}

struct StatusCase {
  uint8_t status;
  int chunk;
};

TEST_F(LabFaultTest, RefusedChunkIsNotWrittenWhileTheOthersAre) {
  // The chunk number is the fault's skip. For chunk 1, chunk 0 passes, chunk 1 is refused, and
  // then the one count is spent so chunk 2 succeeds.
  const StatusCase cases[] = {{LabStatusRefused, 1}, {LabStatusRejected, 2}, {LabStatusRefused, 0}};
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Reset per case so that data written in an earlier case cannot hide a refused chunk.
    lab.ResetToFactory(LabFirmwareKind::Mouse);
    LabFault f = Fault(LabFaultKind::Status, CmdWriteMacroData, 1, c.chunk);
    f.status = c.status;
    lab.InjectFault(LabDevice::Mouse, f);
    // Three chunks of 24 bytes, each filled with its chunk number + 1.
    for (int chunk = 0; chunk < 3; ++chunk) {
      const std::vector<uint8_t> data(24, static_cast<uint8_t>(chunk + 1));
      auto reply = Exchange(fd.get(), LabMakeRequest(CmdWriteMacroData, 24,
                                                     static_cast<uint16_t>(24 * chunk),
                                                     data.data(), data.size()));
      ASSERT_TRUE(reply);
      EXPECT_EQ((*reply)[labframe::Status], chunk == c.chunk ? c.status : LabStatusOk);
      // Refused replies are still well-formed frames.
      EXPECT_TRUE(LabChecksumValid(*reply));
    }
    const auto macro = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Macro);
    // For chunk 1 refused, offsets 0 and 48 hold 1 and 3, while offset 24 keeps its factory 0.
    for (int chunk = 0; chunk < 3; ++chunk)
      EXPECT_EQ(macro[24 * chunk], chunk == c.chunk ? 0 : chunk + 1) << "chunk " << chunk;
  }
}

TEST_F(LabFaultTest, HeldReplyHoldsBackEverythingBehindItUntilReleased) {
  LabFault f = Fault(LabFaultKind::LateReply, CmdReadStatus);
  // A delay of -1 holds the reply until ReleaseHeldReplies instead of sending it after a time.
  f.delayMs = -1;
  lab.InjectFault(LabDevice::Mouse, f);
  const uint64_t handled = lab.HandledReports();
  ASSERT_TRUE(SendFrame(fd.get(), LabMakeRequest(CmdReadStatus, 2, 0)));
  ASSERT_TRUE(SendFrame(fd.get(), LabMakeRequest(CmdBeginConfig)));
  // Waiting until both requests are handled makes the empty drain meaningful: the BeginConfig
  // reply exists but stays queued behind the held one.
  ASSERT_TRUE(lab.WaitForHandledReports(handled + 2, kReplyWaitMs));
  EXPECT_EQ(DrainQueued(fd.get()), 0u);

  lab.ReleaseHeldReplies();
  auto first = ReadFrame(fd.get());
  auto second = ReadFrame(fd.get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)[labframe::Command], CmdReadStatus);
  // The held reply keeps its data intact.
  EXPECT_EQ(FrameData(*first, 2), (std::vector<uint8_t>{85, 0}));
  EXPECT_EQ((*second)[labframe::Command], CmdBeginConfig);
  // The fault was one-shot.
  auto third = Exchange(fd.get(), LabMakeRequest(CmdReadStatus, 2, 0));
  ASSERT_TRUE(third);
  EXPECT_EQ((*third)[labframe::Command], CmdReadStatus);
}

TEST_F(LabFaultTest, DelayedReplyArrivesByItselfInOrder) {
  LabFault f = Fault(LabFaultKind::LateReply, CmdReadStatus);
  // A positive delay sends the reply by itself, and the BeginConfig reply behind it must still
  // come second.
  f.delayMs = 20;
  lab.InjectFault(LabDevice::Mouse, f);
  ASSERT_TRUE(SendFrame(fd.get(), LabMakeRequest(CmdReadStatus, 2, 0)));
  ASSERT_TRUE(SendFrame(fd.get(), LabMakeRequest(CmdBeginConfig)));
  auto first = ReadFrame(fd.get());
  auto second = ReadFrame(fd.get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)[labframe::Command], CmdReadStatus);
  EXPECT_EQ((*second)[labframe::Command], CmdBeginConfig);
}

TEST_F(LabFaultTest, StaleReplyIsAFaithfulCopyLeftInTheQueue) {
  lab.InjectFault(LabDevice::Mouse, Fault(LabFaultKind::StaleReply, CmdReadInfoBlock));
  auto reply = Exchange(fd.get(), LabMakeRequest(CmdReadInfoBlock, 24, 0));
  ASSERT_TRUE(reply);
  auto stale = ReadFrame(fd.get());
  ASSERT_TRUE(stale);
  EXPECT_EQ(*stale, *reply);
  // Exactly one stale copy is left.
  EXPECT_EQ(DrainQueued(fd.get()), 0u);
}

TEST_F(LabFaultTest, FailedWriteFailsUntilTheNodeIsOpenedAgain) {
  lab.InjectFault(LabDevice::Mouse, Fault(LabFaultKind::FailWrite, -1));
  const LabFrame request = LabMakeRequest(CmdBeginConfig);
  errno = 0;
  // MSG_NOSIGNAL keeps the broken pipe from raising SIGPIPE, so the failure shows as -1 with
  // EPIPE.
  EXPECT_LT(send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL), 0);
  EXPECT_EQ(errno, EPIPE);
  // A plain write() must fail the same way, not end the process.
  EXPECT_LT(write(fd.get(), request.data(), request.size()), 0);

  // The failure stays with the connection it hit, so a fresh open of the same node answers
  // normally.
  NodeFd again = OpenCommands(LabDevice::Mouse);
  auto reply = Exchange(again.get(), request);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Command], CmdBeginConfig);
}

TEST_F(LabFaultTest, FailedWriteWithNothingOpenHitsTheNextOpen) {
  // With no node open, the fault stays pending and is used up by the next connection's first
  // write.
  fd.Reset();
  lab.InjectFault(LabDevice::Mouse, Fault(LabFaultKind::FailWrite, -1));
  EXPECT_EQ(lab.PendingFaults(LabDevice::Mouse), 1u);
  NodeFd first = OpenCommands(LabDevice::Mouse);
  EXPECT_FALSE(SendFrame(first.get(), LabMakeRequest(CmdBeginConfig)));
  EXPECT_EQ(lab.PendingFaults(LabDevice::Mouse), 0u);
  NodeFd second = OpenCommands(LabDevice::Mouse);
  EXPECT_TRUE(Exchange(second.get(), LabMakeRequest(CmdBeginConfig)));
}

TEST_F(LabFaultTest, UnplugMidExchangeEndsTheNodeInsteadOfAnswering) {
  NodeFd notifications = Open(CLab::NotificationNode(LabDevice::Mouse));
  // Clears earlier plug events so the poll below can only be woken by the unplug.
  lab.AcknowledgeHotplug();
  lab.InjectFault(LabDevice::Mouse, Fault(LabFaultKind::UnplugMidExchange, CmdReadMemory));
  ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdBeginConfig)));
  ASSERT_TRUE(SendFrame(fd.get(), LabMakeRequest(CmdReadMemory, 1, 0)));
  // The request gets no answer. Both the command socket and the already-open notification socket
  // reach end of file, and the node disappears.
  EXPECT_EQ(ReadReport(fd.get()).outcome, ReadOutcome::Eof);
  EXPECT_EQ(ReadReport(notifications.get()).outcome, ReadOutcome::Eof);
  EXPECT_FALSE(lab.IsPlugged(LabDevice::Mouse));
  EXPECT_FALSE(lab.NodePresent(CLab::CommandNode(LabDevice::Mouse)));
  pollfd p{lab.HotplugFd(), POLLIN, 0};
  // The hotplug descriptor must become readable within the reply wait.
  EXPECT_EQ(poll(&p, 1, kReplyWaitMs), 1);
}

TEST_F(LabFaultTest, FaultsOnOneTransportDoNotTouchTheOther) {
  ASSERT_TRUE(lab.Plug(LabDevice::Receiver));
  NodeFd receiver = OpenCommands(LabDevice::Receiver);
  // The fault is on the receiver only. The cable, the other transport to the same firmware, keeps
  // answering normally.
  lab.InjectFault(LabDevice::Receiver, Fault(LabFaultKind::WrongCommand, -1));
  auto viaCable = Exchange(fd.get(), LabMakeRequest(CmdReadStatus, 2, 0));
  ASSERT_TRUE(viaCable);
  EXPECT_EQ((*viaCable)[labframe::Command], CmdReadStatus);
  auto viaReceiver = Exchange(receiver.get(), LabMakeRequest(CmdReadStatus, 2, 0));
  ASSERT_TRUE(viaReceiver);
  // 0x5A is the same wrong code the WrongCommand case expects.
  EXPECT_EQ((*viaReceiver)[labframe::Command], 0x5A);
}

}  // namespace
}  // namespace sim::test
