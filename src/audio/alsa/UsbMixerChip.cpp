/*
 * Maps the audio chip library's device and property calls onto an IMixerAccess. Refresh decides
 * whether a card is present, and Device hands out one fixed playback and one recording device.
 * Property narrows the UTF-16 name and answers "GetSupportFeature" for either device. It refuses
 * every other playback property and routes recording ones to ReadProperty or WriteProperty. An
 * "AA" prefix selects the monitor path; raw volumes are the mixer's own units, and scalars are
 * scaled over the mixer's range.
 */
#include "audio/alsa/UsbMixerChip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "audio/AudioFeatures.h"

namespace audio {

namespace {

constexpr int kOk = 0;

std::string Narrow(const std::u16string& text) {
  std::string s;
  // Non-ASCII units become '?', so such a name matches no property and ends as unsupported.
  for (char16_t c : text) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s;
}

void PutText(void** value, const std::string& text) {
  auto* out = static_cast<char16_t*>(*value);
  std::size_t i = 0;
  // At most 511 characters are copied, then the terminator.
  for (; i < text.size() && i < 511; ++i) out[i] = static_cast<char16_t>(text[i]);
  out[i] = 0;
}

// to_chars gives the shortest text that reads back as the same double, e.g. 0.5 gives "0.5".
std::string Number(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// "AAVolumeControl" -> the monitor path and "VolumeControl".
MixerPath PathOf(std::string& name) {
  // "AAMuteControl" gives the monitor and "MuteControl"; "GetAAMaxVol" loses the "AA" after "Get"
  // and becomes "GetMaxVol". Any other name stays on the microphone path unchanged.
  if (name.rfind("AA", 0) == 0) {
    name.erase(0, 2);
    return MixerPath::Monitor;
  }
  if (name.rfind("GetAA", 0) == 0) {
    name.erase(3, 2);
    return MixerPath::Monitor;
  }
  return MixerPath::Microphone;
}

// memcpy reads the first four bytes without needing the buffer aligned for a float.
float FloatIn(const void* value) {
  float f = 0;
  std::memcpy(&f, value, sizeof f);
  return f;
}

int32_t IntIn(const void* value) {
  int32_t i = 0;
  std::memcpy(&i, value, sizeof i);
  return i;
}

}  // namespace

void CUsbMixerChip::Refresh() { m_present = m_mixer.Open() && m_mixer.HasVolume(MixerPath::Microphone); }

// The direction is not looked at: there is one device each way while a card is present.
int32_t CUsbMixerChip::DeviceCount(int32_t) const { return m_present ? 1 : 0; }

bool CUsbMixerChip::Device(int32_t direction, int32_t index, ConfLibDevice& device) const {
  if (!m_present || index != 0) return false;
  const bool recording = direction == kConfLibRecording;
  // The first field is 2 for recording and 1 for playback, the second the matching type constant;
  // the rest are fixed.
  device = ConfLibDevice{recording ? 2 : 1, recording ? kRecordingType : kPlaybackType, 0, 1};
  return true;
}

unsigned CUsbMixerChip::RecordingFeatures() const {
  unsigned a = 0;
  if (m_mixer.HasVolume(MixerPath::Microphone)) a |= kRecordingMicrophone;
  if (m_mixer.HasVolume(MixerPath::Monitor)) a |= kRecordingMonitor;
  return a;
}

bool CUsbMixerChip::ReadScalar(MixerPath path, double& scalar) const {
  long min = 0, max = 0, v = 0;
  if (!m_mixer.VolumeRange(path, min, max) || !m_mixer.GetVolume(path, v)) return false;
  // Example: range 0..127 and value 100 give 100/127, about 0.787; an empty range (max == min)
  // reads as 0.
  scalar = max > min ? static_cast<double>(v - min) / static_cast<double>(max - min) : 0.0;
  return true;
}

bool CUsbMixerChip::WriteScalar(MixerPath path, double scalar) {
  long min = 0, max = 0;
  if (!m_mixer.VolumeRange(path, min, max) || !std::isfinite(scalar)) return false;
  // Out-of-range scalars are clamped first. Then 0.5 over 0..127 gives 0 + lround(63.5) = 64, as
  // lround rounds halves away from zero.
  scalar = std::clamp(scalar, 0.0, 1.0);
  return m_mixer.SetVolume(path, min + std::lround(scalar * static_cast<double>(max - min)));
}

int CUsbMixerChip::ReadProperty(const std::string& property, std::string& text) const {
  std::string name = property;
  const MixerPath path = PathOf(name);
  // A path with no volume element, such as a missing side tone, makes every property on it
  // unsupported, its mute included.
  if (!m_mixer.HasVolume(path)) return kUnsupported;
  long min = 0, max = 0, v = 0;
  if (name == "GetMaxVol" || name == "GetMinVol" || name == "GetVolStep") {
    if (!m_mixer.VolumeRange(path, min, max)) return kFailed;
    // The step is "1" because raw values are whole mixer units.
    text = name == "GetMaxVol" ? std::to_string(max) : name == "GetMinVol" ? std::to_string(min) : "1";
    return kOk;
  }
  if (name == "VolumeControl") {
    if (!m_mixer.GetVolume(path, v)) return kFailed;
    text = std::to_string(v);
    return kOk;
  }
  if (name == "VolumeScalarControl") {
    double scalar = 0;
    if (!ReadScalar(path, scalar)) return kFailed;
    text = Number(scalar);
    return kOk;
  }
  if (name == "MuteControl") {
    bool on = false;
    if (!m_mixer.HasSwitch(path)) return kUnsupported;
    if (!m_mixer.GetSwitch(path, on)) return kFailed;
    // The switch means sound passes, while the property means muted, so an "on" switch answers
    // "0".
    text = on ? "0" : "1";
    return kOk;
  }
  return kUnsupported;
}

int CUsbMixerChip::WriteProperty(const std::string& property, const void* value) {
  std::string name = property;
  const MixerPath path = PathOf(name);
  if (!m_mixer.HasVolume(path)) return kUnsupported;
  if (name == "VolumeControl") {
    const float raw = FloatIn(value);
    if (!std::isfinite(raw)) return kBadArgument;
    long min = 0, max = 0;
    if (!m_mixer.VolumeRange(path, min, max)) return kFailed;
    // The float is rounded, then held to the range: 21.6 on a -12..15 range gives 22, then 15.
    return m_mixer.SetVolume(path, std::clamp(std::lround(raw), min, max)) ? kOk : kFailed;
  }
  if (name == "VolumeScalarControl") return WriteScalar(path, FloatIn(value)) ? kOk : kFailed;
  if (name == "MuteControl") {
    if (!m_mixer.HasSwitch(path)) return kUnsupported;
    // Zero means not muted, so it turns the switch on.
    return m_mixer.SetSwitch(path, IntIn(value) == 0) ? kOk : kFailed;
  }
  return kUnsupported;
}

int CUsbMixerChip::Property(const ConfLibDevice& device, const std::u16string& name, void** value, void**,
                            int32_t set) {
  // An absent card, a null value pointer or a null buffer gives a bad argument before the name is
  // looked at.
  if (!m_present || !value || !*value) return kBadArgument;
  const std::string property = Narrow(name);
  const bool recording = device.type == kRecordingType;
  if (device.type != kRecordingType && device.type != kPlaybackType) return kBadArgument;
  // The answer is seven comma-separated words, and playback's word A is 0.
  if (property == "GetSupportFeature") {
    if (set) return kUnsupported;
    // Word A only: a mixer has no equaliser, surround or voice changer.
    PutText(value, std::to_string(recording ? RecordingFeatures() : 0u) + ",0,0,0,0,0,0");
    return kOk;
  }
  // Every playback property is an effect of the chip's own processing.
  if (!recording) return kUnsupported;
  // The extra argument is not used by any property here.
  if (set) return WriteProperty(property, *value);
  std::string text;
  const int r = ReadProperty(property, text);
  if (r == kOk) PutText(value, text);
  return r;
}

}  // namespace audio
