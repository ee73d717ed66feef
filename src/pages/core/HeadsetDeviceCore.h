#pragma once
#include <string>
#include <vector>

#include "config/Hs6533Profiledata.h"
#include "pages/core/HeadsetLightReports.h"
#include "pages/core/MousePadDeviceCore.h"

namespace pages {

// The device-side work of the headset page: the mouse pad's light record,
// reads and writes (the headset keeps the same settings memory), its audio
// settings as the profile keeps them (the chip's state is read by
// audio::CHeadsetAudio through the library binding), and the light output
// reports that carry each light frame to the headset. The page and the
// command line share it. UI thread (or the command line's) only.
class CHeadsetDeviceCore : public CMousePadDeviceCore {
 public:
  CHeadsetDeviceCore(device::CDeviceCommandChannel& channel, CHs6533Profiledata& profile);

  int LightDeviceKind() const override { return 7; }

  // LoadProfileFile, then the audio settings ("SystemSetStages"), the EQ
  // values (of the selected custom preset when EqType is 13, else of the
  // preset EqType) and the custom preset names from the profile.
  int LoadAudioProfile();

  // What the editors show and change; a setter keeps the values in memory,
  // the caller stores and saves them through the profile.
  const HeadsetSystemSettings& AudioSettings() const { return m_audio; }
  void SetAudioSettings(const HeadsetSystemSettings& settings) { m_audio = settings; }
  const std::vector<int>& EqValues() const { return m_eqValues; }
  void SetEqValues(const std::vector<int>& values) { m_eqValues = values; }
  const std::vector<std::string>& CustomEqNames() const { return m_customEqNames; }
  void SetCustomEqNames(const std::vector<std::string>& names) { m_customEqNames = names; }
  CHs6533Profiledata& HeadsetProfile() { return m_headsetProfile; }

  // Sends the frame's twelve light reports on the command interface. The
  // number of reports the headset took (a failed one is not retried: the
  // next frame sends again); 0 with the channel closed.
  int SendLightFrame(const std::vector<uint32_t>& frame);
  // Ms a report may wait to be written.
  void SetLightReportTimeout(int ms) { m_reportTimeoutMs = ms; }

 private:
  CHs6533Profiledata& m_headsetProfile;
  HeadsetSystemSettings m_audio{};
  std::vector<int> m_eqValues;
  std::vector<std::string> m_customEqNames;
  int m_reportTimeoutMs = 50;
};

}  // namespace pages
