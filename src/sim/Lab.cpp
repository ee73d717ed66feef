/*
 * Simulates USB HID devices for a host that opens them like hidraw nodes. Each plugged device has
 * nodes, and opening a node hands the host one end of a SOCK_SEQPACKET socketpair while the lab
 * keeps the other end. A worker thread, started in the constructor, polls a control event and
 * every lab-side end. It reads command reports and runs them through the firmware of the device's
 * kind; mouse and receiver share one firmware. It then sends replies back in order, possibly
 * delayed, doubled, altered or withheld by injected faults. m_lock guards all device, firmware,
 * queue and auto-save state. Public calls take it, the Locked helpers expect it held, and anything
 * that changes the poll set wakes the worker.
 */
#include "sim/Lab.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sim/LabFrame.h"
#include "sim/LabReportDescriptors.h"
#include "sim/LabVendor.h"

namespace sim {
namespace {

// One fixed row per device. kModels is indexed by the LabDevice value, so its rows must stay in
// enum order.
struct DeviceModel {
  LabDevice device;
  const char* name;      // in the device list text
  const char* nodeStem;  // node names: "lab:" + stem + "/" + interface
  LabFirmwareKind firmware;
  uint16_t vendorId;
  uint16_t productId;
  uint16_t version;
};

// The version here is what a device reports until its firmware has been flashed with a non-zero
// version (see VersionLocked).
constexpr DeviceModel kModels[LabDeviceCount] = {
    {LabDevice::Mouse, "mouse", "mouse-cable", LabFirmwareKind::Mouse, VendorId,
     MouseCableProductId, 0x0105},
    {LabDevice::Receiver, "receiver", "mouse-receiver", LabFirmwareKind::Mouse, VendorId,
     MouseReceiverProductId, 0x0203},
    {LabDevice::Keyboard, "keyboard", "keyboard", LabFirmwareKind::Keyboard, VendorId,
     KeyboardProductId, 0x0110},
    {LabDevice::MousePad, "pad", "pad", LabFirmwareKind::MousePad, VendorId, MousePadProductId,
     0x0101},
    {LabDevice::Headset, "headset", "headset", LabFirmwareKind::Headset, HeadsetVendorId,
     HeadsetProductId, 0x0100},
};

// There is no range check; device must be a real enumerator below LabDeviceCount.
const DeviceModel& ModelOf(LabDevice device) { return kModels[static_cast<size_t>(device)]; }

// Every node the lab writes to may have been closed by its host; a failed
// write must come back as an error, as it does on hidraw, not as a signal
// that ends the process.
void IgnoreBrokenPipes() {
  struct sigaction current {};
  // Only the default action is replaced, so a SIGPIPE handler or ignore set elsewhere in the
  // process is left as it is.
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
  }
}

}  // namespace

const char* LabDeviceName(LabDevice device) { return ModelOf(device).name; }

LabFirmwareKind LabDeviceFirmware(LabDevice device) { return ModelOf(device).firmware; }

CLab::CLab()
    : m_firmwares{CLabFirmware(LabFirmwareKind::Mouse), CLabFirmware(LabFirmwareKind::Keyboard),
                  CLabFirmware(LabFirmwareKind::MousePad),
                  CLabFirmware(LabFirmwareKind::Headset)} {
  IgnoreBrokenPipes();
  for (size_t i = 0; i < LabDeviceCount; ++i) {
    const DeviceModel& m = kModels[i];
    Device& d = m_devices[i];
    d.id = m.device;
    // commands marks the interface that takes command reports; notifications marks the one that
    // carries notification reports. Each node copies the ids and version of its model.
    auto addNode = [&](int iface, std::vector<uint8_t> descriptor, bool commands,
                       bool notifications) {
      Node n;
      n.info.node = NodeName(m.device, iface);
      n.info.vendorId = m.vendorId;
      n.info.productId = m.productId;
      n.info.versionNumber = m.version;
      n.info.interfaceNumber = iface;
      n.info.reportDescriptor = std::move(descriptor);
      n.commands = commands;
      n.notifications = notifications;
      d.nodes.push_back(std::move(n));
    };
    switch (m.device) {
      case LabDevice::Mouse:
      case LabDevice::Receiver:
        addNode(0, LabMouseInterface0Descriptor(), false, true);
        addNode(1, LabMouseInterface1Descriptor(), true, false);
        break;
      case LabDevice::Keyboard:
      case LabDevice::MousePad:
        addNode(0, LabKeyboardInterface0Descriptor(), false, true);
        addNode(1, LabKeyboardInterface1Descriptor(), true, false);
        break;
      case LabDevice::Headset:
        // The headset has a single command interface numbered 3 and no notification interface,
        // which CommandNode and NotificationNode mirror.
        addNode(3, LabHeadsetDescriptor(), true, false);
        break;
    }
  }
  // The worker is started last, because Run walks m_devices and the nodes built above.
  m_worker = std::thread([this] { Run(); });
}

