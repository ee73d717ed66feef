/*
 * The mouse page: it finds its controls in the layout, builds the profile paths, hands every
 * device read and write to CMouseDeviceCore, and shows the core's DPI stages, system settings, key
 * assignments and light on the page. The constructor makes the profile data (owned by the base),
 * the core bound to the channel, that profile and this page as its host, the UI relay and the
 * preview's step table. A full read goes in a fixed order: profile list and paths, then the
 * device's info and keys, and only on success the profile file, the mouse settings, the page
 * refresh and the preview. RefreshPage may be called from a listener thread; it then posts itself
 * to the UI thread through CUiRelay. The destructor ends the listener and preview threads before
 * the members they call into are destroyed.
 */
#include "pages/ZenthariMouseDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "config/DataFolders.h"
#include "config/KeyFunctionText.h"
#include "config/MouseProfiledata.h"
#include "config/ProfileList.h"
#include "device/DeviceCommands.h"
#include "pages/DeviceProfileUI.h"
#include "pages/PowerDisplay.h"
#include "pages/UserNotice.h"
#include "platform/core/DiagnosticsSink.h"
#include "lighting/CommonLightEffects.h"
#include "platform/qt/MessageLoop.h"
#include "ui/CheckBoxUI.h"
#include "ui/ComboUI.h"
#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/LabelUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace pages {

using ui::As;

namespace {

// Registered under kClassName; each call makes a new page with no backend.
ui::CControlUI* MakeMousePage() { return new CZenthariMouseDevice(); }

// The page's own message: refresh on the UI thread what a listener thread saw.
constexpr platform::UINT kRefreshMessage = platform::kPageRefreshMessage;

constexpr ui::DWORD kKeyNameColour = 0xFFFFFFFF;
constexpr ui::DWORD kKeyFunctionColour = 0xFF0099FF;
// Height and label widths of the rows RebuildKeyInfoList adds to the key list.
constexpr int kKeyRowHeight = 25;
constexpr int kKeyNameWidth = 200;
constexpr int kKeyFunctionWidth = 180;
constexpr int kReportRateOptions = 5;
// Used only when the layout has no settings tab layout.
constexpr int kSettingsTabCount = 3;
// The mouse's lighting levels: brightness 0..4, speed 0..3.
constexpr int kMaxBrightnessLevel = 4;
constexpr int kMaxSpeedLevel = 3;

// Out-of-range values fall back to 0, not to the nearest end: with last 4, 7 and -1 both give 0,
// while 3 stays 3.
int ClampOption(int value, int last) { return value < 0 || value > last ? 0 : value; }

}  // namespace

// Hands work a listener thread asks for to the UI thread.
class CZenthariMouseDevice::CUiRelay : public platform::IMessageHandler {
 public:
  // Registering gives the handle that posts are addressed to; the destructor unregisters it, so no
  // queued refresh reaches a destroyed page.
  explicit CUiRelay(CZenthariMouseDevice& page) : m_page(page) {
    m_hwnd = platform::CMessageLoop::Instance().RegisterWindow(this);
  }
  ~CUiRelay() override { platform::CMessageLoop::Instance().UnregisterWindow(m_hwnd); }
  // Post only queues the message, so the listener thread does not wait on the UI thread.
  void PostRefresh() { platform::CMessageLoop::Instance().Post(m_hwnd, kRefreshMessage, 0, 0); }
  // Only the refresh message is acted on; any other message returns 0.
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM) override {
    if (msg == kRefreshMessage) m_page.RefreshPage();
    return 0;
  }

 private:
  CZenthariMouseDevice& m_page;
  platform::HWND m_hwnd = 0;
};

// The raw profile pointer is taken before ownership moves to the base. The core needs the channel,
// that profile and this page as host. The relay exists before any listener can call RefreshPage.
CZenthariMouseDevice::CZenthariMouseDevice(device::HidBackend* backend) : CZenthariUSBDevice(backend) {
  auto profile = std::make_unique<CMouseProfiledata>();
  m_mouseProfile = profile.get();
  SetProfileData(std::move(profile));
  m_core = std::make_unique<CMouseDeviceCore>(m_channel, *m_mouseProfile, *this);
  m_relay = std::make_unique<CUiRelay>(*this);
  // The listener passes notification codes on to OnNotification, which hands them to the core.
  NotificationListener().SetDecoding(NotificationDecoding::CodeBytes);
  auto steps = std::make_unique<lighting::CMouseLightSteps>();
  m_steps = steps.get();
  // The preview owns the step table; m_steps stays a raw pointer into it.
  Preview().SetStepTable(std::move(steps));
}

