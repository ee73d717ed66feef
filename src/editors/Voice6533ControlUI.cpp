/*
 * Registers the headset voice editor, finds its microphone, monitor, equaliser and custom preset
 * controls by name, and shows the values handed to it. Each slider setter writes the slider and
 * then reads the value back into its label, so the label shows what the slider kept. ShowFeatures
 * stores the feature set, and ApplyEnabled (reached through ShowFeatures or SetCustomMode) enables
 * each group by its feature. The custom list is enabled only while the custom preset is chosen as
 * well.
 */
#include "editors/Voice6533ControlUI.h"

#include "editors/ControlTree.h"
#include "ui/ComboUI.h"
#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/LabelUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/ResourceManager.h"
#include "ui/SliderUI.h"

namespace editors {

using ui::As;

namespace {
ui::CControlUI* MakeVoiceControl() { return new CVoice6533ControlUI(); }
}  // namespace

void CVoice6533ControlUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeVoiceControl);
}

std::string CVoice6533ControlUI::GetClass() const { return kClassName; }

void* CVoice6533ControlUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

void CVoice6533ControlUI::FindEditorControls() {
  auto option = [this](const std::string& name) { return As<ui::COptionUI>(FindSubControl(name), "Option"); };
  auto slider = [this](const std::string& name) { return As<ui::CSliderUI>(FindSubControl(name), "Slider"); };
  auto label = [this](const std::string& name) { return As<ui::CLabelUI>(FindSubControl(name), "Label"); };
  m_micOption = option("6533_MicIn_option");
  m_monitorOption = option("6533_MicMoniter_option");
  m_micSlider = slider("6533_MicIn_slider");
  m_monitorSlider = slider("6533_MicMoniter_slider");
  m_micValue = label("6533_MicIn_value");
  m_monitorValue = label("6533_MicMoniter_value");
  for (int i = 0; i < kPresetOptions; ++i)
    m_presets[static_cast<size_t>(i)] = option("6533_eq_option_" + std::to_string(i + 1));
  for (int i = 0; i < kBandCount; ++i) {
    m_bands[static_cast<size_t>(i)] = slider("6533_eq_hz_slider_" + std::to_string(i));
    m_bandValues[static_cast<size_t>(i)] = label("6533_eq_hz_value_" + std::to_string(i));
  }
  m_micLayout = FindSubControl("6533_mic_layout");
  m_monitorLayout = FindSubControl("6533_monitor_layout");
  m_eqLayout = FindSubControl("6533_eq_layout");
  m_customLayout = FindSubControl("custom_eq_option_layout");
  m_customCombo = As<ui::CComboUI>(FindSubControl("custom_eq_name_combo"), "Combo");
  m_nameEdit = As<ui::CEditUI>(FindSubControl("custom_eq_name_edit"), "Edit");
  // ReloadTexts works only on m_nameEdit, so it must come after the name edit is found.
  ReloadTexts();
  m_micHint = label("6533_mic_hint");
  m_monitorHint = label("6533_monitor_hint");
  m_eqHint = label("6533_eq_hint");
}

void CVoice6533ControlUI::ReloadTexts() {
  // The placeholder is the "tipvalue" attribute, filled with the resource manager's text for
  // "hs_eq_name_hint".
  if (m_nameEdit) m_nameEdit->SetAttribute("tipvalue", ui::CResourceManager::GetInstance()->GetText("hs_eq_name_hint"));
}

void CVoice6533ControlUI::ShowValue(ui::CLabelUI* label, int value) {
  if (label) label->SetText(std::to_string(value));
}

// ---------------------------------------------------------------- microphone and monitor

void CVoice6533ControlUI::SetMicOn(bool on) {
  if (m_micOption) m_micOption->Selected(on, false);
}

void CVoice6533ControlUI::SetMonitorOn(bool on) {
  if (m_monitorOption) m_monitorOption->Selected(on, false);
}

bool CVoice6533ControlUI::IsMicOn() const { return m_micOption && m_micOption->IsSelected(); }

bool CVoice6533ControlUI::IsMonitorOn() const { return m_monitorOption && m_monitorOption->IsSelected(); }

void CVoice6533ControlUI::SetMicLevel(int level) {
  if (m_micSlider) m_micSlider->SetValue(level);
  // The label shows the value read back from the slider rather than the requested level; with no
  // slider it shows -1.
  ShowValue(m_micValue, GetMicLevel());
}

void CVoice6533ControlUI::SetMonitorLevel(int level) {
  if (m_monitorSlider) m_monitorSlider->SetValue(level);
  ShowValue(m_monitorValue, GetMonitorLevel());
}

// -1 stands for a missing slider.
int CVoice6533ControlUI::GetMicLevel() const { return m_micSlider ? m_micSlider->GetValue() : -1; }

int CVoice6533ControlUI::GetMonitorLevel() const { return m_monitorSlider ? m_monitorSlider->GetValue() : -1; }