CLab::~CLab() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    // The flag is set under the lock, because Run checks it there both before and after its poll.
    m_stop = true;
  }
  // Wakes a poll that may have no timeout, so the join below returns.
  WakeWorker();
  if (m_worker.joinable()) m_worker.join();
  // Connections are closed only after the join, since the worker polls and reads these
  // descriptors.
  for (Device& d : m_devices)
    for (Node& n : d.nodes)
      for (Connection& c : n.connections) CloseConnection(c);
}

std::string CLab::NodeName(LabDevice device, int interfaceNumber) {
  // For example, NodeName(LabDevice::Keyboard, 1) gives "lab:keyboard/1".
  return std::string("lab:") + ModelOf(device).nodeStem + "/" + std::to_string(interfaceNumber);
}

std::string CLab::CommandNode(LabDevice device) {
  return NodeName(device, device == LabDevice::Headset ? 3 : 1);
}

std::string CLab::NotificationNode(LabDevice device) {
  return device == LabDevice::Headset ? std::string() : NodeName(device, 0);
}

void CLab::WakeWorker() { m_control.Signal(); }

void CLab::CloseConnection(Connection& c) {
  if (c.fd >= 0) close(c.fd);
  // Setting the descriptor to -1 makes a second call a no-op and makes SendToNode skip the
  // connection.
  c.fd = -1;
}

// ---- plugging ----

bool CLab::Plug(LabDevice device) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    Device& d = DeviceOf(device);
    // Plugging an already plugged device returns false and signals nothing.
    if (d.plugged) return false;
    d.plugged = true;
  }
  // Plugging opens no connection; the hotplug event tells the host to list nodes again.
  m_hotplug.Signal();
  WakeWorker();
  return true;
}

bool CLab::Unplug(LabDevice device) {
  bool done;
  {
    std::lock_guard<std::mutex> g(m_lock);
    // UnplugLocked signals the hotplug event itself. The worker is woken afterwards so it stops
    // polling the closed descriptors.
    done = UnplugLocked(device);
  }
  if (done) WakeWorker();
  return done;
}

bool CLab::UnplugLocked(LabDevice device) {
  Device& d = DeviceOf(device);
  if (!d.plugged) return false;
  d.plugged = false;
  for (Node& n : d.nodes) {
    for (Connection& c : n.connections) CloseConnection(c);
    n.connections.clear();
  }
  // A device that comes back is a fresh plug: no queued replies, no faults.
  d.faults.clear();
  d.failWritePending = false;
  // Queued replies of this device are removed too, held ones included.
  m_outgoing.erase(std::remove_if(m_outgoing.begin(), m_outgoing.end(),
                                  [&](const Outgoing& o) { return o.device == device; }),
                   m_outgoing.end());
  m_hotplug.Signal();
  return true;
}

bool CLab::IsPlugged(LabDevice device) const {
  std::lock_guard<std::mutex> g(m_lock);
  return DeviceOf(device).plugged;
}

// ---- link, notifications ----

