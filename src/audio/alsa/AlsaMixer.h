#pragma once
#include <string>

#include "audio/alsa/MixerAccess.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace audio {

// The mixer of the first USB audio card that has a microphone, through
// alsa-lib's simple mixer: the microphone's capture volume and switch, and
// the side tone's playback volume and switch (USB headsets name it "Mic",
// "Sidetone" or "Monitor" on the playback side).
class CAlsaMixer : public IMixerAccess {
 public:
  CAlsaMixer() = default;
  ~CAlsaMixer() override;
  CAlsaMixer(const CAlsaMixer&) = delete;
  CAlsaMixer& operator=(const CAlsaMixer&) = delete;

  bool Open() override;
  std::string CardName() const override { return m_cardName; }
  bool HasVolume(MixerPath path) const override;
  bool VolumeRange(MixerPath path, long& min, long& max) const override;
  bool GetVolume(MixerPath path, long& value) const override;
  bool SetVolume(MixerPath path, long value) override;
  bool HasSwitch(MixerPath path) const override;
  bool GetSwitch(MixerPath path, bool& on) const override;
  bool SetSwitch(MixerPath path, bool on) override;

 private:
  void Close();
  bool OpenCard(int card);
  snd_mixer_elem_t* Element(MixerPath path) const;

  snd_mixer_t* m_mixer = nullptr;
  snd_mixer_elem_t* m_microphone = nullptr;
  snd_mixer_elem_t* m_monitor = nullptr;
  std::string m_cardName;
};

}  // namespace audio
