/*
 * Runs the profile command. It splits the words into an action, an optional operand and --kind,
 * checks them, and then drives a CProfileListModel over that kind's data folder. Listing only
 * reads the list. Every other action first loads the index (creating it when it is absent), makes
 * one model call, and prints either a one-line result or a refusal. A refusal, including bad
 * usage, gives status 1, and a success gives 0.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/ProfileList.h"

namespace {

constexpr const char* kUsage =
    "usage: vorlanthctl profile list|add|copy|rename NAME|delete|select N|import FILE|export FILE|reset\n"
    "                           --kind mouse|keyboard|MousePad|HD [--data-dir DIR] [--default-data DIR]\n"
    "  \"--\" ends the options: a NAME or FILE after it may start with \"--\"\n";

// Prints the reason to stderr and always returns 1, so usage errors here exit with 1 rather than
// 2.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

// Device kind numbers of the device catalogue, by kind folder name.
int KindNumber(const std::string& name) {
  if (name == kMouseKindName) return 2;
  if (name == kKeyboardKindName) return 1;
  if (name == kMousePadKindName) return 3;
  if (name == kHeadsetKindName) return 7;
  // An unknown or missing kind gives 0, which the caller treats as bad usage.
  return 0;
}

// True for any path stat can reach. It is used only to tell whether the index file existed before
// loading created it.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void PrintList(const CProfileListModel& model) {
  const auto names = model.GetProfileNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A star marks the selected row. The name is padded to 16 columns, and both the name and the
    // uuid pass through Printable so that file contents cannot drive the terminal.
    std::printf("%c %2zu  %-16s  %s\n", static_cast<int>(i) == model.GetSelectedIndex() ? '*' : ' ', i,
                Printable(names[i]).c_str(), Printable(model.GetProfileUuid(static_cast<int>(i))).c_str());
  }
}

// The default branch covers write failures and any result not listed here.
const char* RenameRefusal(ProfileRenameResult r) {
  switch (r) {
    case ProfileRenameResult::Duplicate: return "refused: another profile has this name";
    case ProfileRenameResult::Blank: return "refused: the name is blank";
    case ProfileRenameResult::TooLong: return "refused: the name is longer than 16 bytes";
    case ProfileRenameResult::ForbiddenCharacter:
      return "refused: the name contains one of < > : \" space / \\ | ? # % & * = or a control character";
    case ProfileRenameResult::Empty: return "refused: the name is empty";
    default: return "refused: the profile files could not be written";
  }
}

const char* AddRefusal(ProfileAddResult r) {
  switch (r) {
    case ProfileAddResult::ListFull: return "refused: the list already holds 50 profiles";
    case ProfileAddResult::NotAProfile: return "refused: not a profile file (needs \"profilename\" and \"profileUUID\")";
    case ProfileAddResult::NoSelection: return "refused: no profile is selected";
    case ProfileAddResult::SourceUnreadable: return "refused: the file cannot be read";
    default: return "refused: the profile files could not be written";
  }
}

}  // namespace

// The data folders are in place already (ApplyDataFolders).
int RunProfileCommand(const GlobalOptions& /*options*/, const std::vector<std::string>& args) {
  std::string action, operand, kind;
  bool operandsOnly = false;
  // "--" switches to operands only, after which even "--kind" or a word like "--x" becomes the
  // action or the operand. A --kind with no word after it is not taken as the option. A repeated
  // --kind keeps the last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (!operandsOnly && a == "--") operandsOnly = true;
    else if (!operandsOnly && a == "--kind" && hasValue) kind = args[++i];
    else if (!operandsOnly && IsOptionWord(a))
      return Refuse("unknown or incomplete option " + Printable(a) + "\n" + kUsage);
    else if (action.empty()) action = a;
    else if (operand.empty()) operand = a;
    else return Refuse(std::string("too many words\n") + kUsage);
  }
  const int kindNumber = KindNumber(kind);
  if (action.empty() || kindNumber == 0) return Refuse(kUsage);
  static const char* const kActions[] = {"list",   "add",    "copy",   "rename", "delete",
                                         "select", "import", "export", "reset"};
  bool known = false;
  for (const char* k : kActions) known = known || action == k;
  if (!known) return Refuse("unknown action " + Printable(action) + "\n" + kUsage);
  const bool needsOperand = action == "rename" || action == "select" || action == "import" || action == "export";
  // One comparison catches both errors. An operand-needing action without an operand gives true ==
  // true, and "delete x" gives false == false; both are refused.
  if (needsOperand == operand.empty()) return Refuse(kUsage);

  // Listing only looks: it creates no folder and no list.
  const bool listing = action == "list";
  const std::string folder = listing ? KindDataFolderPath(kind) : KindDataFolder(kind);
  if (folder.empty()) return Refuse("refused: no data folder (set HOME or use --data-dir)");

  CProfileListModel model;
  model.SetDeviceKind(kindNumber);
  // The kind name is joined directly after the default folder; for example, kind "mouse" ends the
  // path in "mouse.Json".
  const std::string defaultFile = DefaultDataFolder() + kind + ".Json";
  model.SetProfileFolders(folder, defaultFile);
  if (listing) {
    // Reads only, so a missing list shows the note and then an empty listing, and nothing is
    // created.
    model.ReadProfileList();
    if (model.GetProfileCount() == 0)
      std::printf("no profiles in %s yet\n", Printable(folder).c_str());
    PrintList(model);
    return 0;
  }
  // Checked before loading, because loading creates the index file; only then is the "created"
  // line correct.
  const bool existed = Exists(model.IndexFilePath());
  if (!model.LoadProfileList()) return Refuse("refused: cannot write " + Printable(model.IndexFilePath()));
  if (!existed) std::printf("created %s with Profile1\n", Printable(model.IndexFilePath()).c_str());

  // Taken before the action changes the list, so that rename and delete report the old selection's
  // name.
  const std::string selectedName = Printable(model.GetProfileName(model.GetSelectedIndex()));
  const std::string cannotWrite = "refused: the profile files in " + Printable(folder) + " cannot be written";
  if (action == "add" || action == "copy" || action == "import") {
    const ProfileAddResult r = action == "add"    ? model.AddProfile()
                               : action == "copy" ? model.CopyProfile()
                                                  : model.ImportProfile(operand);
    if (r != ProfileAddResult::Done) return Refuse(AddRefusal(r));
    // The new profile is appended, so it is the last row.
    const int last = model.GetProfileCount() - 1;
    std::printf("added %s (%s)\n", Printable(model.GetProfileName(last)).c_str(),
                Printable(model.GetProfilePath(last)).c_str());
    return 0;
  }
  if (action == "rename") {
    const ProfileRenameResult r = model.RenameProfile(operand);
    if (r != ProfileRenameResult::Done) return Refuse(RenameRefusal(r));
    std::printf("renamed %s to %s\n", selectedName.c_str(), Printable(operand).c_str());
    return 0;
  }
  // The model answers these with a plain no; what it needed is checked here
  // first, so a no after that can only be the write.
  if (action == "delete") {
    if (model.GetProfileCount() < 2) return Refuse("refused: the last profile cannot be deleted");
    if (!model.DeleteProfile()) return Refuse(cannotWrite);
    // After a deletion, the model's new selection is named, which may be a different row.
    std::printf("deleted %s; selected %s\n", selectedName.c_str(),
                Printable(model.GetProfileName(model.GetSelectedIndex())).c_str());
    return 0;
  }
  if (action == "select") {
    char* end = nullptr;
    // The whole operand must be a base-10 number: "" and "2x" are refused, and so are negatives
    // and anything at or past the count. An overflowing value comes back as LONG_MAX and fails the
    // count check.
    const long n = std::strtol(operand.c_str(), &end, 10);
    if (end == operand.c_str() || *end != '\0' || n < 0 || n >= model.GetProfileCount())
      return Refuse("refused: no profile " + Printable(operand));
    if (!model.SelectProfile(static_cast<int>(n))) return Refuse(cannotWrite);
    std::printf("selected %ld %s\n", n, Printable(model.GetProfileName(static_cast<int>(n))).c_str());
    return 0;
  }
  if (action == "export") {
    // A selected file that cannot be read as a JSON object is refused here, so that a later
    // refusal from ExportProfile means the target could not be written.
    if (!ReadJsonFile(model.GetProfilePath(model.GetSelectedIndex())).isObject())
      return Refuse("refused: the profile file of " + selectedName + " cannot be read");
    if (!model.ExportProfile(operand)) return Refuse("refused: cannot write " + Printable(operand));
    std::printf("exported %s to %s\n", selectedName.c_str(), Printable(operand).c_str());
    return 0;
  }
  if (action == "reset") {
    // Likewise, the default file must read as a JSON object before ResetProfile is asked.
    if (!ReadJsonFile(defaultFile).isObject())
      return Refuse("refused: the default profile file " + Printable(defaultFile) + " cannot be read");
    if (!model.ResetProfile()) return Refuse(cannotWrite);
    std::printf("reset %s to the default profile\n", selectedName.c_str());
    return 0;
  }
  return Refuse(kUsage);
}
