#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "device/hid/HidBackend.h"

namespace device {

// HID nodes of the running system: /sys/class/hidraw for identity and report
// descriptors, /dev/hidrawN for reports, a libudev monitor for hot-plug. The
// roots are configurable so tests can point it at a fake tree.
class HidrawBackend : public HidBackend {
 public:
  explicit HidrawBackend(std::string sysRoot = "/sys", std::string devRoot = "/dev",
                         bool monitorHotplug = true);
  ~HidrawBackend() override;

  bool ListNodes(std::vector<HidNodeInfo>& nodes) override;
  bool QueryNode(const std::string& node, HidNodeInfo& info) override;
  bool NodePresent(const std::string& node) override;
  int OpenNode(const std::string& node, bool readAccess, bool writeAccess) override;
  int HotplugFd() override;
  void AcknowledgeHotplug() override;

 private:
  struct Monitor;
  struct CachedNode {
    std::string identity;
    HidNodeInfo info;
  };
  std::string NodeIdentity(const std::string& name) const;
  bool ReadNode(const std::string& node, const std::string& name, HidNodeInfo& info);

  std::string m_sysRoot;
  std::string m_devRoot;
  std::unique_ptr<Monitor> m_monitor;
  // The periodic scan lists every node ten times a second; a node whose sysfs
  // identity is unchanged is the same device, so its attributes and report
  // descriptor are read once, not on every pass.
  std::mutex m_cacheLock;
  std::map<std::string, CachedNode> m_cache;
};

}  // namespace device
