/*
 * Builds the headset page on top of the mouse pad page. The constructor gives the base a headset
 * profile data and headset light steps, keeps a typed pointer to that profile, and wraps the
 * profile in the audio object and in a headset core that replaces the base's core. InitControls
 * sends the binding's messages to the user notice and starts the audio chip. BuildPage finds the
 * two audio editors and gives the audio object a view over them. ReadDeviceAll reloads everything
 * and restarts the preview, and RenderLightFrame sends each new frame to the headset, sending it
 * again until the headset takes it whole.
 */
#include "pages/ZenthariHS6533Device.h"

#include "editors/HeadsetAudioEditorsView.h"
#include "editors/MagicControlUI.h"
#include "editors/Voice6533ControlUI.h"
#include "lighting/HeadsetLightSteps.h"
#include "pages/UserNotice.h"
#include "ui/ControlFactory.h"
#include "ui/TabLayoutUI.h"

namespace pages {

namespace {

ui::CControlUI* MakeHeadsetPage() { return new CZenthariHS6533Device(); }

}  // namespace

CZenthariHS6533Device::CZenthariHS6533Device(device::HidBackend* backend)
    : CZenthariMousePadDevice(backend, std::make_unique<CHs6533Profiledata>(),
                              std::make_unique<lighting::CHeadsetLightSteps>()),
      m_hsProfile(static_cast<CHs6533Profiledata*>(ProfileData())),
      m_audio(*m_hsProfile, &m_binding) {
  // The raw pointer is kept before ownership moves into the pad page through SetCore, so
  // m_headsetCore stays valid for the page's life.
  auto core = std::make_unique<CHeadsetDeviceCore>(m_channel, *m_hsProfile);
  m_headsetCore = core.get();
  SetCore(std::move(core));
}

// The listener and preview threads call back into the page, so they stop first. m_view is declared
// after m_audio and is destroyed before it, so the audio object is detached from the view here.
CZenthariHS6533Device::~CZenthariHS6533Device() {
  CloseNotificationListener();
  StopLightPreview();
  m_audio.SetView(nullptr);
}

void CZenthariHS6533Device::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeHeadsetPage);
}

std::string CZenthariHS6533Device::GetClass() const { return kClassName; }

void* CZenthariHS6533Device::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  // The mouse pad's class name is refused so that this page is never treated as a pad; every other
  // name goes to the base.
  if (name == CZenthariMousePadDevice::kClassName) return nullptr;
  return CZenthariMousePadDevice::GetInterface(name);
}

void CZenthariHS6533Device::InitControls() {
  CZenthariMousePadDevice::InitControls();
  // What the library has to say reaches the user as a notice (the page has
  // no window of its own to put a box on).
  m_binding.SetMessageSink([this](const std::string& text) {
    // The text goes as detail under an empty key. When the page has no notice, the text is
    // dropped.
    if (IUserNotice* notice = UserNotice()) notice->ShowFailure("", text);
  });
  // Any start result other than Started leaves m_audioStarted false, and then ReadAudioState does
  // nothing.
  m_audioStarted = m_binding.StartAudio() == audio::CAudioChipBinding::StartResult::Started;
  ReadAudioState();
}

void CZenthariHS6533Device::BuildPage() {
  BuildLightEditor();
  m_voiceEditor = FindSubControl("Voice6533ControlItem");
  m_magicEditor = FindSubControl("MagicControlItem");
  // Either editor may be missing from the layout or may not answer its interface. The view is then
  // built with a null pointer for it.
  auto* voice = m_voiceEditor ? static_cast<editors::CVoice6533ControlUI*>(
                                    m_voiceEditor->GetInterface(editors::CVoice6533ControlUI::kClassName))
                              : nullptr;
  auto* magic = m_magicEditor ? static_cast<editors::CMagicControlUI*>(
                                    m_magicEditor->GetInterface(editors::CMagicControlUI::kClassName))
                              : nullptr;
  if (voice) {
    voice->FindEditorControls();
    voice->SetDeviceIndex(KindRow());
  }
  if (magic) {
    magic->FindEditorControls();
    magic->SetDeviceIndex(KindRow());
  }
  m_view = std::make_unique<editors::CHeadsetAudioEditorsView>(voice, magic);
  m_audio.SetView(m_view.get());
}

// The tab type is stored even when it is not one of the headset's. Only 1, 6 and 7 change the
// panel (to 0, 1 and 2); any other type leaves the current selection.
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
  // Paths come first so that the core and the audio object both load the profile file the page
  // currently points at, before the page shows it.
  BuildProfilePaths();
  m_headsetCore->LoadAudioProfile();
  m_audio.LoadAudioProfile();
  ApplyProfileToPage();
}

void CZenthariHS6533Device::LoadProfileFile() { LoadAudioProfile(); }

void CZenthariHS6533Device::ReadAudioState() {
  if (m_audioStarted) m_audio.ReadAudioState();
}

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

void CZenthariHS6533Device::RefreshPage() {
  CZenthariMousePadDevice::RefreshPage();
  ShowAudioSettings();
}

void CZenthariHS6533Device::ShowAudioSettings() { m_audio.ShowAudioSettings(); }

void CZenthariHS6533Device::RenderLightFrame() {
  CZenthariMousePadDevice::RenderLightFrame();
  const std::vector<uint32_t> frame = LedFrame();
  // The same frame again costs the headset nothing; a frame it did not take
  // whole goes again with the next render.
  if (m_frameSent && frame == m_sentFrame) return;
  m_lastReportsSent = m_headsetCore->SendLightFrame(frame);
  // The frame counts as sent only when every report went out. With fewer, m_frameSent stays false
  // and the next render sends the same frame again, even though m_sentFrame already holds it.
  m_frameSent = m_lastReportsSent == static_cast<int>(kHeadsetLightReportCount);
  m_sentFrame = frame;
}

}  // namespace pages
