/*
 * The light editor control shows a LightInfo and the music-light settings in named child controls
 * and reads them back. Every control is reached by name through Find, which caches each pointer it
 * finds in m_controls. Which groups are visible, enabled and labelled comes from
 * lighting::LightLayoutFor(kind, effect); UpdateLightLayout applies that rule and runs again after
 * a change of mode, language or same-mode permission. Saved-colour buttons are filled from a
 * ColourOptionFile. The last music settings are kept in m_audio, so fields the controls never show
 * survive a read-back.
 */
#include "editors/LightControlUI.h"

#include <cstdio>

#include "config/ColourOptionFile.h"
#include "lighting/LightLayoutRules.h"
#include "platform/core/DiagnosticsSink.h"
#include "ui/ButtonUI.h"
#include "ui/CheckBoxUI.h"
#include "ui/ColorPaletteUI.h"
#include "ui/ComboUI.h"
#include "ui/ControlFactory.h"
#include "ui/EditUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"

namespace editors {

namespace {

// Factory callback that RegisterControlClass hands to the control factory; each call returns a new
// editor.
ui::CControlUI* MakeLightControl() { return new CLightControlUI(); }

// The R, G and B edits, indexed by component 0..2 in SetColourText and GetColourText.
constexpr const char* kColourEdits[3] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};
// The music-light counterparts, used by SetAudioLightInfo and GetAudioEditText.
constexpr const char* kAudioEdits[3] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

// Sixteen chars hold any 32-bit int in decimal, sign and terminator included.
std::string Decimal(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", v);
  return text;
}

// Packs opaque ARGB, with alpha 0xFF, red in bits 16-23, green in bits 8-15 and blue in bits 0-7,
// taking components as 0..255. For example, Colour(255, 128, 0) = 0xFF000000 + 255*65536 + 128*256
// = 0xFFFF8000.
uint32_t Colour(int r, int g, int b) {
  return 0xFF000000u + static_cast<uint32_t>(r) * 65536u + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b);
}

// A group's enabled state reaches every control in it, so a disabled group
// takes no input and reads as disabled throughout.
void EnableTree(ui::CControlUI* c, bool on) {
  c->SetEnabled(on);
  // Only containers answer "Container", so the recursion stops at leaf controls and every nested
  // child gets the same state.
  if (auto* box = static_cast<ui::CContainerUI*>(c->GetInterface("Container")))
    for (int i = 0; i < box->GetCount(); ++i) EnableTree(box->GetItemAt(i), on);
}

}  // namespace

void CLightControlUI::RegisterControlClass() {
  ui::CControlFactory::GetInstance()->RegistControl(kClassName, &MakeLightControl);
}

std::string CLightControlUI::GetClass() const { return kClassName; }

// Answers its own class name and the ILightSettingsView interface with casts of this; any other
// name goes to the base layout.
void* CLightControlUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  if (name == lighting::ILightSettingsView::kName) return static_cast<lighting::ILightSettingsView*>(this);
  return ui::CHorizontalLayoutUI::GetInterface(name);
}

// Found pointers are cached, but a miss is not, so a control that is absent is searched for again
// on every call.
ui::CControlUI* CLightControlUI::Find(const std::string& name) {
  auto it = m_controls.find(name);
  if (it != m_controls.end()) return it->second;
  ui::CControlUI* c = FindSubControl(name);
  if (c) m_controls.emplace(name, c);
  return c;
}

void CLightControlUI::Enable(const char* group, int state) {
  // A negative state means "leave as is", which is how rule fields say no change; 0 disables the
  // whole subtree, and any other value enables it.
  if (state < 0) return;
  if (ui::CControlUI* c = Find(group)) EnableTree(c, state != 0);
}

void CLightControlUI::Show(const char* group, int state) {
  // Same convention as Enable, but only the group itself changes visibility.
  if (state < 0) return;
  if (ui::CControlUI* c = Find(group)) c->SetVisible(state != 0);
}

// ---------------------------------------------------------------- effect list

