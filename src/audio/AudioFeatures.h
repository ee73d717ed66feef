#pragma once
#include <cstdint>

namespace audio {

// Bits of the feature words a library answers to "GetSupportFeature" (field 0
// is word A). Only the voice changer bit is fixed by the chip's own library;
// the other bits are the ones the providers built here answer, so a provider
// that cannot do something says so and the editors disable its controls.
inline constexpr std::uint32_t kRecordingMicrophone = 0x00000001;  // level and mute
inline constexpr std::uint32_t kRecordingMonitor = 0x00000002;     // side tone level and mute
inline constexpr std::uint32_t kRecordingVoiceChanger = 0x00020000;
inline constexpr std::uint32_t kPlaybackEqualiser = 0x00000001;
inline constexpr std::uint32_t kPlaybackSurround = 0x00000002;

// What the headset's audio path offers, as the editors need it. `known` is
// false until a library answered for both devices; the stored settings are
// then shown and edited as they are, and nothing claims to be absent.
struct AudioFeatures {
  bool known = false;
  bool microphone = true;
  bool monitor = true;
  bool equaliser = true;
  bool surround = true;
  bool voiceChanger = true;

  static AudioFeatures FromWords(std::uint32_t recordingA, std::uint32_t playbackA) {
    AudioFeatures f;
    f.known = true;
    f.microphone = (recordingA & kRecordingMicrophone) != 0;
    f.monitor = (recordingA & kRecordingMonitor) != 0;
    f.voiceChanger = (recordingA & kRecordingVoiceChanger) != 0;
    f.equaliser = (playbackA & kPlaybackEqualiser) != 0;
    f.surround = (playbackA & kPlaybackSurround) != 0;
    return f;
  }
};

}  // namespace audio
