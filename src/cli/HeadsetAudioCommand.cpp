// vorlanthctl headset audio: the headset's audio settings from the command
// line, through the same binding and actions as the headset page's editors.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioChipBinding.h"
#include "audio/AudioLibraryPath.h"
#include "audio/HeadsetAudio.h"
#include "cli/CliCommands.h"
#include "cli/CommandOutcome.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/Hs6533Profiledata.h"
#include "config/ProfileList.h"

using audio::CAudioChipBinding;
using audio::CHeadsetAudio;

namespace {

const char kUsage[] =
    "usage: vorlanthctl headset audio [--mic 0-100] [--mic-mute 0|1] [--monitor 0-100]\n"
    "                   [--monitor-mute 0|1] [--eq 1-13] [--magic 0-4]\n"
    "                   [--simulate] [--lab-state FILE] [--data-dir DIR] [--default-data DIR]\n"
    "  without options: the headset's audio settings as the audio library and the selected\n"
    "  headset profile give them. Each option is applied through the audio library and kept in\n"
    "  the profile, as the headset page does: --eq 13 is the custom preset, --magic 0 turns the\n"
    "  voice changer off and 1-4 turn it on with that effect. --simulate uses the lab chip;\n"
    "  otherwise the ALSA provider (a USB headset's mixer). $VORLANTH_AUDIO_LIBRARY names\n"
    "  another library file.\n";

// A decimal number from 0 to max; -1 when the text is not one.
int ParseSetting(const std::string& text, int max) {
  // At most three digits, so the value cannot overflow; "007" gives 7, while "-1", "+5" and "101"
  // against a maximum of 100 all give -1.
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= max ? value : -1;
}

struct Wanted {
  // -1 means "not asked for"; parsed values are never negative, so Any tells whether any option
  // was given.
  int mic = -1, micMute = -1, monitor = -1, monitorMute = -1, eq = -1, magic = -1;
  bool Any() const { return mic >= 0 || micMute >= 0 || monitor >= 0 || monitorMute >= 0 || eq >= 0 || magic >= 0; }
};

const char* YesNo(bool b) { return b ? "yes" : "no"; }

// Prints the headset's settings and preset lists as they are after any changes, one line for each
// group.
void PrintState(const CHeadsetAudio& a) {
  const HeadsetSystemSettings& s = a.Settings();
  const audio::AudioFeatures f = a.Features();
  if (f.known)
    std::printf("features microphone %s monitor %s equaliser %s surround %s voice-changer %s\n", YesNo(f.microphone),
                YesNo(f.monitor), YesNo(f.equaliser), YesNo(f.surround), YesNo(f.voiceChanger));
  else
    std::printf("features unknown: the stored settings are shown\n");
  std::printf("mic %s %d\n", s.micInSelect ? "on" : "off", s.micInValue);
  std::printf("monitor %s %d\n", s.micMonitorSelect ? "on" : "off", s.micMonitorValue);
  std::string bands;
  // Joins the bands with commas, so the bands 3, 0 and -2 print as "3,0,-2".
  for (int v : a.CurrentBands()) bands += (bands.empty() ? "" : ",") + std::to_string(v);
  std::printf("eq %d bands %s\n", s.eqType, bands.c_str());
  // The count of custom presets and the selected index, followed by each preset name on the same
  // line.
  std::printf("custom-presets %zu selected %d", a.CustomNames().size(), a.CustomSelection());
  for (const std::string& name : a.CustomNames()) std::printf(" %s", Printable(name).c_str());
  std::printf("\n");
  std::printf("magic %s effect %d\n", s.magicEnable ? "on" : "off", s.magicType);
}

// The options that change something, in the page's order. 0, or 1 when the
// headset refused one or its feature is absent (the rest still run).
int Apply(CHeadsetAudio& a, const Wanted& w) {
  const audio::AudioFeatures f = a.Features();
  int status = 0;
  // When the features are unknown, the check passes, so every change is tried; a known missing
  // feature prints one refusal and sets the status to 1.
  auto absent = [&](bool present, const char* what) {
    if (!f.known || present) return false;
    std::printf("refused: this headset's audio path has no %s; nothing was changed for it\n", what);
    status = 1;
    return true;
  };
  // A false return from a setter prints a refusal and sets the status to 1, but the later options
  // still run.
  auto refused = [&](bool ok, const char* what) {
    if (ok) return;
    std::printf("refused: the audio library did not take the %s; the profile keeps its value\n", what);
    status = 1;
  };
  // For each path, mute is applied before level; the value 1 mutes and 0 unmutes.
  if (w.micMute >= 0 && !absent(f.microphone, "microphone control")) refused(a.SetMicMuted(w.micMute == 1), "microphone mute");
  if (w.mic >= 0 && !absent(f.microphone, "microphone control")) refused(a.OnMicLevel(w.mic), "microphone level");
  if (w.monitorMute >= 0 && !absent(f.monitor, "side tone")) refused(a.SetMonitorMuted(w.monitorMute == 1), "monitor mute");
  if (w.monitor >= 0 && !absent(f.monitor, "side tone")) refused(a.OnMonitorLevel(w.monitor), "monitor level");
  if (w.eq >= 0 && !absent(f.equaliser, "equaliser")) {
    // --eq 13 needs at least one custom preset name; otherwise the equaliser is left as it was.
    if (w.eq == CHeadsetAudio::kCustomPreset && a.CustomNames().empty()) {
      std::printf("refused: there is no custom preset; the equaliser was not changed\n");
      status = 1;
    } else {
      a.OnEqPreset(w.eq);
      // After the custom preset is chosen, the current selection is applied again, but only when
      // one is selected (index 0 or more).
      if (w.eq == CHeadsetAudio::kCustomPreset && a.CustomSelection() >= 0) a.OnCustomSelect(a.CustomSelection());
    }
  }
  if (w.magic >= 0 && !absent(f.voiceChanger, "voice changer")) {
    // --magic 0 only turns the voice changer off. Values 1 to 4 first turn it on if it is off and
    // then set the effect, so --magic 3 on an off changer makes two calls.
    if (w.magic == 0) {
      a.OnMagicEnable(false);
    } else {
      if (!a.Settings().magicEnable) a.OnMagicEnable(true);
      a.OnMagicEffect(w.magic);
    }
  }
  return status;
}

}  // namespace

