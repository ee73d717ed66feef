#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cli/CliCommands.h"
#include "config/DataFolders.h"
#include "config/ProfileList.h"

namespace {

constexpr const char* kUsage =
    "usage: vorlanthctl profile list|add|copy|rename NAME|delete|select N|import FILE|export FILE|reset\n"
    "                           --kind mouse|keyboard|MousePad|HD [--data-dir DIR] [--default-data DIR]\n";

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
  return 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void PrintList(const CProfileListModel& model) {
  const auto names = model.GetProfileNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::printf("%c %2zu  %-16s  %s\n", static_cast<int>(i) == model.GetSelectedIndex() ? '*' : ' ', i,
                names[i].c_str(), model.GetProfileUuid(static_cast<int>(i)).c_str());
  }
}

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

int RunProfileCommand(const std::vector<std::string>& args) {
  std::string action, operand, kind, dataDir, defaultDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--kind" && hasValue) kind = args[++i];
    else if (a == "--data-dir" && hasValue) dataDir = args[++i];
    else if (a == "--default-data" && hasValue) defaultDir = args[++i];
    else if (a.rfind("--", 0) == 0) return Refuse("unknown or incomplete option " + a + "\n" + kUsage);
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
  if (!known) return Refuse("unknown action " + action + "\n" + kUsage);
  const bool needsOperand = action == "rename" || action == "select" || action == "import" || action == "export";
  if (needsOperand == operand.empty()) return Refuse(kUsage);

  if (!dataDir.empty()) SetUserDataFolderOverride(dataDir);
  if (!defaultDir.empty()) SetDefaultDataFolderOverride(defaultDir);
  const std::string folder = KindDataFolder(kind);
  if (folder.empty()) return Refuse("refused: no data folder (set HOME or use --data-dir)");

  CProfileListModel model;
  model.SetDeviceKind(kindNumber);
  model.SetProfileFolders(folder, DefaultDataFolder() + kind + ".Json");
  const bool existed = Exists(model.IndexFilePath());
  if (!model.LoadProfileList()) return Refuse("refused: cannot write " + model.IndexFilePath());
  if (!existed) std::printf("created %s with Profile1\n", model.IndexFilePath().c_str());

  const std::string selectedName = model.GetProfileName(model.GetSelectedIndex());
  if (action == "list") {
    PrintList(model);
    return 0;
  }
  if (action == "add" || action == "copy" || action == "import") {
    const ProfileAddResult r = action == "add"    ? model.AddProfile()
                               : action == "copy" ? model.CopyProfile()
                                                  : model.ImportProfile(operand);
    if (r != ProfileAddResult::Done) return Refuse(AddRefusal(r));
    const int last = model.GetProfileCount() - 1;
    std::printf("added %s (%s)\n", model.GetProfileName(last).c_str(), model.GetProfilePath(last).c_str());
    return 0;
  }
  if (action == "rename") {
    const ProfileRenameResult r = model.RenameProfile(operand);
    if (r != ProfileRenameResult::Done) return Refuse(RenameRefusal(r));
    std::printf("renamed %s to %s\n", selectedName.c_str(), operand.c_str());
    return 0;
  }
  if (action == "delete") {
    if (!model.DeleteProfile()) return Refuse("refused: the last profile cannot be deleted");
    std::printf("deleted %s; selected %s\n", selectedName.c_str(),
                model.GetProfileName(model.GetSelectedIndex()).c_str());
    return 0;
  }
  if (action == "select") {
    char* end = nullptr;
    const long n = std::strtol(operand.c_str(), &end, 10);
    if (end == operand.c_str() || *end != '\0' || n < 0 || n >= model.GetProfileCount() ||
        !model.SelectProfile(static_cast<int>(n)))
      return Refuse("refused: no profile " + operand);
    std::printf("selected %ld %s\n", n, model.GetProfileName(static_cast<int>(n)).c_str());
    return 0;
  }
  if (action == "export") {
    if (!model.ExportProfile(operand)) return Refuse("refused: cannot export " + selectedName + " to " + operand);
    std::printf("exported %s to %s\n", selectedName.c_str(), operand.c_str());
    return 0;
  }
  if (action == "reset") {
    if (!model.ResetProfile()) return Refuse("refused: the default profile file cannot be read");
    std::printf("reset %s to the default profile\n", selectedName.c_str());
    return 0;
  }
  return Refuse(kUsage);
}
