/*
 * Builds the keyboard page. It owns a keyboard profile data (handed to the base), a keyboard core
 * that does the device reads and writes, a relay that brings refreshes back to the UI thread, and
 * keyboard light steps installed in the preview. Profile paths are rebuilt from the data folder
 * and the profile stem before most loads. Applying a profile pushes its per-key colours into the
 * steps under the light lock and wakes the preview. The page also answers the key-assignment,
 * macro-editor and (through the core) light-settings interfaces, and shows key caps, tooltips and
 * system settings from the core's state.
 */
#include "pages/ZenthariKeyboardDevice.h"

#include <algorithm>
#include <cstring>

#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/KeyFunctionText.h"
#include "config/KeyboardProfiledata.h"
#include "config/ProfileList.h"
#include "device/DeviceCommands.h"
#include "lighting/CommonLightEffects.h"
#include "pages/PowerDisplay.h"
#include "pages/UserNotice.h"
#include "platform/qt/MessageLoop.h"
#include "ui/ControlFactory.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/ResourceManager.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace pages {

using ui::As;

namespace {

ui::CControlUI* MakeKeyboardPage() { return new CZenthariKeyboardDevice(); }

constexpr platform::UINT kRefreshMessage = platform::kPageRefreshMessage;
// ShowKeyTexts swaps these prefixes: the name key "keyboard_key_X" gives the cap key "kb_cap_X".
constexpr char kNamePrefix[] = "keyboard_key_";
constexpr char kCapPrefix[] = "kb_cap_";

// The keyboard's lighting levels: brightness and speed 0..4.
constexpr int kMaxBrightnessLevel = 4;
constexpr int kMaxSpeedLevel = 4;

// An out-of-range value gives 0, not the nearest end: Clamp(7, 4) and Clamp(-1, 4) both return 0.
int Clamp(int value, int last) { return value < 0 || value > last ? 0 : value; }

// Profile colours keep red in the lowest byte; the preview takes 0xRRGGBB.
uint32_t Rgb(LedColour c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

}  // namespace

// Registers a message window when built and unregisters it when destroyed. PostRefresh queues
// kRefreshMessage, which the message loop later hands to HandleMessage, and that calls RefreshPage
// on the UI thread.
class CZenthariKeyboardDevice::CUiRelay : public platform::IMessageHandler {
 public:
  explicit CUiRelay(CZenthariKeyboardDevice& page) : m_page(page) {
    m_hwnd = platform::CMessageLoop::Instance().RegisterWindow(this);
  }
  ~CUiRelay() override { platform::CMessageLoop::Instance().UnregisterWindow(m_hwnd); }
  void PostRefresh() { platform::CMessageLoop::Instance().Post(m_hwnd, kRefreshMessage, 0, 0); }
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM) override {
    // Every other message is ignored and answered with 0.
    if (msg == kRefreshMessage) m_page.RefreshPage();
    return 0;
  }

 private:
  CZenthariKeyboardDevice& m_page;
  platform::HWND m_hwnd = 0;
};

// The profile goes to the base, but its raw pointer is kept first. The core receives the channel,
// that profile and this page. The steps' raw pointer is taken before the preview takes ownership
// of them.
CZenthariKeyboardDevice::CZenthariKeyboardDevice(device::HidBackend* backend) : CZenthariUSBDevice(backend) {
  auto profile = std::make_unique<CKeyboardProfiledata>();
  m_keyboardProfile = profile.get();
  SetProfileData(std::move(profile));
  m_core = std::make_unique<CKeyboardDeviceCore>(m_channel, *m_keyboardProfile, *this);
  m_relay = std::make_unique<CUiRelay>(*this);
  auto steps = std::make_unique<lighting::CKeyboardLightSteps>();
  m_steps = steps.get();
  Preview().SetStepTable(std::move(steps));
}

CZenthariKeyboardDevice::~CZenthariKeyboardDevice() {
  // The threads call back into this page: they end before its parts go.
  CloseNotificationListener();
  StopLightPreview();
}

void CZenthariKeyboardDevice::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeKeyboardPage);
}

