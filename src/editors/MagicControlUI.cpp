/*
 * Registers the voice changer editor with the control factory, finds its options by name and keeps
 * their selection and enabled state in step with the headset's features. Every control pointer
 * starts null and each call skips a null one, so FindEditorControls must run first for anything to
 * show. SetMagicEnabled and ShowFeatures both end in ApplyEnabled.
 */
#include "editors/MagicControlUI.h"

#include "editors/ControlTree.h"
#include "ui/ControlFactory.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"

namespace editors {

using ui::As;

namespace {
ui::CControlUI* MakeMagicControl() { return new CMagicControlUI(); }
}  // namespace

void CMagicControlUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeMagicControl);
}

std::string CMagicControlUI::GetClass() const { return kClassName; }

void* CMagicControlUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

void CMagicControlUI::FindEditorControls() {
  // The effect options are named from 1, so m_effects[0] holds "magic_option_1".
  m_enable = As<ui::COptionUI>(FindSubControl("magic_enable_option"), "Option");
  m_effectLayout = FindSubControl("magic_option_layout");
  for (int i = 0; i < kEffectCount; ++i)
    m_effects[static_cast<size_t>(i)] =
        As<ui::COptionUI>(FindSubControl("magic_option_" + std::to_string(i + 1)), "Option");
  m_hint = As<ui::CLabelUI>(FindSubControl("magic_feature_hint"), "Label");
}

void CMagicControlUI::SetMagicEnabled(bool on) {
  if (m_enable) m_enable->Selected(on, false);
  ApplyEnabled();
}

bool CMagicControlUI::IsMagicEnabled() const { return m_enable && m_enable->IsSelected(); }

void CMagicControlUI::SetMagicEffect(int effect) {
  // Every option is cleared and m_effect reset first, so an effect of 0 or 5 leaves none selected
  // and CurrentEffect returns 0.
  for (ui::COptionUI* o : m_effects)
    if (o) o->Selected(false, false);
  m_effect = 0;
  if (effect < 1 || effect > kEffectCount) return;
  m_effect = effect;
  if (ui::COptionUI* o = m_effects[static_cast<size_t>(effect - 1)]) o->Selected(true, false);
}

void CMagicControlUI::ShowFeatures(const audio::AudioFeatures& features) {
  // Only a known feature set without a voice changer counts as absent; unknown features leave the
  // controls usable.
  m_absent = features.known && !features.voiceChanger;
  if (m_hint) m_hint->SetVisible(m_absent);
  ApplyEnabled();
}

void CMagicControlUI::ApplyEnabled() {
  if (m_enable) m_enable->SetEnabled(!m_absent);
  // The effect group needs both the feature and the switch turned on.
  EnableControlTree(m_effectLayout, !m_absent && IsMagicEnabled());
}

}  // namespace editors
