/*
 * Holds the fixed tables of supported interfaces, device kinds, page layouts and firmware models,
 * plus the matching the scanner uses to claim device-list entries. Catalogue rows are built once
 * and copied into a runtime device list whose entries keep the same indices, so partner indices
 * point into both. Matching runs in two steps: PreMatch on the numbers parsed from a path, then
 * FullMatchAndClaim on the opened interface's usage. Other lookups map a list entry, a receiver
 * entry included, to its device-kind row.
 */
#include "device/SupportedDevices.h"

namespace device {
namespace {

constexpr uint16_t K(DeviceKind k) { return static_cast<uint16_t>(k); }
constexpr uint16_t kCmd = static_cast<uint16_t>(EndpointRole::Command);
constexpr uint16_t kNote = static_cast<uint16_t>(EndpointRole::Notification);

// Leaves connected cleared and path empty, so every row starts free.
SupportedDeviceEntry Row(uint16_t vendor, uint16_t product, uint16_t iface, uint16_t coll,
                         DeviceKind kind, uint16_t role, uint16_t usagePage, uint16_t usage,
                         uint16_t hasPartner, uint16_t partner) {
  SupportedDeviceEntry e;
  e.vendorId = vendor;
  e.productId = product;
  e.interfaceNumber = iface;
  e.collectionNumber = coll;
  e.kind = K(kind);
  e.role = role;
  e.usagePage = usagePage;
  e.usage = usage;
  e.hasPartner = hasPartner;
  e.partnerIndex = partner;
  return e;
}

// Compares the four numbers that PreMatch gets from a path.
bool SameFour(const SupportedDeviceEntry& e, uint16_t vendor, uint16_t product, uint16_t iface,
              uint16_t coll) {
  return e.vendorId == vendor && e.productId == product && e.interfaceNumber == iface &&
         e.collectionNumber == coll;
}

// Adds the usage page and usage, known only once the interface is opened; kind and role are not
// compared.
bool SameSix(const SupportedDeviceEntry& e, const InterfaceCandidate& c) {
  return SameFour(e, c.vendorId, c.productId, c.interfaceNumber, c.collectionNumber) &&
         e.usagePage == c.usagePage && e.usage == c.usage;
}

}  // namespace

const std::vector<SupportedDeviceEntry>& SupportedDeviceCatalogue() {
  // Built once on first use. Partner indices pair cable and receiver rows both ways (0 with 2, 1
  // with 3, 4 with 6, 5 with 7), while the pad and headset rows have none.
  static const std::vector<SupportedDeviceEntry> rows = {
      Row(VendorId, 0x0000, 1, 4, DeviceKind::Keyboard, kCmd, 0xFF1C, 0x0092, 1, 2),
      Row(VendorId, 0x0000, 0, 3, DeviceKind::Keyboard, kNote, 0x000C, 0x0001, 1, 3),
      Row(VendorId, 0x0000, 1, 4, DeviceKind::KeyboardReceiver, kCmd, 0xFF1C, 0x0092, 1, 0),
      Row(VendorId, 0x0000, 0, 3, DeviceKind::KeyboardReceiver, kNote, 0x000C, 0x0001, 1, 1),
      Row(VendorId, 0x226E, 1, 2, DeviceKind::Mouse, kCmd, 0xFF1C, 0x0092, 1, 6),
      Row(VendorId, 0x226E, 0, 3, DeviceKind::Mouse, kNote, 0x000C, 0x0001, 1, 7),
      Row(VendorId, 0x226F, 1, 2, DeviceKind::MouseReceiver, kCmd, 0xFF1C, 0x0092, 1, 4),
      Row(VendorId, 0x226F, 0, 3, DeviceKind::MouseReceiver, kNote, 0x000C, 0x0001, 1, 5),
      Row(VendorId, 0x1004, 1, 4, DeviceKind::MousePad, kCmd, 0xFF1C, 0x0092, 0, 0),
      Row(VendorId, 0x1004, 0, 3, DeviceKind::MousePad, kNote, 0x000C, 0x0001, 0, 0),
      Row(HeadsetVendorId, 0x1630, 3, 0, DeviceKind::Headset, kCmd, 0x000C, 0x0001, 0, 0),
  };
  return rows;
}

// A copy, so runtime fields never touch the catalogue.
std::vector<SupportedDeviceEntry> MakeDeviceList() { return SupportedDeviceCatalogue(); }

#define DEVICE_OPTION_LAYOUT "XML\\CustomControlXML\\DeviceOption.xml"

// Row order fixes the device-kind row numbers (0 mouse, 1 keyboard, 2 pad, 3 headset) that index
// kDevicePageTemplates and kFirmwareModels.
const std::array<DeviceKindTemplate, kDeviceKindTemplateCount> kDeviceKindTemplates = {{
    {DEVICE_OPTION_LAYOUT, "tab_header_device", "device_power_switch", "mouse", 1, VendorId,
     0x226E, K(DeviceKind::Mouse), kCmd},
    {DEVICE_OPTION_LAYOUT, "tab_header_device", "device_power_switch", "keyboard", 0, VendorId,
     0x0000, K(DeviceKind::Keyboard), kCmd},
    {DEVICE_OPTION_LAYOUT, "tab_header_device", "device_power_switch", "MousePad", 2, VendorId,
     0x1004, K(DeviceKind::MousePad), kCmd},
    {DEVICE_OPTION_LAYOUT, "tab_header_device", "device_power_switch", "HD", 3, HeadsetVendorId,
     0x1630, K(DeviceKind::Headset), kCmd},
}};

#undef DEVICE_OPTION_LAYOUT

const std::array<DevicePageTemplate, kDeviceKindTemplateCount> kDevicePageTemplates = {{
    {15, 11, 1, -1, "XML\\DeviceXml\\mousedevice.xml", "yorbe_light"},
    {170, 170, 0, -1, "XML\\DeviceXml\\keyboarddevice.xml", "yorbe_light"},
    {15, 0, 0, -1, "XML\\DeviceXml\\mousepaddevice.xml", "yorbe_light"},
    {13, 0, 0, -1, "XML\\DeviceXml\\hs6533device.xml", "yorbe_light"},
}};

const std::array<FirmwareModelEntry, 4> kFirmwareModels = {{
    {1, 1, 0, "YORBE", "RX20M01A", "MS", "MS", ""},
    {1, 1, 0, "YORBE", "RX20M02A", "KB", "KB", ""},
    {2, 1, 0, "YORBE", "RX20M03A_1", "Q71", "Q71", ""},
    {0, 1, 0, "YORBE", "ALL", "Q71_BD2_BD3", "AP", "V0101"},
}};

bool IsReceiverKind(uint16_t kind) {
  return kind == K(DeviceKind::MouseReceiver) || kind == K(DeviceKind::KeyboardReceiver);
}

uint16_t CableKindOf(uint16_t kind) {
  if (kind == K(DeviceKind::MouseReceiver)) return K(DeviceKind::Mouse);
  if (kind == K(DeviceKind::KeyboardReceiver)) return K(DeviceKind::Keyboard);
  return kind;
}

// Linear scan returning the first row with all four values.
int FindCatalogueRow(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role) {
  const auto& rows = SupportedDeviceCatalogue();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    if (r.vendorId == vendorId && r.productId == productId && r.kind == kind && r.role == role)
      return static_cast<int>(i);
  }
  return -1;
}

