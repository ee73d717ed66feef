/*
 * Loads the headset's audio settings and EQ values from its profile after the inherited profile
 * load. It also sends each light frame to the cable endpoint as a series of output reports, one
 * write per report.
 */
#include "pages/core/HeadsetDeviceCore.h"

#include <mutex>

namespace pages {

CHeadsetDeviceCore::CHeadsetDeviceCore(device::CDeviceCommandChannel& channel, CHs6533Profiledata& profile)
    : CMousePadDeviceCore(channel, profile, kHeadsetEffectFamily), m_headsetProfile(profile) {}

int CHeadsetDeviceCore::LoadAudioProfile() {
  const int r = LoadProfileFile();
  m_audio = m_headsetProfile.GetHeadsetSettings();
  // EQ type kCustomPreset takes the bands of the selected custom slot; any other type takes that
  // preset's own bands.
  m_eqValues = m_audio.eqType == CHs6533Profiledata::kCustomPreset
                   ? m_headsetProfile.GetCustomEqBands(m_audio.customEqSelectIndex)
                   : m_headsetProfile.GetEqBands(m_audio.eqType);
  m_customEqNames = m_headsetProfile.GetCustomEqNames();
  return r;
}

int CHeadsetDeviceCore::SendLightFrame(const std::vector<uint32_t>& frame) {
  if (!m_channel.IsOpen()) return 0;
  const HeadsetLightReports reports = BuildHeadsetLightReports(frame);
  device::HidEndpoint& endpoint = m_channel.CableEndpoint();
  int sent = 0;
  for (const HeadsetLightReport& report : reports) {
    // The I/O lock is taken anew for each report, so other channel traffic may run between two
    // reports of one frame.
    std::lock_guard<std::recursive_mutex> io(m_channel.IoLock());
    size_t written = 0;
    // A short or failed write is not counted, and the loop still goes on to the remaining reports.
    if (endpoint.WriteReport(report.data(), report.size(), &written, m_reportTimeoutMs) && written == report.size())
      ++sent;
  }
  return sent;
}

}  // namespace pages