// Parses every option first and refuses with exit 2 before any library or profile is touched. It
// then sets up the audio source, loads the selected headset profile, starts the binding, applies
// the changes and prints the resulting state.
int RunHeadsetAudioCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  Wanted w;
  struct Setting {
    const char* name;
    int max;
    int* into;
  };
  const Setting settings[] = {{"--mic", 100, &w.mic},         {"--mic-mute", 1, &w.micMute},
                              {"--monitor", 100, &w.monitor}, {"--monitor-mute", 1, &w.monitorMute},
                              {"--eq", 13, &w.eq},            {"--magic", 4, &w.magic}};
  for (size_t i = 0; i < args.size(); ++i) {
    const Setting* found = nullptr;
    for (const Setting& s : settings)
      if (args[i] == s.name) found = &s;
    if (!found) return Refuse("unknown word " + Printable(args[i]) + "\n" + kUsage);
    if (i + 1 >= args.size()) return Refuse(std::string(found->name) + " takes a value");
    const int v = ParseSetting(args[++i], found->max);
    // The value 0 parses but is refused for --eq, so "--eq 0" prints "--eq takes 1 to 13".
    if (v < 0 || (found->into == &w.eq && v == 0))
      return Refuse(std::string(found->name) + " takes " + (found->into == &w.eq ? "1" : "0") + " to " +
                    std::to_string(found->max));
    *found->into = v;
  }

  // Set before StartAudio below, so the choice between the lab chip and the real provider is
  // already made when the binding starts.
  audio::SetSimulatedAudio(options.simulate);
  // The lab chip keeps its values beside the lab devices' memory.
  if (options.simulate && !options.labState.empty() && !std::getenv("VORLANTH_LABCHIP_STATE"))
    ::setenv("VORLANTH_LABCHIP_STATE", (options.labState + ".audio").c_str(), 1);

  const std::string folder = KindDataFolder(kHeadsetKindName);
  // Fail here gives exit 1, not the usage status 2.
  if (folder.empty()) return Fail("refused: no data folder (set HOME or use --data-dir)");
  const std::string defaultProfile = DefaultDataFolder() + kHeadsetKindName + ".Json";
  CProfileListModel profiles;
  profiles.SetDeviceKind(CProfileListModel::kHeadsetKind);
  profiles.SetProfileFolders(folder, defaultProfile);
  // A failed list load is reported as an index file that cannot be written.
  if (!profiles.LoadProfileList()) return Fail("cannot write " + Printable(profiles.IndexFilePath()));
  const std::string profilePath = profiles.GetProfilePath(profiles.GetSelectedIndex());
  // An empty path from the selected index means there is no profile to load or save.
  if (profilePath.empty()) return Fail("refused: no profile is selected");

  CHs6533Profiledata profile;
  profile.SetDefaultDataPath(defaultProfile);
  profile.SetProfilePath(profilePath);
  profile.LoadDocument(profilePath);

  CAudioChipBinding binding;
  // The library's messages go to standard output, each prefixed with "audio library:".
  binding.SetMessageSink([](const std::string& text) { std::printf("audio library: %s\n", text.c_str()); });
  const CAudioChipBinding::StartResult started = binding.StartAudio();
  // The three start results differ only in what they print, and each goes on; without a library or
  // devices, the profile's stored settings are still loaded and printed.
  switch (started) {
    case CAudioChipBinding::StartResult::NoLibrary:
      std::printf("audio library %s: not loaded (%s); the stored settings stay as they are\n",
                  Printable(binding.LibraryPath()).c_str(), Printable(binding.LoadError()).c_str());
      break;
    case CAudioChipBinding::StartResult::NoDevices:
      std::printf("audio library %s: no audio device\n", Printable(binding.LibraryPath()).c_str());
      break;
    case CAudioChipBinding::StartResult::Started:
      std::printf("audio library %s: playback type %d features 0x%x, recording type %d features 0x%x\n",
                  Printable(binding.LibraryPath()).c_str(), binding.Playback().device.type,
                  binding.Playback().featureA, binding.Recording().device.type, binding.Recording().featureA);
      break;
  }

  CHeadsetAudio headset(profile, &binding);
  headset.LoadAudioProfile();
  // The live state is read only from a started library; otherwise the profile's values stand.
  if (started == CAudioChipBinding::StartResult::Started) headset.ReadAudioState();
  // With no options, nothing is changed and the status starts at 0.
  int status = w.Any() ? Apply(headset, w) : 0;
  // A failed save sets the status to 1 whatever Apply returned, and the state is still printed
  // after the message.
  if (!headset.LastSaveOk()) status = Fail("cannot write " + Printable(profilePath) + ": the profile keeps its earlier values");
  PrintState(headset);
  return status;
}
