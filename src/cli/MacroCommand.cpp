/*
 * Runs the "macro" command: it reads the action, --kind, --index and --yes, checks them, and then
 * uses a CMacroStore loaded from the kind's data folder to list, create, import, rename, delete or
 * export macros. A refusal prints to stderr and returns 1, and a success prints one line to stdout
 * and returns 0. Deleting also goes through the profile list and the selected profile, so that the
 * key assignments in the profiles change together with the macro list.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/TerminalText.h"
#include "config/BasicProfiledata.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/MacroDeletion.h"
#include "config/MacroStore.h"
#include "config/ProfileList.h"

namespace {

constexpr const char* kUsage =
    "usage: vorlanthctl macro list|create|rename NAME|delete|import FILE|export FILE --kind mouse|keyboard\n"
    "                         [--index N] [--yes] [--data-dir DIR] [--default-data DIR]\n"
    "  --index N  the macro that rename, delete and export act on (default 0)\n"
    "  --yes      delete even when the selected profile assigns the macro to a key\n"
    "  \"--\" ends the options: a NAME or FILE after it may start with \"--\"\n";

// Gives the exit status 1 that every refusal in this file returns.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

// True when stat succeeds, whatever kind of entry the path names; it is used to tell whether a
// profile index file exists.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Gives only the end of an export refusal. The caller puts the event file or the target file in
// front, depending on which side failed; any other result gives an empty text.
const char* CopyRefusal(TextCopyResult r) {
  switch (r) {
    case TextCopyResult::SourceUnreadable: return "cannot be read";
    case TextCopyResult::SourceTooLarge: return "is too large for a macro file";
    case TextCopyResult::WriteFailed: return "cannot be written";
    default: return "";
  }
}

// Any status not named here is reported as an unreadable file.
const char* ImportRefusal(ImportStatus s) {
  switch (s) {
    case ImportStatus::ListFull: return "refused: the device already has 50 macros";
    case ImportStatus::SourceTooLarge: return "refused: the file is too large for a macro file";
    case ImportStatus::WriteFailed: return "refused: the macro file cannot be written";
    default: return "refused: the file cannot be read";
  }
}

// Takes the macro out of every profile's key assignments too, the way the
// editor does, so macro numbers in all profiles stay right; all files change
// together or none does.
int DeleteEverywhere(CMacroStore& store, const std::string& kind, const std::string& folder, int index, bool yes,
                     const std::string& name) {
  CProfileListModel list;
  // 2 is used for the mouse and 1 for the keyboard, the same 2 that the mouse command passes to
  // SelectedProfilePath.
  list.SetDeviceKind(kind == kMouseKindName ? 2 : 1);
  const std::string defaultFile = DefaultDataFolder() + kind + ".Json";
  list.SetProfileFolders(folder, defaultFile);
  // When there is no index file, null list and page pointers are passed to DeleteMacro, so only
  // the macro store changes.
  const bool hasProfiles = Exists(list.IndexFilePath());  // without profiles no key can use it
  if (hasProfiles && !list.LoadProfileList())
    return Refuse("refused: cannot write " + Printable(list.IndexFilePath()));
  CBasicProfiledata page;
  page.SetDefaultDataPath(defaultFile);
  if (hasProfiles) {
    // Only the selected profile is loaded into the page, so a Declined result is about that
    // profile's keys.
    const std::string selected = list.GetProfilePath(list.GetSelectedIndex());
    page.SetProfilePath(selected);
    page.LoadDocument(selected);
  }
  // The callback answers DeleteMacro with the --yes flag; without that flag, a macro used by the
  // selected profile gives Declined.
  const MacroDeletionResult r = DeleteMacro(store, index, hasProfiles ? &list : nullptr,
                                            hasProfiles ? &page : nullptr, [yes] { return yes; });
  switch (r.status) {
    case MacroDeletionStatus::Deleted: break;
    case MacroDeletionStatus::Declined:
      return Refuse("refused: the selected profile assigns this macro to a key (add --yes to delete anyway)");
    case MacroDeletionStatus::NoSuchMacro: return Refuse("refused: there is no macro " + std::to_string(index));
    case MacroDeletionStatus::WriteFailed:
      return Refuse("refused: cannot write " + store.MacroListPath() + " or the profile files; nothing changed");
  }
  // r.position is the macro number that DeleteMacro reports it removed.
  std::printf("deleted macro %d %s; later macros moved down by one\n", r.position, name.c_str());
  return 0;
}

}  // namespace

// The data folders are in place already (ApplyDataFolders).
int RunMacroCommand(const GlobalOptions& /*options*/, const std::vector<std::string>& args) {
  // indexText starts as "0", so rename, delete and export act on macro 0 when --index is not
  // given.
  std::string action, operand, kind, indexText = "0";
  bool yes = false;
  bool operandsOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --kind and --index take a value only when another word follows. As the last word they fall
    // through to IsOptionWord and are refused as incomplete.
    const bool hasValue = i + 1 < args.size();
    if (!operandsOnly && a == "--") operandsOnly = true;
    else if (!operandsOnly && a == "--kind" && hasValue) kind = args[++i];
    else if (!operandsOnly && a == "--index" && hasValue) indexText = args[++i];
    else if (!operandsOnly && a == "--yes") yes = true;
    else if (!operandsOnly && IsOptionWord(a))
      return Refuse("unknown or incomplete option " + Printable(a) + "\n" + kUsage);
    else if (action.empty()) action = a;
    else if (operand.empty()) operand = a;
    else return Refuse(std::string("too many words\n") + kUsage);
  }
  // --kind is required: an empty kind matches neither kind name.
  if (action.empty() || (kind != kMouseKindName && kind != kKeyboardKindName)) return Refuse(kUsage);
  static const char* const kActions[] = {"list", "create", "rename", "delete", "import", "export"};
  bool known = false;
  for (const char* k : kActions) known = known || action == k;
  if (!known) return Refuse("unknown action " + Printable(action) + "\n" + kUsage);
  const bool needsOperand = action == "rename" || action == "import" || action == "export";
  // Comparing the two flags refuses both a missing operand and an extra one. For example, "list x"
  // has needsOperand false and a non-empty operand, so it is refused; "rename" with no NAME is
  // refused too.
  if (needsOperand == operand.empty()) return Refuse(kUsage);
  char* end = nullptr;
  // strtol must use up the whole text: "3x" leaves end at 'x', and "" leaves end at the start, so
  // both are refused along with any value outside 0 to kMaxMacros - 1.
  const long index = std::strtol(indexText.c_str(), &end, 10);
  if (end == indexText.c_str() || *end != '\0' || index < 0 || index >= CMacroStore::kMaxMacros)
    return Refuse("refused: --index takes a macro number from 0 to 49");

  // Listing only looks: it creates no folder.
  const std::string folder = action == "list" ? KindDataFolderPath(kind) : KindDataFolder(kind);
  if (folder.empty()) return Refuse("refused: no data folder (set HOME or use --data-dir)");

  CMacroStore store;
  store.SetFolder(folder);
  store.LoadMacroList();
  // count limits the list loop, and it also limits the --index check for rename, delete and export
  // below.
  const int count = static_cast<int>(store.Macros().size());

  if (action == "list") {
    for (int i = 0; i < count; ++i) {
      const MacroRecord& m = store.Macros()[i];
      const std::string path = store.EventFilePath(i);
      // A macro with no event file path counts as 0 events; otherwise its events are counted from
      // the "Events" member of its JSON file.
      const size_t events = path.empty() ? 0 : MacroEventsFromJson(JsonMember(ReadJsonFile(path), "Events")).size();
      std::printf("%2d  %-24s  %3zu events  %s\n", i, Printable(m.name).c_str(), events,
                  Printable(m.guid).c_str());
    }
    if (count == 0) std::printf("no macros in %s\n", Printable(folder).c_str());
    return 0;
  }
  if (action == "create") {
    const std::string name = store.CreateMacro();
    // An empty name means creation failed; IsFull tells a full list apart from a failed write.
    if (name.empty())
      return Refuse(store.IsFull() ? "refused: the device already has 50 macros"
                                   : "refused: cannot write " + Printable(store.MacroListPath()));
    std::printf("created %s (macro %d) in %s\n", Printable(name).c_str(), store.CurrentMacro(),
                Printable(store.MacroListPath()).c_str());
    return 0;
  }
  if (action == "import") {
    const ImportOutcome r = store.ImportMacro(operand);
    if (r.status != ImportStatus::Imported) return Refuse(ImportRefusal(r.status));
    std::printf("imported %s as %s (macro %d, %s)\n", Printable(operand).c_str(), Printable(r.name).c_str(),
                store.CurrentMacro(), Printable(store.EventFilePath(store.CurrentMacro())).c_str());
    return 0;
  }

  // --index was checked earlier against the store's maximum; here it is checked against how many
  // macros exist now.
  if (index >= count) return Refuse("refused: there is no macro " + Printable(indexText));
  store.SelectMacro(static_cast<int>(index));
  // The old name is taken before rename or delete changes the list, so the messages can still show
  // it.
  const std::string oldName = Printable(store.Macros()[index].name);
  if (action == "rename") {
    const RenameOutcome r = store.RenameMacro(operand);
    if (r.status == RenameStatus::Blank) return Refuse("refused: the name is blank");
    if (r.status == RenameStatus::Duplicate) return Refuse("refused: a macro with this name exists");
    if (r.status == RenameStatus::WriteFailed)
      return Refuse("refused: cannot write " + Printable(store.MacroListPath()));
    if (r.status == RenameStatus::TooLong) return Refuse("refused: the name is longer than 32 units");
    if (r.status == RenameStatus::BadCharacter) return Refuse("refused: the name holds control characters");
    // Any status not handled above other than Renamed is reported as no selected macro.
    if (r.status != RenameStatus::Renamed) return Refuse("refused: no macro is selected");
    std::printf("renamed macro %ld %s to %s\n", index, oldName.c_str(), Printable(r.name).c_str());
    return 0;
  }
  if (action == "delete") return DeleteEverywhere(store, kind, folder, static_cast<int>(index), yes, oldName);
  if (action == "export") {
    const TextCopyResult r = store.ExportMacro(operand);
    if (r != TextCopyResult::Copied) {
      // The two source-side results name the macro's event file, and WriteFailed names the target
      // file.
      const bool readSide = r == TextCopyResult::SourceUnreadable || r == TextCopyResult::SourceTooLarge;
      return Refuse(std::string("refused: ") + (readSide ? "the macro's event file " : Printable(operand) + " ") +
                    CopyRefusal(r));
    }
    std::printf("exported %s to %s\n", oldName.c_str(), Printable(operand).c_str());
    return 0;
  }
  // The six known actions each return above, so only an action missed by those branches reaches
  // this line.
  return Refuse("unknown action " + Printable(action) + "\n" + kUsage);
}