CZenthariMouseDevice::~CZenthariMouseDevice() {
  // The threads call back into this page: they end before its parts go.
  CloseNotificationListener();
  StopLightPreview();
}

void CZenthariMouseDevice::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeMousePage);
}

std::string CZenthariMouseDevice::GetClass() const { return kClassName; }

// The light settings interface is answered by the core, not the page; names not known here go to
// the base.
void* CZenthariMouseDevice::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  if (name == IKeyAssignmentPage::kName) return static_cast<IKeyAssignmentPage*>(this);
  if (name == ILightSettingsDevice::kName) return static_cast<ILightSettingsDevice*>(m_core.get());
  if (name == IMacroEditorPage::kName) return static_cast<IMacroEditorPage*>(this);
  return CZenthariUSBDevice::GetInterface(name);
}

// A trailing '/' lets callers append file names; an empty folder stays empty.
std::string CZenthariMouseDevice::MacroDataFolder() {
  std::string folder = DataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The page's own default folder once set, otherwise the base's.
std::string CZenthariMouseDevice::ShootDefaultFolder() {
  return m_defaultDataFolder.empty() ? DefaultDataFolder() : m_defaultDataFolder;
}

// As in KeyMacroNames, the core's defaults are reloaded before the key list is rebuilt from the
// core's macro names.
void CZenthariMouseDevice::MacroListChanged() {
  m_core->LoadDefaults();
  RebuildKeyInfoList();
}

// A closed channel returns the closed-or-read-failed code without touching the core.
int CZenthariMouseDevice::SendShootData() {
  if (!m_channel.IsOpen()) return device::kResultClosedOrReadFailed;
  return m_core->WriteShootData();
}

// Normalised to end in '/' like MacroDataFolder and passed on at once; BuildProfilePaths passes it
// again each time it runs.
void CZenthariMouseDevice::SetDefaultDataFolder(const std::string& folder) {
  m_defaultDataFolder = folder;
  if (!m_defaultDataFolder.empty() && m_defaultDataFolder.back() != '/') m_defaultDataFolder += '/';
  m_core->SetDefaultDataFolder(m_defaultDataFolder);
}

ui::CControlUI* CZenthariMouseDevice::Sub(const std::string& name) { return FindSubControl(name); }

// --- building ---------------------------------------------------------------

void CZenthariMouseDevice::InitControls() {
  // The base's controls must exist before BuildPage looks up sub-controls.
  CZenthariUSBDevice::InitControls();
  BuildPage();
}

void CZenthariMouseDevice::BuildPage() {
  m_logoControl = nullptr;
  // One slot per preview LED, all null until found; a negative m_ledCount gives no slots.
  m_ledPreviewControls.assign(static_cast<size_t>(std::max(m_ledCount, 0)), nullptr);
  const std::string previewPrefix = "light_0_";
  // Every callback returns false so the search never stops early and visits each matching control.
  FindControl([this, &previewPrefix](ui::CControlUI* panel) {
    if (!panel->GetInterface("SelectPanel")) return false;
    panel->FindControl([this, &previewPrefix](ui::CControlUI* c) {
      if (!c->GetInterface("DeviceKeyButton")) return false;
      const std::string& name = c->GetName();
      if (name == "logo") {
        m_logoControl = c;
      } else if (name.rfind(previewPrefix, 0) == 0 && name.size() > previewPrefix.size()) {
        const int n = std::atoi(name.c_str() + previewPrefix.size());
        if (n >= 0 && n < static_cast<int>(m_ledPreviewControls.size()))
          m_ledPreviewControls[static_cast<size_t>(n)] = c;
      }
      return false;
    });
    return false;
  });
  m_lightEditor = Sub("LightControlItem");
  m_lightView = m_lightEditor ? static_cast<lighting::ILightSettingsView*>(
                                    m_lightEditor->GetInterface(lighting::ILightSettingsView::kName))
                              : nullptr;
  // Without the lighting view interface the editor stays unconfigured.
  if (m_lightView) {
    // The receiver's mouse is the same mouse: one table for both links.
    m_lightView->SetLightKind(lighting::kLightKindMouse);
    // Effects are loaded before the combo is filled with their names, visibility and the
    // brightness and speed maxima.
    m_core->LoadLightEffects();
    m_lightView->FillModeCombo(m_core->LightEffectNames(), m_core->LightEffectVisible(), kMaxBrightnessLevel,
                               kMaxSpeedLevel);
    m_lightView->SetLightInfo(m_core->LightSettings());
    m_lightView->ReloadSavedColours();
  }
  // Each editor may be null when the layout lacks it.
  m_macroEditor = Sub("MacroControlItem");
  m_keyEditor = Sub("KeySetControlItem");
  m_shootEditor = Sub("ShootControlItem");
  m_tipLabel = As<ui::CLabelUI>(Sub("device_tishi_info"), "Label");
  FillCombos();
}

// Example: an item at position 2 with no user data gets "2"; items that already carry user data
// keep it, and RefreshPage matches sleep values against these strings.
void CZenthariMouseDevice::FillCombos() {
  // Combos whose items the layout left without user data get their position,
  // so a sleep value can always be matched against something.
  for (const char* name : {"ble_sleep1_combo", "ble_sleep2_combo", "device_sleep1_combo", "device_sleep2_combo"}) {
    auto* combo = As<ui::CComboUI>(Sub(name), "Combo");
    if (!combo) continue;
    for (int i = 0; i < combo->GetCount(); ++i) {
      ui::CControlUI* item = combo->GetItemAt(i);
      if (item && item->GetUserData().empty()) item->SetUserData(std::to_string(i));
    }
  }
}

std::string CZenthariMouseDevice::LanguageText(const std::string& key) {
  // The words of a language key come back through the hidden label, as for
  // every page; without one, from the resource manager directly.
  if (ui::CControlUI* probe = Sub("text_test")) {
    // The key is set as resource text, so reading the label back gives its words rather than the
    // key.
    probe->SetResourceText(true);
    probe->SetText(key);
    return probe->GetText();
  }
  return ui::CResourceManager::GetInstance()->GetText(key);
}

void CZenthariMouseDevice::ReloadTexts() { RebuildKeyInfoList(); }

// --- profile ------------------------------------------------------------------

void CZenthariMouseDevice::BuildProfilePaths() {
  // With no kind name the paths are left exactly as they were.
  if (m_kindName.empty()) return;
  // The stem is looked up once; a stem already set is kept.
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
  // Set even when no profile stem was found.
  m_mouseProfile->SetLightIndexPath(folder + m_lightStem + ".config");
}

std::string CZenthariMouseDevice::GetProfileFilePath() { return m_mouseProfile->GetProfilePath(); }

void CZenthariMouseDevice::SaveProfile() { m_mouseProfile->SaveDocument(); }

// Paths first, so the core loads the file of the current profile, then the page shows it.
void CZenthariMouseDevice::LoadProfileFile() {
  BuildProfilePaths();
  m_core->LoadProfileFile();
  ApplyProfileToPage();
}

bool CZenthariMouseDevice::LoadDefaultProfile() {
  BuildProfilePaths();
  const std::string path = DefaultProfilePath();
  // Without a default path or a profile stem there is nothing to copy from or into.
  if (path.empty() || m_profileStem.empty()) return false;
  const Json::Value defaults = m_mouseProfile->LoadDefaultDocument(path);
  if (!defaults.isObject()) return false;
  // The defaults overwrite the profile file; the page reloads either way and the store's result is
  // returned.
  const bool stored = m_mouseProfile->StoreDocument(defaults, DataFolder() + m_profileStem + ".Json");
  LoadProfileFile();
  return stored;
}

int CZenthariMouseDevice::ApplyProfileToPage() { return CZenthariUSBDevice::ApplyProfileToPage(); }

void CZenthariMouseDevice::SetLightSettings(const LightInfo& info) {
  CZenthariUSBDevice::SetLightSettings(info);
  // The profile only takes the light when its document has loaded as a JSON object.
  if (m_mouseProfile->GetDocument().isObject()) m_mouseProfile->SetLightInfo(info);
}

std::array<uint32_t, 4> CZenthariMouseDevice::LightSettingsWords() const {
  const LightInfo info = LightSettings();
  std::array<uint32_t, 4> words{};
  static_assert(sizeof(LightInfo) <= sizeof(words));
  // LightInfo's bytes go raw into the words; the static_assert keeps it within 16 bytes, and bytes
  // past it stay zero from the value-initialised array.
  std::memcpy(words.data(), &info, sizeof(info));
  return words;
}

// --- device -------------------------------------------------------------------

void CZenthariMouseDevice::ReadDeviceAll() {
  BindProfileList();
  BuildProfilePaths();
  m_lastReadResult = m_core->ReadInfoAndKeys();
  // On any other result the page keeps what it showed and m_lastReadResult holds the code.
  if (m_lastReadResult != device::kResultOk) return;
  LoadProfileFile();
  ReadMouseSettingsIntoPage();
  RefreshPage();
  StartLightPreview();
  ReportUnsavedRead();
}

// Settings only: keys are not read and the profile file is not reloaded.
void CZenthariMouseDevice::ReadDeviceSettings() {
  BuildProfilePaths();
  ReadMouseSettingsIntoPage();
  RefreshPage();
  ReportUnsavedRead();
}

void CZenthariMouseDevice::ReportUnsavedRead() {
  // The page shows what the mouse reported; the user learns it is not kept,
  // and where the trouble is, for as long as nothing can be saved.
  if (m_userNotice && m_core->LastSaveFailed()) m_userNotice->ShowFailure(kNoticeFolderUnwritable, DataFolder(), true);
}

void CZenthariMouseDevice::ReadMouseSettingsIntoPage() {
  m_core->ReadMouseSettings();
  // The device's light, as read, is what the preview shows; a failed read
  // leaves the core with the profile's light.
  CZenthariUSBDevice::SetLightSettings(m_core->WithDeviceLight(LightSettings()));
}

void CZenthariMouseDevice::ReadBattery() { m_core->ReadBattery(); }

bool CZenthariMouseDevice::CheckLink() { return m_core->CheckLink(); }

void CZenthariMouseDevice::RepairMacroAssignments() { m_core->RepairMacroAssignments(); }

void CZenthariMouseDevice::LoadDefaults() { m_core->LoadDefaults(); }

std::vector<std::string> CZenthariMouseDevice::GetUsedMacros() {
  std::vector<std::string> used;
  // Macro indices become strings: {3, 7} gives {"3", "7"}.
  for (int index : m_core->GetUsedMacros()) used.push_back(std::to_string(index));
  return used;
}

// The whole key set goes out as page 0.
int CZenthariMouseDevice::WriteKeys() { return m_core->WriteKeysFromPage(0); }

int CZenthariMouseDevice::WriteKeysFromPage(int page) { return m_core->WriteKeysFromPage(page); }

// Only the macros the keys use are written.
int CZenthariMouseDevice::WriteMacros() { return m_core->WriteMacros(m_core->GetUsedMacros()); }

int CZenthariMouseDevice::WriteSettings(int profile, int value) { return m_core->WriteSettings(profile, value); }

// Returns 1 or 0, not a result code; a closed channel gives 0 without trying.
int CZenthariMouseDevice::SendProfileToDevice() {
  if (!m_channel.IsOpen()) return 0;
  return m_core->WriteProfile() == device::kResultOk ? 1 : 0;
}

void CZenthariMouseDevice::SelectKey(int index) {
  CZenthariUSBDevice::SelectKey(index);
  // Exactly the button at index carries the mark; an index outside the list clears every mark.
  for (size_t i = 0; i < m_keyControls.size(); ++i)
    if (m_keyControls[i]) m_keyControls[i]->SetSelectedMark(static_cast<int>(i) == index);
}

void CZenthariMouseDevice::OnNotification(uint16_t code, bool fromCable) { m_core->HandleNotification(code, fromCable); }

// --- IMouseDeviceHost -----------------------------------------------------------

void CZenthariMouseDevice::ReportInfoBlock(bool valid) {
  // Carries 1 for a valid info block, 0 otherwise.
  if (m_mainWindow) platform::CMessageLoop::Instance().Send(m_mainWindow, platform::kInfoBlockMessage, valid ? 1 : 0, 0);
}

void CZenthariMouseDevice::ReportBattery(const uint8_t* status) {
  // The display is told to read six bytes, so status must hold at least six.
  if (IPowerDisplay* display = PowerDisplay()) display->ShowPowerReport(status, 6);
  if (m_mainWindow) platform::CMessageLoop::Instance().Send(m_mainWindow, platform::kBatteryReadMessage, 0, 0);
}

void CZenthariMouseDevice::RequestReadAll(int delayMs) {
  // Negative delays become 0 before the unsigned cast, so -5 waits 0 ms rather than a huge time.
  if (IDeviceEntryTimers* entry = EntryControl()) entry->RequestReadAll(static_cast<unsigned>(std::max(delayMs, 0)));
}

void CZenthariMouseDevice::RequestReadSettings(int delayMs) {
  if (IDeviceEntryTimers* entry = EntryControl())
    entry->RequestReadSettings(static_cast<unsigned>(std::max(delayMs, 0)));
}

void CZenthariMouseDevice::KeyListChanged() { RebuildKeyInfoList(); }

// --- key editor -------------------------------------------------------------------

bool CZenthariMouseDevice::KeyAssignmentOf(int key, KeyAssignmentPair& out) {
  const std::vector<KeyAssignmentPair>& keys = m_core->KeyAssignments();
  // Also rejects keys past the core's list when it is shorter than the page's key count.
  if (key < 0 || key >= static_cast<int>(keys.size())) return false;
  out = keys[static_cast<size_t>(key)];
  return true;
}

std::string CZenthariMouseDevice::KeyNameText(int key) {
  // kPageKeyCount bounds the kMouseKeys table.
  if (key < 0 || key >= kPageKeyCount) return {};
  return LanguageText(kMouseKeys[static_cast<size_t>(key)].nameKey);
}

std::vector<std::string> CZenthariMouseDevice::KeyMacroNames() {
  // Paths and defaults are rebuilt first, so the names belong to the current profile.
  BuildProfilePaths();
  m_core->LoadDefaults();
  return m_core->MacroNames();
}

bool CZenthariMouseDevice::StoreKeyAssignment(int key, KeyFunction function) {
  // The list is rebuilt only when the core accepted the function.
  if (!m_core->StoreKeyAssignment(key, function)) return false;
  RebuildKeyInfoList();
  return true;
}

int CZenthariMouseDevice::SendKeyAssignments() {
  // A closed channel reports the macro failure code without calling the core.
  if (!m_channel.IsOpen()) return kMacroDownloadFailed;
  const CMouseDeviceCore::KeySendResult r = m_core->SendKeyAssignments();
  RebuildKeyInfoList();
  // Written means the keys went out and the macro step did not fail.
  const bool written = r.keys == device::kResultOk && r.macros != kMacroDownloadFailed;
  // The editor tells of the mouse; a profile that could not be saved is told here.
  if (m_userNotice) {
    // Saved but written with macros 0 reports success; saved but not written, or a nonzero macro
    // result, shows nothing here.
    if (!r.saved) m_userNotice->ShowFailure(written ? kNoticeSaveFailed : kNoticeWriteAndSaveFailed);
    else if (written && r.macros == 0) m_userNotice->ReportSuccess();
  }
  // When written, the macro result is returned as is, e.g. 0 after a clean send.
  return written ? r.macros : kMacroDownloadFailed;
}

// A negative sliderMax leaves the sliders' ranges alone; the edits always get 0..editMax, for each
// of kStageCount stages.
void CZenthariMouseDevice::SetDpiRanges(int sliderMax, int editMax) {
  for (int i = 0; i < kStageCount; ++i) {
    if (sliderMax >= 0)
      if (auto* slider = As<ui::CSliderUI>(Sub("DPI_slider_" + std::to_string(i)), "Slider")) {
        slider->SetMinValue(0);
        slider->SetMaxValue(sliderMax);
      }
    if (auto* edit = As<ui::CEditUI>(Sub("DPI_edit_" + std::to_string(i)), "Edit")) edit->SetMinMax(0, editMax);
  }
}

void CZenthariMouseDevice::RestartReactivePreview() {
  {
    // The engine is checked and restarted under LightLock; the wake comes after the lock is
    // released.
    std::lock_guard<std::recursive_mutex> g(LightLock());
    // Only the reactive effect is restarted; any other effect returns without waking the preview.
    if (Engine().Settings().selectItem != static_cast<uint8_t>(lighting::MouseEffect::Reactive)) return;
    m_steps->StartReactive(Engine());
  }
  WakeLightPreview();
}

// --- showing ------------------------------------------------------------------

int CZenthariMouseDevice::DpiOfPosition(int position) const { return DpiFromIndex(Sensor(), position); }

// Maps through the sensor's table, the inverse of DpiOfPosition.
int CZenthariMouseDevice::PositionOfDpi(int dpi) const { return IndexFromDpi(Sensor(), dpi); }

void CZenthariMouseDevice::ShowStage(int stage, int position) {
  const std::string n = std::to_string(stage);
  // The slider holds the table position; the edit shows the DPI that position maps to.
  if (auto* slider = As<ui::CSliderUI>(Sub("DPI_slider_" + n), "Slider")) slider->SetValue(position);
  if (ui::CControlUI* edit = Sub("DPI_edit_" + n)) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", DpiOfPosition(position));
    edit->SetText(text);
  }
}

