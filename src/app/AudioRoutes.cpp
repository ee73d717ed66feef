/*
 * Connects editor notifications to the shown page's headset audio through the router; each
 * registration pairs a notify type, a whole or prefix name and a handler. The `on` wrapper looks
 * up the current audio through the shared hooks at each call, so a page switch needs no
 * re-registration, and it skips any call without audio or without a sender. Handlers read what the
 * user chose from the sending control, and custom preset results become a notice through the
 * hooks.
 */
#include "app/AudioRoutes.h"

#include <memory>

#include "app/NotifyRouter.h"
#include "audio/HeadsetAudio.h"
#include "editors/Voice6533ControlUI.h"
#include "ui/ComboUI.h"
#include "ui/ControlUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"

namespace app {

namespace {

using audio::CHeadsetAudio;
using ui::As;

ui::CControlUI* Sender(const RouteCall& c) { return c.msg ? c.msg->pSender : nullptr; }

// A missing sender, or one that is not an option, reads as unselected.
bool SenderSelected(const RouteCall& c) {
  auto* option = As<ui::COptionUI>(Sender(c), "Option");
  return option && option->IsSelected();
}

// The voice editor the sender sits in.
editors::CVoice6533ControlUI* VoiceEditorOf(ui::CControlUI* control) {
  // Starts at the control itself and climbs through its parents, so a button nested at any depth
  // inside the editor finds it.
  for (; control; control = control->GetParent())
    if (void* voice = control->GetInterface(editors::CVoice6533ControlUI::kClassName))
      return static_cast<editors::CVoice6533ControlUI*>(voice);
  return nullptr;
}

// Why a preset name was not taken, as the profile bar says it.
const char* MessageFor(CHeadsetAudio::CustomResult r) {
  // Only the four refusals have a key; any other result, success included, gives null and so no
  // notice.
  switch (r) {
    case CHeadsetAudio::CustomResult::Duplicate:
      return "message_text_5";
    case CHeadsetAudio::CustomResult::TooLong:
      return "message_text_34";
    case CHeadsetAudio::CustomResult::ForbiddenCharacter:
      return "message_text_35";
    case CHeadsetAudio::CustomResult::Blank:
      return "message_text_25";
    default:
      return nullptr;
  }
}

}  // namespace

void RegisterAudioRoutes(CNotifyRouter& router, AudioRouteHooks hooks) {
  using S = RouteStage;
  // One shared copy is held by every route lambda, so the hooks live as long as the router keeps
  // the routes.
  auto h = std::make_shared<AudioRouteHooks>(std::move(hooks));
  // Every route acts on the shown page's headset audio, and only with a sender.
  auto on = [h](auto act) {
    return [h, act](const RouteCall& c) {
      CHeadsetAudio* a = h->current ? h->current() : nullptr;
      if (a && Sender(c)) act(*a, c);
    };
  };
  // -1 when the sender is no slider; that value is passed on to the audio action unchanged.
  auto slider = [](const RouteCall& c) {
    auto* s = As<ui::CSliderUI>(Sender(c), "Slider");
    return s ? s->GetValue() : -1;
  };
  auto tell = [h](CHeadsetAudio::CustomResult r) {
    if (const char* key = MessageFor(r))
      if (h->notice) h->notice(key);
  };

  router.Register("selectchanged", S::Whole, "magic_enable_option",
                  on([](CHeadsetAudio& a, const RouteCall& c) { a.OnMagicEnable(SenderSelected(c)); }));
  // A group's option that was unselected reports too: only the chosen one counts.
  router.Register("selectchanged", S::Prefix, "magic_option_", on([](CHeadsetAudio& a, const RouteCall& c) {
                    if (SenderSelected(c)) a.OnMagicEffect(c.index);
                  }));
  router.Register("selectchanged", S::Prefix, "6533_eq_option_", on([](CHeadsetAudio& a, const RouteCall& c) {
                    if (SenderSelected(c)) a.OnEqPreset(c.index);
                  }));
  // A toggle acts when the box and the flag disagree (selected means sound on).
  router.Register("selectchanged", S::Whole, "6533_MicIn_option", on([](CHeadsetAudio& a, const RouteCall& c) {
                    // Example: the box is selected while muted, so true == true and the mic is
                    // toggled back on; when box and flag already agree, nothing is called.
                    if (SenderSelected(c) == a.MicMuted()) a.OnMicToggle();
                  }));
  router.Register("selectchanged", S::Whole, "6533_MicMoniter_option", on([](CHeadsetAudio& a, const RouteCall& c) {
                    if (SenderSelected(c) == a.MonitorMuted()) a.OnMonitorToggle();
                  }));
  router.Register("valuechanged", S::Whole, "6533_MicIn_slider",
                  on([slider](CHeadsetAudio& a, const RouteCall& c) { a.OnMicLevel(slider(c)); }));
  router.Register("valuechanged", S::Whole, "6533_MicMoniter_slider",
                  on([slider](CHeadsetAudio& a, const RouteCall& c) { a.OnMonitorLevel(slider(c)); }));
  router.Register("valuechanged", S::Prefix, "6533_eq_hz_slider_",
                  on([slider](CHeadsetAudio& a, const RouteCall& c) { a.OnEqBand(c.index, slider(c)); }));
  router.Register("itemselect", S::Whole, "custom_eq_name_combo", on([](CHeadsetAudio& a, const RouteCall& c) {
                    if (auto* combo = As<ui::CComboUI>(Sender(c), "Combo")) a.OnCustomSelect(combo->GetCurSel());
                  }));
  router.Register("click", S::Whole, "hs_EQ_btn_save", on([tell](CHeadsetAudio& a, const RouteCall& c) {
                    editors::CVoice6533ControlUI* voice = VoiceEditorOf(Sender(c));
                    // With no surrounding voice editor the save still runs with an empty name, and
                    // any refusal comes back as a notice; rename below is skipped instead.
                    tell(a.OnCustomSave(voice ? voice->GetNewName() : std::string()));
                  }));
  router.Register("click", S::Whole, "hs_EQ_btn_rename", on([tell](CHeadsetAudio& a, const RouteCall& c) {
                    editors::CVoice6533ControlUI* voice = VoiceEditorOf(Sender(c));
                    if (voice) tell(a.OnCustomRename(voice->GetNewName()));
                  }));
  router.Register("click", S::Whole, "hs_EQ_btn_delete",
                  on([](CHeadsetAudio& a, const RouteCall&) { a.OnCustomDelete(); }));
}

}  // namespace app