void CLightControlUI::FillModeCombo(const std::vector<std::string>& names, const std::vector<int>& visible,
                                    int maxBrightness, int maxSpeed) {
  if (auto* combo = FindAs<ui::CComboUI>("light_combo_modeSelect", "Combo")) {
    // Rebuilds the list. Each item's text is a resource key, and its user data keeps the same key
    // so ReloadTexts can reapply it.
    combo->RemoveAll();
    for (size_t i = 0; i < names.size(); ++i) {
      auto* item = new ui::CListLabelElementUI();
      item->SetFixedHeight(kEffectItemHeight);
      item->SetResourceText(true);
      item->SetText(names[i]);
      item->SetUserData(names[i]);
      // A name with no entry in visible is hidden. Hidden items stay in the combo, so item i still
      // matches effect number i for SetLightMode and GetLightMode.
      item->SetVisible(i < visible.size() && visible[i] != 0);
      combo->Add(item);
    }
  }
  // The slider maxima come with the list, before any value is set against them.
  if (auto* s = FindAs<ui::CSliderUI>("deng_light_slider", "Slider")) s->SetMaxValue(maxBrightness);
  if (auto* s = FindAs<ui::CSliderUI>("deng_speed_slider", "Slider")) s->SetMaxValue(maxSpeed);
}

void CLightControlUI::ReloadTexts() {
  if (auto* combo = FindAs<ui::CComboUI>("light_combo_modeSelect", "Combo"))
    for (int i = 0; i < combo->GetCount(); ++i) {
      ui::CControlUI* item = combo->GetItemAt(i);
      // Setting the key again makes the resource text resolve in the new language.
      item->SetText(item->GetUserData());
    }
  // The direction labels are resource texts set by the layout, so the layout is applied again as
  // well.
  UpdateLightLayout(m_kind, GetLightMode());
}

// ---------------------------------------------------------------- showing

void CLightControlUI::SetLightInfo(const LightInfo& l) {
  SetLightMode(l.selectItem);
  SetBrightness(l.light);
  SetSpeed(l.speed);
  SetColourText(0, Decimal(l.red));
  SetColourText(1, Decimal(l.green));
  SetColourText(2, Decimal(l.blue));
  const uint32_t c = Colour(l.red, l.green, l.blue);
  SetPaletteColour(c);
  // SetPaletteColour already paints this button, so the button is set even when the palette
  // control is missing.
  SetColourButton(c);
  SetMultiColour(l.multiColor != 0);
  SetSubMode(l.zzccLedMode);
  SetDirection(l.fx);
  // Applied last, after every value is shown, so the rule for the effect gets the final word on
  // which groups are shown and enabled.
  UpdateLightLayout(m_kind, l.selectItem);
}

namespace {
void SelectQuietly(ui::CComboUI* combo, int n) {
  // When item n cannot be selected, the combo is cleared to no selection (-1) rather than left on
  // the old effect. A null combo is ignored.
  if (combo && !combo->SelectItem(n, false, false)) combo->SelectItem(-1, false, false);
}
}  // namespace

void CLightControlUI::SetLightMode(int n) {
  SelectQuietly(FindAs<ui::CComboUI>("light_combo_modeSelect", "Combo"), n);
  // The layout follows n even if the combo is missing or rejected n.
  UpdateLightLayout(m_kind, n);
}

