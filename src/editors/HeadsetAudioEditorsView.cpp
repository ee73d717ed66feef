/*
 * Hands each call of the headset audio view to the voice or magic editor it was built with, and
 * does nothing for an editor given as null. Only ShowFeatures reaches both editors.
 */
#include "editors/HeadsetAudioEditorsView.h"

#include "editors/MagicControlUI.h"
#include "editors/Voice6533ControlUI.h"

namespace editors {

void CHeadsetAudioEditorsView::SetMagicEnabled(bool on) {
  if (m_magic) m_magic->SetMagicEnabled(on);
}
void CHeadsetAudioEditorsView::SetMagicEffect(int effect) {
  if (m_magic) m_magic->SetMagicEffect(effect);
}
void CHeadsetAudioEditorsView::SetMicOn(bool on) {
  if (m_voice) m_voice->SetMicOn(on);
}
void CHeadsetAudioEditorsView::SetMonitorOn(bool on) {
  if (m_voice) m_voice->SetMonitorOn(on);
}
void CHeadsetAudioEditorsView::SetMicLevel(int level) {
  if (m_voice) m_voice->SetMicLevel(level);
}
void CHeadsetAudioEditorsView::SetMonitorLevel(int level) {
  if (m_voice) m_voice->SetMonitorLevel(level);
}
void CHeadsetAudioEditorsView::SetEqPreset(int preset) {
  if (m_voice) m_voice->SetEqPreset(preset);
}
void CHeadsetAudioEditorsView::SetCustomMode(bool on) {
  if (m_voice) m_voice->SetCustomMode(on);
}
void CHeadsetAudioEditorsView::SetBand(int band, int value) {
  if (m_voice) m_voice->SetBand(band, value);
}
void CHeadsetAudioEditorsView::SetCustomNames(const std::vector<std::string>& names) {
  // Replaces the list as a whole: the editor's custom names are cleared, then the new ones added
  // in order.
  if (!m_voice) return;
  m_voice->ClearCustom();
  for (const std::string& name : names) m_voice->AddCustomName(name);
}
void CHeadsetAudioEditorsView::SelectCustom(int index) {
  if (m_voice) m_voice->SelectCustom(index);
}
void CHeadsetAudioEditorsView::ShowFeatures(const audio::AudioFeatures& features) {
  if (m_voice) m_voice->ShowFeatures(features);
  if (m_magic) m_magic->ShowFeatures(features);
}

}  // namespace editors
