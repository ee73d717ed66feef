#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pages {

// Where the headset core reads the chip's audio state: the recording device
// of the audio chip library. The library binding implements it; the core
// stays free of the library and tests give it a stand-in.
class IHeadsetAudioReader {
 public:
  // The recording device's feature word A bit that says it has a voice changer.
  static constexpr uint32_t kMagicVoiceFeature = 0x20000;

  virtual ~IHeadsetAudioReader() = default;
  // One property of the recording device by its name ("MuteControl",
  // "VolumeScalarControl", ...), with the channel the call passes in its
  // extra buffer when it has one. False when the read failed; value is then
  // not used.
  virtual bool ReadProperty(const std::string& name, std::optional<int> channel, double& value) = 0;
  // The recording device's feature word A (0 when there is none).
  virtual uint32_t RecordingFeatureWordA() = 0;
};

}  // namespace pages
