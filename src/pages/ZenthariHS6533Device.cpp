#include "pages/ZenthariHS6533Device.h"

#include "lighting/HeadsetLightSteps.h"
#include "ui/ControlFactory.h"
#include "ui/TabLayoutUI.h"

namespace pages {

namespace {

ui::CControlUI* MakeHeadsetPage() { return new CZenthariHS6533Device(); }

}  // namespace

CZenthariHS6533Device::CZenthariHS6533Device(device::HidBackend* backend)
    : CZenthariMousePadDevice(backend, std::make_unique<CHs6533Profiledata>(),
                              std::make_unique<lighting::CHeadsetLightSteps>()) {
  m_hsProfile = static_cast<CHs6533Profiledata*>(ProfileData());
  auto core = std::make_unique<CHeadsetDeviceCore>(m_channel, *m_hsProfile);
  m_headsetCore = core.get();
  SetCore(std::move(core));
}

CZenthariHS6533Device::~CZenthariHS6533Device() {
  CloseNotificationListener();
  StopLightPreview();
}

void CZenthariHS6533Device::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeHeadsetPage);
}

std::string CZenthariHS6533Device::GetClass() const { return kClassName; }

void* CZenthariHS6533Device::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  if (name == CZenthariMousePadDevice::kClassName) return nullptr;
  return CZenthariMousePadDevice::GetInterface(name);
}

void CZenthariHS6533Device::InitControls() {
  CZenthariMousePadDevice::InitControls();
  // ---- audio start-up hook ------------------------------------------------
  // The audio chip library binding starts here (load, select the devices,
  // initialise) and hands the page its recording device through
  // SetAudioReader; until then the audio settings are the profile's.
  ReadAudioState();
}

void CZenthariHS6533Device::BuildPage() {
  m_lightEditor = FindEditor("LightControlItem", "hs6533_light_hint_layout");
  m_voiceEditor = FindEditor("Voice6533ControlItem", "hs6533_voice_hint_layout");
  m_magicEditor = FindEditor("MagicControlItem", "hs6533_magic_hint_layout");
  // ---- audio editors hook -------------------------------------------------
  // The voice and magic editors get the page's device index (KindRow()) and
  // the audio binding here, once they exist.
}

void CZenthariHS6533Device::SetFunctionTab(int type) {
  m_functionTab = type;
  int panel = -1;
  switch (type) {
    case 1: panel = 0; break;
    case 6: panel = 1; break;
    case 7: panel = 2; break;
    default: return;
  }
  if (auto* tabs = ui::As<ui::CTabLayoutUI>(FindSubControl("device_function_switch"), "TabLayout"))
    tabs->SelectItem(panel);
}

void CZenthariHS6533Device::LoadAudioProfile() {
  BuildProfilePaths();
  m_headsetCore->LoadAudioProfile();
  ApplyProfileToPage();
}

void CZenthariHS6533Device::LoadProfileFile() { LoadAudioProfile(); }

void CZenthariHS6533Device::ReadAudioState() { m_headsetCore->ReadAudioState(m_audioReader); }

void CZenthariHS6533Device::ReadDeviceAll() {
  BindProfileList();
  BuildProfilePaths();
  // Writes of the light record go into the profile the headset is on.
  if (m_channel.IsOpen()) m_headsetCore->ReadSettings();
  LoadProfileFile();
  ReadAudioState();
  RefreshPage();
  StopLightPreview();
  StartLightPreview();
  // The headset keeps no light of its own: the next frame goes out whole.
  m_frameSent = false;
}

void CZenthariHS6533Device::RefreshPage() { ShowAudioSettings(); }

void CZenthariHS6533Device::ShowAudioSettings() {
  // ---- audio editors hook -------------------------------------------------
  // The editors take HeadsetCore().AudioSettings(), EqValues() and
  // CustomEqNames() here: MagicEnable and MagicType to the magic editor; the
  // microphone and monitor values, the preset, the custom names (list
  // cleared and filled in order), the custom selection, custom mode (EqType
  // 13) and the band values by position to the voice editor.
}

void CZenthariHS6533Device::RenderLightFrame() {
  CZenthariMousePadDevice::RenderLightFrame();
  const std::vector<uint32_t> frame = LedFrame();
  // The same frame again costs the headset nothing; a frame it did not take
  // whole goes again with the next render.
  if (m_frameSent && frame == m_sentFrame) return;
  m_lastReportsSent = m_headsetCore->SendLightFrame(frame);
  m_frameSent = m_lastReportsSent == static_cast<int>(kHeadsetLightReportCount);
  m_sentFrame = frame;
}

}  // namespace pages
