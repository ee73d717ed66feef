/*
 * Binds the lighting controls to the selected device page. Ordinary light edits go through
 * route(): it finds the page's light editor and ILightSettingsDevice, lets a lambda read the
 * editor and build a LightEdit from the device's current settings, then commits it and reports
 * through IUserNotice. Music lighting edits go through music(), which builds an AudioLightInfo
 * from the page and editor, then stores, saves and reapplies it on the page. The custom mode combo
 * and the "same mode" button have their own handlers; the button copies the settings to other
 * pages through SynchroniseFrom.
 */
#include "app/LightRoutes.h"

#include <memory>
#include <string>

#include "app/NotifyRouter.h"
#include "ui/OptionUI.h"
#include "editors/LightControlUI.h"
#include "lighting/SyncLightWorker.h"
#include "pages/UserNotice.h"
#include "pages/ZenthariKeyboardDevice.h"
#include "pages/ZenthariUSBDevice.h"
#include "pages/core/LightSettingsFlows.h"
#include "ui/ControlUI.h"

namespace app {

namespace {

using pages::ILightSettingsDevice;
using pages::LightEdit;

// A null page, or a page without this interface, gives null.
ILightSettingsDevice* LightDeviceOf(pages::CZenthariUSBDevice* page) {
  return page ? static_cast<ILightSettingsDevice*>(page->GetInterface(ILightSettingsDevice::kName)) : nullptr;
}

void Tell(pages::IUserNotice* notice, const pages::LightApplyResult& r) {
  if (!notice) return;
  const bool written = r.written == device::kResultOk;
  if (r.saved && written) notice->ReportSuccess();
  else if (written) notice->ShowFailure(pages::kNoticeSaveFailed);
  else notice->ShowFailure(r.saved ? pages::kNoticeWriteFailed : pages::kNoticeWriteAndSaveFailed);
}

// The selected page's editor and light device, both present.
struct Target {
  editors::CLightControlUI* editor = nullptr;
  ILightSettingsDevice* device = nullptr;
  // Routes run only when both the editor and the device are present.
  explicit operator bool() const { return editor && device; }
};

Target SelectedTarget(const LightRouteContext& c) {
  // A missing selectedPage callback is treated as no selection.
  pages::CZenthariUSBDevice* page = c.selectedPage ? c.selectedPage() : nullptr;
  return {LightEditorOf(page), LightDeviceOf(page)};
}

void Commit(const LightRouteContext& c, const Target& t, const LightEdit& edit) {
  Tell(c.notice, pages::CommitLightEdit(*t.device, edit));
}

// The music light settings are the page's (only the keyboard keeps them):
// stored, saved and shown; the keyboard hears of them through the preview's
// frames, so nothing is written.
void StoreMusicLight(pages::CZenthariUSBDevice* page, const AudioLightInfo& audio) {
  // Stored first so that the save and the redraw both see the new record.
  page->SetAudioLight(audio);
  page->SaveProfile();
  page->ApplyProfileToPage();
}

}  // namespace

editors::CLightControlUI* LightEditorOf(pages::CZenthariUSBDevice* page) {
  if (!page) return nullptr;
  // Looks up the child control named "LightControlItem" and asks it for the editor interface.
  ui::CControlUI* c = page->FindSubControl("LightControlItem");
  return c ? static_cast<editors::CLightControlUI*>(c->GetInterface(editors::CLightControlUI::kClassName)) : nullptr;
}

bool SynchroniseFrom(pages::CZenthariUSBDevice* page, const LightRouteContext& c) {
  ILightSettingsDevice* source = LightDeviceOf(page);
  if (!source) return false;
  // Without an allPages callback, Synchronise gets an empty list of targets.
  std::vector<pages::CZenthariUSBDevice*> all = c.allPages ? c.allPages() : std::vector<pages::CZenthariUSBDevice*>{};
  std::vector<ILightSettingsDevice*> devices;
  std::vector<lighting::ISyncLightPage*> syncPages;
  for (pages::CZenthariUSBDevice* p : all) {
    if (ILightSettingsDevice* d = LightDeviceOf(p)) devices.push_back(d);
    // Every page goes to the sync worker, but only pages with a light device become targets.
    syncPages.push_back(p);
  }
  const pages::SyncOutcome out = pages::Synchronise(*source, devices, c.syncState);
  // When nothing synchronised: no editor changes, the worker keeps its pages, no notice is shown,
  // and false is returned.
  if (!out.synchronised) return false;
  bool allWritten = true;
  for (const pages::SyncTargetResult& t : out.targets) {
    if (t.skipped) continue;
    allWritten = allWritten && t.result.Ok();
    // Skipped targets do not count against allWritten; each written target's page editor shows the
    // light the device returned.
    for (pages::CZenthariUSBDevice* p : all)
      if (LightDeviceOf(p) == t.device)
        if (editors::CLightControlUI* editor = LightEditorOf(p)) editor->SetLightInfo(t.result.light);
  }
  // The worker's page list is replaced only after a successful synchronise.
  if (c.syncWorker) c.syncWorker->SetPages(std::move(syncPages));
  if (c.notice) {
    if (allWritten) c.notice->ReportSuccess();
    else c.notice->ShowFailure(pages::kNoticeWriteFailed);
  }
  return true;
}

void RegisterLightRoutes(CNotifyRouter& router, LightRouteContext context) {
  using S = RouteStage;
  // The context is shared so every lambda uses one copy, which lives as long as any registered
  // route.
  auto c = std::make_shared<LightRouteContext>(std::move(context));
  // Runs an edit on the selected page: make reads the editor (and shows what
  // it must) and returns the edit, or false to do nothing.
  auto route = [c](auto make) {
    // Each call finds the target afresh; make returning false, e.g. a combo with no item (n < 0),
    // skips the commit.
    return [c, make](const RouteCall& call) {
      const Target t = SelectedTarget(*c);
      if (!t) return;
      LightEdit edit;
      if (make(call, t, edit)) Commit(*c, t, edit);
    };
  };

  router.Register("itemselect", S::Whole, "light_combo_modeSelect",
                  route([](const RouteCall&, const Target& t, LightEdit& e) {
                    const int n = t.editor->GetLightMode();
                    if (n < 0) return false;
                    t.editor->SetLightMode(n);
                    // Built from the device's current settings, so fields not edited keep their
                    // values.
                    e = pages::EditEffect(t.device->CurrentLightSettings(), n);
                    return true;
                  }));
  router.Register("valuechanged", S::Whole, "deng_light_slider",
                  route([](const RouteCall&, const Target& t, LightEdit& e) {
                    const int v = t.editor->GetBrightness();
                    t.editor->SetBrightness(v);
                    e = pages::EditBrightness(t.device->CurrentLightSettings(), v);
                    return true;
                  }));
  router.Register("valuechanged", S::Whole, "deng_speed_slider",
                  route([](const RouteCall&, const Target& t, LightEdit& e) {
                    const int v = t.editor->GetSpeed();
                    t.editor->SetSpeed(v);
                    e = pages::EditSpeed(t.device->CurrentLightSettings(), v);
                    return true;
                  }));
  router.Register("colorchanged", S::Whole, "deng_Color_Pallet",
                  route([](const RouteCall&, const Target& t, LightEdit& e) {
                    const uint32_t colour = t.editor->GetPaletteColour();
                    e = pages::EditPaletteColour(t.device->CurrentLightSettings(), colour);
                    // Texts 0, 1 and 2 show the red, green and blue the edit stored, not the raw
                    // palette value.
                    for (int i = 0; i < 3; ++i)
                      t.editor->SetColourText(i, std::to_string(i == 0 ? e.light.red : i == 1 ? e.light.green : e.light.blue));
                    // Choosing a single colour turns the multi-colour check off.
                    t.editor->SetMultiColour(false);
                    t.editor->SetColourButton(colour);
                    return true;
                  }));
  for (const char* name : {"deng_edit_R", "deng_edit_G", "deng_edit_B"})
    router.Register("killfocus", S::Whole, name, route([](const RouteCall& call, const Target& t, LightEdit& e) {
                      // call.argument chooses the component that is read, rewritten and edited.
                      const int component = call.argument;
                      const pages::ColourComponentText typed =
                          pages::ParseColourComponent(t.editor->GetColourText(component));
                      // The box is rewritten with the parsed form only when ParseColourComponent
                      // asks for it.
                      if (typed.rewrite) t.editor->SetColourText(component, typed.shown);
                      e = pages::EditColourComponent(t.device->CurrentLightSettings(), component, typed.value);
                      t.editor->SetMultiColour(false);
                      // The palette then shows the colour of the edited light.
                      t.editor->SetPaletteColour(pages::LightColour(e.light));
                      return true;
                    }));
  router.Register("click", S::Prefix, "color_option_", route([](const RouteCall& call, const Target& t, LightEdit& e) {
                    const uint32_t colour = t.editor->GetColourOption(call.index);
                    e = pages::EditSavedColour(t.device->CurrentLightSettings(), colour);
                    for (int i = 0; i < 3; ++i)
                      t.editor->SetColourText(i, std::to_string(i == 0 ? e.light.red : i == 1 ? e.light.green : e.light.blue));
                    t.editor->SetMultiColour(false);
                    t.editor->SetPaletteColour(colour);
                    return true;
                  }));
  router.Register("selectchanged", S::Whole, "deng_7color_check",
                  route([](const RouteCall&, const Target& t, LightEdit& e) {
                    const bool on = t.editor->GetMultiColour();
                    t.editor->SetMultiColour(on);
                    e = pages::EditMultiColour(t.device->CurrentLightSettings(), on);
                    return true;
                  }));
  for (const char* name : {"deng_FXL_check", "deng_FXR_check"})
    router.Register("selectchanged", S::Whole, name, route([](const RouteCall& call, const Target& t, LightEdit& e) {
                      // Only the option that became selected speaks for the choice.
                      auto* option = call.msg ? ui::As<ui::COptionUI>(call.msg->pSender, "Option") : nullptr;
                      // The option that lost selection also reports selectchanged; returning false
                      // keeps it from committing a second edit.
                      if (option && !option->IsSelected()) return false;
                      const int d = call.argument == 0 ? 1 : 0;  // FXL = 1, FXR = 0
                      t.editor->SetDirection(d);
                      e = pages::EditDirection(t.device->CurrentLightSettings(), d);
                      return true;
                    }));
  router.Register("itemselect", S::Whole, "light_combo_ZZCCmodeSelect",
                  route([](const RouteCall&, const Target& t, LightEdit& e) {
                    const int n = t.editor->GetSubMode();
                    if (n < 0) return false;
                    t.editor->SetSubMode(n);
                    e = pages::EditSubMode(t.device->CurrentLightSettings(), n);
                    return true;
                  }));
  router.Register("itemselect", S::Whole, "light_combo_custommodeSelect", [c](const RouteCall&) {
    pages::CZenthariUSBDevice* page = c->selectedPage ? c->selectedPage() : nullptr;
    editors::CLightControlUI* editor = LightEditorOf(page);
    // Custom modes work only on a page with the keyboard interface; other pages ignore the combo.
    auto* keyboard = page ? static_cast<pages::CZenthariKeyboardDevice*>(
                                page->GetInterface(pages::CZenthariKeyboardDevice::kClassName))
                          : nullptr;
    if (!editor || !keyboard) return;
    const int n = editor->GetCustomLightMode();
    if (n < 0) return;
    editor->SetCustomLightMode(n);
    // kResultOk means success; kKeyboardProfileNotSaved means the save failed; any other result
    // means the write failed.
    const int r = keyboard->SelectCustomLightGroup(n);
    if (c->notice) {
      if (r == device::kResultOk) c->notice->ReportSuccess();
      else c->notice->ShowFailure(r == pages::kKeyboardProfileNotSaved ? pages::kNoticeSaveFailed
                                                                       : pages::kNoticeWriteFailed);
    }
  });

  // Music lighting: each edit reads the record the editor shows, changes it and stores it.
  auto music = [c](auto make) {
    return [c, make](const RouteCall& call) {
      pages::CZenthariUSBDevice* page = c->selectedPage ? c->selectedPage() : nullptr;
      editors::CLightControlUI* editor = LightEditorOf(page);
      if (!editor) return;
      // The page is non-null here, because LightEditorOf returns null for a null page.
      StoreMusicLight(page, make(call, *page, *editor));
    };
  };
  // These routes change no field themselves: the record GetAudioLight(true) returns is stored as
  // it is.
  const auto readWithColour = [](const RouteCall&, pages::CZenthariUSBDevice& page, editors::CLightControlUI&) {
    return page.GetAudioLight(true);
  };
  router.Register("itemselect", S::Whole, "light_combo_audiomodeSelect", music(readWithColour));
  router.Register("selectchanged", S::Whole, "deng_7audiocolor_check", music(readWithColour));
  // The background and foreground checks store the record GetAudioLight(false) returns.
  for (const char* name : {"audio_BkColor_check", "audio_FgColor_check"})
    router.Register("selectchanged", S::Whole, name,
                    music([](const RouteCall&, pages::CZenthariUSBDevice& page, editors::CLightControlUI&) {
                      return page.GetAudioLight(false);
                    }));
  router.Register("colorchanged", S::Whole, "deng_audioColor_Pallet",
                  music([](const RouteCall&, pages::CZenthariUSBDevice& page, editors::CLightControlUI& editor) {
                    const uint32_t colour = editor.GetAudioPaletteColour();
                    return pages::WithAudioColour(page.GetAudioLight(true), colour);
                  }));
  for (const char* name : {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"})
    router.Register("killfocus", S::Whole, name,
                    music([](const RouteCall& call, pages::CZenthariUSBDevice& page, editors::CLightControlUI& editor) {
                      std::string text;
                      // The typed text of component call.argument is parsed and put into the
                      // record.
                      editor.GetAudioEditText(call.argument, text);
                      return pages::WithAudioComponent(page.GetAudioLight(false), call.argument,
                                                       pages::ParseAudioComponent(text));
                    }));
  router.Register("click", S::Prefix, "audiocolor_option_",
                  music([](const RouteCall& call, pages::CZenthariUSBDevice& page, editors::CLightControlUI& editor) {
                    const uint32_t colour = editor.GetLightAudioColor(call.index);
                    return pages::WithAudioColour(page.GetAudioLight(true), colour);
                  }));
  router.Register("click", S::Whole, "Close_bkColor_btn",
                  music([](const RouteCall&, pages::CZenthariUSBDevice& page, editors::CLightControlUI&) {
                    AudioLightInfo a = page.GetAudioLight(true);
                    // Closing the background colour zeroes its three components and keeps the rest
                    // of the record.
                    a.bkRed = a.bkGreen = a.bkBlue = 0;
                    return a;
                  }));

  router.Register("click", S::Whole, "deng_same_mode", [c](const RouteCall&) {
    // The result is ignored; SynchroniseFrom gives any notice itself.
    SynchroniseFrom(c->selectedPage ? c->selectedPage() : nullptr, *c);
  });
}

}  // namespace app