std::string CZenthariKeyboardDevice::GetClass() const { return kClassName; }

void* CZenthariKeyboardDevice::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  if (name == IKeyAssignmentPage::kName) return static_cast<IKeyAssignmentPage*>(this);
  // This interface is answered by the core, not by the page itself.
  if (name == ILightSettingsDevice::kName) return static_cast<ILightSettingsDevice*>(m_core.get());
  if (name == IMacroEditorPage::kName) return static_cast<IMacroEditorPage*>(this);
  return CZenthariUSBDevice::GetInterface(name);
}

// A trailing slash is added unless the folder is empty: "data/kb" becomes "data/kb/".
std::string CZenthariKeyboardDevice::MacroDataFolder() {
  std::string folder = DataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Falls back to DefaultDataFolder when no folder has been set.
std::string CZenthariKeyboardDevice::ShootDefaultFolder() {
  return m_defaultDataFolder.empty() ? DefaultDataFolder() : m_defaultDataFolder;
}

// Rebuilds the paths, reloads the core's defaults, then redraws the key texts so that the macro
// names they show are current.
void CZenthariKeyboardDevice::MacroListChanged() {
  BuildProfilePaths();
  m_core->LoadDefaults();
  ShowKeyTexts();
}

// The folder gets the same trailing-slash rule as MacroDataFolder before the core receives it.
void CZenthariKeyboardDevice::SetDefaultDataFolder(const std::string& folder) {
  m_defaultDataFolder = folder;
  if (!m_defaultDataFolder.empty() && m_defaultDataFolder.back() != '/') m_defaultDataFolder += '/';
  m_core->SetDefaultDataFolder(m_defaultDataFolder);
}

ui::CControlUI* CZenthariKeyboardDevice::Sub(const std::string& name) { return FindSubControl(name); }

// The "text_test" control serves as a probe: given the key as resource text, it reads back the
// words. Its own text is changed as a side effect. Without the probe, the resource manager
// answers. ShowKeyTexts treats a result equal to the key as meaning there is no text.
std::string CZenthariKeyboardDevice::LanguageText(const std::string& key) {
  if (ui::CControlUI* probe = Sub("text_test")) {
    probe->SetResourceText(true);
    probe->SetText(key);
    return probe->GetText();
  }
  return ui::CResourceManager::GetInstance()->GetText(key);
}

// --- building ------------------------------------------------------------------

void CZenthariKeyboardDevice::InitControls() {
  CZenthariUSBDevice::InitControls();
  BuildPage();
}

void CZenthariKeyboardDevice::BuildPage() {
  // The core needs the key count before anything reads key data.
  m_core->SetKeyCount(m_keyCount);
  m_lightEditor = Sub("LightControlItem");
  m_lightView = m_lightEditor ? static_cast<lighting::ILightSettingsView*>(
                                    m_lightEditor->GetInterface(lighting::ILightSettingsView::kName))
                              : nullptr;
  if (m_lightView) {
    m_lightView->SetLightKind(lighting::kLightKindKeyboard);
    // The core's defaults are loaded before its effect names, visibility flags and light settings
    // are read for the editor.
    m_core->LoadDefaults();
    m_lightView->FillModeCombo(m_core->LightEffectNames(), m_core->LightEffectVisible(), kMaxBrightnessLevel,
                               kMaxSpeedLevel);
    m_lightView->SetLightInfo(m_core->LightSettings());
    m_lightView->SetAudioLightInfo(m_audioLight);
    // The page opens on its lighting tab, which then never reports a tab change.
    m_lightView->ReloadSavedColours();
  }
  m_macroEditor = Sub("MacroControlItem");
  m_keyEditor = Sub("KeySetControlItem");
  // The spatial effects go by where the keys sit on the drawing, in key widths.
  constexpr float kKeyUnit = 31.0f;
  std::vector<lighting::KeyPoint> points(static_cast<size_t>(m_ledCount));
  const auto& keys = KeyControls();
  const auto& leds = LedControls();
  for (size_t i = 0; i < points.size(); ++i) {
    // For each LED index the LED control is used, or else the key control with the same index.
    // When neither exists, the point stays at {0, 0}.
    ui::CControlUI* c = i < leds.size() && leds[i] ? leds[i] : (i < keys.size() ? keys[i] : nullptr);
    if (!c) continue;
    const auto pos = c->GetFloatPos();
    // Positions are divided into key units: a centre at (310, 62) gives the point (10, 2).
    points[i] = {static_cast<float>(pos.center().x()) / kKeyUnit, static_cast<float>(pos.center().y()) / kKeyUnit};
  }
  {
    // The preview thread reads the steps, so they are changed only under the light lock.
    std::lock_guard<std::recursive_mutex> g(LightLock());
    m_steps->SetKeyPoints(std::move(points));
  }
  if (auto* label = Sub("repeat_delay_time_label1")) {
    label->SetResourceText(true);
    label->SetText("Repeat_Delay_Time");
  }
  // ReloadTexts sets this tooltip again.
  if (auto* edit = Sub("repeat_input_richedit")) edit->SetToolTip(LanguageText("Repeat_input_text"));
}

void CZenthariKeyboardDevice::ReloadTexts() {
  ShowKeyTexts();
  if (auto* edit = Sub("repeat_input_richedit")) edit->SetToolTip(LanguageText("Repeat_input_text"));
}

// --- profile ---------------------------------------------------------------------

void CZenthariKeyboardDevice::BuildProfilePaths() {
  // Without a kind name, nothing is built.
  if (m_kindName.empty()) return;
  // The stem is taken from the profile list's current UUID only while it is empty. If the list
  // fails to load, the stem stays empty and the core gets an empty profile path.
  if (m_profileStem.empty()) {
    CProfileListModel list;
    list.SetDeviceKind(m_deviceKind);
    list.SetProfileFolders(DataFolder(), DefaultProfilePath());
    if (list.LoadProfileList()) m_profileStem = list.GetCurrentUuid();
  }
  const std::string folder = DataFolder();
  m_core->SetDataFolder(folder);
  if (!m_defaultDataFolder.empty()) m_core->SetDefaultDataFolder(m_defaultDataFolder);
  // For example, the folder "data/kb/" with the stem "abc" gives "data/kb/abc.Json".
  m_core->SetProfilePaths(m_profileStem.empty() ? std::string() : folder + m_profileStem + ".Json",
                          DefaultProfilePath());
  m_keyboardProfile->SetLightIndexPath(folder + m_lightStem + ".config");
}

std::string CZenthariKeyboardDevice::GetProfileFilePath() { return m_keyboardProfile->GetProfilePath(); }

void CZenthariKeyboardDevice::SaveProfile() { m_keyboardProfile->SaveDocument(); }

void CZenthariKeyboardDevice::LoadProfileFile() {
  BuildProfilePaths();
  m_core->LoadProfileFile();
  ApplyProfileToPage();
}

// Returns false without touching anything when there is no default path, no stem, or no object in
// the defaults. Otherwise the defaults overwrite the current profile file and the profile is
// reloaded. The reload happens even when the store fails, and the return value is the store's
// result.
bool CZenthariKeyboardDevice::LoadDefaultProfile() {
  BuildProfilePaths();
  const std::string path = DefaultProfilePath();
  if (path.empty() || m_profileStem.empty()) return false;
  const Json::Value defaults = m_keyboardProfile->LoadDefaultDocument(path);
  if (!defaults.isObject()) return false;
  const bool stored = m_keyboardProfile->StoreDocument(defaults, DataFolder() + m_profileStem + ".Json");
  LoadProfileFile();
  return stored;
}

int CZenthariKeyboardDevice::ApplyProfileToPage() {
  // Without a loaded document, only the base applies the profile; colours and the audio light stay
  // as they were.
  if (!m_keyboardProfile->GetDocument().isObject()) return CZenthariUSBDevice::ApplyProfileToPage();
  const int r = CZenthariUSBDevice::ApplyProfileToPage();
  const int group = m_keyboardProfile->GetCustomLightGroup();
  std::vector<uint32_t> colours;
  // Each colour is turned from red-in-low-byte into 0xRRGGBB: 0x00332211 becomes 0x112233.
  for (const LedColour& c : m_keyboardProfile->GetCustomLightColours(group, m_ledCount)) colours.push_back(Rgb(c));
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    // The keyboard's "LightList" holds the defaults of each effect, not
    // effects of single LEDs: no LED runs an effect of its own.
    Engine().SetPerLedRecords({});
    m_steps->SetPerKeyColours(std::move(colours));
    // The steps are reset after the colours change so that the running effect starts over with
    // them.
    m_steps->Reset(Engine());
  }
  // The view does not receive this value here; BuildPage and RefreshPage pass it on.
  m_audioLight = m_keyboardProfile->GetAudioLightInfo();
  WakeLightPreview();
  return r;
}

