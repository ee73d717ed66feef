/*
 * Keeps the headset's audio settings in step between the stored profile, the view and the chip
 * binding. LoadAudioProfile copies settings, custom names and the current band list from the
 * profile, ReadAudioState overwrites what the chip can answer, and ShowAudioSettings pushes the
 * result to the view. Most handlers update the view, write the chip, then store m_settings into
 * the profile and save the document. Binding and view may each be null: chip writes are then
 * skipped or report failure, and display calls are skipped.
 */
#include "audio/HeadsetAudio.h"

#include <algorithm>
#include <cmath>

#include "config/Hs6533Profiledata.h"
#include "config/ProfileList.h"

namespace audio {

namespace {

constexpr auto kRecording = AudioDirection::Recording;
constexpr auto kPlayback = AudioDirection::Playback;

const CHeadsetAudio::Bands kPresets[CHeadsetAudio::kPresetCount] = {
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},     {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},   {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
};

// Pads with 0 or truncates so m_bands always has kBandCount entries, which ShowBands and the write
// loops index without checks; {3, 4} becomes {3, 4, 0, 0, 0, 0, 0, 0, 0, 0}.
std::vector<int> TenBands(std::vector<int> bands) {
  bands.resize(CHeadsetAudio::kBandCount, 0);
  return bands;
}

// A level read as 0..1, as a whole percentage (cut toward zero).
int32_t Percent(double scalar) { return static_cast<int32_t>(std::trunc(scalar * 100.0)); }

}  // namespace

// Out-of-range presets fall back to row 1, so PresetBands(0) and PresetBands(kPresetCount + 1)
// both give preset 1's bands.
const CHeadsetAudio::Bands& CHeadsetAudio::PresetBands(int preset) {
  if (preset < 1 || preset > kPresetCount) preset = 1;
  return kPresets[preset - 1];
}

CHeadsetAudio::CHeadsetAudio(CHs6533Profiledata& profile, CAudioChipBinding* binding)
    : m_profile(profile), m_binding(binding) {}

AudioFeatures CHeadsetAudio::Features() const { return m_binding ? m_binding->Features() : AudioFeatures{}; }

// ---------------------------------------------------------------- loading

void CHeadsetAudio::LoadAudioProfile() {
  m_settings = m_profile.GetHeadsetSettings();
  m_names = m_profile.GetCustomEqNames();
  // m_bands follows eqType: the custom list picked by customEqSelectIndex when custom, else the
  // built-in preset's stored bands.
  if (m_settings.eqType == kCustomPreset)
    m_bands = TenBands(m_profile.GetCustomEqBands(m_settings.customEqSelectIndex));
  else
    m_bands = TenBands(m_profile.GetEqBands(m_settings.eqType));
  const int index = m_settings.customEqSelectIndex;
  // A stored index outside the name list, e.g. 3 with two names, leaves no selection (-1), so an
  // empty OnCustomSave or any OnCustomRename is refused.
  m_customSelection = index >= 0 && index < static_cast<int>(m_names.size()) ? index : -1;
  m_micMuted = m_settings.micInSelect == 0;
  m_monitorMuted = m_settings.micMonitorSelect == 0;
}

// Each value changes only when its read succeeds, so a missing library or failing property keeps
// what LoadAudioProfile put in.
void CHeadsetAudio::ReadAudioState() {
  if (!m_binding) return;
  CAudioChipBinding& b = *m_binding;
  if (const auto mute = b.ReadInteger(kRecording, "MuteControl")) {
    m_micMuted = *mute != 0;
    m_settings.micInSelect = m_micMuted ? 0 : 1;
  }
  // The chip answers 0..1: 0.756 becomes 75.
  if (const auto level = b.ReadNumber(kRecording, "VolumeScalarControl", PropertyExtra::ChannelAll))
    m_settings.micInValue = Percent(*level);
  // A chip without a monitor path cannot say how loud it is.
  if (b.ReadText(kRecording, "GetAAMaxVol")) {
    if (const auto mute = b.ReadInteger(kRecording, "AAMuteControl")) {
      m_monitorMuted = *mute != 0;
      m_settings.micMonitorSelect = m_monitorMuted ? 0 : 1;
    }
    if (const auto level = b.ReadNumber(kRecording, "AAVolumeScalarControl", PropertyExtra::ChannelFirst))
      m_settings.micMonitorValue = Percent(*level);
  }
  // The state is taken only when recording feature word A has the voice changer bit; the read is
  // made either way.
  if (const auto on = b.ReadInteger(kRecording, "Enable_MAGICVOICE"))
    if (b.Recording().featureA & kRecordingVoiceChanger) m_settings.magicEnable = static_cast<int32_t>(*on);
  // The chip counts effects from 0 and the settings from 1: selection 2 is stored as magicType 3;
  // values outside 0..kEffectCount-1 are ignored.
  if (const auto selection = b.ReadInteger(kRecording, "MagicVoice_Selection"))
    if (*selection >= 0 && *selection < kEffectCount) m_settings.magicType = static_cast<int32_t>(*selection) + 1;
}

// Reads nothing from the chip; call after LoadAudioProfile and, with a binding, ReadAudioState, so
// the view shows current values.
void CHeadsetAudio::ShowAudioSettings() {
  if (!m_view) return;
  m_view->ShowFeatures(Features());
  m_view->SetMagicEnabled(m_settings.magicEnable != 0);
  m_view->SetMagicEffect(m_settings.magicType);
  m_view->SetMicOn(m_settings.micInSelect != 0);
  m_view->SetMicLevel(m_settings.micInValue);
  m_view->SetMonitorOn(m_settings.micMonitorSelect != 0);
  m_view->SetMonitorLevel(m_settings.micMonitorValue);
  m_view->SetEqPreset(m_settings.eqType);
  m_view->SetCustomNames(m_names);
  m_view->SelectCustom(m_customSelection);
  m_view->SetCustomMode(m_settings.eqType == kCustomPreset);
  ShowBands();
}

// ---------------------------------------------------------------- helpers

bool CHeadsetAudio::WriteRecording(const char* name, int32_t value) {
  // False when no binding is set as well as when the chip refuses the write.
  return m_binding && m_binding->WriteInteger(kRecording, name, value);
}

bool CHeadsetAudio::WriteRecordingFloat(const char* name, float value, PropertyExtra extra) {
  return m_binding && m_binding->WriteFloat(kRecording, name, value, extra);
}

void CHeadsetAudio::WriteBand(int band, int value) {
  // Property names count bands from 1: band 0 writes EQ_Slider1, band 9 EQ_Slider10; the result is
  // ignored.
  if (m_binding) m_binding->WriteInteger(kPlayback, "EQ_Slider" + std::to_string(band + 1), value);
}

void CHeadsetAudio::ShowBands() {
  if (!m_view) return;
  for (int i = 0; i < kBandCount; ++i) m_view->SetBand(i, m_bands[static_cast<size_t>(i)]);
}

void CHeadsetAudio::StoreSettings() { m_profile.SetHeadsetSettings(m_settings); }

void CHeadsetAudio::Save() { m_lastSaveOk = m_profile.SaveDocument(); }

// ---------------------------------------------------------------- voice changer

void CHeadsetAudio::OnMagicEnable(bool on) {
  if (m_view) m_view->SetMagicEnabled(on);
  WriteRecording("Enable_MAGICVOICE", on ? 1 : 0);
  // The echo effect would sound over the changed voice.
  if (on) WriteRecording("Enable_MICECHO", 0);
  // Stored and saved even when the chip writes failed.
  m_settings.magicEnable = on ? 1 : 0;
  StoreSettings();
  Save();
}

void CHeadsetAudio::OnMagicEffect(int effect) {
  if (effect == 0) return;
  WriteRecording("MagicVoice_Selection", effect - 1);
  m_settings.magicType = effect;
  if (m_view) m_view->SetMagicEffect(effect);
  StoreSettings();
  Save();
}

// ---------------------------------------------------------------- microphone and monitor

bool CHeadsetAudio::OnMicToggle() {
  // Flag and view flip before the write; if the chip refuses, they stay flipped while m_settings
  // and the profile are unchanged, and false is returned.
  m_micMuted = !m_micMuted;
  if (m_view) m_view->SetMicOn(!m_micMuted);
  if (!WriteRecording("MuteControl", m_micMuted ? 1 : 0)) return false;
  m_settings.micInSelect = m_micMuted ? 0 : 1;
  StoreSettings();
  Save();
  return true;
}

bool CHeadsetAudio::OnMonitorToggle() {
  m_monitorMuted = !m_monitorMuted;
  if (m_view) m_view->SetMonitorOn(!m_monitorMuted);
  if (!WriteRecording("AAMuteControl", m_monitorMuted ? 1 : 0)) return false;
  m_settings.micMonitorSelect = m_monitorMuted ? 0 : 1;
  StoreSettings();
  Save();
  return true;
}

bool CHeadsetAudio::SetMicMuted(bool muted) {
  // Already in the wanted state: the chip is written again with no store or save; otherwise the
  // toggle flips, writes and saves.
  if (m_micMuted == muted) return WriteRecording("MuteControl", muted ? 1 : 0);
  return OnMicToggle();
}

bool CHeadsetAudio::SetMonitorMuted(bool muted) {
  if (m_monitorMuted == muted) return WriteRecording("AAMuteControl", muted ? 1 : 0);
  return OnMonitorToggle();
}

bool CHeadsetAudio::OnMicLevel(int level) {
  // Clamped to 0..100 and sent as 0..1: 75 becomes 0.75f, 130 becomes 1.0f.
  level = std::clamp(level, 0, 100);
  if (m_view) m_view->SetMicLevel(level);
  if (!WriteRecordingFloat("VolumeScalarControl", static_cast<float>(level) / 100.0f, PropertyExtra::ChannelAll))
    return false;
  m_settings.micInValue = level;
  StoreSettings();
  Save();
  return true;
}

bool CHeadsetAudio::OnMonitorLevel(int level) {
  level = std::clamp(level, 0, 100);
  if (m_view) m_view->SetMonitorLevel(level);
  // The monitor level goes to the first channel only, the microphone level to every channel.
  if (!WriteRecordingFloat("AAVolumeScalarControl", static_cast<float>(level) / 100.0f, PropertyExtra::ChannelFirst))
    return false;
  m_settings.micMonitorValue = level;
  StoreSettings();
  Save();
  return true;
}

// ---------------------------------------------------------------- equaliser

void CHeadsetAudio::OnEqPreset(int preset) {
  if (preset <= 0 || preset > kCustomPreset) return;
  // Choosing custom only switches mode and saves; no bands are written, so the chip keeps its
  // equaliser until a list is selected or a band moved.
  if (preset == kCustomPreset) {
    m_settings.eqType = kCustomPreset;
    if (m_view) {
      m_view->SetEqPreset(kCustomPreset);
      m_view->SetCustomMode(true);
    }
    StoreSettings();
    Save();
    return;
  }
  if (m_binding) m_binding->WriteInteger(kPlayback, "Enable_EQ_GFX", 1);
  const Bands& bands = PresetBands(preset);
  for (int i = 0; i < kBandCount; ++i) {
    m_bands[static_cast<size_t>(i)] = bands[static_cast<size_t>(i)];
    if (m_view) m_view->SetBand(i, bands[static_cast<size_t>(i)]);
    WriteBand(i, bands[static_cast<size_t>(i)]);
  }
  m_settings.eqType = preset;
  if (m_view) {
    m_view->SetEqPreset(preset);
    m_view->SetCustomMode(false);
  }
  StoreSettings();
  // The preset's bands are also written back into the profile under that preset number.
  m_profile.SetEqBands(preset, m_bands);
  Save();
}

void CHeadsetAudio::OnEqBand(int band, int value) {
  if (band < 0 || band >= kBandCount) return;
  // Moving a band on a built-in preset turns the editor to custom with no list selected, so the
  // bands belong to no saved preset.
  if (m_settings.eqType != kCustomPreset) {
    m_settings.eqType = kCustomPreset;
    m_customSelection = -1;
    if (m_view) {
      m_view->SetEqPreset(kCustomPreset);
      m_view->SelectCustom(-1);
      m_view->SetCustomMode(true);
    }
  }
  // Kept only when saved as a custom preset.
  m_bands[static_cast<size_t>(band)] = value;
  if (m_view) m_view->SetBand(band, value);
  WriteBand(band, value);
}

void CHeadsetAudio::OnCustomSelect(int index) {
  // Reloads the stored list, dropping unsaved band moves, then enables the equaliser and writes
  // all bands.
  if (index < 0 || index >= static_cast<int>(m_names.size())) return;
  m_customSelection = index;
  m_bands = TenBands(m_profile.GetCustomEqBands(index));
  if (m_binding) m_binding->WriteInteger(kPlayback, "Enable_EQ_GFX", 1);
  for (int i = 0; i < kBandCount; ++i) {
    if (m_view) m_view->SetBand(i, m_bands[static_cast<size_t>(i)]);
    WriteBand(i, m_bands[static_cast<size_t>(i)]);
  }
  m_settings.customEqSelectIndex = index;
  StoreSettings();
  Save();
}

// ---------------------------------------------------------------- custom presets

CHeadsetAudio::CustomResult CHeadsetAudio::CheckName(const std::string& name, int except) const {
  // Maps the profile list's name check onto custom results, Empty becoming Refused; a passing name
  // is compared with every custom name but index except, so a rename may keep its own name.
  switch (CProfileListModel::CheckTypedName(name)) {
    case ProfileRenameResult::TooLong:
      return CustomResult::TooLong;
    case ProfileRenameResult::ForbiddenCharacter:
      return CustomResult::ForbiddenCharacter;
    case ProfileRenameResult::Blank:
      return CustomResult::Blank;
    case ProfileRenameResult::Empty:
      return CustomResult::Refused;
    default:
      break;
  }
  for (size_t i = 0; i < m_names.size(); ++i)
    if (static_cast<int>(i) != except && CProfileListModel::NamesEqual(m_names[i], name)) return CustomResult::Duplicate;
  return CustomResult::Saved;
}

CHeadsetAudio::CustomResult CHeadsetAudio::OnCustomSave(const std::string& name) {
  // An empty name overwrites the selected list with the current bands; with none selected it is
  // refused.
  if (name.empty()) {
    if (m_customSelection < 0) return CustomResult::Refused;
    m_settings.customEqSelectIndex = m_customSelection;
    StoreSettings();
    m_profile.SetCustomEqBands(m_customSelection, m_bands);
    Save();
    return CustomResult::Saved;
  }
  // Refused once kMaxCustomPresets names exist, before the name is checked.
  if (static_cast<int>(m_names.size()) >= kMaxCustomPresets) return CustomResult::Refused;
  const CustomResult check = CheckName(name, -1);
  if (check != CustomResult::Saved) return check;
  // The new name goes last and becomes the selection, holding the current m_bands.
  m_names.push_back(name);
  m_customSelection = static_cast<int>(m_names.size()) - 1;
  m_settings.customEqSelectIndex = m_customSelection;
  if (m_view) {
    m_view->SetCustomNames(m_names);
    m_view->SelectCustom(m_customSelection);
  }
  StoreSettings();
  m_profile.SetCustomEqBands(m_customSelection, m_bands);
  m_profile.SetCustomEqNames(m_names);
  Save();
  return CustomResult::Saved;
}

CHeadsetAudio::CustomResult CHeadsetAudio::OnCustomRename(const std::string& name) {
  // Only the name changes; the bands stay under the same index.
  if (m_customSelection < 0 || name.empty()) return CustomResult::Refused;
  const CustomResult check = CheckName(name, m_customSelection);
  if (check != CustomResult::Saved) return check;
  m_names[static_cast<size_t>(m_customSelection)] = name;
  if (m_view) {
    m_view->SetCustomNames(m_names);
    m_view->SelectCustom(m_customSelection);
  }
  m_profile.SetCustomEqNames(m_names);
  Save();
  return CustomResult::Saved;
}

bool CHeadsetAudio::OnCustomDelete() {
  const int k = m_customSelection;
  if (k < 0 || k >= static_cast<int>(m_names.size())) return false;
  // Each remaining preset keeps its own bands: the later lists move down.
  const int count = static_cast<int>(m_names.size());
  // Deleting 1 of 0..3 copies list 2 to 1 and 3 to 2; slot 3 keeps its old bands in the profile
  // but no name reaches them.
  for (int j = k; j + 1 < count; ++j) m_profile.SetCustomEqBands(j, m_profile.GetCustomEqBands(j + 1));
  m_names.erase(m_names.begin() + k);
  if (m_view) m_view->SetCustomNames(m_names);
  // With no names left the editor falls back to built-in preset 1 and its stored bands; otherwise
  // list 0 is selected.
  if (m_names.empty()) {
    m_customSelection = -1;
    m_profile.SetCustomEqNames({});
    m_settings.eqType = 1;
    m_settings.customEqSelectIndex = 0;
    if (m_view) {
      m_view->SelectCustom(-1);
      m_view->SetEqPreset(1);
    }
    StoreSettings();
    m_bands = TenBands(m_profile.GetEqBands(1));
    ShowBands();
    if (m_view) m_view->SetCustomMode(false);
  } else {
    m_customSelection = 0;
    m_settings.customEqSelectIndex = 0;
    if (m_view) m_view->SelectCustom(0);
    StoreSettings();
    m_bands = TenBands(m_profile.GetCustomEqBands(0));
    ShowBands();
    m_profile.SetCustomEqNames(m_names);
  }
  // The headset keeps its equaliser until the next band, preset or selection.
  Save();
  return true;
}

}  // namespace audio