void CLab::SetLinkAsleep(bool asleep) {
  std::lock_guard<std::mutex> g(m_lock);
  // The link's sleep is kept in the mouse firmware, but only the receiver acts on it (see
  // NotifyLocked and HandleReport).
  FirmwareOf(LabFirmwareKind::Mouse).SetAsleep(asleep);
}

bool CLab::LinkAsleep() const {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(LabFirmwareKind::Mouse).Asleep();
}

bool CLab::Notify(LabDevice device, uint16_t code) {
  std::lock_guard<std::mutex> g(m_lock);
  return NotifyLocked(device, code);
}

bool CLab::NotifyLocked(LabDevice device, uint16_t code) {
  Device& d = DeviceOf(device);
  if (!d.plugged) return false;
  CLabFirmware& fw = FirmwareOf(ModelOf(device).firmware);
  // A sleeping link carries no notifications from the receiver.
  if (device == LabDevice::Receiver && fw.Asleep()) return false;
  // The first node flagged for notifications is used. The headset has none, so this returns false
  // for it.
  auto node = std::find_if(d.nodes.begin(), d.nodes.end(),
                           [](const Node& n) { return n.notifications; });
  if (node == d.nodes.end()) return false;
  const uint8_t high = static_cast<uint8_t>(code >> 8);
  // For example, SwitchProfileAndStage(device, 2, 3) builds 0x1132: the high byte 0x11 selects
  // this branch, profile = 2 and stage = 3. The firmware is updated before the report goes out.
  if (high == 0x10) {
    fw.SetCurrentProfile(code & 0x0F);
  } else if (high == 0x11) {
    fw.SetCurrentProfile(code & 0x0F);
    fw.SetCurrentDpiStage(code & 0x0F, (code >> 4) & 0x0F);
  }
  // The code travels low byte first, so 0x1132 is sent as {LabConsumerReportId, 0x32, 0x11}.
  SendToNode(*node, {LabConsumerReportId, static_cast<uint8_t>(code & 0xFF), high});
  return true;
}

bool CLab::SwitchProfile(LabDevice device, uint8_t profile) {
  // For example, profile 3 gives 0x1003; only the low 4 bits of profile are kept.
  return Notify(device, static_cast<uint16_t>(0x1000 | (profile & 0x0F)));
}

bool CLab::SwitchProfileAndStage(LabDevice device, uint8_t profile, uint8_t stage) {
  return Notify(device, static_cast<uint16_t>(0x1100 | (stage & 0x0F) << 4 | (profile & 0x0F)));
}

// ---- faults ----

void CLab::InjectFault(LabDevice device, const LabFault& fault) {
  std::lock_guard<std::mutex> g(m_lock);
  Device& d = DeviceOf(device);
  // All other faults wait in the list until HandleReport matches them to a command; FailWrite acts
  // on open connections right now.
  if (fault.kind != LabFaultKind::FailWrite) {
    d.faults.push_back(fault);
    return;
  }
  // Shutting the lab's reading side makes the host's next write fail with
  // EPIPE; reads keep working. The connection stays that way until the host
  // opens the node again.
  bool applied = false;
  if (d.plugged) {
    for (Node& n : d.nodes) {
      if (!n.commands) continue;
      for (Connection& c : n.connections) {
        // A host that has already closed its end cannot be the next writer.
        pollfd p{c.fd, 0, 0};
        // Connections that already refuse writes are skipped, as are those whose host has hung up;
        // poll with timeout 0 only reads the current state.
        if (!c.listen || (poll(&p, 1, 0) == 1 && (p.revents & POLLHUP))) continue;
        shutdown(c.fd, SHUT_RD);
        c.listen = false;
        applied = true;
      }
    }
  }
  // With nothing open to fail, the next command-node open with write access takes the fault (see
  // OpenNode).
  if (!applied) d.failWritePending = true;
}

void CLab::ReleaseHeldReplies() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    const auto now = Clock::now();
    // A held reply (LateReply with a negative delay) has the maximum due time. Setting it to now
    // lets the next SendDue send it in queue order.
    for (Outgoing& o : m_outgoing)
      if (o.due == Clock::time_point::max()) o.due = now;
  }
  WakeWorker();
}

