#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/hid/HidBackend.h"
#include "platform/core/EventFd.h"

namespace devtest {

using Report = std::vector<uint8_t>;

// A HID backend whose nodes are scripted by the test: each open hands out one
// end of a SOCK_SEQPACKET pair, and a responder thread answers every report
// written to it with the replies the node's script returns (none = silence).
class ScriptedHidBackend : public device::HidBackend {
 public:
  using Responder = std::function<std::vector<Report>(const Report& request)>;

  // Top-level collections a node's report descriptor can hold.
  enum class Tlc { Vendor, Consumer, Pointer, Filler, OtherVendor, ConsumerCommand };
  static std::vector<uint8_t> Descriptor(const std::vector<Tlc>& collections);
  // The descriptor a supported device's interface has, with the command or
  // notification collection at the catalogue's collection number.
  static std::vector<uint8_t> CommandInterface(int collectionNumber);
  static std::vector<uint8_t> NotificationInterface();

  ScriptedHidBackend();
  ~ScriptedHidBackend() override;

  void AddNode(const std::string& node, uint16_t vendorId, uint16_t productId,
               int interfaceNumber, std::vector<uint8_t> descriptor, Responder responder = {});
  void SetResponder(const std::string& node, Responder responder);
  // Gone: no longer listed or present, and every open end is hung up.
  void Unplug(const std::string& node);
  void Replug(const std::string& node);
  // Puts a report into the input queue of every open end of the node.
  void Inject(const std::string& node, const Report& report);
  void SignalHotplug();

  std::vector<Report> Requests(const std::string& node);
  void ClearRequests(const std::string& node);
  int OpenCount(const std::string& node);
  int ListCount();

  bool ListNodes(std::vector<device::HidNodeInfo>& nodes) override;
  bool QueryNode(const std::string& node, device::HidNodeInfo& info) override;
  bool NodePresent(const std::string& node) override;
  int OpenNode(const std::string& node, bool readAccess, bool writeAccess) override;
  int HotplugFd() override;
  void AcknowledgeHotplug() override;

 private:
  struct Node {
    device::HidNodeInfo info;
    bool present = true;
    Responder responder;
    std::vector<Report> requests;
    std::vector<int> deviceEnds;
    int opens = 0;
  };
  void Serve(std::string node, int fd);

  std::mutex m_lock;
  std::vector<std::string> m_order;
  std::map<std::string, Node> m_nodes;
  std::vector<std::thread> m_threads;
  int m_lists = 0;
  platform::CEventFd m_stop;
  platform::CEventFd m_hotplug;
};

// A 64-byte reply frame: report ID 4, command, status, data from byte 8.
Report ReplyFrame(uint8_t command, uint8_t status = 0, const std::vector<uint8_t>& data = {});

}  // namespace devtest
