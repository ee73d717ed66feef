#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Report IDs the lab devices use on their interfaces.
inline constexpr uint8_t LabPointerReportId = 1;     // interface 0 of the mouse
inline constexpr uint8_t LabKeyboardReportId = 1;    // first collection of keyboard-type interfaces
inline constexpr uint8_t LabSystemReportId = 2;      // interface 0: system control
inline constexpr uint8_t LabConsumerReportId = 3;    // interface 0: consumer control, the notifications
inline constexpr uint8_t LabHeadsetButtonsReportId = 1;
inline constexpr uint8_t LabHeadsetLightReportId = 0xFF;  // the headset's 17-byte light reports
inline constexpr size_t LabHeadsetLightReportSize = 17;

// Real report descriptors, so the descriptor parser yields the catalogue's
// collection numbering:
//  - mouse interface 0: pointer, system control, consumer control (collection 3)
//  - mouse interface 1: keyboard, vendor 0xFF1C/0x92 (collection 2)
//  - keyboard and pad interface 0: keyboard, system control, consumer control (3)
//  - keyboard and pad interface 1: keyboard, pointer, system control, vendor (4)
//  - headset interface 3: one consumer control collection carrying its buttons,
//    the 64-byte command frames (ID 4) and the 17-byte light reports (ID 0xFF)
std::vector<uint8_t> LabMouseInterface0Descriptor();
std::vector<uint8_t> LabMouseInterface1Descriptor();
std::vector<uint8_t> LabKeyboardInterface0Descriptor();
std::vector<uint8_t> LabKeyboardInterface1Descriptor();
std::vector<uint8_t> LabHeadsetDescriptor();

}  // namespace sim