// The effect restarts only when the selected effect changes. The profile document is updated only
// when one is loaded.
void CZenthariKeyboardDevice::SetLightSettings(const LightInfo& info) {
  const int before = CurrentEffect();
  CZenthariUSBDevice::SetLightSettings(info);
  m_core->SetLightSettings(info);
  if (m_keyboardProfile->GetDocument().isObject()) m_keyboardProfile->SetLightInfo(info);
  if (before != info.selectItem) RestartLightEffect();
}

// The raw bytes of LightInfo fill the words from the start, and any bytes left over stay zero. The
// static_assert keeps LightInfo within the 16 bytes.
std::array<uint32_t, 4> CZenthariKeyboardDevice::LightSettingsWords() const {
  std::array<uint32_t, 4> words{};
  const LightInfo info = LightSettings();
  static_assert(sizeof(LightInfo) <= sizeof(words));
  std::memcpy(words.data(), &info, sizeof(info));
  return words;
}

// The page's settings are updated and the effect is restarted before the core commits them to the
// given profile; the core's result is returned.
int CZenthariKeyboardDevice::StoreLightSettings(int profile, const LightInfo& info) {
  CZenthariUSBDevice::SetLightSettings(info);
  RestartLightEffect();
  return m_core->CommitLightSettings(profile, info);
}