uint32_t CZenthariMouseDevice::StageColour(int stage) const {
  const std::vector<DpiStage>& stages = m_core->DpiStages();
  if (stage < 0 || stage >= static_cast<int>(stages.size())) return 0;
  const DpiStage& s = stages[static_cast<size_t>(stage)];
  // Red 0x12, green 0x34, blue 0x56 pack to 0x123456; a stage index out of range gives 0.
  return static_cast<uint32_t>(s.red) << 16 | static_cast<uint32_t>(s.green) << 8 | s.blue;
}

void CZenthariMouseDevice::ShowStageColour(int stage, uint32_t rgb) {
  if (ui::CControlUI* swatch = Sub("DPI_color_option_" + std::to_string(stage)))
    swatch->SetBkColor(0xFF000000u | (rgb & 0xFFFFFFu));
}

void CZenthariMouseDevice::ShowStages() {
  const std::vector<DpiStage>& stages = m_core->DpiStages();
  const int current = m_core->CurrentStage();
  int enabledCount = 0;
  // Counted over all stages, so the rule below sees how many remain on.
  for (const DpiStage& s : stages) enabledCount += s.enabled ? 1 : 0;
  for (int i = 0; i < kStageCount; ++i) {
    const std::string n = std::to_string(i);
    const bool exists = i < static_cast<int>(stages.size());
    // Rows past the core's stage list are hidden and skipped.
    if (ui::CControlUI* row = Sub("DPI_layout_" + n)) row->SetVisible(exists);
    if (!exists) continue;
    const DpiStage& s = stages[static_cast<size_t>(i)];
    const bool isCurrent = i == current;
    if (auto* enable = As<ui::CCheckBoxUI>(Sub("DPI_enable_check_" + n), "CheckBox")) {
      enable->SetCheck(s.enabled != 0, false);
      // The current stage's enable box is hidden, so it cannot be switched off from here.
      enable->SetVisible(!isCurrent);
      // The last enabled stage cannot be switched off.
      enable->SetEnabled(!(s.enabled && enabledCount == 1));
    }
    if (auto* select = As<ui::COptionUI>(Sub("DPI_select_check_" + n), "Option")) select->Selected(isCurrent, false);
    // A disabled stage's row still stays usable when it is the current one.
    if (ui::CControlUI* row = Sub("DPI_layout_" + n)) row->SetEnabled(s.enabled != 0 || isCurrent);
    // The 0x7B36 sensor keeps its index in one byte.
    const int position = Sensor().id == 0x7B36 ? (s.dpiX & 0xFF) : s.dpiX;
    ShowStage(i, position);
    ShowStageColour(i, static_cast<uint32_t>(s.red) << 16 | static_cast<uint32_t>(s.green) << 8 | s.blue);
  }
}