void CLab::ClearFaults(LabDevice device) {
  std::lock_guard<std::mutex> g(m_lock);
  DeviceOf(device).faults.clear();
  DeviceOf(device).failWritePending = false;
}

size_t CLab::PendingFaults(LabDevice device) const {
  std::lock_guard<std::mutex> g(m_lock);
  const Device& d = DeviceOf(device);
  // A pending FailWrite counts as one fault.
  return d.faults.size() + (d.failWritePending ? 1 : 0);
}

// ---- firmware access ----

LabFirmwareState CLab::FirmwareState(LabFirmwareKind kind) const {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).State();
}

bool CLab::SetFirmwareState(LabFirmwareKind kind, const LabFirmwareState& state) {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).SetState(state);
}

void CLab::ResetToFactory(LabFirmwareKind kind) {
  std::lock_guard<std::mutex> g(m_lock);
  FirmwareOf(kind).ResetToFactory();
}

std::vector<uint8_t> CLab::ReadArea(LabFirmwareKind kind, LabArea area) const {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).ReadArea(area);
}

bool CLab::WriteArea(LabFirmwareKind kind, LabArea area, size_t offset,
                     const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).WriteArea(area, offset, bytes);
}

uint8_t CLab::CurrentProfile(LabFirmwareKind kind) const {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).CurrentProfile();
}

void CLab::SetCurrentProfile(LabFirmwareKind kind, uint8_t profile) {
  std::lock_guard<std::mutex> g(m_lock);
  FirmwareOf(kind).SetCurrentProfile(profile);
}

void CLab::SetBattery(LabFirmwareKind kind, uint8_t level, bool charging) {
  std::lock_guard<std::mutex> g(m_lock);
  FirmwareOf(kind).SetBattery(level, charging);
}

void CLab::SetMouseSensor(uint16_t sensorId) {
  std::lock_guard<std::mutex> g(m_lock);
  FirmwareOf(LabFirmwareKind::Mouse).SetSensor(sensorId);
}

uint16_t CLab::VersionLocked(const Device& device) const {
  const DeviceModel& m = ModelOf(device.id);
  const uint16_t flashed = FirmwareOf(m.firmware).State().version;
  // The receiver always reports its model version. Other devices report the flashed version when
  // it is non-zero, so a mouse flashed with 0x0200 reports 0x0200 while the receiver still reports
  // 0x0203.
  return device.id == LabDevice::Receiver || flashed == 0 ? m.version : flashed;
}

uint16_t CLab::FirmwareVersion(LabDevice device) const {
  std::lock_guard<std::mutex> g(m_lock);
  return VersionLocked(DeviceOf(device));
}

void CLab::SetFirmwareVersion(LabFirmwareKind kind, uint16_t version) {
  std::string path;
  {
    std::lock_guard<std::mutex> g(m_lock);
    LabFirmwareState state = FirmwareOf(kind).State();
    state.version = version;
    FirmwareOf(kind).SetState(state);
    // The path is copied under the lock and the save runs outside it, because SaveState takes
    // m_lock itself.
    path = m_autoSavePath;
  }
  // A flash is kept like any other change the device takes.
  if (!path.empty()) {
    std::string why;
    const LabStateResult r = SaveState(path, &why);
    std::lock_guard<std::mutex> g(m_lock);
    m_autoSaveResult = r;
    m_autoSaveError = why;
  }
}

std::vector<LabCommandRecord> CLab::CommandLog(LabFirmwareKind kind) const {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).Log();
}

void CLab::ClearCommandLog(LabFirmwareKind kind) {
  std::lock_guard<std::mutex> g(m_lock);
  FirmwareOf(kind).ClearLog();
}

size_t CLab::StreamedFrames(LabFirmwareKind kind) const {
  std::lock_guard<std::mutex> g(m_lock);
  return FirmwareOf(kind).StreamedFrames();
}

std::vector<std::vector<uint8_t>> CLab::HeadsetLightReports() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_headsetLight;
}

