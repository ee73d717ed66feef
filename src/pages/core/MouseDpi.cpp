/*
 * Converts between DPI slider indices and DPI values for each sensor, and writes slider positions
 * into DPI stages. SensorFromInfoBlock gives the MouseSensor that every conversion branches on.
 * IndexFromDpi and StoreSliderPosition pass their index through ClampDpiIndex, whose bound comes
 * from DpiIndexMax, so a stored index stays within what the sensor takes.
 */
#include "pages/core/MouseDpi.h"

#include <algorithm>

#include "config/MouseProfiledata.h"

namespace pages {

MouseSensor SensorFromInfoBlock(const uint8_t* info) {
  MouseSensor s;
  // Each 16-bit field is little-endian, so bytes 0x04, 0x31 give id 0x3104.
  s.id = static_cast<uint16_t>(info[9] | info[10] << 8);
  s.step = info[11];
  s.range = info[12] | info[13] << 8;
  s.base = info[14] | info[15] << 8;
  return s;
}

int DpiFromIndex(const MouseSensor& s, int i) {
  switch (s.id) {
    case kSensor3104: {
      int dpi;
      if (i <= 0) dpi = 200;
      else if (i == 1) dpi = 400;
      else if (i <= 52) dpi = 400 + (i - 2) * 50;
      else dpi = 3000 + (i - 54) * 100;
      return std::min(dpi, 8000);
    }
    case kSensor3325:
      if (i <= 48) return i * s.step + s.base;
      // Example with step 50 and base 100: index 48 is 2500 and index 50 is 2900.
      return s.step * 48 + (i - 48) * 200 + s.base;
    case kSensor7B36:
      if (i <= 99) return i * 50 + 50;
      // Index 99 is 5000, 100 is 5100, and 149 is 10000.
      return (i - 50) * 100 + 100;
    default:
      return i * s.step + s.base;
  }
}

int IndexFromDpi(const MouseSensor& s, int v) {
  // No sensor comes near a million DPI; the bound keeps the arithmetic in range.
  v = std::clamp(v, 0, 1 << 20);
  int i = 0;
  switch (s.id) {
    case kSensor3104:
      if (v <= 350) i = 0;
      else if (v < 450) i = 1;
      else if (v <= 2600) i = (v - 400) / 50 + 2;
      else i = (v - 3000) / 100 + 54;
      break;
    case kSensor3325: {
      if (s.step == 0) return 0;
      // Above the linear part each index adds 200 DPI to where index 48 is,
      // so the conversion goes back to the index it came from.
      const int top = s.step * 48 + s.base;
      i = v <= top ? (v - s.base) / s.step : (v - top) / 200 + 48;
      break;
    }
    case kSensor7B36:
      // Inverts the 100-DPI segment: 5100 gives (2550 - 50) / 50 + 50 = 100.
      i = v <= 5000 ? (v - 50) / 50 : (v / 2 - 50) / 50 + 50;
      break;
    default:
      if (s.step == 0) return 0;
      i = (v - s.base) / s.step;
      break;
  }
  return ClampDpiIndex(s, i);
}

int DpiIndexMax(const MouseSensor& s) {
  // Index 104 is 8000 DPI, where the 0x3104 table stops.
  constexpr int k3104Top = 104;
  if (s.id == kSensor7B36) return 149;
  // Matches DpiSliderMax: a range of 60 ends the slider and the index at 50.
  if (s.id == kSensor3104) return s.range > 10 ? std::min(s.range - 10, k3104Top) : k3104Top;
  return 0xFFFF;
}

int ClampDpiIndex(const MouseSensor& s, int index) { return std::clamp(index, 0, DpiIndexMax(s)); }

bool SensorTakesSliderPosition(uint16_t sensorId) {
  return sensorId == kSensor7B36 || sensorId == kSensor3104;
}

int DpiSliderMax(const MouseSensor& s) {
  if (s.id == kSensor7B36) return 149;
  if (s.id == kSensor3104) return std::max(0, s.range - 10);
  return -1;
}

int StageSliderPosition(const DpiStage& stage, uint16_t sensorId) {
  // StoreSliderPosition puts the index in both bytes on 0x7B36, so one byte holds it.
  return sensorId == kSensor7B36 ? (stage.dpiX & 0xFF) : stage.dpiX;
}

bool StoreSliderPosition(std::vector<DpiStage>& stages, int n, int position, const MouseSensor& sensor) {
  if (n < 0 || n >= static_cast<int>(CMouseProfiledata::kMaxDpiStages)) return false;
  if (stages.size() <= static_cast<size_t>(n)) stages.resize(static_cast<size_t>(n) + 1);
  DpiStage& s = stages[static_cast<size_t>(n)];
  const int index = ClampDpiIndex(sensor, position);
  if (sensor.id == kSensor7B36) {
    const uint8_t low = static_cast<uint8_t>(index);
    // Index 120 (0x78) becomes dpiX 0x7878.
    s.dpiX = static_cast<uint16_t>(low | low << 8);
  } else if (sensor.id == kSensor3104) {
    s.dpiX = static_cast<uint16_t>(index);
  }
  return true;
}

bool StoreSliderPosition(std::vector<DpiStage>& stages, int n, int position, uint16_t sensorId) {
  // Step, range and base stay 0, so a 0x3104 index is capped at 104.
  MouseSensor sensor;
  sensor.id = sensorId;
  return StoreSliderPosition(stages, n, position, sensor);
}

}  // namespace pages
