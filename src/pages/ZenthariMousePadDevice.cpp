#include "pages/ZenthariMousePadDevice.h"

#include <cstring>

#include "config/ProfileList.h"
#include "device/DeviceCommands.h"
#include "platform/qt/MessageLoop.h"
#include "ui/ControlFactory.h"
#include "ui/TabLayoutUI.h"

namespace pages {

namespace {

ui::CControlUI* MakePadPage() { return new CZenthariMousePadDevice(); }

// The pad's and the headset's lighting levels: brightness 0..4, speed 0..4.
constexpr int kMaxBrightnessLevel = 4;
constexpr int kMaxSpeedLevel = 4;

}  // namespace

CZenthariMousePadDevice::CZenthariMousePadDevice(device::HidBackend* backend)
    : CZenthariMousePadDevice(backend, std::make_unique<CBasicProfiledata>(),
                              std::make_unique<lighting::CPadLightSteps>()) {
  SetCore(std::make_unique<CMousePadDeviceCore>(m_channel, *ProfileData()));
}

CZenthariMousePadDevice::CZenthariMousePadDevice(device::HidBackend* backend,
                                                 std::unique_ptr<CBasicProfiledata> profile,
                                                 std::unique_ptr<lighting::CPadLightSteps> steps)
    : CZenthariUSBDevice(backend) {
  SetProfileData(std::move(profile));
  m_steps = steps.get();
  Preview().SetStepTable(std::move(steps));
}

CZenthariMousePadDevice::~CZenthariMousePadDevice() {
  // The threads call back into this page: they end before its parts go.
  CloseNotificationListener();
  StopLightPreview();
}

void CZenthariMousePadDevice::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakePadPage);
}

std::string CZenthariMousePadDevice::GetClass() const { return kClassName; }

void CZenthariMousePadDevice::SetCore(std::unique_ptr<CMousePadDeviceCore> core) {
  m_core = std::move(core);
  // The preview shows what the editor or Synchronise stored; a changed sync
  // flag makes it look again.
  m_core->SetLightObservers([this](const LightInfo& light) { ShowLight(light); }, [this] { WakeLightPreview(); });
}

void* CZenthariMousePadDevice::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  if (name == ILightSettingsDevice::kName) return static_cast<ILightSettingsDevice*>(m_core.get());
  return CZenthariUSBDevice::GetInterface(name);
}

void CZenthariMousePadDevice::SetDefaultDataFolder(const std::string& folder) {
  m_defaultDataFolder = folder;
  if (!m_defaultDataFolder.empty() && m_defaultDataFolder.back() != '/') m_defaultDataFolder += '/';
  m_core->SetDefaultDataFolder(m_defaultDataFolder);
}

// --- building ---------------------------------------------------------------

void CZenthariMousePadDevice::InitControls() {
  CZenthariUSBDevice::InitControls();
  BuildPage();
}

void CZenthariMousePadDevice::BuildLightEditor() {
  // A layout without the editor still works: the page then only previews.
  m_lightEditor = FindSubControl("LightControlItem");
  m_lightView = m_lightEditor ? static_cast<lighting::ILightSettingsView*>(
                                    m_lightEditor->GetInterface(lighting::ILightSettingsView::kName))
                              : nullptr;
  if (!m_lightView) return;
  m_lightView->SetLightKind(m_core->LightDeviceKind());
  m_core->LoadDefaults();
  m_lightView->FillModeCombo(m_core->LightEffectNames(), m_core->LightEffectVisible(), kMaxBrightnessLevel,
                             kMaxSpeedLevel);
  m_lightView->SetLightInfo(m_core->LightSettings());
  // The page may open on its lighting tab, which then never reports a tab change.
  m_lightView->ReloadSavedColours();
}

void CZenthariMousePadDevice::BuildPage() { BuildLightEditor(); }

void CZenthariMousePadDevice::RefreshPage() {
  if (m_lightView) m_lightView->SetLightInfo(m_core->LightSettings());
}

void CZenthariMousePadDevice::SetFunctionTab(int type) {
  m_functionTab = type;
  // The colour picker may have collected colours since the tab was last shown.
  if (type == 1 && m_lightView) m_lightView->ReloadSavedColours();
}

// --- profile ------------------------------------------------------------------