void CLab::ClearHeadsetLightReports() {
  std::lock_guard<std::mutex> g(m_lock);
  m_headsetLight.clear();
}

uint64_t CLab::HandledReports() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_handled;
}

bool CLab::WaitForHandledReports(uint64_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> g(m_lock);
  // Run notifies m_handledChanged after each pass that handled at least one report.
  return m_handledChanged.wait_for(g, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_handled >= count; });
}

// ---- state file ----

LabStateResult CLab::LoadState(const std::string& path, std::string* error) {
  LabFirmwareStates states;
  std::string why;
  // The file is read before the lock is taken.
  LabStateResult r = ReadLabStateFile(path, states, why);
  std::lock_guard<std::mutex> g(m_lock);
  if (r == LabStateResult::Ok) {
    // All or nothing: check every firmware takes its state before changing any.
    for (const auto& [kind, state] : states) {
      // A fresh firmware of that kind is the test subject, so the real ones stay untouched when
      // any state is refused.
      CLabFirmware probe(kind);
      if (!probe.SetState(state)) {
        why = path + ": the memory of \"" + LabFirmwareName(kind) + "\" does not fit the device";
        r = LabStateResult::Malformed;
        break;
      }
    }
  }
  if (r == LabStateResult::Ok) {
    for (const auto& [kind, state] : states) FirmwareOf(kind).SetState(state);
  } else if (r == LabStateResult::Malformed) {
    // Only Malformed resets every firmware. Any other failing result leaves the firmwares as they
    // were.
    for (CLabFirmware& fw : m_firmwares) fw.ResetToFactory();
  }
  if (error) *error = why;
  return r;
}

LabStateResult CLab::SaveState(const std::string& path, std::string* error) const {
  LabFirmwareStates states;
  {
    std::lock_guard<std::mutex> g(m_lock);
    // States are copied under the lock; the file is written without it.
    for (const CLabFirmware& fw : m_firmwares) states[fw.Kind()] = fw.State();
  }
  std::string why;
  const LabStateResult r = WriteLabStateFile(path, states, why);
  if (error) *error = why;
  return r;
}

void CLab::SetAutoSave(const std::string& path) {
  std::lock_guard<std::mutex> g(m_lock);
  m_autoSavePath = path;
  m_autoSaveResult = LabStateResult::Ok;
  m_autoSaveError.clear();
}

LabStateResult CLab::LastAutoSave(std::string* error) const {
  std::lock_guard<std::mutex> g(m_lock);
  if (error) *error = m_autoSaveError;
  return m_autoSaveResult;
}

// ---- HidBackend ----

bool CLab::FindNode(const std::string& name, Device*& device, size_t& node) {
  // Only plugged devices are searched. The caller holds m_lock, and the returned pointer is valid
  // only while it does.
  for (Device& d : m_devices) {
    if (!d.plugged) continue;
    for (size_t i = 0; i < d.nodes.size(); ++i) {
      if (d.nodes[i].info.node == name) {
        device = &d;
        node = i;
        return true;
      }
    }
  }
  return false;
}

bool CLab::ListNodes(std::vector<device::HidNodeInfo>& nodes) {
  std::lock_guard<std::mutex> g(m_lock);
  nodes.clear();
  for (const Device& d : m_devices) {
    if (!d.plugged) continue;
    for (const Node& n : d.nodes) {
      nodes.push_back(n.info);
      // The version is filled in from VersionLocked, so a flash shows up in the listing.
      nodes.back().versionNumber = VersionLocked(d);
    }
  }
  return true;
}

bool CLab::QueryNode(const std::string& node, device::HidNodeInfo& info) {
  std::lock_guard<std::mutex> g(m_lock);
  Device* d = nullptr;
  size_t n = 0;
  if (!FindNode(node, d, n)) return false;
  info = d->nodes[n].info;
  info.versionNumber = VersionLocked(*d);
  return true;
}

bool CLab::NodePresent(const std::string& node) {
  std::lock_guard<std::mutex> g(m_lock);
  Device* d = nullptr;
  size_t n = 0;
  return FindNode(node, d, n);
}

