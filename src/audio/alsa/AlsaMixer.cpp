/*
 * Finds the first USB audio card whose mixer has a microphone capture control and keeps alsa-lib
 * simple-mixer handles to it, then reads and writes volume and switch on the microphone's capture
 * side or the monitor's playback side. Open walks the cards and OpenCard picks the microphone and
 * monitor elements from one card's mixer. Every accessor goes through Element, which first lets
 * the mixer take in pending events. The mixer handle owns both elements, so Close drops all three
 * together, and the destructor closes.
 */
#include "audio/alsa/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <cstring>

namespace audio {

namespace {

// Names USB audio class devices give these controls, most likely first.
const char* const kMicrophoneNames[] = {"Mic", "Headset", "Capture", "Microphone"};
// "Mic" is in both lists; FindByName tells the two apart by asking for playback volume here and
// capture volume for the microphone.
const char* const kMonitorNames[] = {"Sidetone", "Side Tone", "Mic", "Monitor", "Headset Monitor"};

// The name is filled in whenever the card's info can be read, USB or not, and the caller uses it
// only on true. The control handle is closed on every path after it opened.
bool IsUsbCard(int card, std::string& name) {
  snd_ctl_t* ctl = nullptr;
  const std::string hw = "hw:" + std::to_string(card);
  if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) return false;
  snd_ctl_card_info_t* info = nullptr;
  snd_ctl_card_info_alloca(&info);
  bool usb = false;
  if (snd_ctl_card_info(ctl, info) >= 0) {
    usb = std::strcmp(snd_ctl_card_info_get_driver(info), "USB-Audio") == 0;
    name = snd_ctl_card_info_get_name(info);
  }
  snd_ctl_close(ctl);
  return usb;
}

// The name list is the outer loop, so name order decides the match: a card with both "Capture" and
// "Mic" capture volumes gives "Mic". Inactive elements and ones without volume in the asked
// direction are skipped.
snd_mixer_elem_t* FindByName(snd_mixer_t* mixer, const char* const* names, std::size_t count, bool capture) {
  for (std::size_t i = 0; i < count; ++i)
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
      if (!snd_mixer_selem_is_active(e)) continue;
      const bool hasVolume = capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e);
      if (hasVolume && std::strcmp(snd_mixer_selem_get_name(e), names[i]) == 0) return e;
    }
  return nullptr;
}

}  // namespace

CAlsaMixer::~CAlsaMixer() { Close(); }

void CAlsaMixer::Close() {
  if (m_mixer) snd_mixer_close(m_mixer);
  m_mixer = nullptr;
  m_microphone = nullptr;
  m_monitor = nullptr;
  m_cardName.clear();
}

// Any previous card is closed first, so a rescan never keeps stale elements. snd_card_next starts
// from -1 and sets card to -1 after the last card; a USB card whose mixer offers no microphone is
// passed over for the next one.
bool CAlsaMixer::Open() {
  Close();
  int card = -1;
  while (snd_card_next(&card) >= 0 && card >= 0) {
    std::string name;
    if (IsUsbCard(card, name) && OpenCard(card)) {
      m_cardName = name;
      return true;
    }
  }
  return false;
}

bool CAlsaMixer::OpenCard(int card) {
  const std::string hw = "hw:" + std::to_string(card);
  snd_mixer_t* mixer = nullptr;
  // Attach, register and load must run in this order before elements exist; on any failure the
  // handle is closed here, so the members stay cleared.
  if (snd_mixer_open(&mixer, 0) < 0) return false;
  if (snd_mixer_attach(mixer, hw.c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
      snd_mixer_load(mixer) < 0) {
    snd_mixer_close(mixer);
    return false;
  }
  snd_mixer_elem_t* microphone = FindByName(mixer, kMicrophoneNames, std::size(kMicrophoneNames), true);
  if (!microphone) {
    // A headset whose capture control has another name: its first one.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e && !microphone; e = snd_mixer_elem_next(e))
      if (snd_mixer_selem_is_active(e) && snd_mixer_selem_has_capture_volume(e)) microphone = e;
  }
  // No capture element at all means the card is not taken; the monitor, by contrast, may stay
  // null.
  if (!microphone) {
    snd_mixer_close(mixer);
    return false;
  }
  m_mixer = mixer;
  m_microphone = microphone;
  m_monitor = FindByName(mixer, kMonitorNames, std::size(kMonitorNames), false);
  return true;
}

snd_mixer_elem_t* CAlsaMixer::Element(MixerPath path) const {
  // Handling pending events brings the elements' cached values up to date with changes made
  // elsewhere before they are read.
  if (m_mixer) snd_mixer_handle_events(m_mixer);
  return path == MixerPath::Microphone ? m_microphone : m_monitor;
}

bool CAlsaMixer::HasVolume(MixerPath path) const { return Element(path) != nullptr; }

bool CAlsaMixer::VolumeRange(MixerPath path, long& min, long& max) const {
  snd_mixer_elem_t* e = Element(path);
  if (!e) return false;
  const int r = path == MixerPath::Microphone ? snd_mixer_selem_get_capture_volume_range(e, &min, &max)
                                              : snd_mixer_selem_get_playback_volume_range(e, &min, &max);
  return r >= 0;
}

bool CAlsaMixer::GetVolume(MixerPath path, long& value) const {
  snd_mixer_elem_t* e = Element(path);
  if (!e) return false;
  // Only the front-left channel is read, while SetVolume and SetSwitch write all channels.
  const auto channel = SND_MIXER_SCHN_FRONT_LEFT;
  const int r = path == MixerPath::Microphone ? snd_mixer_selem_get_capture_volume(e, channel, &value)
                                              : snd_mixer_selem_get_playback_volume(e, channel, &value);
  return r >= 0;
}

bool CAlsaMixer::SetVolume(MixerPath path, long value) {
  snd_mixer_elem_t* e = Element(path);
  if (!e) return false;
  const int r = path == MixerPath::Microphone ? snd_mixer_selem_set_capture_volume_all(e, value)
                                              : snd_mixer_selem_set_playback_volume_all(e, value);
  return r >= 0;
}

bool CAlsaMixer::HasSwitch(MixerPath path) const {
  snd_mixer_elem_t* e = Element(path);
  if (!e) return false;
  return path == MixerPath::Microphone ? snd_mixer_selem_has_capture_switch(e) : snd_mixer_selem_has_playback_switch(e);
}

bool CAlsaMixer::GetSwitch(MixerPath path, bool& on) const {
  snd_mixer_elem_t* e = Element(path);
  // False when the element has no switch in that direction, for example a side tone with volume
  // but no mute.
  if (!e || !HasSwitch(path)) return false;
  int value = 0;
  const auto channel = SND_MIXER_SCHN_FRONT_LEFT;
  const int r = path == MixerPath::Microphone ? snd_mixer_selem_get_capture_switch(e, channel, &value)
                                              : snd_mixer_selem_get_playback_switch(e, channel, &value);
  on = value != 0;
  return r >= 0;
}

bool CAlsaMixer::SetSwitch(MixerPath path, bool on) {
  snd_mixer_elem_t* e = Element(path);
  if (!e || !HasSwitch(path)) return false;
  const int r = path == MixerPath::Microphone ? snd_mixer_selem_set_capture_switch_all(e, on ? 1 : 0)
                                              : snd_mixer_selem_set_playback_switch_all(e, on ? 1 : 0);
  return r >= 0;
}

}  // namespace audio
