#include "config/MacroStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string MacroEventFilePath(const std::string& folder, const std::string& guid) {
  if (folder.empty() || !IsSafeFileStem(guid)) return {};
  return folder + guid + ".mac";
}

void CMacroStore::SetFolder(const std::string& folder) {
  folder_ = folder;
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

void CMacroStore::LoadMacroList() {
  const Json::Value root = ReadJsonFile(MacroListPath());
  const Json::Value& info = JsonMember(root, "MacroInfo");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(info); ++i) {
    const Json::Value& entry = info[i];
    MacroRecord record{JsonString(JsonMember(entry, "MacroName")), JsonString(JsonMember(entry, "Guid"))};
    loadedNames_.push_back(record.name);
    macros_.push_back(std::move(record));
  }
}

void CMacroStore::SelectMacro(int index) {
  events_.clear();
  if (index < 0 || index >= static_cast<int>(macros_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  const std::string path = EventFilePath(index);
  if (!path.empty()) LoadMacroEvents(path);
}

bool CMacroStore::NameTaken(const std::string& name) const {
  return std::any_of(macros_.begin(), macros_.end(),
                     [&](const MacroRecord& m) { return SameNameIgnoringCase(m.name, name); });
}

std::string CMacroStore::CreateMacro() {
  if (IsFull()) return {};
  std::string name;
  for (int n = 1;; ++n) {
    name = "macro_" + std::to_string(n);
    if (!NameTaken(name)) break;
  }
  return AppendMacro(name);
}

std::string CMacroStore::AddMacroNamed(const std::string& wanted) {
  if (IsFull()) return {};
  // An empty result means "not added", so a blank name is not one to keep.
  if (IsBlank(wanted)) return CreateMacro();
  std::string name = wanted;
  for (int n = 2; NameTaken(name); ++n) name += "(" + std::to_string(n) + ")";
  return AppendMacro(name);
}

std::string CMacroStore::AppendMacro(const std::string& name) {
  // Two macros made in the same millisecond would share a Guid and so an
  // event file; keep the stamp and tell them apart with a suffix.
  const std::string stamp = MakeTimeStamp();
  std::string guid = stamp;
  for (int n = 1; std::any_of(macros_.begin(), macros_.end(), [&](const MacroRecord& m) { return m.guid == guid; }) ||
                  ::access((folder_ + guid + ".mac").c_str(), F_OK) == 0;
       ++n)
    guid = stamp + "_" + std::to_string(n);
  macros_.push_back(MacroRecord{name, guid});
  if (!WriteMacroList()) {
    macros_.pop_back();
    return {};
  }
  SelectMacro(static_cast<int>(macros_.size()) - 1);
  return name;
}

RenameOutcome CMacroStore::RenameMacro(const std::string& newName) {
  if (selected_ < 0) return {RenameStatus::NoSelection, -1, {}};
  if (IsBlank(newName)) return {RenameStatus::Blank, -1, {}};
  if (NameTaken(newName)) return {RenameStatus::Duplicate, selected_, {}};
  const std::string oldName = macros_[selected_].name;
  macros_[selected_].name = newName;
  if (!WriteMacroList()) {
    macros_[selected_].name = oldName;
    return {RenameStatus::WriteFailed, selected_, {}};
  }
  return {RenameStatus::Renamed, selected_, newName};
}

int CMacroStore::DeleteMacroEntry() {
  if (selected_ < 0 || selected_ >= static_cast<int>(macros_.size())) return -1;
  const int position = selected_;
  const std::string path = EventFilePath(position);
  const MacroRecord removed = macros_[position];
  macros_.erase(macros_.begin() + position);
  // The list first: when it cannot be written, the macro and its file stay.
  if (!WriteMacroList()) {
    macros_.insert(macros_.begin() + position, removed);
    return -1;
  }
  if (!path.empty()) ::unlink(path.c_str());
  events_.clear();
  SelectMacro(macros_.empty() ? -1 : 0);
  return position;
}

bool CMacroStore::LoadMacroEvents(const std::string& path) {
  events_ = MacroEventsFromJson(JsonMember(ReadJsonFile(path), "Events"));
  return true;
}

int CMacroStore::SaveMacroEvents() {
  const int n = static_cast<int>(events_.size());
  if (n > kMaxStoredEvents) return n - kMaxStoredEvents;
  if (selected_ < 0) return kSaveNoMacro;
  const std::string path = EventFilePath(selected_);
  if (path.empty()) return kSaveNoMacro;
  Json::Value root(Json::objectValue);
  root["MacroName"] = macros_[selected_].name;
  root["Guid"] = macros_[selected_].guid;
  Json::Value& list = root["Events"] = Json::Value(Json::arrayValue);
  for (const MacroEvent& e : events_) list.append(MacroEventToJson(e, DelayForm::Text));
  root["Version"] = kEventFileVersion;
  return WriteJsonFile(path, root) ? 0 : kSaveWriteFailed;
}

TextCopyResult CMacroStore::ExportMacro(const std::string& destination) const {
  if (selected_ < 0 || destination.empty()) return TextCopyResult::SourceUnreadable;
  const std::string path = EventFilePath(selected_);
  if (path.empty()) return TextCopyResult::SourceUnreadable;
  return CopyFileAsText(path, destination);
}

ImportOutcome CMacroStore::ImportMacro(const std::string& source) {
  if (IsFull()) {
    SelectMacro(selected_);
    return {ImportStatus::ListFull, {}};
  }
  // Checked before the list changes; the copy below checks again.
  struct stat st {};
  if (source.empty() || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(source.c_str(), R_OK) != 0)
    return {ImportStatus::SourceUnreadable, {}};
  if (static_cast<unsigned long long>(st.st_size) > kMaxJsonFileSize) return {ImportStatus::SourceTooLarge, {}};
  const int before = selected_;
  const std::string name = AddMacroNamed(FileTitleOf(source));
  if (name.empty()) return {ImportStatus::WriteFailed, {}};
  const int added = static_cast<int>(macros_.size()) - 1;
  const TextCopyResult copied = CopyFileAsText(source, EventFilePath(added));
  if (copied != TextCopyResult::Copied) {
    // Take the new entry back so the list never names a macro without its file.
    macros_.pop_back();
    WriteMacroList();
    SelectMacro(before);
    switch (copied) {
      case TextCopyResult::SourceTooLarge:
        return {ImportStatus::SourceTooLarge, {}};
      case TextCopyResult::WriteFailed:
        return {ImportStatus::WriteFailed, {}};
      default:
        return {ImportStatus::SourceUnreadable, {}};
    }
  }
  SelectMacro(added);
  return {ImportStatus::Imported, name};
}

std::string CMacroStore::EventFilePath(int index) const {
  if (index < 0 || index >= static_cast<int>(macros_.size())) return {};
  return MacroEventFilePath(folder_, macros_[index].guid);
}

bool CMacroStore::WriteMacroList() const {
  // Other members a newer file may carry are kept; the list is ours.
  Json::Value root = ReadJsonFile(MacroListPath());
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  Json::Value list(Json::arrayValue);
  for (const MacroRecord& m : macros_) {
    Json::Value entry(Json::objectValue);
    entry["Guid"] = m.guid;
    entry["MacroName"] = m.name;
    list.append(entry);
  }
  root["MacroInfo"] = list;
  return WriteJsonFile(MacroListPath(), root);
}