int CLab::OpenNode(const std::string& node, bool readAccess, bool writeAccess) {
  std::lock_guard<std::mutex> g(m_lock);
  Device* d = nullptr;
  size_t n = 0;
  if (!FindNode(node, d, n)) {
    errno = ENOENT;
    return -1;
  }
  int fds[2];
  // Each report stays one packet, as a hidraw read returns one report. fds[0] goes to the host and
  // fds[1] stays with the lab, both non-blocking.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return -1;
  Connection c;
  c.id = m_nextConnectionId++;
  c.fd = fds[1];
  // Access rights the way a node opened without them behaves: no reports
  // delivered, or writes refused.
  if (!readAccess) shutdown(fds[0], SHUT_RD);
  if (!writeAccess) {
    // The host's writes then fail, so the lab does not poll this connection for input.
    shutdown(fds[0], SHUT_WR);
    c.listen = false;
  }
  Node& target = d->nodes[n];
  // A pending FailWrite is used up by the first command-node connection opened with write access.
  if (target.commands && d->failWritePending && c.listen) {
    shutdown(c.fd, SHUT_RD);
    c.listen = false;
    d->failWritePending = false;
  }
  target.connections.push_back(c);
  // Wakes the worker so it adds the new descriptor to its poll set.
  m_control.Signal();
  return fds[0];
}

int CLab::HotplugFd() { return m_hotplug.Fd(); }

void CLab::AcknowledgeHotplug() { m_hotplug.Reset(); }

// ---- the firmware side ----

