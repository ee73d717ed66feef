#pragma once
#include <cstdint>

// The packed records taken from a profile document. Their byte layout is the
// one the device command builders copy from, so the sizes are fixed.

// Lighting of one profile, from "LightInfo".
struct LightInfo {
  std::uint8_t selectItem = 0;   // "SelectItem": selected lighting mode
  std::uint8_t light = 0;        // "Light": brightness level
  std::uint8_t speed = 0;        // "Speed"
  std::uint8_t fx = 0;           // "Fx": direction
  std::uint8_t multiColor = 0;   // "MultiColor": 0 or 1
  std::uint8_t red = 0;          // "Red"
  std::uint8_t green = 0;        // "Green"
  std::uint8_t blue = 0;         // "Blue"
  std::uint8_t reserved[3] = {}; // kept in the record, never stored
  std::uint8_t zzccLedMode = 0;  // "ZZCCLedMode": device sub-mode, passed through
  std::uint8_t customGroup = 0;  // "CustomGroup"
  std::uint8_t oldLedMode = 0;   // "OldLedmode": passed through
};
static_assert(sizeof(LightInfo) == 14);

// One entry of the read-only "LightList"; laid out like LightInfo.
struct LightModeEntry {
  std::uint8_t regMode = 0;     // "LEDREGMode"
  std::uint8_t brightness = 0;  // "LEDBrightness"
  std::uint8_t speed = 0;       // "LEDSpeed"
  std::uint8_t direction = 0;   // "LEDDirection", truth value
  std::uint8_t multiColor = 0;  // "LEDMultiColor", truth value
  std::uint8_t red = 0;         // "red"
  std::uint8_t green = 0;       // "green"
  std::uint8_t blue = 0;        // "blue"
  std::uint8_t spare8 = 0;
  std::uint8_t spare9 = 0;
  std::uint8_t present = 0;     // 1 when the array element was not null
  std::uint8_t spare11[3] = {};
};
static_assert(sizeof(LightModeEntry) == 14);

// Keyboard music lighting, from "AudioLightInfo".
struct AudioLightInfo {
  std::uint8_t audioMode = 0;        // "AudioMode"
  std::uint8_t bkRed = 0;            // "BkColorR"
  std::uint8_t bkGreen = 0;          // "BkColorG"
  std::uint8_t bkBlue = 0;           // "BkColorB"
  std::uint8_t fgRed = 0;            // "FgColorR"
  std::uint8_t fgGreen = 0;          // "FgColorG"
  std::uint8_t fgBlue = 0;           // "FgColorB"
  std::uint8_t sevenColorFlags = 0;  // "7ColorFlags", truth value
  std::uint8_t colorTypeFlags = 0;   // "ColorTypeFlags"; reads back as 1
};
static_assert(sizeof(AudioLightInfo) == 9);

#pragma pack(push, 1)
// One resolution stage of "DPIStages"/"StageDPIs", sent to the mouse as is.
struct DpiStage {
  std::uint8_t enabled = 0;   // "StageActive"
  std::uint8_t xySplit = 0;   // "StageXY"
  std::uint16_t dpiX = 0;     // "StageDPIX", little-endian
  std::uint16_t dpiY = 0;     // "StageDPIY"
  std::uint8_t red = 0;       // "StageColorR"
  std::uint8_t green = 0;     // "StageColorG"
  std::uint8_t blue = 0;      // "StageColorB"
};
static_assert(sizeof(DpiStage) == 9);

// One "KeyList" element: the assignment and the factory default of a key.
struct KeyAssignmentPair {
  std::uint16_t keyIndex = 0;
  std::uint8_t type = 0;
  std::uint8_t param1 = 0;
  std::uint8_t param2 = 0;
  std::uint8_t spare = 0;
  std::uint16_t defaultKeyIndex = 0;
  std::uint8_t defaultType = 0;
  std::uint8_t defaultParam1 = 0;
  std::uint8_t defaultParam2 = 0;
  std::uint8_t defaultSpare = 0;
};
static_assert(sizeof(KeyAssignmentPair) == 12);
#pragma pack(pop)

