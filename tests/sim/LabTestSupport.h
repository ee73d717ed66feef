/*
 * Helpers for tests that talk to lab nodes through socket descriptors. NodeFd owns one descriptor
 * and closes it when it goes out of scope or is reset. SendReport and SendFrame write a whole
 * report in one call, and ReadReport waits with poll before taking one report without blocking.
 * ReadFrame and Exchange build on these to send a LabFrame and read one back. LabFixtureBase owns
 * a CLab and wraps the nodes it opens in NodeFd.
 */
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/Lab.h"
#include "sim/LabFrame.h"

namespace sim::test {

// Generous: only reached when something is broken.
inline constexpr int kReplyWaitMs = 3000;

// An opened lab node, closed at scope end.
class NodeFd {
 public:
  NodeFd() = default;
  explicit NodeFd(int fd) : m_fd(fd) {}
  // The source is left at -1, so only one NodeFd ever closes the descriptor.
  NodeFd(NodeFd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
  NodeFd& operator=(NodeFd&& o) noexcept {
    // Without this guard, a self-move would have Reset close the descriptor it then keeps.
    if (this != &o) {
      Reset();
      m_fd = o.m_fd;
      o.m_fd = -1;
    }
    return *this;
  }
  ~NodeFd() { Reset(); }
  void Reset() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

inline bool SendReport(int fd, const std::vector<uint8_t>& report) {
  // True only when send takes every byte; a short write or -1 both count as failure, and
  // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
  return send(fd, report.data(), report.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(report.size());
}

inline bool SendFrame(int fd, const LabFrame& frame) {
  return SendReport(fd, std::vector<uint8_t>(frame.begin(), frame.end()));
}

enum class ReadOutcome { Report, Eof, TimedOut };

struct ReadResult {
  ReadOutcome outcome = ReadOutcome::TimedOut;
  std::vector<uint8_t> report;
};

// One input report, waiting at most timeoutMs.
inline ReadResult ReadReport(int fd, int timeoutMs = kReplyWaitMs) {
  ReadResult r;
  pollfd p{fd, POLLIN, 0};
  // A timeout (0) or a poll error (-1) leaves the outcome TimedOut with an empty report.
  if (poll(&p, 1, timeoutMs) <= 0) return r;
  uint8_t buffer[256];
  const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) {
    r.outcome = ReadOutcome::Report;
    r.report.assign(buffer, buffer + n);
  } else if (n == 0 || (p.revents & POLLHUP)) {
    r.outcome = ReadOutcome::Eof;
  }
  return r;
}

inline std::optional<LabFrame> ReadFrame(int fd, int timeoutMs = kReplyWaitMs) {
  ReadResult r = ReadReport(fd, timeoutMs);
  // A report of the wrong size, an Eof and a timeout all give nullopt, so callers cannot tell them
  // apart.
  if (r.outcome != ReadOutcome::Report || r.report.size() != LabFrameSize) return std::nullopt;
  LabFrame f{};
  std::copy(r.report.begin(), r.report.end(), f.begin());
  return f;
}

// Whatever is already queued, without waiting.
inline size_t DrainQueued(int fd) {
  size_t n = 0;
  uint8_t buffer[256];
  while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) ++n;
  return n;
}

// The first queued report is taken as the reply, so earlier leftovers may need DrainQueued before
// this call.
inline std::optional<LabFrame> Exchange(int fd, const LabFrame& request) {
  if (!SendFrame(fd, request)) return std::nullopt;
  return ReadFrame(fd);
}

inline std::vector<uint8_t> FrameData(const LabFrame& f, size_t length) {
  // Copies length bytes from offset labframe::Data; the caller keeps Data + length within the
  // frame.
  return std::vector<uint8_t>(f.begin() + labframe::Data, f.begin() + labframe::Data + length);
}

// A lab with the given devices plugged and helpers to open their nodes.
class LabFixtureBase {
 protected:
  NodeFd Open(const std::string& node, bool read = true, bool write = true) {
    // Any negative value from OpenNode gives a NodeFd that is not valid.
    return NodeFd(lab.OpenNode(node, read, write));
  }
  NodeFd OpenCommands(LabDevice d) { return Open(CLab::CommandNode(d)); }

  CLab lab;
};

}  // namespace sim::test