void CLab::SendToNode(Node& node, const std::vector<uint8_t>& report) {
  // Like hidraw, a reader that does not keep up loses reports; the lab never blocks.
  for (Connection& c : node.connections)
    if (c.fd >= 0) (void)send(c.fd, report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void CLab::Deliver(LabDevice device, size_t node, std::vector<uint8_t> report,
                   Clock::time_point due, Clock::time_point now) {
  // The firmware answers in order: nothing overtakes a reply still pending.
  for (const Outgoing& o : m_outgoing)
    if (o.device == device && o.due > due) due = o.due;
  const bool queued = std::any_of(m_outgoing.begin(), m_outgoing.end(),
                                  [&](const Outgoing& o) { return o.device == device; });
  // A reply goes out at once only when nothing of this device is queued; otherwise it would
  // overtake a held reply.
  if (due <= now && !queued) {
    SendToNode(DeviceOf(device).nodes[node], report);
    return;
  }
  // Appending keeps each device's entries in due order, since this due is at least every earlier
  // one's.
  m_outgoing.push_back({due, device, node, std::move(report)});
}

void CLab::SendDue(Clock::time_point now) {
  // Entries of one device are in due order; send each device's leading due entries.
  for (auto it = m_outgoing.begin(); it != m_outgoing.end();) {
    // Any earlier entry of the same device blocks this one, even one not yet due. Entries sent
    // earlier in this pass are already erased.
    const bool earlierPending = std::any_of(m_outgoing.begin(), it, [&](const Outgoing& o) {
      return o.device == it->device;
    });
    if (it->due <= now && !earlierPending) {
      Device& d = DeviceOf(it->device);
      // The reply of a device unplugged meanwhile is dropped.
      if (d.plugged) SendToNode(d.nodes[it->node], it->report);
      it = m_outgoing.erase(it);
    } else {
      ++it;
    }
  }
}

void CLab::HandleReport(const Incoming& in, Clock::time_point now) {
  Device& d = DeviceOf(in.device);
  if (!d.plugged) return;
  Node& node = d.nodes[in.node];
  const std::vector<uint8_t>& r = in.report;

  // Headset light reports are recorded as they are, for HeadsetLightReports, and get no reply.
  if (in.device == LabDevice::Headset && r.size() == LabHeadsetLightReportSize &&
      r[0] == LabHeadsetLightReportId) {
    m_headsetLight.push_back(r);
    return;
  }
  // Only command reports on a command node, from 1 byte up to LabFrameSize, are executed;
  // everything else is ignored.
  if (!node.commands || r.empty() || r.size() > LabFrameSize || r[0] != LabCommandReportId)
    return;

  LabFrame request{};  // a short report counts as zero-padded
  std::copy(r.begin(), r.end(), request.begin());
  const uint8_t command = request[labframe::Command];

  const LabFault* hit = nullptr;
  LabFault fault;
  for (auto it = d.faults.begin(); it != d.faults.end(); ++it) {
    // A fault with a negative command matches any command. skip first lets that many matching
    // reports pass; count > 0 removes the fault when it reaches zero, while count 0 keeps it. For
    // example, skip 2 and count 1 hit the third matching command once.
    if (it->command >= 0 && it->command != command) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // The fault is copied before a possible erase, which would invalidate it.
    fault = *it;
    hit = &fault;
    if (it->count > 0 && --it->count == 0) d.faults.erase(it);
    break;
  }

  CLabFirmware& fw = FirmwareOf(ModelOf(in.device).firmware);
  auto execute = [&](uint8_t forcedStatus) -> std::vector<uint8_t> {
    // A sleeping link makes the receiver answer with the unreachable code without running the
    // firmware.
    if (in.device == LabDevice::Receiver && fw.Asleep()) {
      // The receiver answers for the mouse it cannot reach.
      LabFrame f{};
      f[labframe::ReportId] = LabCommandReportId;
      f[labframe::Command] = LabUnreachableCode;
      LabSealFrame(f);
      return {f.begin(), f.end()};
    }
    const LabFrame reply = fw.Execute(request, forcedStatus);
    return {reply.begin(), reply.end()};
  };

  if (!hit) {
    std::vector<uint8_t> reply = execute(0);
    // Saved before the reply goes out, so a host that saw the sequence end
    // finds it in the file. The keyboard's per-key light blocks are written
    // outside a configuration sequence: each of their frames is saved.
    const bool sequenceEnded = command == CmdEndConfig && reply[labframe::Command] == CmdEndConfig;
    const bool blockWritten = command == CmdWriteBlock && reply[labframe::Command] == CmdWriteBlock &&
                              reply[labframe::Status] == LabStatusOk;
    if ((sequenceEnded || blockWritten) && !m_autoSavePath.empty()) {
      LabFirmwareStates states;
      for (const CLabFirmware& fw : m_firmwares) states[fw.Kind()] = fw.State();
      // This runs on the worker under m_lock and stores the result and error where LastAutoSave
      // reads them.
      m_autoSaveResult = WriteLabStateFile(m_autoSavePath, states, m_autoSaveError);
    }
    // Even a reply due now is queued behind held replies of this device.
    Deliver(in.device, in.node, std::move(reply), now, now);
    return;
  }
  switch (hit->kind) {
    // The command is not executed and no reply is sent.
    case LabFaultKind::NoReply:
      break;
    case LabFaultKind::LateReply:
      // The firmware runs now; only the reply waits. A negative delay holds it until
      // ReleaseHeldReplies.
      Deliver(in.device, in.node, execute(0),
              hit->delayMs < 0 ? Clock::time_point::max()
                               : now + std::chrono::milliseconds(hit->delayMs),
              now);
      break;
    case LabFaultKind::StaleReply: {
      std::vector<uint8_t> reply = execute(0);
      Deliver(in.device, in.node, reply, now, now);
      // The same reply is sent twice, so the host's next read finds a stale answer.
      Deliver(in.device, in.node, std::move(reply), now, now);
      break;
    }
    case LabFaultKind::WrongCommand: {
      // The firmware does not run: the request comes back with its data zeroed, the fault's
      // command, status 0 and a new seal.
      LabFrame f = request;
      std::fill(f.begin() + labframe::Data, f.end(), 0);
      f[labframe::Command] = hit->replyCommand;
      f[labframe::Status] = 0;
      LabSealFrame(f);
      Deliver(in.device, in.node, {f.begin(), f.end()}, now, now);
      break;
    }
    case LabFaultKind::Status:
      // The firmware runs, and the fault's status is forced into its reply.
      Deliver(in.device, in.node, execute(hit->status), now, now);
      break;
    case LabFaultKind::UnplugMidExchange:
      // m_lock is already held by Run. The device's connections close and queued replies are
      // dropped, without a reply to this command.
      UnplugLocked(in.device);
      break;
    case LabFaultKind::FailWrite:
      break;
  }
}

void CLab::Run() {
  // Maps each poll slot back to a device index, node index and connection id; slot 0 is the
  // control event.
  struct Ref {
    size_t device;
    size_t node;
    uint64_t connection;
  };
  std::vector<pollfd> fds;
  std::vector<Ref> refs;
  std::vector<Incoming> incoming;
  for (;;) {
    int timeoutMs = -1;
    fds.clear();
    refs.clear();
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_stop) return;
      fds.push_back({m_control.Fd(), POLLIN, 0});
      refs.push_back({0, 0, 0});
      for (size_t di = 0; di < m_devices.size(); ++di) {
        for (size_t ni = 0; ni < m_devices[di].nodes.size(); ++ni) {
          for (const Connection& c : m_devices[di].nodes[ni].connections) {
            // Connections that do not listen are polled with no events, which still reports
            // hang-ups and errors.
            fds.push_back({c.fd, static_cast<short>(c.listen ? POLLIN : 0), 0});
            refs.push_back({di, ni, c.id});
          }
        }
      }
      auto next = Clock::time_point::max();  // held replies wait for a release
      for (const Outgoing& o : m_outgoing) next = std::min(next, o.due);
      if (next != Clock::time_point::max()) {
        // The wait is rounded up so poll does not return just before the due time; an overdue
        // reply gives 0. For example, 2.3 ms left waits 3 ms.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
        timeoutMs = static_cast<int>(std::max<int64_t>(0, wait.count()));
      }
    }
    int r;
    // poll runs without the lock so public calls are not held up, which is why connections are
    // later found again by id.
    while ((r = poll(fds.data(), fds.size(), timeoutMs)) < 0 && errno == EINTR) {
    }

    std::lock_guard<std::mutex> g(m_lock);
    if (m_stop) return;
    // The event is cleared after waking, because every reason to wake is read again from the state
    // on the next pass.
    m_control.Reset();
    incoming.clear();
    for (size_t i = 1; r > 0 && i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Node& node = m_devices[refs[i].device].nodes[refs[i].node];
      auto c = std::find_if(node.connections.begin(), node.connections.end(),
                            [&](const Connection& x) { return x.id == refs[i].connection; });
      // The id is matched, not the descriptor, so a connection closed and replaced since the
      // snapshot is not mistaken for the new one.
      if (c == node.connections.end()) continue;  // closed meanwhile; its number may be reused
      bool closed = false;
      if (c->listen) {
        uint8_t buffer[512];
        for (;;) {
          // Each recv takes one packet, and the loop drains all of them until the socket would
          // block.
          const ssize_t n = recv(c->fd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (n > 0) {
            incoming.push_back({static_cast<LabDevice>(refs[i].device), refs[i].node,
                                std::vector<uint8_t>(buffer, buffer + n)});
            continue;
          }
          if (n < 0 && errno == EINTR) continue;
          // Zero bytes means the host closed its end; any error other than would-block is treated
          // as closed too.
          closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
          break;
        }
      } else {
        // Without listening, only a hang-up, error or invalid descriptor ends the connection.
        closed = (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      }
      if (closed) {
        CloseConnection(*c);
        node.connections.erase(c);
      }
    }
    const auto now = Clock::now();
    // Reports are handled after all reads, in read order, with one common time.
    for (const Incoming& in : incoming) {
      HandleReport(in, now);
      ++m_handled;
    }
    // A fresh time is taken, so replies that fell due while reports were handled go out in this
    // pass.
    SendDue(Clock::now());
    // Waiters are woken only when the handled count changed.
    if (!incoming.empty()) m_handledChanged.notify_all();
  }
}

}  // namespace sim
