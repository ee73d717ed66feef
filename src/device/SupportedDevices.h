#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/hid/HidPath.h"

namespace device {

// USB vendor ID of the peripherals' maker; every catalogue row but the
// headset's uses it.
inline constexpr uint16_t VendorId = 0x3367;
inline constexpr uint16_t HeadsetVendorId = 0x0C76;

enum class DeviceKind : uint16_t {
  Keyboard = 1,
  Mouse = 2,
  MousePad = 3,
  MouseReceiver = 6,
  Headset = 7,
  KeyboardReceiver = 9,
};

enum class EndpointRole : uint16_t {
  Command = 0,
  Notification = 255,
};

// The command interface of every device but the headset.
inline constexpr uint16_t kCommandUsagePage = 0xFF1C;
inline constexpr uint16_t kCommandUsage = 0x0092;
// Consumer Control: the notification interface, and the headset's command interface.
inline constexpr uint16_t kConsumerUsagePage = 0x000C;
inline constexpr uint16_t kConsumerUsage = 0x0001;

// One catalogue row; the device list holds a runtime copy of each row with
// the connected flag and the claimed interface path filled in.
struct SupportedDeviceEntry {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t kind = 0;  // DeviceKind
  uint16_t role = 0;  // EndpointRole
  uint16_t connected = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t hasPartner = 0;
  uint16_t partnerIndex = 0;
  std::string path;

  DeviceKind Kind() const { return static_cast<DeviceKind>(kind); }
  EndpointRole Role() const { return static_cast<EndpointRole>(role); }
  bool IsFree() const { return !connected && path.empty(); }
};

inline constexpr size_t kSupportedDeviceCount = 11;

// The catalogue rows in their fixed order; indices are partner indices and
// device-list indices.
const std::vector<SupportedDeviceEntry>& SupportedDeviceCatalogue();
// Runtime copies of every row, not connected, no path.
std::vector<SupportedDeviceEntry> MakeDeviceList();

struct DeviceKindTemplate {
  const char* layoutFile;
  const char* firstControlName;
  const char* secondControlName;
  const char* kindName;
  int typeCode;
  uint16_t vendorId;
  uint16_t productId;
  uint16_t kind;
  uint16_t role;
};

struct DevicePageTemplate {
  int ledCount;
  int keyCount;
  int battery;
  int extraLedIndex;
  const char* layoutFile;
  const char* lightNamePrefix;
};

struct FirmwareModelEntry {
  int firstNumber;
  int secondNumber;
  int thirdNumber;
  const char* brand;
  const char* modelCode;
  const char* type;
  const char* type2;
  const char* versionText;
};

inline constexpr size_t kDeviceKindTemplateCount = 4;
// Page row i belongs to device-kind row i.
extern const std::array<DeviceKindTemplate, kDeviceKindTemplateCount> kDeviceKindTemplates;
extern const std::array<DevicePageTemplate, kDeviceKindTemplateCount> kDevicePageTemplates;
extern const std::array<FirmwareModelEntry, 4> kFirmwareModels;

bool IsReceiverKind(uint16_t kind);
// MouseReceiver -> Mouse, KeyboardReceiver -> Keyboard, others unchanged.
uint16_t CableKindOf(uint16_t kind);

// Row lookups; -1 when no row has the four values.
int FindCatalogueRow(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role);
int FindDeviceKindRow(uint16_t vendorId, uint16_t productId, uint16_t kind, uint16_t role);
// The device-kind row of a device-list entry: a receiver kind is looked up as
// its cable kind, with the partner's vendor and product when it has one.
int DeviceKindRowForEntry(const std::vector<SupportedDeviceEntry>& list, size_t entryIndex,
                          uint16_t role);

// True when the entry's partner is connected, holds a path and names the
// entry as its partner: the device is still reachable over the other link.
bool PartnerLinkActive(const std::vector<SupportedDeviceEntry>& list, size_t entryIndex);

// What a scan knows about an interface: path numbers, then the attributes
// and top-level usage once opened. A full match fills in kind and role.
struct InterfaceCandidate {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t kind = 0;
  uint16_t role = 0;
};

// Path numbers only: some catalogue row has them and a device-list entry with
// them is still free, so the interface is worth opening.
bool PreMatch(const std::vector<SupportedDeviceEntry>& list, const HidPathNumbers& numbers);
// True when some entry already holds this interface path.
bool PathClaimed(const std::vector<SupportedDeviceEntry>& list, const std::string& path);
// Matches all six values and claims the first free entry that has them
// (connected = 1, path stored). Returns its index, or -1; also -1 for a path
// another entry holds, since the keyboard's cable and receiver rows share
// their numbers and would otherwise both take one interface.
int FullMatchAndClaim(std::vector<SupportedDeviceEntry>& list, InterfaceCandidate& candidate,
                      const std::string& path);

}  // namespace device