// ---------------------------------------------------------------- equaliser

void CVoice6533ControlUI::SetEqPreset(int preset) {
  // All options are cleared first, so 0 or 14 leaves none selected, and SelectedEqPreset then
  // returns 0.
  for (ui::COptionUI* o : m_presets)
    if (o) o->Selected(false, false);
  if (preset < 1 || preset > kPresetOptions) return;
  if (ui::COptionUI* o = m_presets[static_cast<size_t>(preset - 1)]) o->Selected(true, false);
}

int CVoice6533ControlUI::SelectedEqPreset() const {
  // The first selected option wins, counted from 1; with none selected the result is 0.
  for (int i = 0; i < kPresetOptions; ++i)
    if (m_presets[static_cast<size_t>(i)] && m_presets[static_cast<size_t>(i)]->IsSelected()) return i + 1;
  return 0;
}

void CVoice6533ControlUI::SetCustomMode(bool on) {
  m_customMode = on;
  ApplyEnabled();
}

void CVoice6533ControlUI::SetBand(int band, int value) {
  // Band numbers outside 0..9 are ignored. A valid band with a missing slider still refreshes its
  // label, which then shows -1.
  if (band < 0 || band >= kBandCount) return;
  if (ui::CSliderUI* s = m_bands[static_cast<size_t>(band)]) s->SetValue(value);
  ShowValue(m_bandValues[static_cast<size_t>(band)], GetBand(band));
}

int CVoice6533ControlUI::GetBand(int band) const {
  if (band < 0 || band >= kBandCount || !m_bands[static_cast<size_t>(band)]) return -1;
  return m_bands[static_cast<size_t>(band)]->GetValue();
}

// ---------------------------------------------------------------- custom presets

void CVoice6533ControlUI::AddCustomName(const std::string& name) {
  if (!m_customCombo) return;
  // The name is kept as the row's text, tooltip and user data; CustomNameAt reads the user data
  // back.
  auto* item = new ui::CListLabelElementUI();
  item->SetFixedHeight(kCustomItemHeight);
  item->SetText(name);
  item->SetUserData(name);
  item->SetToolTip(name);
  m_customCombo->Add(item);
}

void CVoice6533ControlUI::SelectCustom(int index) {
  // If SelectItem reports failure for the index, the selection is set to none instead. The name
  // field is emptied either way.
  if (m_customCombo && !m_customCombo->SelectItem(index, false, false)) m_customCombo->SelectItem(-1, false, false);
  SetNewName("");
}

int CVoice6533ControlUI::CustomSelection() const { return m_customCombo ? m_customCombo->GetCurSel() : -1; }

int CVoice6533ControlUI::CustomCount() const { return m_customCombo ? m_customCombo->GetCount() : 0; }

std::string CVoice6533ControlUI::CustomNameAt(int index) const {
  // An out-of-range index or a missing combo gives an empty string.
  if (!m_customCombo || index < 0 || index >= m_customCombo->GetCount()) return {};
  // Names come from the user data, not the displayed text.
  return m_customCombo->GetItemAt(index)->GetUserData();
}

void CVoice6533ControlUI::RemoveCustom(int index) {
  if (!m_customCombo || index < 0 || index >= m_customCombo->GetCount()) return;
  // The selection is cleared first only when the removed row is the selected one.
  if (CustomSelection() == index) m_customCombo->SelectItem(-1, false, false);
  m_customCombo->Remove(m_customCombo->GetItemAt(index));
}

void CVoice6533ControlUI::ClearCustom() {
  if (!m_customCombo) return;
  // The selection is cleared before every row is removed.
  m_customCombo->SelectItem(-1, false, false);
  m_customCombo->RemoveAll();
}

std::string CVoice6533ControlUI::GetNewName() const { return m_nameEdit ? m_nameEdit->GetText() : std::string(); }

void CVoice6533ControlUI::SetNewName(const std::string& text) {
  if (m_nameEdit) m_nameEdit->SetText(text);
}

// ---------------------------------------------------------------- features

void CVoice6533ControlUI::ShowFeatures(const audio::AudioFeatures& features) {
  // The features are kept so a later SetCustomMode can reapply them.
  m_features = features;
  // Each hint is shown exactly when its feature is missing.
  if (m_micHint) m_micHint->SetVisible(!features.microphone);
  if (m_monitorHint) m_monitorHint->SetVisible(!features.monitor);
  if (m_eqHint) m_eqHint->SetVisible(!features.equaliser);
  ApplyEnabled();
}

void CVoice6533ControlUI::ApplyEnabled() {
  EnableControlTree(m_micLayout, m_features.microphone);
  EnableControlTree(m_monitorLayout, m_features.monitor);
  EnableControlTree(m_eqLayout, m_features.equaliser);
  // The custom list is for the custom preset only.
  EnableControlTree(m_customLayout, m_features.equaliser && m_customMode);
}

}  // namespace editors