bool CZenthariKeyboardDevice::StorePerKeyColours(const std::vector<uint32_t>& colours) {
  std::vector<LedColour> list;
  // Each 0xRRGGBB value is split into red, green and blue with alpha 255: 0x112233 gives 0x11,
  // 0x22, 0x33.
  for (uint32_t c : colours)
    list.push_back(MakeLedColour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255));
  m_keyboardProfile->SetCustomLightColours(list, m_keyboardProfile->GetCustomLightGroup());
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    m_steps->SetPerKeyColours(colours);
  }
  RestartLightEffect();
  // The colours are stored in the current group, and the result is whether the profile file was
  // saved.
  return m_keyboardProfile->SaveDocument();
}

void CZenthariKeyboardDevice::SetAudioLight(const AudioLightInfo& info) {
  CZenthariUSBDevice::SetAudioLight(info);
  if (m_lightView) m_lightView->SetAudioLightInfo(info);
  if (m_keyboardProfile->GetDocument().isObject()) m_keyboardProfile->SetAudioLightInfo(info);
}

AudioLightInfo CZenthariKeyboardDevice::GetAudioLight(bool readColour) {
  // The editor holds what the user chose; without it the page's copy stands.
  AudioLightInfo shown = m_audioLight;
  // The page's copy is replaced only when the view exists and reports a value.
  if (m_lightView && m_lightView->GetAudioLightInfo(readColour, shown)) m_audioLight = shown;
  return m_audioLight;
}