void CZenthariMousePadDevice::BuildProfilePaths() {
  if (m_kindName.empty()) return;
  if (m_profileStem.empty()) {
    // A page without a profile bar still works on the selected profile.
    CProfileListModel list;
    list.SetDeviceKind(m_deviceKind);
    list.SetProfileFolders(DataFolder(), DefaultProfilePath());
    if (list.LoadProfileList()) m_profileStem = list.GetCurrentUuid();
  }
  const std::string folder = DataFolder();
  m_core->SetDataFolder(folder);
  if (!m_defaultDataFolder.empty()) m_core->SetDefaultDataFolder(m_defaultDataFolder);
  // Without a profile (its list could not be made) the shipped default is
  // loaded into memory only, so the page still has values to show.
  m_core->SetProfilePaths(m_profileStem.empty() ? std::string() : folder + m_profileStem + ".Json",
                          DefaultProfilePath());
  ProfileData()->SetLightIndexPath(folder + m_lightStem + ".config");
}

std::string CZenthariMousePadDevice::GetProfileFilePath() { return ProfileData()->GetProfilePath(); }

void CZenthariMousePadDevice::SaveProfile() { ProfileData()->SaveDocument(); }

void CZenthariMousePadDevice::LoadProfileFile() {
  BuildProfilePaths();
  m_core->LoadProfileFile();
  ApplyProfileToPage();
}

bool CZenthariMousePadDevice::LoadDefaultProfile() {
  BuildProfilePaths();
  const std::string path = DefaultProfilePath();
  if (path.empty() || m_profileStem.empty()) return false;
  const Json::Value defaults = ProfileData()->LoadDefaultDocument(path);
  if (!defaults.isObject()) return false;
  const bool stored = ProfileData()->StoreDocument(defaults, DataFolder() + m_profileStem + ".Json");
  LoadProfileFile();
  return stored;
}

int CZenthariMousePadDevice::ApplyProfileToPage() {
  {
    // A new profile starts the pad's own steps from their beginning.
    std::lock_guard<std::recursive_mutex> g(LightLock());
    if (m_steps) m_steps->Reset();
  }
  const int r = CZenthariUSBDevice::ApplyProfileToPage();
  {
    // The profile's "LightList" holds one entry per effect mode, not per LED:
    // run as per-LED effects it would keep LED 0 dark, blink LED 2 and cycle
    // LED 3 whatever effect is chosen (and send that to a headset).
    std::lock_guard<std::recursive_mutex> g(LightLock());
    Engine().SetPerLedRecords({});
  }
  return r;
}

void CZenthariMousePadDevice::ShowLight(const LightInfo& info) { CZenthariUSBDevice::SetLightSettings(info); }

void CZenthariMousePadDevice::SetLightSettings(const LightInfo& info) {
  ShowLight(info);
  if (ProfileData()->GetDocument().isObject()) ProfileData()->SetLightInfo(info);
}

std::array<uint32_t, 4> CZenthariMousePadDevice::LightSettingsWords() const {
  const LightInfo info = LightSettings();
  std::array<uint32_t, 4> words{};
  static_assert(sizeof(LightInfo) <= sizeof(words));
  std::memcpy(words.data(), &info, sizeof(info));
  return words;
}

int CZenthariMousePadDevice::CommitLightSettings(const LightInfo& light, int profile) {
  ShowLight(light);
  return m_core->CommitLightSettings(light, profile);
}

// --- device -------------------------------------------------------------------

void CZenthariMousePadDevice::ReadDeviceAll() {
  BindProfileList();
  BuildProfilePaths();
  if (m_channel.IsOpen()) {
    m_core->ReadInfoBlock();
    // Writes go into the profile the pad is on.
    m_core->ReadSettings();
  }
  LoadProfileFile();
  RefreshPage();
  StopLightPreview();
  StartLightPreview();
}

void CZenthariMousePadDevice::ReadDeviceSettings() {
  BuildProfilePaths();
  const int profile = m_core->ReadDeviceSettings();
  // What the pad shows is what the preview shows.
  if (m_core->PreviousLightRecord() != m_core->LightRecord() && m_channel.IsOpen())
    ShowLight(m_core->RecordLight());
  if (m_mainWindow) platform::CMessageLoop::Instance().Post(m_mainWindow, kProfileReadMessage, profile, 0);
  RefreshPage();
}

void CZenthariMousePadDevice::LoadDefaults() { m_core->LoadDefaults(); }

int CZenthariMousePadDevice::WriteSettings(int, int) {
  if (!m_channel.IsOpen()) return 0;
  return m_core->WriteSettings();
}

int CZenthariMousePadDevice::SendProfileToDevice() {
  if (!m_channel.IsOpen()) return 0;
  return m_core->WriteSettings() == device::kResultOk ? 1 : 0;
}

}  // namespace pages
