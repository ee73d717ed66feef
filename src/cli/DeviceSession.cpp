/*
 * Holds what one device command needs from start to end. Start may build the simulated lab and
 * install it as the default HID backend; it then opens the trace file, builds the device list and
 * runs one scan pass. OpenRow connects a command channel to a list row through the connector,
 * using a host whose callbacks do nothing. Finish closes the channels before the trace and then
 * checks the trace close and the lab's saves. Start must come first, because the list and the
 * scanner exist only after it.
 */
#include "cli/DeviceSession.h"

#include <cstdio>

#include "cli/TerminalText.h"
#include "device/ChannelConnector.h"
#include "sim/LabDeviceList.h"

using namespace device;

namespace {

// RowOfName returns these rows without checking them against the list; OpenRow checks that the row
// exists and is connected.
struct NamedDevice {
  const char* name;
  int row;
};
// The --device names, and the command row each stands for.
const NamedDevice kDeviceNames[] = {
    {"keyboard", 0}, {"mouse", 4}, {"receiver", 6}, {"pad", 8}, {"headset", 10}};

// Stands where the page and the main window will: the command line has no
// battery display, no selector timers and no window to tell.
class CommandLineHost : public IConnectorHost {
 public:
  void SetDeviceEntry(const SupportedDeviceEntry&) override {}
  bool HasBattery() const override { return false; }
  void ReadBattery() override {}
  void ScheduleLinkCheck(int) override {}
  void ScheduleReceiverCheck(int) override {}
  void ReportReceiverLink(bool) override {}
};

}  // namespace

// Channels and the scanner are released before the backend is reset, so none of them outlives the
// lab; the reset happens only when this session installed a lab.
CDeviceSession::~CDeviceSession() {
  m_channel.reset();
  m_otherChannels.clear();
  m_scanner.reset();
  if (m_lab) SetDefaultHidBackend(nullptr);
}

bool CDeviceSession::Start(const GlobalOptions& options) {
  if (options.simulate) {
    // The lab saves its memory to the state file after every configuration
    // sequence, so a demo keeps its settings between runs.
    std::string error, stateError;
    // Missing is the starting value, and only Malformed and IoError stop the start, so a state
    // file that does not exist yet is accepted.
    sim::LabStateResult state = sim::LabStateResult::Missing;
    m_lab = sim::CreateLab(options.labDevices, options.labState, error, state, stateError);
    if (!m_lab) {
      std::fprintf(stderr, "vorlanthctl: %s\n", Printable(error).c_str());
      return false;
    }
    if (state == sim::LabStateResult::Malformed || state == sim::LabStateResult::IoError) {
      std::fprintf(stderr, "vorlanthctl: lab state %s: %s\n", Printable(options.labState).c_str(),
                   Printable(stateError).c_str());
      return false;
    }
    // The lab is installed only after the state check passes, so a refused start leaves the
    // default backend as it was.
    SetDefaultHidBackend(m_lab.get());
    m_labState = options.labState;
  }
  // An empty trace name skips opening, and m_trace is then never opened.
  if (!options.traceFile.empty() && !m_trace.Open(options.traceFile)) {
    std::fprintf(stderr, "vorlanthctl: cannot open trace file %s\n",
                 Printable(options.traceFile).c_str());
    return false;
  }
  m_traceFile = options.traceFile;
  m_list = MakeDeviceList();
  m_scanner = std::make_unique<CDeviceScanner>(m_list, m_listener);
  // The single pass sets the connected flags that FirstCommandRow and OpenRow read later.
  m_scanner->RunPass();
  return true;
}

int CDeviceSession::Finish(int status) {
  // The channels go first: nothing may reach the trace after its close.
  m_channel.reset();
  m_otherChannels.clear();
  int result = status;
  std::string why;
  // A failing Close counts only when a trace file was asked for.
  if (!m_trace.Close(why) && !m_traceFile.empty()) {
    std::fprintf(stderr, "vorlanthctl: trace file %s not written: %s\n",
                 Printable(m_traceFile).c_str(), why.c_str());
    // A command that already failed keeps its own status.
    if (result == 0) result = 1;
  }
  // The lab's saves are checked only when simulating with a state file given.
  if (m_lab && !m_labState.empty() && m_lab->LastAutoSave(&why) != sim::LabStateResult::Ok) {
    std::fprintf(stderr, "vorlanthctl: lab state %s not saved: %s\n",
                 Printable(m_labState).c_str(), Printable(why).c_str());
    if (result == 0) result = 1;
  }
  return result;
}

int CDeviceSession::RowOfName(const std::string& name) {
  for (const NamedDevice& d : kDeviceNames)
    if (name == d.name) return d.row;
  return -1;
}

// The list is searched in order, so the lowest connected command row wins.
int CDeviceSession::FirstCommandRow() const {
  for (size_t i = 0; i < m_list.size(); ++i)
    if (m_list[i].connected && m_list[i].Role() == EndpointRole::Command)
      return static_cast<int>(i);
  return -1;
}

CDeviceCommandChannel* CDeviceSession::OpenRow(int row, const std::string& name) {
  // Catches row -1 from FirstCommandRow, a row past the list and a named device that is not
  // connected; the message uses the caller's name.
  if (row < 0 || static_cast<size_t>(row) >= m_list.size() || !m_list[row].connected) {
    std::fprintf(stderr, "vorlanthctl: %s is not connected\n", Printable(name).c_str());
    return nullptr;
  }
  // The new channel replaces m_channel and destroys any channel it held, which is why
  // OpenAnotherRow moves that channel out first.
  m_channel = std::make_unique<CDeviceCommandChannel>();
  m_channel->SetReportTracer(&m_trace);
  CommandLineHost host;
  if (!CChannelConnector().Connect(*m_channel, m_list[row], host)) {
    std::fprintf(stderr, "vorlanthctl: cannot open %s\n", Printable(m_list[row].path).c_str());
    return nullptr;
  }
  return m_channel.get();
}

CDeviceCommandChannel* CDeviceSession::OpenAnotherRow(int row, const std::string& name) {
  // The current channel is moved out so OpenRow does not destroy it; it is kept even if the new
  // open fails, and it closes at Finish with the others.
  std::unique_ptr<CDeviceCommandChannel> kept = std::move(m_channel);
  CDeviceCommandChannel* opened = OpenRow(row, name);
  if (kept) m_otherChannels.push_back(std::move(kept));
  return opened;
}