int CZenthariKeyboardDevice::SelectCustomLightGroup(int group) {
  // The group must fit in the byte customGroup (0..255), and a profile must be loaded.
  if (group < 0 || group > 255 || !m_keyboardProfile->GetDocument().isObject()) return kKeyboardNoProfile;
  m_keyboardProfile->SetCustomLightGroup(group);
  LightInfo light = m_core->LightSettings();
  light.customGroup = static_cast<uint8_t>(group);
  CZenthariUSBDevice::SetLightSettings(light);
  const int profile = m_core->CurrentProfile();
  // A current profile outside 0..kKeyboardProfiles-1, such as -1, commits to profile 0.
  const int r = m_core->CommitLightSettings(profile >= 0 && profile < kKeyboardProfiles ? profile : 0, light);
  std::vector<uint32_t> colours;
  for (const LedColour& c : m_keyboardProfile->GetCustomLightColours(group, m_ledCount)) colours.push_back(Rgb(c));
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    m_steps->SetPerKeyColours(std::move(colours));
  }
  RestartLightEffect();
  return r;
}

void CZenthariKeyboardDevice::LightSettingsChanged() {
  const int before = CurrentEffect();
  // The core's settings become the page's, and the profile is applied again. The effect is
  // restarted only when the selected effect changed.
  CZenthariUSBDevice::SetLightSettings(m_core->LightSettings());
  ApplyProfileToPage();
  if (before != CurrentEffect()) RestartLightEffect();
}

// --- device --------------------------------------------------------------------------

void CZenthariKeyboardDevice::ReadDeviceAll() {
  BindProfileList();
  BuildProfilePaths();
  // When the info and key read fails, nothing is loaded, shown or started.
  if (m_core->ReadInfoAndKeys() != device::kResultOk) return;
  LoadProfileFile();
  ReadKeyboardSettingsIntoPage();
  RefreshPage();
  StartLightPreview();
  // The notice is lasting and names the data folder, so it stays until a later success.
  if (m_userNotice && m_core->LastSaveFailed()) m_userNotice->ShowFailure(kNoticeFolderUnwritable, DataFolder(), true);
}

void CZenthariKeyboardDevice::ReadDeviceSettings() {
  BuildProfilePaths();
  // The profile file is reloaded only when the core reports a reload request.
  if (m_core->TakeReloadRequest()) LoadProfileFile();
  ReadKeyboardSettingsIntoPage();
  RefreshPage();
}

void CZenthariKeyboardDevice::ReadKeyboardSettingsIntoPage() {
  m_core->ReadKeyboardSettings();
  // The keyboard's light as read is what the preview shows.
  CZenthariUSBDevice::SetLightSettings(m_core->LightSettings());
}

void CZenthariKeyboardDevice::ReadBattery() { m_core->ReadBattery(); }

bool CZenthariKeyboardDevice::CheckLink() { return m_core->CheckLink(); }

void CZenthariKeyboardDevice::RepairMacroAssignments() { m_core->RepairMacroAssignments(); }

void CZenthariKeyboardDevice::LoadDefaults() { m_core->LoadDefaults(); }

std::vector<std::string> CZenthariKeyboardDevice::GetUsedMacros() {
  std::vector<std::string> used;
  // Macro indices are returned as decimal strings.
  for (int index : m_core->GetUsedMacros()) used.push_back(std::to_string(index));
  return used;
}

int CZenthariKeyboardDevice::WriteKeys() { return m_core->WriteKeysFromPage(); }

// The argument is not used.
int CZenthariKeyboardDevice::WriteKeysFromPage(int) { return m_core->WriteKeysFromPage(); }

int CZenthariKeyboardDevice::WriteMacros() { return m_core->WriteMacros(m_core->GetUsedMacros()); }

int CZenthariKeyboardDevice::WriteSettings(int profile, int value) { return m_core->WriteSettings(profile, value); }

// Returns 0 on a closed channel. Settings go out for profile 0 with value 0. Keys go only when the
// key table was read, and macros only when some are in use. Any nonzero result from WriteMacros
// counts as a failure, and the return is 1 only when every step succeeded.
int CZenthariKeyboardDevice::SendProfileToDevice() {
  if (!m_channel.IsOpen()) return 0;
  int r = m_core->WriteSettings(0, 0);
  if (r == device::kResultOk && m_core->KeyTableRead()) r = m_core->WriteKeysFromPage();
  if (r == device::kResultOk && !m_core->GetUsedMacros().empty() && WriteMacros() != 0) r = device::kResultWriteFailed;
  return r == device::kResultOk ? 1 : 0;
}

