#pragma once
#include <string>

namespace audio {

// The two mixer paths a USB headset offers: the microphone's capture, and the
// microphone mixed into the headphones (side tone, monitor) on playback.
enum class MixerPath { Microphone, Monitor };

// What the ALSA provider needs of a sound card's mixer, so the mapping to the
// chip's properties is tested against a stand-in. Raw volume units are the
// mixer's own; "on" of a switch means the sound passes (not muted).
class IMixerAccess {
 public:
  virtual ~IMixerAccess() = default;
  // Finds the headset's card again; false when there is none.
  virtual bool Open() = 0;
  // The card's name for the device list ("" when none).
  virtual std::string CardName() const = 0;
  virtual bool HasVolume(MixerPath path) const = 0;
  virtual bool VolumeRange(MixerPath path, long& min, long& max) const = 0;
  virtual bool GetVolume(MixerPath path, long& value) const = 0;
  virtual bool SetVolume(MixerPath path, long value) = 0;
  virtual bool HasSwitch(MixerPath path) const = 0;
  virtual bool GetSwitch(MixerPath path, bool& on) const = 0;
  virtual bool SetSwitch(MixerPath path, bool on) = 0;
};

}  // namespace audio
