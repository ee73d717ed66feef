// vorlanthctl headset: the headset page's device work from the command line,
// on the same object the page owns.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/DeviceSession.h"
#include "cli/LightRecordCommand.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/Hs6533Profiledata.h"
#include "lighting/HeadsetLightSteps.h"
#include "pages/core/HeadsetDeviceCore.h"

using namespace device;
using namespace pages;
using namespace lightrecord;

namespace {

// The usage text is built at run time so the shared pad light option list sits inside the light
// action's lines. The same text goes to ParseWords and to the refusal of an unknown action.
const std::string kUsage = std::string(
    "usage: vorlanthctl headset ACTION [--simulate[=DEVICES]] [--trace FILE] [--data-dir DIR]\n"
    "                   [--default-data DIR]\n"
    "  read                      current profile, its light record, and the selected profile's\n"
    "                            light and audio settings\n"
    "  light ") + kPadLightOptionsUsage + "\n"
    "                            the options over the selected profile's light: stored, saved,\n"
    "                            written into the headset's current profile, and the first\n"
    "                            frame sent as its light reports (none: shown)\n";

// The kind number that SelectedProfilePath is given to pick the headset's selected profile and its
// data folder.
constexpr int kHeadsetKind = 7;

void PrintAudio(const CHeadsetDeviceCore& core) {
  const HeadsetSystemSettings& a = core.AudioSettings();
  // The mute columns print the opposite of the select flags: a select flag that is true prints 0,
  // and one that is false prints 1.
  std::printf("audio mic %d mic-mute %d monitor %d monitor-mute %d eq %d custom-eq %d magic %d magic-type %d\n",
              a.micInValue, a.micInSelect ? 0 : 1, a.micMonitorValue, a.micMonitorSelect ? 0 : 1, a.eqType,
              a.customEqSelectIndex, a.magicEnable, a.magicType);
  std::printf("eq-bands");
  for (int v : core.EqValues()) std::printf(" %d", v);
  // The name count is printed before the names. Each name is quoted and passed through Printable,
  // so an empty list prints "custom-eq-names 0".
  std::printf("\ncustom-eq-names %zu", core.CustomEqNames().size());
  for (const std::string& name : core.CustomEqNames()) std::printf(" \"%s\"", Printable(name).c_str());
  std::printf("\n");
}

// The device read comes first, and a failure there returns before anything is printed. The profile
// is loaded last, so when only the profile fails, the device lines are already on stdout ahead of
// the failure message.
int Read(CHeadsetDeviceCore& core, const std::string& profilePath) {
  const int r = core.ReadSettings();
  if (r != kResultOk) return Failed("read", r);
  core.LoadDefaults();
  PrintRecord(core);
  // No newline is printed here, so "device-" prefixes the line PrintLight writes next for the
  // record's light. That tells it apart from the profile's light printed after it.
  std::printf("device-");
  PrintLight(core, core.RecordLight());
  if (core.LoadAudioProfile() != kResultOk)
    return Fail("neither " + Printable(profilePath) + " nor the default profile can be read");
  PrintLight(core, core.LightSettings());
  PrintAudio(core);
  return 0;
}

// The first frame of the light as the page's preview draws it, to the headset.
int SendFirstFrame(CHeadsetDeviceCore& core) {
  // A fresh engine and step sequence are built for each call, so nothing from an earlier preview
  // carries into the frame.
  lighting::CLightEngine engine;
  lighting::CHeadsetLightSteps steps;
  engine.SetLedCount(kHeadsetLedCount);
  engine.Settings() = core.LightSettings();
  // Step runs once, with the profile's selected effect and 0 as its last argument. The frame sent
  // is what that single step leaves in the engine.
  steps.Step(engine, core.LightSettings().selectItem, 0);
  const int sent = core.SendLightFrame(engine.Frame());
  std::printf("sent %d of %zu light reports\n", sent, kHeadsetLightReportCount);
  // The exit status is 0 only when every light report went out. A partial send still prints its
  // count, then exits 1.
  return sent == static_cast<int>(kHeadsetLightReportCount) ? 0 : 1;
}

int Light(CHeadsetDeviceCore& core, const std::string& profilePath, const PadLightOptions& options) {
  const int status = lightrecord::Light(core, profilePath, options);
  // With no light options, the light action only shows the light, so no frame is sent. A failing
  // record step also stops here before anything reaches the headset.
  if (!options.Any() || status != 0) return status;
  return SendFirstFrame(core);
}

}  // namespace

int RunHeadsetCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  Words words;
  // A parse failure exits 2, while the refusals below go through Refuse.
  if (!ParseWords(args, kUsage.c_str(), words)) return 2;
  const std::string& action = words.action;
  // Sub-commands kept in files of their own join here, before the refusal.
  if (action != "read" && action != "light") return Refuse(kUsage);
  if (!words.operands.empty()) return Refuse(action + " takes no operands");
  // The headset takes no --profile; any profile value of 0 or more is refused.
  if (words.profile >= 0) return Refuse("--profile is not a headset option");
  if (words.lightGiven && action != "light") return Refuse("the light options are for light");
  // An empty device name is accepted, as is "headset"; any other name is refused.
  if (!options.deviceName.empty() && options.deviceName != "headset")
    return Refuse("the headset is reached as headset");

  std::string defaultProfile, folder;
  // SelectedProfilePath also fills defaultProfile and folder, which the core is given below. An
  // empty path ends the command with 1.
  const std::string profilePath = SelectedProfilePath(kHeadsetKind, kHeadsetKindName, defaultProfile, folder);
  if (profilePath.empty()) return 1;

  CDeviceSession session;
  if (!session.Start(options)) return 1;
  CDeviceCommandChannel* channel = session.OpenRow(CDeviceSession::RowOfName("headset"), "headset");
  // Once the session has started, every exit goes through session.Finish.
  if (!channel) return session.Finish(1);

  // The profile is declared before the core, which holds it by reference. Locals are destroyed in
  // reverse order, so the profile outlives the core.
  CHs6533Profiledata profile;
  CHeadsetDeviceCore core(*channel, profile);
  core.SetDataFolder(folder);
  core.SetDefaultDataFolder(DefaultDataFolder());
  core.SetProfilePaths(profilePath, defaultProfile);
  // Only read and light get this far, because every other action was refused above.
  const int status = action == "read" ? Read(core, profilePath) : Light(core, profilePath, words.light);
  return session.Finish(status);
}
