// vorlanthctl pad: the mouse pad page's device work from the command line,
// on the same object the page owns, so the frames are the page's.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/DeviceSession.h"
#include "cli/LightRecordCommand.h"
#include "config/BasicProfiledata.h"
#include "config/DataFolders.h"
#include "device/HexText.h"
#include "pages/core/MousePadDeviceCore.h"

using namespace device;
using namespace pages;
using namespace lightrecord;

namespace {

// The usage text is joined with the shared light option text at run time, which is why it is a
// std::string. ParseWords takes it for its own messages, and an unknown action returns it through
// Refuse.
const std::string kUsage = std::string(
    "usage: vorlanthctl pad ACTION [--simulate[=DEVICES]] [--trace FILE] [--data-dir DIR]\n"
    "                   [--default-data DIR]\n"
    "  read                      information block, current profile and its light record\n"
    "  write-settings [--profile N]  the selected profile's light into the pad's profile N\n"
    "                            (0..4; the pad's current profile when not given)\n"
    "  light ") + kPadLightOptionsUsage + "\n"
    "                            the options over the selected profile's light: stored, saved\n"
    "                            and written into the pad's current profile (none: shown)\n";

// This is the device kind number handed to SelectedProfilePath. It matches the 3 that the profile
// command maps the mouse pad kind name to.
constexpr int kMousePadKind = 3;

// Both device reads must succeed, in this order, before anything is printed. A failure of either
// returns through Failed with the action name and the result code, so no partial output reaches
// stdout.
int Read(CMousePadDeviceCore& core) {
  int r = core.ReadInfoBlock();
  if (r != kResultOk) return Failed("read", r);
  r = core.ReadSettings();
  if (r != kResultOk) return Failed("read", r);
  // Runs only once both reads came back ok, and before the record and its light are printed.
  core.LoadDefaults();
  const auto& info = core.InfoBlock();
  // The whole information block goes out as one hex line after "info".
  std::printf("info %s\n", ToHex(info.data(), info.size()).c_str());
  PrintRecord(core);
  PrintLight(core, core.RecordLight());
  return 0;
}

}  // namespace

// Every word check comes before any file or device is touched, so bad usage never opens a session
// or loads a profile list. Each light option or --profile that is given to the wrong action is
// refused by name.
int RunPadCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  Words words;
  if (!ParseWords(args, kUsage.c_str(), words)) return 2;
  const std::string& action = words.action;
  if (action != "read" && action != "write-settings" && action != "light") return Refuse(kUsage);
  if (!words.operands.empty()) return Refuse(action + " takes no operands");
  if (words.profile >= 0 && action != "write-settings") return Refuse("--profile is for write-settings");
  if (words.lightGiven && action != "light") return Refuse("the light options are for light");
  // An empty device name is accepted, because the pad is then reached by its row name below.
  if (!options.deviceName.empty() && options.deviceName != "pad") return Refuse("the mouse pad is reached as pad");

  std::string defaultProfile, folder;
  // An empty path means SelectedProfilePath has already printed why, so only the status is
  // returned here.
  const std::string profilePath = SelectedProfilePath(kMousePadKind, kMousePadKindName, defaultProfile, folder);
  if (profilePath.empty()) return 1;

  CDeviceSession session;
  // A session that did not start returns 1 directly. From here on, every exit goes through Finish.
  if (!session.Start(options)) return 1;
  CDeviceCommandChannel* channel = session.OpenRow(CDeviceSession::RowOfName("pad"), "pad");
  if (!channel) return session.Finish(1);

  // The core is built over the opened channel and this profile object. Its folders and profile
  // paths are all set before any action runs.
  CBasicProfiledata profile;
  CMousePadDeviceCore core(*channel, profile);
  core.SetDataFolder(folder);
  core.SetDefaultDataFolder(DefaultDataFolder());
  core.SetProfilePaths(profilePath, defaultProfile);
  int status = 0;
  if (action == "read") status = Read(core);
  else if (action == "write-settings") status = WriteSettings(core, profilePath, words.profile);
  else status = Light(core, profilePath, words.light);
  // Finish receives the action's status, and its result is the exit code.
  return session.Finish(status);
}
