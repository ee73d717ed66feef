#pragma once
#include <cstdint>

namespace sim {

enum class LabFaultKind {
  NoReply,            // the request is swallowed
  LateReply,          // the reply comes delayMs after the request; delayMs < 0 holds it
                      // until CLab::ReleaseHeldReplies
  StaleReply,         // after the reply, a copy of it stays queued for the next request
  WrongCommand,       // the reply carries replyCommand instead of the request's code
  Status,             // the request is refused with status (0xFF or 0xFE)
  FailWrite,          // the host's next write on the command interface fails
  UnplugMidExchange,  // the device disappears after the request, before the reply
};

// A fault waits for requests that match its command filter; it lets `skip`
// of them through (so "chunk k of a command" is skip = k), then hits `count`
// of them (-1: until cleared). FailWrite acts on the connection, not on a
// request: it applies at once to the open command interface, or to the next
// open when none is open.
struct LabFault {
  LabFaultKind kind = LabFaultKind::NoReply;
  int command = -1;  // -1: any command code
  int skip = 0;
  int count = 1;
  int delayMs = 0;                // LateReply; < 0: held until released
  uint8_t status = 0xFF;          // Status
  uint8_t replyCommand = 0x5A;    // WrongCommand
};

}  // namespace sim