// Mouse "SystemStages" and "ReportStages" as sixteen 16-bit words.
struct MouseSystemSettings {
  std::uint16_t doubleClickTime = 0;    // SystemStages "DoubleClickTime"
  std::uint16_t mouseSpeed = 0;         // SystemStages "MouseSpeed"
  std::uint16_t pointerPrecision = 0;   // SystemStages "PointerPrecision"
  std::uint16_t scrollPage = 0;         // SystemStages "ScorllPage"
  std::uint16_t wheelScrollLines = 0;   // SystemStages "WheelScorlllinse"
  std::uint16_t reportRate = 0;         // ReportStages "StageActive"
  std::uint16_t silentAltitude = 0;     // ReportStages "SilentAltitude"
  std::uint16_t linearCalibration = 0;  // ReportStages "Linear_Calibration"
  std::uint16_t ripple = 0;             // ReportStages "Ripple"
  std::uint16_t reserved = 0;           // always 0
  std::uint16_t bleSleep1 = 0;          // ReportStages "ble_sleep1"
  std::uint16_t bleSleep2 = 0;          // ReportStages "ble_sleep2"
  std::uint16_t deviceSleep1 = 0;       // ReportStages "device_sleep1"
  std::uint16_t deviceSleep2 = 0;       // ReportStages "device_sleep2"
  std::uint16_t keyDebounceTime = 0;    // ReportStages "key_debounce_time"
  std::uint16_t logoLedMode = 0;        // SystemStages "Logoledmode"
};
static_assert(sizeof(MouseSystemSettings) == 32);

// Keyboard "SystemStages".
struct KeyboardSystemSettings {
  std::uint16_t repeat = 0;       // "Repeat"
  std::uint16_t repeatDelay = 0;  // "RepeatDelay"
  std::uint16_t key6Flag = 0;     // "Key6Flag"
  std::uint16_t pollingRate = 0;  // "PollingRate"
  std::uint16_t wFlag = 0;        // "WFlag"
  std::uint16_t winFlag = 0;      // "WinFlag"
};
static_assert(sizeof(KeyboardSystemSettings) == 12);

// Headset "SystemSetStages".
struct HeadsetSystemSettings {
  std::int32_t magicEnable = 0;          // "MagicEnable"
  std::int32_t magicType = 0;            // "MagicType"
  std::int32_t eqType = 0;               // "EqType"
  std::int32_t customEqSelectIndex = 0;  // "CustomEqSeletIndex"
  std::int32_t micInSelect = 0;          // "MicInSelect"
  std::int32_t micInValue = 0;           // "MicInValue"
  std::int32_t micMonitorSelect = 0;     // "MicMoniterSelect"
  std::int32_t micMonitorValue = 0;      // "MicMoniterValue"
};
static_assert(sizeof(HeadsetSystemSettings) == 32);

// One step of a custom effect file's "LEDEffectList".
struct LedEffectStep {
  std::uint8_t regMode = 0;     // "LEDREGMode"
  std::uint8_t brightness = 0;  // "LEDBrightness"
  std::uint8_t speed = 0;       // "LEDSpeed"
  std::uint8_t direction = 0;   // "LEDDirection"
  std::uint8_t multiColor = 0;  // "LEDMultiColor"
  std::uint8_t red = 0;         // "red"
  std::uint8_t green = 0;       // "green"
  std::uint8_t blue = 0;        // "blue"
  std::uint8_t zero[8] = {};
  std::int32_t time = 0;        // "Time"
  std::int32_t cycle = 0;       // "Cyle"
};
static_assert(sizeof(LedEffectStep) == 24);

// A custom LED colour: bytes red, green, blue, alpha from the lowest up.
using LedColour = std::uint32_t;
constexpr LedColour MakeLedColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return static_cast<LedColour>(r) | static_cast<LedColour>(g) << 8 | static_cast<LedColour>(b) << 16 |
         static_cast<LedColour>(a) << 24;
}

// Key functions as stored in "Assignment": type << 16 | param1 << 8 | param2.
constexpr int PackAssignment(std::uint8_t type, std::uint8_t p1, std::uint8_t p2) {
  return type * 65536 + p1 * 256 + p2;
}
