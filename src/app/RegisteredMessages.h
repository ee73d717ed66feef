#pragma once
#include "platform/core/MessageNumbers.h"

namespace app {

// Registered message names; numbers come from the message loop in registration order.
inline constexpr char kUpdateStatusName[] = "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
inline constexpr char kLightControlBroadcastName[] = "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
inline constexpr char kLightControlRequestName[] = "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
inline constexpr char kWorkToolQueryName[] = "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// The last group starts with EBE, unlike the four above.
inline constexpr char kAudioCompanionName[] = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";
// Message 0x0D04 (a device's firmware is too old, lParam its version) as
// another process sends it: only names travel between processes.
inline constexpr char kFirmwareCheckName[] = "VorlanthFirmwareCheck";

// The product title as a message: a second start raises the running window.
void RegisterInstanceMessage();
// The five peer messages, in their fixed order, then the firmware check.
void RegisterProgramMessages();

platform::UINT InstanceMessage();
platform::UINT UpdateStatusMessage();
platform::UINT LightControlBroadcast();
platform::UINT LightControlRequest();
platform::UINT WorkToolQuery();
platform::UINT AudioCompanionMessage();
platform::UINT FirmwareCheckMessage();

}  // namespace app