void CZenthariMouseDevice::SelectOption(const std::string& prefix, int count, int n) {
  // n out of range selects option 0: with count 2, n 5 selects the first.
  const int chosen = ClampOption(n, count - 1);
  for (int i = 0; i < count; ++i)
    if (auto* option = As<ui::COptionUI>(Sub(prefix + std::to_string(i)), "Option"))
      option->Selected(i == chosen, false);
}

bool CZenthariMouseDevice::IsOptionSelected(const std::string& name) {
  // False when the option is missing.
  auto* option = As<ui::COptionUI>(Sub(name), "Option");
  return option && option->IsSelected();
}

int CZenthariMouseDevice::SliderValue(const std::string& name) {
  // 0 when the slider is missing.
  auto* slider = As<ui::CSliderUI>(Sub(name), "Slider");
  return slider ? slider->GetValue() : 0;
}

void CZenthariMouseDevice::SelectSettingsTab(int n) {
  auto* tabs = As<ui::CTabLayoutUI>(Sub("mouse_device_seting_layout"), "TabLayout");
  const int count = tabs ? tabs->GetCount() : kSettingsTabCount;
  // Out-of-range n selects tab 0; the option whose name ends in that index is selected and every
  // other cleared.
  const int chosen = n < 0 || n >= count ? 0 : n;
  if (tabs) tabs->SelectItem(chosen);
  auto* options = As<ui::CContainerUI>(Sub("mouse_option_layout"), "Container");
  if (!options) return;
  const std::string wanted = "mouse_device_seting_option_" + std::to_string(chosen);
  for (int i = 0; i < options->GetCount(); ++i)
    if (auto* option = As<ui::COptionUI>(options->GetItemAt(i), "Option"))
      option->Selected(option->GetName() == wanted, false);
}