int CLightControlUI::GetLightMode() {
  auto* combo = FindAs<ui::CComboUI>("light_combo_modeSelect", "Combo");
  // -1 when the combo is missing or nothing is selected.
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetCustomLightMode(int n) {
  SelectQuietly(FindAs<ui::CComboUI>("light_combo_custommodeSelect", "Combo"), n);
}

int CLightControlUI::GetCustomLightMode() {
  auto* combo = FindAs<ui::CComboUI>("light_combo_custommodeSelect", "Combo");
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetSubMode(int n) { SelectQuietly(FindAs<ui::CComboUI>("light_combo_ZZCCmodeSelect", "Combo"), n); }

int CLightControlUI::GetSubMode() {
  auto* combo = FindAs<ui::CComboUI>("light_combo_ZZCCmodeSelect", "Combo");
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::ShowLevelValue(const char* label, int v) {
  if (ui::CControlUI* c = Find(label)) c->SetText(Decimal(v));
}

void CLightControlUI::SetBrightness(int v) {
  if (auto* s = FindAs<ui::CSliderUI>("deng_light_slider", "Slider")) {
    s->SetValue(v);
    // The label shows what the slider holds after SetValue, not v itself.
    ShowLevelValue("deng_light_value", s->GetValue());
  }
}

int CLightControlUI::GetBrightness() {
  auto* s = FindAs<ui::CSliderUI>("deng_light_slider", "Slider");
  // Reading also refreshes the label, so it keeps up with slider drags. Without a slider the
  // result is 0.
  if (s) ShowLevelValue("deng_light_value", s->GetValue());
  return s ? s->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int v) {
  if (auto* s = FindAs<ui::CSliderUI>("deng_speed_slider", "Slider")) {
    s->SetValue(v);
    ShowLevelValue("deng_speed_value", s->GetValue());
  }
}

int CLightControlUI::GetSpeed() {
  auto* s = FindAs<ui::CSliderUI>("deng_speed_slider", "Slider");
  if (s) ShowLevelValue("deng_speed_value", s->GetValue());
  return s ? s->GetValue() : 0;
}

void CLightControlUI::SetColourText(int component, const std::string& text) {
  // Components outside 0..2 are ignored; GetColourText returns "" for them.
  if (component < 0 || component > 2) return;
  if (ui::CControlUI* e = Find(kColourEdits[component])) e->SetText(text);
}

std::string CLightControlUI::GetColourText(int component) {
  if (component < 0 || component > 2) return {};
  ui::CControlUI* e = Find(kColourEdits[component]);
  return e ? e->GetText() : std::string();
}

void CLightControlUI::SetPaletteColour(uint32_t colour) {
  if (auto* p = FindAs<ui::CColorPaletteUI>("deng_Color_Pallet", "ColorPalette")) p->SetSelectColor(colour);
  SetColourButton(colour);
}

uint32_t CLightControlUI::GetPaletteColour() {
  auto* p = FindAs<ui::CColorPaletteUI>("deng_Color_Pallet", "ColorPalette");
  // Opaque black when there is no palette.
  return p ? p->GetSelectColor() : 0xFF000000u;
}

void CLightControlUI::SetColourButton(uint32_t colour) {
  if (ui::CControlUI* b = Find("deng_colordp_btn")) b->SetBkColor(colour);
}

uint32_t CLightControlUI::GetColourOption(int n) {
  // Buttons are named "color_option_" plus their decimal index; 0 when absent.
  ui::CControlUI* b = Find("color_option_" + Decimal(n));
  return b ? b->GetBkColor() : 0;
}

void CLightControlUI::SetMultiColour(bool on) {
  if (auto* c = FindAs<ui::COptionUI>("deng_7color_check", "Option")) c->Selected(on, false);
}

bool CLightControlUI::GetMultiColour() {
  auto* c = FindAs<ui::COptionUI>("deng_7color_check", "Option");
  return c && c->IsSelected();
}

void CLightControlUI::SetDirection(int d) {
  auto* left = FindAs<ui::COptionUI>("deng_FXL_check", "Option");
  auto* right = FindAs<ui::COptionUI>("deng_FXR_check", "Option");
  // Both options are needed. A nonzero d checks left and 0 checks right, so exactly one ends up
  // checked.
  if (!left || !right) return;
  left->Selected(d != 0, false);
  right->Selected(d == 0, false);
}

void CLightControlUI::SetSameModeAllowed(int v) {
  // Only the low byte is kept; nonzero allows the same-mode button.
  m_sameAllowed = static_cast<uint8_t>(v & 0xFF);
  // Reapplied so the rule's sameShown is combined with the new permission.
  UpdateLightLayout(m_kind, GetLightMode());
}

void CLightControlUI::SetSameModeVisible(int v) {
  // Shown only when both the rule and the permission are nonzero.
  if (ui::CControlUI* b = Find("deng_same_mode")) b->SetVisible(v != 0 && m_sameAllowed != 0);
}

void CLightControlUI::UpdateLightLayout(int kind, int effect) {
  const lighting::LightLayoutRule r = lighting::LightLayoutFor(kind, effect);
  // For an unknown kind and effect pair nothing changes. Negative sameShown and colourPage values
  // below, and -1 states passed to Show and Enable, leave that part as it was.
  if (!r.known) return;
  if (r.sameShown >= 0) SetSameModeVisible(r.sameShown);
  if (r.colourPage >= 0)
    if (auto* tabs = FindAs<ui::CTabLayoutUI>("light_color_tablayout", "TabLayout")) tabs->SelectItem(r.colourPage);
  Show("lightcustom_layout", r.customShown);
  Show("deng_speed_layout", r.speedShown);
  Show("light_combo_ZZCCmodeSelectLayout", r.subModeShown);
  Show("light_combo_AudiomodeSelectLayout", r.musicShown);
  // The direction texts are resource keys; a null key keeps the previous text.
  if (r.leftText)
    if (ui::CControlUI* c = Find("deng_FXL_check")) {
      c->SetResourceText(true);
      c->SetText(r.leftText);
    }
  if (r.rightText)
    if (ui::CControlUI* c = Find("deng_FXR_check")) {
      c->SetResourceText(true);
      c->SetText(r.rightText);
    }
  // Outer groups first: a group's state reaches the groups inside it, which
  // then take their own.
  Enable("light_color_layout", r.colourArea);
  Enable("deng_rgb_layout", r.rgb);
  Enable("lighteffect_layout", r.effectList);
  Enable("deng_7color_check", r.multiColour);
  Enable("deng_color_layout", r.colourEdits);
  Enable("colorpallet_layout", r.palette);
  Enable("deng_light_layout", r.brightness);
  Enable("deng_speed_layout", r.speed);
  Enable("deng_fx_layout", r.direction);
}

// ---------------------------------------------------------------- saved colours

void CLightControlUI::LoadSavedColours(const ColourOptionFile& file) {
  std::vector<uint32_t> colours;
  // Filled collected slots come first, then presets.
  for (int i = 0; i < ColourOptionFile::kSlots; ++i)
    if (auto slot = file.CollectedSlot(i); slot && slot->filled) colours.push_back(slot->colour);
  for (int i = 0; i < ColourOptionFile::kSlots; ++i)
    if (auto preset = file.Preset(i)) colours.push_back(*preset);
  // Buttons 0.. take the colours in order; extra buttons are hidden and extra colours are dropped.
  // For example, 2 filled slots and 3 presets fill buttons 0-1 and 2-4, and hide the rest.
  for (int n = 0; n < kMaxSavedColours; ++n) {
    ui::CControlUI* b = Find("color_option_" + Decimal(n));
    if (!b) continue;
    const bool has = n < static_cast<int>(colours.size());
    b->SetVisible(has);
    // Alpha is forced opaque whatever the file holds.
    if (has) b->SetBkColor(0xFF000000u | colours[static_cast<size_t>(n)]);
  }
}

void CLightControlUI::ReloadSavedColours() {
  ColourOptionFile file;
  // If Load fails, the buttons keep what they showed.
  if (file.Load()) LoadSavedColours(file);
}

// ---------------------------------------------------------------- music lighting

bool CLightControlUI::SetAudioLightInfo(const AudioLightInfo& info) {
  auto* combo = FindAs<ui::CComboUI>("light_combo_audiomodeSelect", "Combo");
  ui::CControlUI* shown = Find("deng_audiocolordp_btn");
  // Needs the mode combo and the colour button. Without them the call logs, returns false and
  // leaves m_audio unchanged.
  if (!combo || !shown) {
    platform::WriteDiagnostics(" SetAudioLightInfo control is NULL");
    return false;
  }
  // Stored first, so fields the controls do not show survive the next read-back.
  m_audio = info;
  SelectQuietly(combo, info.audioMode);
  auto* bk = FindAs<ui::COptionUI>("audio_BkColor_check", "Option");
  auto* fg = FindAs<ui::COptionUI>("audio_FgColor_check", "Option");
  int r = info.bkRed, g = info.bkGreen, b = info.bkBlue;
  // A nonzero colorTypeFlags shows the foreground colour and checks that option; only this branch
  // touches the seven-colour box.
  if (info.colorTypeFlags) {
    r = info.fgRed;
    g = info.fgGreen;
    b = info.fgBlue;
    if (bk) bk->Selected(false, false);
    if (fg) fg->Selected(true, false);
    if (auto* seven = FindAs<ui::COptionUI>("deng_7audiocolor_check", "Option"))
      seven->Selected(info.sevenColorFlags != 0, false);
  } else {
    if (bk) bk->Selected(true, false);
    if (fg) fg->Selected(false, false);
  }
  const int parts[3] = {r, g, b};
  for (int i = 0; i < 3; ++i)
    if (ui::CControlUI* e = Find(kAudioEdits[i])) e->SetText(Decimal(parts[i]));
  const uint32_t c = Colour(r, g, b);
  if (auto* p = FindAs<ui::CColorPaletteUI>("deng_audioColor_Pallet", "ColorPalette")) p->SetSelectColor(c);
  shown->SetBkColor(c);
  // Music mode 3 disables both colour groups; any other mode enables them.
  const int musicColours = info.audioMode == 3 ? 0 : 1;
  Enable("light_audiocolor_layout", musicColours);
  Enable("audiocolorpallet_layout", musicColours);
  return true;
}

bool CLightControlUI::GetAudioLightInfo(bool readColour, AudioLightInfo& out) {
  auto* combo = FindAs<ui::CComboUI>("light_combo_audiomodeSelect", "Combo");
  ui::CControlUI* shown = Find("deng_audiocolordp_btn");
  auto* seven = FindAs<ui::COptionUI>("deng_7audiocolor_check", "Option");
  auto* bk = FindAs<ui::COptionUI>("audio_BkColor_check", "Option");
  auto* fg = FindAs<ui::COptionUI>("audio_FgColor_check", "Option");
  // All five controls are needed; otherwise out gets the last stored settings and the result is
  // false.
  if (!combo || !shown || !seven || !bk || !fg) {
    platform::WriteDiagnostics("GetAudioLightInfo control is NULL");
    out = m_audio;
    return false;
  }
  AudioLightInfo a = m_audio;
  // No selection reads as mode 0.
  a.audioMode = static_cast<uint8_t>(combo->GetCurSel() < 0 ? 0 : combo->GetCurSel());
  a.sevenColorFlags = seven->IsSelected() ? 1 : 0;
  // Gives 0 (background) when the background box is checked and either the stored flag was nonzero
  // or foreground is unchecked. For example, with a stored 0 and both boxes checked, the result is
  // 1; with a stored 1 and both checked, it is 0.
  a.colorTypeFlags = bk->IsSelected() && (m_audio.colorTypeFlags != 0 || !fg->IsSelected()) ? 0 : 1;
  // The colour button's background is split into bytes and stored into whichever colour the flag
  // selects; without readColour the stored colours stay.
  if (readColour) {
    const uint32_t c = shown->GetBkColor();
    const auto red = static_cast<uint8_t>(c >> 16), green = static_cast<uint8_t>(c >> 8),
               blue = static_cast<uint8_t>(c);
    if (a.colorTypeFlags) {
      a.fgRed = red;
      a.fgGreen = green;
      a.fgBlue = blue;
    } else {
      a.bkRed = red;
      a.bkGreen = green;
      a.bkBlue = blue;
    }
  }
  // The result becomes the stored settings for the next read.
  m_audio = a;
  out = a;
  return true;
}

uint32_t CLightControlUI::GetLightAudioColor(int n) {
  const std::string name = "audiocolor_option_" + Decimal(n);
  // Logs the looked-up name and a marker before reading. Returns the button's background, or 0
  // when the button is absent.
  platform::WriteDiagnostics(name);
  platform::WriteDiagnostics("GetLightAudioColor");
  ui::CControlUI* b = Find(name);
  return b ? b->GetBkColor() : 0;
}

uint32_t CLightControlUI::GetAudioPaletteColour() {
  auto* p = FindAs<ui::CColorPaletteUI>("deng_audioColor_Pallet", "ColorPalette");
  return p ? p->GetSelectColor() : 0xFF000000u;
}

bool CLightControlUI::GetAudioEditText(int i, std::string& out) {
  out.clear();
  // All three edits must exist, else the call returns false with out empty.
  for (const char* name : kAudioEdits)
    if (!Find(name)) {
      platform::WriteDiagnostics("GetLightAudioColor control is NULL");
      return false;
    }
  // An index outside 0..2 still returns true, with out empty.
  if (i < 0 || i > 2) return true;
  out = Find(kAudioEdits[i])->GetText();
  return true;
}

}  // namespace editors
