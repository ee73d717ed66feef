/*
 * Turns the words of the commands that share a light record into work on a CMousePadDeviceCore.
 * ParseWords fills a Words value, and then WriteSettings or Light changes or writes the core's
 * light record and prints the result. Both runners call LoadProfile first, so nothing is sent
 * unless a profile file can be read. Each runner returns 0 on success, or a nonzero status after
 * printing why.
 */
#include "cli/LightRecordCommand.h"

#include <cstdio>

#include "cli/GlobalOptions.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "device/HexText.h"

using namespace device;
using namespace pages;

namespace lightrecord {

bool ParseWords(const std::vector<std::string>& args, const char* usage, Words& words) {
  // After "--", every later word is taken as the action or an operand, even one that starts with
  // "--".
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
      continue;
    }
    if (!operandsOnly && a == "--profile") {
      unsigned long n = 0;
      // A missing value is refused the same way as one above kPadProfileCount - 1. The ++i moves
      // past the value so the loop does not read it again as the action.
      if (i + 1 >= args.size() || !ParseNumber(args[++i], kPadProfileCount - 1, n)) {
        Refuse("--profile takes 0.." + std::to_string(kPadProfileCount - 1));
        return false;
      }
      words.profile = static_cast<int>(n);
      continue;
    }
    if (!operandsOnly && IsOptionWord(a)) {
      std::string why;
      // When TakePadLightOption does not take the word, the switch falls through to the
      // unknown-option refusal below.
      switch (TakePadLightOption(args, i, words.light, why)) {
        case LightOptionTaken::Yes: words.lightGiven = true; continue;
        case LightOptionTaken::BadValue: Refuse(why); return false;
        case LightOptionTaken::No: break;
      }
      Refuse("unknown option " + Printable(a) + "\n" + usage);
      return false;
    }
    // The first non-option word is the action, and each later word is kept in order as an operand.
    if (words.action.empty())
      words.action = a;
    else
      words.operands.push_back(a);
  }
  return true;
}

void PrintRecord(const CMousePadDeviceCore& core) {
  const PadLightRecord& r = core.LightRecord();
  std::printf("profile %d\n", core.CurrentProfile());
  std::printf("record %s\n", ToHex(r.data(), r.size()).c_str());
}

void PrintLight(const CMousePadDeviceCore& core, const LightInfo& l) {
  const std::vector<std::string>& names = core.LightEffectNames();
  // An effect number past the end of the core's name list is shown as "custom" instead of being
  // used as an index.
  const std::string name = l.selectItem < names.size() ? names[l.selectItem] : std::string("custom");
  std::printf("light effect %u (%s) brightness %u speed %u direction %u multicolour %u colour %02x%02x%02x\n",
              l.selectItem, Printable(name).c_str(), l.light, l.speed, l.fx, l.multiColor, l.red, l.green, l.blue);
}

int LoadProfile(CMousePadDeviceCore& core, const std::string& profilePath) {
  if (core.LoadProfileFile() == kResultOk) return 0;
  return Fail("refused: neither " + Printable(profilePath) + " nor the default profile can be read; nothing was sent");
}

int WriteSettings(CMousePadDeviceCore& core, const std::string& profilePath, int profile) {
  // A negative profile means --profile was not given, so the device is read first to learn which
  // profile it is on.
  if (profile < 0) {
    // Into the profile the device is on.
    const int r = core.ReadSettings();
    if (r != kResultOk) return Failed("read", r);
    profile = core.CurrentProfile();
  }
  if (int refused = LoadProfile(core, profilePath)) return refused;
  const int r = core.WriteLightRecord(profile);
  if (r != kResultOk) return Failed("write-settings", r);
  std::printf("wrote the light of %s into profile %d\n", Printable(profilePath).c_str(), profile);
  PrintLight(core, core.LightSettings());
  return 0;
}

int Light(CMousePadDeviceCore& core, const std::string& profilePath, const PadLightOptions& options) {
  int r = core.ReadSettings();
  if (r != kResultOk) return Failed("read", r);
  if (int refused = LoadProfile(core, profilePath)) return refused;
  core.LoadDefaults();
  if (!options.Any()) {
    PrintLight(core, core.LightSettings());
    return 0;
  }
  r = core.CommitLightSettings(options.ApplyTo(core.LightSettings()));
  PrintLight(core, core.LightSettings());
  // A failed save of the profile file only sets the status, so kResultProfileNotSaved is not
  // counted as a device error below. The success line is printed only when both the save and the
  // write worked.
  int status = 0;
  if (core.LastSaveFailed())
    status = Fail("cannot write " + Printable(profilePath) + ": the profile file keeps its earlier light");
  if (r != kResultOk && r != CMousePadDeviceCore::kResultProfileNotSaved) return Failed("light", r);
  if (status == 0) std::printf("wrote the light into profile %d\n", core.CurrentProfile());
  return status;
}

}  // namespace lightrecord
