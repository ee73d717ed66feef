#include "pages/core/HeadsetDeviceCore.h"

#include <mutex>

namespace pages {

namespace {

// A level 0..1 as the editors' 0..100, cut toward zero.
int Percent(double value) { return static_cast<int>(value * 100.0); }

}  // namespace

CHeadsetDeviceCore::CHeadsetDeviceCore(device::CDeviceCommandChannel& channel, CHs6533Profiledata& profile)
    : CMousePadDeviceCore(channel, profile, kHeadsetEffectFamily), m_headsetProfile(profile) {}

int CHeadsetDeviceCore::LoadAudioProfile() {
  const int r = LoadProfileFile();
  m_audio = m_headsetProfile.GetHeadsetSettings();
  m_eqValues = m_audio.eqType == CHs6533Profiledata::kCustomPreset
                   ? m_headsetProfile.GetCustomEqBands(m_audio.customEqSelectIndex)
                   : m_headsetProfile.GetEqBands(m_audio.eqType);
  m_customEqNames = m_headsetProfile.GetCustomEqNames();
  return r;
}

bool CHeadsetDeviceCore::ReadAudioState(IHeadsetAudioReader* reader) {
  if (!reader) return false;
  double v = 0;
  if (reader->ReadProperty("MuteControl", std::nullopt, v)) m_audio.micInSelect = v == 0 ? 1 : 0;
  if (reader->ReadProperty("VolumeScalarControl", -1, v)) m_audio.micInValue = Percent(v);
  // Without a side tone volume range there is no side tone to read.
  if (reader->ReadProperty("GetAAMaxVol", std::nullopt, v)) {
    if (reader->ReadProperty("AAMuteControl", std::nullopt, v)) m_audio.micMonitorSelect = v == 0 ? 1 : 0;
    if (reader->ReadProperty("AAVolumeScalarControl", 0, v)) m_audio.micMonitorValue = Percent(v);
  }
  if (reader->ReadProperty("Enable_MAGICVOICE", std::nullopt, v) &&
      (reader->RecordingFeatureWordA() & IHeadsetAudioReader::kMagicVoiceFeature) != 0)
    m_audio.magicEnable = static_cast<int>(v);
  if (reader->ReadProperty("MagicVoice_Selection", std::nullopt, v)) {
    const int selection = static_cast<int>(v);
    if (v == selection && selection >= 0 && selection <= 3) m_audio.magicType = selection + 1;
  }
  return true;
}

int CHeadsetDeviceCore::SendLightFrame(const std::vector<uint32_t>& frame) {
  if (!m_channel.IsOpen()) return 0;
  const HeadsetLightReports reports = BuildHeadsetLightReports(frame);
  device::HidEndpoint& endpoint = m_channel.CableEndpoint();
  int sent = 0;
  for (const HeadsetLightReport& report : reports) {
    std::lock_guard<std::recursive_mutex> io(m_channel.IoLock());
    size_t written = 0;
    if (endpoint.WriteReport(report.data(), report.size(), &written, m_reportTimeoutMs) && written == report.size())
      ++sent;
  }
  return sent;
}

}  // namespace pages