// Writes the current frame as the per-key light of the core's current profile.
int CZenthariKeyboardDevice::WritePerKeyLight() { return m_core->WritePerKeyLight(m_core->CurrentProfile(), LedFrame()); }

int CZenthariKeyboardDevice::CurrentEffect() const { return LightSettings().selectItem; }

void CZenthariKeyboardDevice::RenderLightFrame() {
  CZenthariUSBDevice::RenderLightFrame();
  // The music and streamed effects are the host's: the keyboard shows the
  // frames the preview makes.
  const int effect = CurrentEffect();
  if (effect == kKeyboardMusicEffect || effect == kKeyboardStreamEffect) m_core->StreamFrame(LedFrame(), effect);
}

// The levels are always kept. A ripple starts only when the audio feed's Run accepts the current
// effect and audio mode.
void CZenthariKeyboardDevice::FeedAudioLevels(const int32_t* levels, int count) {
  m_audio.KeepLevels(levels, count);
  if (!m_audio.Run(CurrentEffect(), m_audioLight.audioMode)) return;
  // The ripple starts from the key with the music key code.
  int led = CKeyboardAudioFeed::kRippleKeyCode;
  auto it = KeyCodeMap().find(CKeyboardAudioFeed::kRippleKeyCode);
  // When the ripple key code has no entry in the map, the key code itself is used as the LED
  // index.
  if (it != KeyCodeMap().end()) led = it->second;
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    m_steps->StartRipple(Engine(), led);
  }
  WakeLightPreview();
}

void CZenthariKeyboardDevice::FeedAudioSettings(const int32_t* values, int count) { m_audio.KeepSettings(values, count); }

void CZenthariKeyboardDevice::SelectKey(int index) {
  CZenthariUSBDevice::SelectKey(index);
  // Only the key at the index gets the mark, so an index of -1 clears every mark.
  for (size_t i = 0; i < m_keyControls.size(); ++i)
    if (m_keyControls[i]) m_keyControls[i]->SetSelectedMark(static_cast<int>(i) == index);
}

void CZenthariKeyboardDevice::OnNotification(uint16_t code, bool fromCable) { m_core->HandleNotification(code, fromCable); }

void CZenthariKeyboardDevice::SetFunctionTab(int type) {
  m_functionTab = type;
  // The colour picker may have collected colours since the tab was last shown.
  if (type == 1 && m_lightView) m_lightView->ReloadSavedColours();
  // The colours reload before this check. Only types 0..4 select a tab; any other type is only
  // stored.
  if (type < 0 || type > 4) return;
  if (auto* tabs = As<ui::CTabLayoutUI>(Sub("device_function_switch"), "TabLayout")) tabs->SelectItem(type);
}

// --- host --------------------------------------------------------------------------------

void CZenthariKeyboardDevice::ReportBattery(const uint8_t* status) {
  // The status buffer must hold at least 6 bytes. Byte 4 also goes to the main window as the
  // message's first parameter.
  if (IPowerDisplay* display = PowerDisplay()) display->ShowPowerReport(status, 6);
  if (m_mainWindow) platform::CMessageLoop::Instance().Send(m_mainWindow, platform::kBatteryReadMessage, status[4], 0);
}

void CZenthariKeyboardDevice::RequestReadAll(int delayMs) {
  // Negative delays become 0. Without an entry control, the request is dropped.
  if (IDeviceEntryTimers* entry = EntryControl()) entry->RequestReadAll(static_cast<unsigned>(std::max(delayMs, 0)));
}

void CZenthariKeyboardDevice::RequestReadSettings(int delayMs) {
  if (IDeviceEntryTimers* entry = EntryControl())
    entry->RequestReadSettings(static_cast<unsigned>(std::max(delayMs, 0)));
}

void CZenthariKeyboardDevice::KeyListChanged() { ShowKeyTexts(); }

