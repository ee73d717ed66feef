#pragma once
#include <string>

#include "audio/ConfLibAbi.h"
#include "audio/alsa/MixerAccess.h"

namespace audio {

// The audio chip library's devices and properties over a USB audio card's
// mixer: one playback and one recording device when the card has a
// microphone; the microphone's and the monitor's volume and mute as the
// recording device's properties. What a mixer cannot do (equaliser, surround,
// voice changer, room effects) fails, and the feature words leave it out.
class CUsbMixerChip {
 public:
  static constexpr int32_t kPlaybackType = 1;
  static constexpr int32_t kRecordingType = 2;
  static constexpr int kUnsupported = 3;
  static constexpr int kBadArgument = 2;
  static constexpr int kFailed = 1;

  explicit CUsbMixerChip(IMixerAccess& mixer) : m_mixer(mixer) {}

  // Looks for the card again.
  void Refresh();
  int32_t DeviceCount(int32_t direction) const;
  bool Device(int32_t direction, int32_t index, ConfLibDevice& device) const;
  // The PropertyControl entry point: reads give UTF-16 text, writes take
  // the first four bytes of the value buffer.
  int Property(const ConfLibDevice& device, const std::u16string& name, void** value, void** extra, int32_t set);

  // The recording device's feature word A as "GetSupportFeature" answers it.
  unsigned RecordingFeatures() const;

 private:
  int ReadProperty(const std::string& name, std::string& text) const;
  int WriteProperty(const std::string& name, const void* value);
  bool ReadScalar(MixerPath path, double& scalar) const;
  bool WriteScalar(MixerPath path, double scalar);

  IMixerAccess& m_mixer;
  bool m_present = false;
};

}  // namespace audio