void CZenthariMouseDevice::SetFunctionTab(int type) {
  // Stored even when the type has no tab to show.
  m_functionTab = type;
  // The colour picker may have collected colours since the tab was last shown.
  if (type == 1 && m_lightView) m_lightView->ReloadSavedColours();
  // The mouse page has a pointer tab (5) beside the four of every page, and
  // the recoil patterns on the "other settings" tab (9), its sixth page.
  constexpr int kRecoilTab = 9;
  constexpr int kRecoilPage = 6;
  const int shown = type == kRecoilTab ? kRecoilPage : type;
  // After mapping, types outside 0..6 change nothing: 7 and 8 are stored but not shown, 9 shows
  // page 6, 5 shows page 5.
  if (shown < 0 || shown > kRecoilPage) return;
  if (auto* tabs = As<ui::CTabLayoutUI>(Sub("device_function_switch"), "TabLayout")) tabs->SelectItem(shown);
}

namespace {
// Selects the first matching item without notifying; with no match the selection stays as it was.
void SelectComboBy(ui::CComboUI* combo, const std::function<bool(int, ui::CControlUI*)>& match) {
  if (!combo) return;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (match(i, combo->GetItemAt(i))) {
      combo->SelectItem(i, false, false);
      return;
    }
}
}  // namespace