// The steps are reset under the lock, then the preview is woken so that it draws the restarted
// effect.
void CZenthariKeyboardDevice::RestartLightEffect() {
  {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    m_steps->Reset(Engine());
  }
  WakeLightPreview();
}

// --- key editor ----------------------------------------------------------------------------

bool CZenthariKeyboardDevice::KeyAssignmentOf(int key, KeyAssignmentPair& out) {
  const std::vector<KeyAssignmentPair>& keys = m_core->KeyAssignments();
  // The key must be inside both the assignment list and the key count.
  if (key < 0 || key >= static_cast<int>(keys.size()) || key >= m_keyCount) return false;
  out = keys[static_cast<size_t>(key)];
  // Keys the keyboard does not have are not edited.
  return out.defaultType != 0;
}

std::string CZenthariKeyboardDevice::KeyNameText(int key) {
  KeyAssignmentPair k;
  if (!KeyAssignmentOf(key, k)) return {};
  const NameResolver resolve = [this](std::string_view nameKey) { return LanguageText(std::string(nameKey)); };
  // Describes the key's factory function; a key with no description gives an empty string.
  return DescribeKeyFunction(KeyFunction{k.defaultType, k.defaultParam1, k.defaultParam2}, {}, KeyPageKind::Keyboard,
                             resolve)
      .value_or(std::string());
}

std::vector<std::string> CZenthariKeyboardDevice::KeyMacroNames() {
  // The defaults are reloaded so that the macro names come from the current paths.
  BuildProfilePaths();
  m_core->LoadDefaults();
  return m_core->MacroNames();
}

bool CZenthariKeyboardDevice::StoreKeyAssignment(int key, KeyFunction function) {
  if (!m_core->StoreKeyAssignment(key, function)) return false;
  ShowKeyTexts();
  return true;
}

int CZenthariKeyboardDevice::SendKeyAssignments() {
  // A closed channel fails as a macro download failure, without touching the core.
  if (!m_channel.IsOpen()) return kKeyboardMacroDownloadFailed;
  const CKeyboardDeviceCore::KeySendResult r = m_core->SendKeyAssignments();
  ShowKeyTexts();
  // Written means the keys went out and the macros did not fail. When the file was not saved, the
  // notice depends on whether the write happened. Success is reported only when the save and the
  // write both succeeded and the macro result is 0. Either way, the macro result is returned only
  // when written.
  const bool written = r.keys == device::kResultOk && r.macros != kKeyboardMacroDownloadFailed;
  if (m_userNotice) {
    if (!r.saved) m_userNotice->ShowFailure(written ? kNoticeSaveFailed : kNoticeWriteAndSaveFailed);
    else if (written && r.macros == 0) m_userNotice->ReportSuccess();
  }
  return written ? r.macros : kKeyboardMacroDownloadFailed;
}

// --- showing ----------------------------------------------------------------------------------

void CZenthariKeyboardDevice::ShowKeyTexts() {
  const std::vector<KeyAssignmentPair>& keys = m_core->KeyAssignments();
  const NameResolver resolve = [this](std::string_view key) { return LanguageText(std::string(key)); };
  // asKey hands back the language key itself, so nameKey is a key rather than text.
  const NameResolver asKey = [](std::string_view key) { return std::string(key); };
  for (size_t j = 0; j < m_keyControls.size() && j < keys.size(); ++j) {
    ui::CDeviceKeyButtonUI* button = m_keyControls[j];
    if (!button) continue;
    const KeyAssignmentPair& k = keys[j];
    const KeyFunction factory{k.defaultType, k.defaultParam1, k.defaultParam2};
    // The cap shows a short label where the language has one for the key.
    const std::string nameKey = DescribeKeyFunction(factory, {}, KeyPageKind::Keyboard, asKey).value_or(std::string());
    std::string cap;
    // "keyboard_key_esc" gives "kb_cap_esc". When the lookup returns the key unchanged, there is
    // no cap and the name is shown instead.
    if (nameKey.rfind(kNamePrefix, 0) == 0) {
      const std::string capKey = kCapPrefix + nameKey.substr(std::strlen(kNamePrefix));
      cap = LanguageText(capKey);
      if (cap == capKey) cap.clear();
    }
    const std::string name = LanguageText(nameKey);
    button->SetText(cap.empty() ? name : cap);
    const std::optional<std::string> function =
        DescribeKeyFunction(KeyFunction{k.type, k.param1, k.param2}, m_core->MacroNames(), KeyPageKind::Keyboard, resolve);
    // A key counts as changed when its type or either parameter differs from the default. Only
    // then does the tooltip add the function after an arrow, and the key-set image shows.
    const bool changed = k.type != k.defaultType || k.param1 != k.defaultParam1 || k.param2 != k.defaultParam2;
    button->SetToolTip(changed && function ? name + " \xE2\x86\x92 " + *function : name);
    button->ShowKeySetImage(changed);
  }
}