int FindDeviceKindRow(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role) {
  for (size_t i = 0; i < kDeviceKindTemplates.size(); ++i) {
    const auto& r = kDeviceKindTemplates[i];
    if (r.vendorId == vendorId && r.productId == productId && r.kind == kind && r.role == role)
      return static_cast<int>(i);
  }
  return -1;
}

int DeviceKindRowForEntry(const std::vector<SupportedDeviceEntry>& list, size_t entryIndex,
                          uint16_t role) {
  if (entryIndex >= list.size()) return -1;
  const SupportedDeviceEntry& e = list[entryIndex];
  uint16_t vendor = e.vendorId;
  uint16_t product = e.productId;
  // A receiver is looked up under its partner's vendor and product and its cable kind: entry 6
  // with role Command takes row 4's values and kind Mouse, and finds device-kind row 0. An
  // out-of-range partner index leaves the entry's own values.
  if (IsReceiverKind(e.kind) && e.hasPartner && e.partnerIndex < list.size()) {
    vendor = list[e.partnerIndex].vendorId;
    product = list[e.partnerIndex].productId;
  }
  return FindDeviceKindRow(vendor, product, CableKindOf(e.kind), role);
}

bool PartnerLinkActive(const std::vector<SupportedDeviceEntry>& list, size_t entryIndex) {
  if (entryIndex >= list.size()) return false;
  const SupportedDeviceEntry& e = list[entryIndex];
  if (!e.hasPartner || e.partnerIndex >= list.size()) return false;
  const SupportedDeviceEntry& p = list[e.partnerIndex];
  // The back-reference check keeps a one-sided partner index from counting; a partner holding no
  // path also gives false.
  return p.connected && !p.path.empty() && p.hasPartner && p.partnerIndex == entryIndex;
}

bool PreMatch(const std::vector<SupportedDeviceEntry>& list, const HidPathNumbers& n) {
  // First the catalogue must know the four numbers, so an unknown interface is never opened.
  bool known = false;
  for (const auto& r : SupportedDeviceCatalogue()) {
    if (SameFour(r, n.vendorId, n.productId, n.interfaceNumber, n.collectionNumber)) {
      known = true;
      break;
    }
  }
  if (!known) return false;
  // Then a list entry with them must still be free; once the keyboard's cable and receiver entries
  // are both claimed, its interfaces are skipped.
  for (const auto& e : list) {
    if (SameFour(e, n.vendorId, n.productId, n.interfaceNumber, n.collectionNumber) &&
        e.IsFree())
      return true;
  }
  return false;
}

bool PathClaimed(const std::vector<SupportedDeviceEntry>& list, const std::string& path) {
  for (const auto& e : list)
    if (!e.path.empty() && e.path == path) return true;
  return false;
}

int FullMatchAndClaim(std::vector<SupportedDeviceEntry>& list, InterfaceCandidate& candidate,
                      const std::string& path) {
  const SupportedDeviceEntry* row = nullptr;
  for (const auto& r : SupportedDeviceCatalogue()) {
    if (SameSix(r, candidate)) {
      row = &r;
      break;
    }
  }
  if (!row) return -1;
  // Kind and role come from the first catalogue row with the six values; the keyboard's cable and
  // receiver rows share those values, so the cable row's kind and role are used for both.
  candidate.kind = row->kind;
  candidate.role = row->role;
  // Returns -1 here with kind and role already filled in.
  if (PathClaimed(list, path)) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    SupportedDeviceEntry& e = list[i];
    // Claims the lowest free index with the six values: the keyboard's first command interface
    // takes entry 0, and a second path takes entry 2.
    if (SameSix(e, candidate) && e.IsFree()) {
      e.connected = 1;
      e.path = path;
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace device
