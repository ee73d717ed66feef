#pragma once

namespace audio {

// What the audio chip library's entry points (ConfLibInit, PropertyControl)
// answer: 0 is success, any other value a failure whose meaning is the
// library's own. The providers built here answer the same way, so callers
// test only for success.
using AudioChipResult = int;
inline constexpr AudioChipResult kAudioChipOk = 0;

inline constexpr bool AudioChipSucceeded(AudioChipResult result) { return result == kAudioChipOk; }

}  // namespace audio