// The options are named prefix plus index. An out-of-range value selects option 0: with count 4, n
// = 9 selects option 0.
void CZenthariKeyboardDevice::SelectOption(const std::string& prefix, int count, int n) {
  const int chosen = Clamp(n, count - 1);
  for (int i = 0; i < count; ++i)
    if (auto* option = As<ui::COptionUI>(Sub(prefix + std::to_string(i)), "Option")) option->Selected(i == chosen, false);
}

int CZenthariKeyboardDevice::OptionValue(const std::string& name) {
  auto* option = As<ui::COptionUI>(Sub(name), "Option");
  // A missing option reads as 0.
  return option && option->IsSelected() ? 1 : 0;
}

void CZenthariKeyboardDevice::SetOption(const std::string& name, bool selected) {
  if (auto* option = As<ui::COptionUI>(Sub(name), "Option")) option->Selected(selected, false);
}

void CZenthariKeyboardDevice::ShowKeyboardSettings() {
  const KeyboardSystemSettings& s = m_core->SystemSettings();
  SelectOption("polling_rate_option_", kPollingRateOptions, s.pollingRate);
  SetOption("winlockflag_option", s.winFlag != 0);
  SetOption("wflag_option", s.wFlag != 0);
  SetOption("6flag_option", s.key6Flag != 0);
  if (auto* slider = As<ui::CSliderUI>(Sub("repeat_rate_slider"), "Slider")) slider->SetValue(s.repeat);
  SelectOption("repeat_delay_check_", kRepeatDelayOptions, s.repeatDelay);
}

KeyboardSystemSettings CZenthariKeyboardDevice::DefaultRepeatSettings() {
  KeyboardSystemSettings s = m_core->SystemSettings();
  const Json::Value file = ReadJsonFile(DefaultProfilePath());
  // Both values come from Device[0].SystemStages in the default profile. Each one missing there
  // keeps the core's current value.
  const Json::Value& stages = JsonMember(JsonMember(JsonElement(JsonMember(file, "Device"), 0), "SystemStages"), "Repeat");
  const Json::Value& system = JsonMember(JsonElement(JsonMember(file, "Device"), 0), "SystemStages");
  if (!stages.isNull()) s.repeat = static_cast<uint16_t>(JsonInt(stages));
  if (!JsonMember(system, "RepeatDelay").isNull()) s.repeatDelay = static_cast<uint16_t>(JsonInt(JsonMember(system, "RepeatDelay")));
  return s;
}

void CZenthariKeyboardDevice::ShowRepeatApplied(bool applied) {
  if (auto* hint = Sub("repeat_applied_hint")) {
    hint->SetResourceText(true);
    hint->SetText(applied ? "kb_page_repeat_applied" : "kb_page_repeat_kept");
  }
}

void CZenthariKeyboardDevice::RefreshPage() {
  // Off the UI thread, the refresh is posted to the relay and runs later on the UI thread.
  if (!platform::CMessageLoop::Instance().IsUiThread()) {
    m_relay->PostRefresh();
    return;
  }
  ShowKeyboardSettings();
  ShowKeyTexts();
  if (m_lightView) {
    m_lightView->SetLightInfo(m_core->LightSettings());
    m_lightView->SetAudioLightInfo(m_audioLight);
  }
}

}  // namespace pages
