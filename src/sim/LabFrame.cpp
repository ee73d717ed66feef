/*
 * Computes, seals and checks the 16-bit sum of 64-byte command frames and builds request frames.
 * The sum covers bytes 3..63 and is stored little-endian in bytes 1..2, so the report id lies
 * outside it.
 */
#include "sim/LabFrame.h"

#include <algorithm>

namespace sim {

uint16_t LabChecksum(const LabFrame& frame) {
  unsigned sum = 0;
  // At most 61 bytes of 255 are summed (15555), so the cast to 16 bits never drops bits.
  for (size_t i = labframe::Command; i < LabFrameSize; ++i) sum += frame[i];
  return static_cast<uint16_t>(sum);
}

void LabSealFrame(LabFrame& frame) {
  const uint16_t sum = LabChecksum(frame);
  frame[labframe::ChecksumLow] = static_cast<uint8_t>(sum & 0xFF);
  frame[labframe::ChecksumHigh] = static_cast<uint8_t>(sum >> 8);
}

bool LabChecksumValid(const LabFrame& frame) {
  const uint16_t sum = LabChecksum(frame);
  return frame[labframe::ChecksumLow] == (sum & 0xFF) && frame[labframe::ChecksumHigh] == (sum >> 8);
}

uint16_t LabFrameOffset(const LabFrame& frame) {
  return static_cast<uint16_t>(frame[labframe::OffsetLow] | (frame[labframe::OffsetHigh] << 8));
}

// Data beyond 56 bytes is dropped; the length byte is stored as given, whatever amount of data was
// copied.
LabFrame LabMakeRequest(uint8_t command, uint8_t length, uint16_t offset, const uint8_t* data,
                        size_t dataLength) {
  LabFrame f{};
  f[labframe::ReportId] = LabCommandReportId;
  f[labframe::Command] = command;
  f[labframe::Length] = length;
  f[labframe::OffsetLow] = static_cast<uint8_t>(offset & 0xFF);
  f[labframe::OffsetHigh] = static_cast<uint8_t>(offset >> 8);
  if (data) std::copy_n(data, std::min(dataLength, LabFrameDataSize), f.begin() + labframe::Data);
  LabSealFrame(f);
  return f;
}

}  // namespace sim