void CZenthariMouseDevice::RefreshPage() {
  // The listeners see a profile switch on the mouse; controls are the UI thread's.
  if (!platform::CMessageLoop::Instance().IsUiThread()) {
    m_relay->PostRefresh();
    return;
  }
  ShowStages();
  const MouseSystemSettings& s = m_core->SystemSettings();
  // Report rates above 3 are shown as option 0.
  SelectOption("polling_rate_option_", kReportRateOptions, s.reportRate > 3 ? 0 : s.reportRate);
  SelectOption("Silent_Altitude_option_", 2, s.silentAltitude);
  SelectOption("Linear_Calibration_option_", 2, s.linearCalibration);
  SelectOption("Ripple_option_", 2, s.ripple);
  const std::pair<const char*, int> sleeps[] = {{"ble_sleep1_combo", s.bleSleep1},
                                                {"ble_sleep2_combo", s.bleSleep2},
                                                {"device_sleep1_combo", s.deviceSleep1},
                                                {"device_sleep2_combo", s.deviceSleep2}};
  // Sleep values match the items' user data, which FillCombos guarantees every item has.
  for (const auto& [name, value] : sleeps) {
    const std::string wanted = std::to_string(value);
    SelectComboBy(As<ui::CComboUI>(Sub(name), "Combo"),
                  [&wanted](int, ui::CControlUI* item) { return item && item->GetUserData() == wanted; });
  }
  // Debounce time and logo mode are combo positions, not user data.
  const auto byPosition = [](int position) {
    return [position](int i, ui::CControlUI*) { return i == position; };
  };
  SelectComboBy(As<ui::CComboUI>(Sub("Anti_Shake_combo_timeSelect"), "Combo"), byPosition(s.keyDebounceTime));
  SelectComboBy(As<ui::CComboUI>(Sub("logo_led_mode_combo"), "Combo"), byPosition(s.logoLedMode));
  if (auto* slider = As<ui::CSliderUI>(Sub("pointer_speed_slider"), "Slider")) slider->SetValue(s.mouseSpeed);
  if (auto* check = As<ui::CCheckBoxUI>(Sub("pointer_precision_check"), "CheckBox"))
    check->SetCheck(s.pointerPrecision != 0, false);
  if (auto* check = As<ui::CCheckBoxUI>(Sub("scrolls_page_check"), "CheckBox")) check->SetCheck(s.scrollPage != 0, false);
  if (auto* slider = As<ui::CSliderUI>(Sub("scroll_speed_slider"), "Slider")) slider->SetValue(s.wheelScrollLines);
  if (auto* slider = As<ui::CSliderUI>(Sub("double_click_slider"), "Slider")) slider->SetValue(s.doubleClickTime);
  if (m_lightView) m_lightView->SetLightInfo(m_core->LightSettings());
  RebuildKeyInfoList();
}

