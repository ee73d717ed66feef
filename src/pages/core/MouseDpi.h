#pragma once
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

namespace pages {

inline constexpr uint16_t kSensor3104 = 0x3104;
inline constexpr uint16_t kSensor3325 = 0x3325;
inline constexpr uint16_t kSensor7B36 = 0x7B36;

// What the information block says about the fitted sensor.
struct MouseSensor {
  uint16_t id = 0;     // bytes 9-10
  int step = 0;        // byte 11
  int range = 0;       // bytes 12-13
  int base = 0;        // bytes 14-15
};

// Reads a 34-byte information block.
MouseSensor SensorFromInfoBlock(const uint8_t* info);

// Slider index to DPI and back, by sensor. Integer arithmetic; a block with a
// zero step converts every value to index 0 instead of dividing by zero.
// IndexFromDpi gives an index the sensor takes (ClampDpiIndex), so a value
// out of range lands on the nearest end and the DPI shown for the index is
// what the mouse gets.
int DpiFromIndex(const MouseSensor& sensor, int index);
int IndexFromDpi(const MouseSensor& sensor, int dpi);

// The highest index the sensor takes. 0x7B36: 149 (a stage keeps one byte of
// it, so a larger index would wrap); 0x3104: the slider's end, at most 104,
// where the DPI reaches its 8000 cap (a block without a usable range: 104);
// other sensors: 0xFFFF.
int DpiIndexMax(const MouseSensor& sensor);
// The index into 0..DpiIndexMax.
int ClampDpiIndex(const MouseSensor& sensor, int index);
// True for the sensors whose stages take a slider position (0x7B36, 0x3104);
// on the others a stage keeps its resolution.
bool SensorTakesSliderPosition(uint16_t sensorId);

// The slider maximum the sensor asks for, or -1 when the layout's own range
// stays.
int DpiSliderMax(const MouseSensor& sensor);
inline constexpr int kDpiEditMax = 10000;

// The slider position a stage shows: the low byte of the X index on 0x7B36,
// the whole X index on the others.
int StageSliderPosition(const DpiStage& stage, uint16_t sensorId);

// Writes a slider position into stage n the way the sensor stores it, first
// growing the list with zeroed stages up to n. The position is first clamped
// to the sensor's indices (ClampDpiIndex). 0x7B36: the low byte into both
// bytes of the X index; 0x3104: the 16-bit X index; other sensors: the
// resolution bytes stay. The Y index is never touched. False when n is not a
// stage number (0..6).
bool StoreSliderPosition(std::vector<DpiStage>& stages, int n, int position, const MouseSensor& sensor);
// The same with only the sensor identifier known (0x3104 then ends at 104).
bool StoreSliderPosition(std::vector<DpiStage>& stages, int n, int position, uint16_t sensorId);

}  // namespace pages
