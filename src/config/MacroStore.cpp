/*
 * Keeps one device's macro list in memory and in "macro.config", plus the events of the selected
 * macro, which are read from that macro's Guid-named event file. Each change to the list (create,
 * add, rename, delete, import) copies macros_, stages the whole list document into a
 * CFileChangeSet through StageMacroList, and replaces macros_ only after Commit succeeds. A failed
 * write therefore leaves the in-memory list as it was. SetFolder must come first, because every
 * path is built from folder_. Selecting a macro reloads events_, and SaveMacroEvents writes them
 * back to the selected macro's file.
 */
#include "config/MacroStore.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "config/DataFolders.h"
#include "config/FileChangeSet.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/NameRules.h"

namespace {

// Sizes are compared first, then each byte pair through std::tolower on unsigned char, so a
// negative char never reaches tolower.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Both failure cases give an empty path, which callers read as "no event file": an empty folder,
// or a Guid that IsSafeFileStem rejects.
std::string MacroEventFilePath(const std::string& folder, const std::string& guid) {
  if (folder.empty() || !IsSafeFileStem(guid)) return {};
  return folder + guid + ".mac";
}

// An empty folder stays empty. A non-empty one gets a trailing '/' only when it lacks one, so
// "data" and "data/" give the same paths.
void CMacroStore::SetFolder(const std::string& folder) {
  folder_ = folder;
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

// Entries are appended to whatever macros_ already holds, in file order.
void CMacroStore::LoadMacroList() {
  const Json::Value root = ReadJsonFile(MacroListPath());
  const Json::Value& info = JsonMember(root, "MacroInfo");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(info); ++i) {
    const Json::Value& entry = info[i];
    std::string name = JsonString(JsonMember(entry, "MacroName"));
    // A name from the file obeys the rules a typed one does.
    if (!IsPrintableName(name) || NameUnits(name) > kMaxNameUnits) name = CleanNameFromFile(name, kMaxNameUnits);
    MacroRecord record{name, JsonString(JsonMember(entry, "Guid"))};
    // loadedNames_ receives the name after cleaning, in the same order as the records appended to
    // macros_.
    loadedNames_.push_back(record.name);
    macros_.push_back(std::move(record));
  }
}

void CMacroStore::SelectMacro(int index) {
  // events_ is emptied first so that an out-of-range index, or a macro without a usable event
  // path, shows no rows of the previously selected macro.
  events_.clear();
  if (index < 0 || index >= static_cast<int>(macros_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  const std::string path = EventFilePath(index);
  // An empty path (unsafe Guid) still selects the macro but leaves the event list empty.
  if (!path.empty()) LoadMacroEvents(path);
}

// Every macro is compared, including the selected one.
bool CMacroStore::NameTaken(const std::string& name) const {
  return std::any_of(macros_.begin(), macros_.end(),
                     [&](const MacroRecord& m) { return SameNameIgnoringCase(m.name, name); });
}

std::string CMacroStore::UniqueName(const std::string& wanted) const {
  // Blank wanted names take the first free "macro_N". With "macro_1" and "macro_3" present, n=1 is
  // taken and "macro_2" is returned.
  if (IsBlankName(wanted)) {
    for (int n = 1;; ++n) {
      const std::string name = "macro_" + std::to_string(n);
      if (!NameTaken(name)) return name;
    }
  }
  // Each clash appends "(2)", "(3)"... to the name so far, kept within the limit.
  std::string name = wanted;
  // The suffix accumulates. Wanted "Run", with "Run" and "Run(2)" both taken, gives "Run(2)" and
  // then "Run(2)(3)". FitName cuts the base, not the suffix, when the 32-unit limit would be
  // passed.
  for (int n = 2; NameTaken(name); ++n) name = FitName(name, "(" + std::to_string(n) + ")", kMaxNameUnits);
  return name;
}

std::string CMacroStore::CreateMacro() {
  // Nothing is written when the list already holds kMaxMacros (50) entries.
  if (IsFull()) return {};
  return AppendMacro(UniqueName(std::string()));
}

std::string CMacroStore::AddMacroNamed(const std::string& wanted) {
  if (IsFull()) return {};
  // An empty result means "not added", so a blank name is not one to keep.
  return AppendMacro(UniqueName(CleanNameFromFile(wanted, kMaxNameUnits)));
}

MacroRecord CMacroStore::NewRecord(const std::string& name) const {
  // Two macros made in the same millisecond would share a Guid and so an
  // event file; keep the stamp and tell them apart with a suffix.
  const std::string stamp = MakeTimeStamp();
  std::string guid = stamp;
  // A candidate is rejected while any macro in memory has that Guid or a file Guid + ".mac"
  // already exists in the folder. The first retry is stamp + "_1", then "_2".
  for (int n = 1; std::any_of(macros_.begin(), macros_.end(), [&](const MacroRecord& m) { return m.guid == guid; }) ||
                  ::access((folder_ + guid + ".mac").c_str(), F_OK) == 0;
       ++n)
    guid = stamp + "_" + std::to_string(n);
  return MacroRecord{name, guid};
}

std::string CMacroStore::AppendMacro(const std::string& name) {
  // The new record is appended to a copy; macros_ changes only after the list file is committed.
  std::vector<MacroRecord> list = macros_;
  list.push_back(NewRecord(name));
  CFileChangeSet changes;
  StageMacroList(changes, list);
  if (!changes.Commit()) return {};
  macros_ = std::move(list);
  // Selecting the new last entry loads its event file. NewRecord made sure no such file exists, so
  // the editor starts with no rows.
  SelectMacro(static_cast<int>(macros_.size()) - 1);
  return name;
}

// The checks run in order, so a name breaking several rules reports the first one: "\t" reports
// Blank although it is also a control character. Renamed here only means the name passes these
// checks.
RenameStatus CMacroStore::CheckName(const std::string& name) {
  if (IsBlankName(name)) return RenameStatus::Blank;
  if (!IsPrintableName(name)) return RenameStatus::BadCharacter;
  if (NameUnits(name) > kMaxNameUnits) return RenameStatus::TooLong;
  return RenameStatus::Renamed;
}

RenameOutcome CMacroStore::RenameMacro(const std::string& newName) {
  if (selected_ < 0) return {RenameStatus::NoSelection, -1, {}};
  const RenameStatus check = CheckName(newName);
  // A blank name returns position -1, as NoSelection does. The other rule failures keep the
  // selected position so the caller can point at the row.
  if (check == RenameStatus::Blank) return {RenameStatus::Blank, -1, {}};
  if (check != RenameStatus::Renamed) return {check, selected_, {}};
  // NameTaken includes the selected macro, so renaming a macro to its current name, or to that
  // name in another case, reports Duplicate.
  if (NameTaken(newName)) return {RenameStatus::Duplicate, selected_, {}};
  std::vector<MacroRecord> list = macros_;
  list[selected_].name = newName;
  CFileChangeSet changes;
  StageMacroList(changes, list);
  // On a failed commit macros_ is untouched and the old name stays in memory.
  if (!changes.Commit()) return {RenameStatus::WriteFailed, selected_, {}};
  macros_ = std::move(list);
  return {RenameStatus::Renamed, selected_, newName};
}

int CMacroStore::DeleteMacroEntry() {
  // With an empty change set, this form commits only the list rewrite and the event file removal.
  CFileChangeSet none;
  return DeleteMacroEntry(none);
}

int CMacroStore::DeleteMacroEntry(CFileChangeSet& alongside) {
  // Without a valid selection nothing is staged, so the caller's alongside changes are not
  // committed either.
  if (selected_ < 0 || selected_ >= static_cast<int>(macros_.size())) return -1;
  const int position = selected_;
  std::vector<MacroRecord> list = macros_;
  list.erase(list.begin() + position);
  StageMacroList(alongside, list);
  // The event file goes only once the list no longer names it.
  const std::string path = EventFilePath(position);
  if (!path.empty()) alongside.Remove(path);
  // The caller's changes, the new list and the file removal commit together. On failure, macros_
  // and the selection are unchanged.
  if (!alongside.Commit()) return -1;
  macros_ = std::move(list);
  events_.clear();
  // After a delete the first macro is selected, or none when the list became empty. The returned
  // value is the removed position: deleting the third macro returns 2.
  SelectMacro(macros_.empty() ? -1 : 0);
  return position;
}

bool CMacroStore::LoadMacroEvents(const std::string& path) {
  // events_ is replaced whether or not the file could be read, and the method returns true in
  // every case.
  events_ = MacroEventsFromJson(JsonMember(ReadJsonFile(path), "Events"));
  return true;
}

int CMacroStore::SaveMacroEvents() {
  const int n = static_cast<int>(events_.size());
  // The limit check comes before the selection check. For example, 65 events return 5 and nothing
  // is written, even when no macro is selected.
  if (n > kMaxStoredEvents) return n - kMaxStoredEvents;
  if (selected_ < 0) return kSaveNoMacro;
  const std::string path = EventFilePath(selected_);
  if (path.empty()) return kSaveNoMacro;
  // The written document carries the macro's name and Guid beside the events and
  // kEventFileVersion.
  Json::Value root(Json::objectValue);
  root["MacroName"] = macros_[selected_].name;
  root["Guid"] = macros_[selected_].guid;
  Json::Value& list = root["Events"] = Json::Value(Json::arrayValue);
  for (const MacroEvent& e : events_) list.append(MacroEventToJson(e, DelayForm::Text));
  root["Version"] = kEventFileVersion;
  return WriteJsonFile(path, root) ? 0 : kSaveWriteFailed;
}

TextCopyResult CMacroStore::ExportMacro(const std::string& destination) const {
  // Every failure before the copy, including no selection or an empty destination, is reported as
  // SourceUnreadable.
  if (selected_ < 0 || destination.empty()) return TextCopyResult::SourceUnreadable;
  const std::string path = EventFilePath(selected_);
  if (path.empty()) return TextCopyResult::SourceUnreadable;
  return CopyFileAsText(path, destination);
}

ImportOutcome CMacroStore::ImportMacro(const std::string& source) {
  if (IsFull()) {
    // With a full list the current macro is selected again. That reloads its events from its file,
    // or empties them when none is selected.
    SelectMacro(selected_);
    return {ImportStatus::ListFull, {}};
  }
  std::string converted;
  // An empty source counts as unreadable without calling ReadTextForCopy. Only Copied goes on;
  // SourceTooLarge is passed through, and every other result becomes SourceUnreadable.
  switch (source.empty() ? TextCopyResult::SourceUnreadable : ReadTextForCopy(source, converted)) {
    case TextCopyResult::Copied: break;
    case TextCopyResult::SourceTooLarge: return {ImportStatus::SourceTooLarge, {}};
    default: return {ImportStatus::SourceUnreadable, {}};
  }
  // The name comes from the source file's title, cleaned to the name rules and made unique. A
  // blank title becomes "macro_N" through UniqueName.
  const std::string name = UniqueName(CleanNameFromFile(FileTitleOf(source), kMaxNameUnits));
  std::vector<MacroRecord> list = macros_;
  list.push_back(NewRecord(name));
  const std::string eventPath = MacroEventFilePath(folder_, list.back().guid);
  // A Guid that cannot form a safe event path stops the import before anything is staged.
  if (eventPath.empty()) return {ImportStatus::WriteFailed, {}};
  // The event file and the list entry naming it arrive together.
  CFileChangeSet changes;
  changes.Write(eventPath, std::move(converted));
  StageMacroList(changes, list);
  if (!changes.Commit()) return {ImportStatus::WriteFailed, {}};
  macros_ = std::move(list);
  // Only after the commit does the new record join macros_ and get selected, which loads the
  // imported events.
  SelectMacro(static_cast<int>(macros_.size()) - 1);
  return {ImportStatus::Imported, name};
}

std::string CMacroStore::EventFilePath(int index) const {
  if (index < 0 || index >= static_cast<int>(macros_.size())) return {};
  return MacroEventFilePath(folder_, macros_[index].guid);
}

void CMacroStore::StageMacroList(CFileChangeSet& changes, const std::vector<MacroRecord>& list) const {
  // Other members a newer file may carry are kept; the list is ours. A file
  // that is there but unusable is copied aside before it is replaced.
  std::string bytes;
  platform::ReadStoredFile(MacroListPath(), bytes);
  // Bytes after the first NUL in the stored file are ignored when parsing.
  Json::Value root = ParseJsonText(bytes.substr(0, bytes.find('\0')));
  bool damaged = false;
  // Two cases count as damaged, and only when the file had bytes: a root that is not an object, or
  // a "MacroInfo" that exists but is not an array. A missing or empty file simply starts a fresh
  // object.
  if (!root.isObject() || (root.isMember("MacroInfo") && !root["MacroInfo"].isArray())) {
    damaged = !bytes.empty();
    root = Json::Value(Json::objectValue);
  }
  Json::Value entries(Json::arrayValue);
  for (const MacroRecord& m : list) {
    Json::Value entry(Json::objectValue);
    entry["Guid"] = m.guid;
    entry["MacroName"] = m.name;
    entries.append(entry);
  }
  // "MacroInfo" is rebuilt from `list` in order, each entry holding Guid and MacroName. The other
  // root members read above are written back unchanged.
  root["MacroInfo"] = entries;
  changes.WriteJson(MacroListPath(), root, damaged);
}
