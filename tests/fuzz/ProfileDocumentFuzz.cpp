// Profile files of every device kind: loading (with the default file as the
// second half of the input), every getter, the setters' round trip and saving.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "config/Hs6533Profiledata.h"
#include "config/KeyboardProfiledata.h"
#include "config/MouseProfiledata.h"

namespace {

CFuzzFolder g_folder;

void Common(CBasicProfiledata& p, const std::string& folder) {
  p.SetDefaultDataPath(folder + "default.Json");
  p.SetLightIndexPath(folder + "yorbe_light.config");
  p.LoadDocument(folder + "profile.Json");
  p.LoadDefaultDocument(folder + "default.Json");
  p.LoadLightIndex(folder + "yorbe_light.config");
  p.SetLightInfo(p.GetLightInfo());
  p.SetAudioLightInfo(p.GetAudioLightInfo());
  p.GetLightList();
  p.GetCustomEffect();
  p.GetCustomEffectNames();
  p.SetKeyList(p.GetKeyList());
  p.SetDefaultKeyList(p.GetDefaultKeyList());
  p.SaveDocument();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = g_folder.Fresh();
  const auto [profile, defaults] = SplitInput(data, size);
  CFuzzFolder::Write(folder + "profile.Json", profile);
  CFuzzFolder::Write(folder + "default.Json", defaults);
  // The light index and an effect file both come from the profile half, so
  // whatever shape it has reaches the effect reader too.
  CFuzzFolder::Write(folder + "yorbe_light.config", profile);
  CFuzzFolder::Write(folder + "0.light", profile);

  CMouseProfiledata mouse;
  mouse.SetProfilePath(folder + "profile.Json");
  Common(mouse, folder);
  mouse.SetDpiStages(mouse.GetDpiStages());
  mouse.SetActiveStage(mouse.GetActiveStage());
  mouse.SetMouseSystemSettings(mouse.GetMouseSystemSettings());

  CFuzzFolder::Write(folder + "profile.Json", profile);
  CKeyboardProfiledata keyboard;
  keyboard.SetProfilePath(folder + "profile.Json");
  Common(keyboard, folder);
  keyboard.SetKeyboardSystemSettings(keyboard.GetKeyboardSystemSettings());
  const int group = keyboard.GetCustomLightGroup();
  keyboard.SetCustomLightColours(keyboard.GetCustomLightColours(group, 24), group);
  keyboard.SetCustomLightGroup(group);

  CFuzzFolder::Write(folder + "profile.Json", profile);
  CHs6533Profiledata headset;
  headset.SetProfilePath(folder + "profile.Json");
  Common(headset, folder);
  headset.SetHeadsetSettings(headset.GetHeadsetSettings());
  for (int preset : {0, 1, 12, 13, 20}) {
    const auto bands = headset.GetEqBands(preset);
    if (bands.size() == 10) headset.SetEqBands(preset, bands);
  }
  const auto custom = headset.GetCustomEqBands(0);
  if (custom.size() == 10) headset.SetCustomEqBands(0, custom);
  headset.SetCustomEqNames(headset.GetCustomEqNames());
  headset.SaveDocument();
  return 0;
}