void CZenthariMouseDevice::LightSettingsChanged() {
  // The base setter keeps the core's light out of this class's profile write; ApplyProfileToPage
  // then shows it.
  CZenthariUSBDevice::SetLightSettings(m_core->LightSettings());
  ApplyProfileToPage();
}

void CZenthariMouseDevice::RebuildKeyInfoList() {
  auto* list = As<ui::CListUI>(Sub("device_setkeyinfo_list"), "List");
  const std::vector<KeyAssignmentPair>& keys = m_core->KeyAssignments();
  // Key function names that are language keys are turned into words through LanguageText.
  const NameResolver resolve = [this](std::string_view key) { return LanguageText(std::string(key)); };
  for (int k = 0; k < kPageKeyCount; ++k) {
    ui::CDeviceKeyButtonUI* button =
        k < static_cast<int>(m_keyControls.size()) ? m_keyControls[static_cast<size_t>(k)] : nullptr;
    std::optional<std::string> function;
    if (k < static_cast<int>(keys.size())) {
      const KeyAssignmentPair& a = keys[static_cast<size_t>(k)];
      function = DescribeKeyFunction(KeyFunction{a.type, a.param1, a.param2}, m_core->MacroNames(),
                                     KeyPageKind::Mouse, resolve);
    }
    // A key with no assignment or no description keeps its button and row as they were.
    if (!function) continue;
    const std::string name = LanguageText(kMouseKeys[static_cast<size_t>(k)].nameKey);
    if (button) {
      button->SetText(name);
      button->SetToolTip(*function);
    }
    if (!list) continue;
    // Rows are created on demand until index k exists, each holding a name label and an ellipsised
    // function label.
    while (list->GetCount() <= k) {
      auto* row = new ui::CListContainerElementUI();
      row->SetFixedHeight(kKeyRowHeight);
      auto* nameLabel = new ui::CLabelUI();
      nameLabel->SetFixedWidth(kKeyNameWidth);
      nameLabel->SetTextColor(kKeyNameColour);
      auto* functionLabel = new ui::CLabelUI();
      functionLabel->SetFixedWidth(kKeyFunctionWidth);
      functionLabel->SetTextColor(kKeyFunctionColour);
      functionLabel->SetEndEllipsis(true);
      row->Add(nameLabel);
      row->Add(functionLabel);
      list->Add(row);
    }
    auto* row = As<ui::CContainerUI>(list->GetItemAt(k), "Container");
    // An item that is not a two-label container is left untouched.
    if (!row || row->GetCount() < 2) continue;
    row->GetItemAt(0)->SetText(name);
    row->GetItemAt(1)->SetText(*function);
    row->GetItemAt(1)->SetToolTip(*function);
    // The row follows its button's visibility; keys without a button always show.
    row->SetVisible(button ? button->IsVisible() : true);
  }
}

// --- light preview ----------------------------------------------------------------

void CZenthariMouseDevice::RenderLightFrame() {
  // The base draws the frame first; the logo is then set from the extra LED.
  CZenthariUSBDevice::RenderLightFrame();
  // The logo shows the colour of the page's extra LED, when it has one.
  if (!m_logoControl || m_extraLedIndex < 0) return;
  auto* logo = As<ui::CDeviceKeyButtonUI>(m_logoControl, "DeviceKeyButton");
  const uint32_t shown = lighting::ScaledColour(GetLedValue(m_extraLedIndex));
  // A colour of 0 turns the logo's light off.
  if (logo) logo->SetLight(shown, 255, shown != 0);
}

}  // namespace pages
