/*
 * Manages a device's profile list. It keeps the index "ProfileList.ini", a JSON object with a
 * "profilelist" array of name/UUID entries and a "profileselect" position, and one "<UUID>.Json"
 * file per profile in the user data folder. index_ mirrors the index file, and many methods
 * re-read it with ReadIndex before acting. Operations touching several files stage them in a
 * CFileChangeSet and commit them together; on a failed commit index_ is restored from a saved copy
 * or re-read. RepairIndex runs on loading and either rebuilds a lost list from the profile files
 * or fixes bad names and UUIDs in place.
 */
#include "config/ProfileList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "config/DataFolders.h"
#include "config/FileChangeSet.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/NameRules.h"

namespace {

constexpr char kProfileExtension[] = ".Json";

// A fresh index entry, not linked and with an empty link name; the key "profilelinkmame" is
// written as it stands.
Json::Value MakeEntry(const std::string& name, const std::string& uuid) {
  Json::Value e(Json::objectValue);
  e["profilename"] = name;
  e["profileUUID"] = uuid;
  e["profileislink"] = 0;
  e["profilelinkmame"] = "";
  return e;
}

// lstat is used, so a symbolic link counts as existing even when its target does not.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Only ASCII letters are folded; other bytes compare exactly, so UTF-8 sequences must match byte
// for byte.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A name from a file (the index, a profile file) that can be shown and kept
// as it is; other names are cleaned. Generated names ("Game copy") may hold
// characters a typed name may not, so only the length and the characters
// that cannot be shown are checked here.
bool IsUsableStoredName(const std::string& name) {
  // The length is measured with NameUnits against kMaxNameBytes.
  return IsPrintableName(name) && NameUnits(name) <= CProfileListModel::kMaxNameBytes;
}

struct FoundProfile {
  std::string uuid;
  std::string name;
};

// The profile files of a folder, oldest first (the identifiers are time
// stamps, which sort in time order): every "<UUID>.Json" that is a JSON object
// carrying a "Device" list or a "profileUUID".
std::vector<FoundProfile> ProfileFilesIn(const std::string& folder) {
  std::vector<FoundProfile> found;
  std::error_code ec;
  // The error-code form keeps a missing or unreadable folder from throwing; the walk just ends.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    const std::size_t ext = std::char_traits<char>::length(kProfileExtension);
    if (file.size() <= ext || file.compare(file.size() - ext, ext, kProfileExtension) != 0) continue;
    const std::string uuid = file.substr(0, file.size() - ext);
    // A stem that IsSafeFileStem rejects is skipped, so the rebuilt list only names files that can
    // be opened inside the folder.
    if (!IsSafeFileStem(uuid)) continue;
    const Json::Value root = ReadJsonFile(folder + file);
    if (!JsonMember(root, "Device").isArray() && !JsonMember(root, "profileUUID").isString()) continue;
    found.push_back(FoundProfile{uuid, JsonString(JsonMember(root, "profilename"))});
  }
  // Sorting by UUID text before cutting to kMaxProfiles keeps the lowest identifiers when there
  // are too many files.
  std::sort(found.begin(), found.end(), [](const FoundProfile& a, const FoundProfile& b) { return a.uuid < b.uuid; });
  if (found.size() > static_cast<std::size_t>(CProfileListModel::kMaxProfiles))
    found.resize(CProfileListModel::kMaxProfiles);
  return found;
}

}  // namespace

// Maps each status to the text shown to the user.
const char* ProfileStatusText(ProfileStatus status) {
  switch (status) {
    case ProfileStatus::Done: return "done";
    case ProfileStatus::NoSelection: return "no profile is selected";
    case ProfileStatus::NoSuchProfile: return "there is no such profile";
    case ProfileStatus::LastProfile: return "the last profile cannot be deleted";
    case ProfileStatus::NoDefault: return "the default profile file cannot be read";
    case ProfileStatus::SourceUnreadable: return "the profile's file cannot be read";
    case ProfileStatus::NotAFile: return "the target is not a regular file";
    case ProfileStatus::WriteFailed: return "the files cannot be written (is the folder read-only or full?)";
  }
  // Reached only for a value outside the listed enumerators.
  return "failed";
}

void CProfileListModel::SetProfileFolders(const std::string& userDataFolder, const std::string& defaultFilePath) {
  folder_ = userDataFolder;
  // A trailing '/' is added once, and never to an empty folder.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  defaultFilePath_ = defaultFilePath;
  indexPath_ = folder_ + "ProfileList.ini";
}

void CProfileListModel::ReadIndex() {
  index_ = ReadJsonFile(indexPath_);
  // Anything but an object becomes null, so readers see an empty list.
  if (!index_.isObject()) index_ = Json::Value();
}

bool CProfileListModel::WriteIndex() {
  if (WriteJsonFile(indexPath_, index_)) return true;
  // After a failed write index_ is re-read, so memory again matches the file.
  ReadIndex();  // the file still holds the list as it was
  return false;
}

Json::Value& CProfileListModel::Entries() {
  Json::Value& list = JsonObjectMember(index_, "profilelist");
  // Creates "profilelist" when it is missing and replaces a non-array with an empty array, so
  // callers can always append.
  if (!list.isArray()) list = Json::Value(Json::arrayValue);
  return list;
}

bool CProfileListModel::NamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// except skips one position, so a rename is checked against every other entry.
bool CProfileListModel::NameTaken(const std::string& name, int except) const {
  const Json::Value& list = JsonMember(index_, "profilelist");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i) {
    if (static_cast<int>(i) == except) continue;
    if (NamesEqual(JsonString(JsonMember(list[i], "profilename")), name)) return true;
  }
  return false;
}

std::string CProfileListModel::UniqueName(std::string name, int except) const {
  // Numbering starts at 1 and accumulates: "Game" taken gives "Game(1)", and if that is taken too,
  // "Game(1)(2)".
  for (int n = 1; NameTaken(name, except); ++n) name = FitName(name, "(" + std::to_string(n) + ")", kMaxNameBytes);
  return name;
}

std::string CProfileListModel::NewUuid(const CFileChangeSet* pending) const {
  // Two profiles made within one millisecond must not share a file.
  const std::string base = MakeTimeStamp();
  std::string uuid = base;
  // The first retry is base + "_2". A candidate is rejected if its file exists, if the pending
  // change set already touches that path, or if an index entry holds the UUID.
  for (int n = 2;; ++n) {
    const std::string path = folder_ + uuid + kProfileExtension;
    bool taken = FileExists(path) || (pending && pending->Touches(path));
    const Json::Value& list = JsonMember(index_, "profilelist");
    for (Json::ArrayIndex i = 0; !taken && i < JsonArraySize(list); ++i)
      taken = JsonString(JsonMember(list[i], "profileUUID")) == uuid;
    if (!taken) return uuid;
    uuid = base + "_" + std::to_string(n);
  }
}

void CProfileListModel::StageProfileFile(CFileChangeSet& changes, Json::Value root, const std::string& name,
                                         const std::string& uuid) {
  // The profile's name and UUID are stamped into its file, which is what lets RepairIndex rebuild
  // the list from the files later.
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  root["profilename"] = name;
  root["profileUUID"] = uuid;
  changes.WriteJson(folder_ + uuid + kProfileExtension, root);
}

bool CProfileListModel::RepairIndex(CFileChangeSet& changes) {
  std::string bytes;
  platform::ReadStoredFile(indexPath_, bytes);
  // Bytes after the first NUL are ignored when parsing.
  index_ = ParseJsonText(bytes.substr(0, bytes.find('\0')));
  const bool usable = index_.isObject() && JsonMember(index_, "profilelist").isArray();
  if (!usable) index_ = Json::Value();

  // An empty list takes the same path as a missing one.
  if (JsonArraySize(JsonMember(index_, "profilelist")) == 0) {
    // The list is gone or cut short; the profile files are still there and
    // carry their names and identifiers, so the list is made from them.
    index_ = Json::Value(Json::objectValue);
    Json::Value& list = Entries();
    for (const FoundProfile& p : ProfileFilesIn(folder_)) {
      std::string name = IsUsableStoredName(p.name) ? p.name : CleanNameFromFile(p.name, kMaxNameBytes);
      // Names that clean to nothing become "Profile" plus the next position; the third entry, for
      // example, gets "Profile3".
      if (IsBlankName(name)) name = "Profile" + std::to_string(list.size() + 1);
      list.append(MakeEntry(UniqueName(name), p.uuid));
    }
    // With no profile files at all, one "Profile1" is made from the default file, with a UUID also
    // checked against the pending changes.
    if (list.empty()) {
      const std::string uuid = NewUuid(&changes);
      list.append(MakeEntry("Profile1", uuid));
      StageProfileFile(changes, ReadJsonFile(defaultFilePath_), "Profile1", uuid);
    }
    index_["profileselect"] = 0;
    // The old bytes are marked for setting aside only when they were present but unusable.
    changes.WriteJson(indexPath_, index_, !usable && !bytes.empty());
    return true;
  }

  // An entry whose UUID cannot name a file of this folder, or names the file
  // of an earlier entry, gets a fresh one and a copy of the file it shared;
  // names that cannot be shown as they are, or are too long, are cleaned.
  bool repaired = false;
  Json::Value& list = Entries();
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    Json::Value& e = list[i];
    // A non-object entry becomes an empty one, whose blank name and UUID are then repaired below.
    if (!e.isObject()) e = MakeEntry("", "");
    const std::string name = JsonString(JsonMember(e, "profilename"));
    if (!IsUsableStoredName(name)) {
      e["profilename"] = CleanNameFromFile(name, kMaxNameBytes);
      // The cleaned result is made unique against every other entry, so two names that clean to
      // the same text end up distinct.
      e["profilename"] = UniqueName(JsonString(e["profilename"]), static_cast<int>(i));
      repaired = true;
    }
    const std::string uuid = JsonString(JsonMember(e, "profileUUID"));
    bool bad = !IsSafeFileStem(uuid);
    // Only earlier entries are compared, so the first holder of a UUID keeps it and later
    // duplicates get fresh ones.
    for (Json::ArrayIndex j = 0; !bad && j < i; ++j) bad = JsonString(JsonMember(list[j], "profileUUID")) == uuid;
    if (bad) {
      const std::string fresh = NewUuid(&changes);
      if (IsSafeFileStem(uuid)) {
        const Json::Value shared = ReadJsonFile(folder_ + uuid + kProfileExtension);
        // The shared file is copied under the fresh UUID with this entry's name. An unsafe UUID or
        // an unreadable file leaves the new UUID without a file.
        if (shared.isObject()) StageProfileFile(changes, shared, JsonString(JsonMember(e, "profilename")), fresh);
      }
      e["profileUUID"] = fresh;
      repaired = true;
    }
  }
  // The index is rewritten only when something changed, so a sound index costs no write.
  if (repaired) changes.WriteJson(indexPath_, index_);
  return repaired;
}

bool CProfileListModel::LoadProfileList() {
  if (folder_.empty()) return false;
  CFileChangeSet changes;
  // When no repair was needed, nothing is committed. A failed commit re-reads the index and clears
  // the selection.
  if (RepairIndex(changes) && !changes.Commit()) {
    ReadIndex();
    selected_ = -1;
    return false;
  }
  const int count = static_cast<int>(Entries().size());
  int select = JsonInt(JsonMember(index_, "profileselect"));
  // A stored position outside the list falls back to 0.
  if (select < 0 || select >= count) select = 0;
  return static_cast<bool>(SelectProfile(select));
}

void CProfileListModel::ReadProfileList() {
  selected_ = -1;
  if (folder_.empty()) return;
  // Repairs here stay in memory, so a read-only view never writes.
  CFileChangeSet discarded;  // shown, never written
  RepairIndex(discarded);
  const int count = static_cast<int>(Entries().size());
  int select = JsonInt(JsonMember(index_, "profileselect"));
  if (select < 0 || select >= count) select = 0;
  selected_ = count > 0 ? select : -1;
}

ProfileResult CProfileListModel::SelectProfile(int index) {
  // The index is re-read so the bounds check sees the file's list rather than a stale copy.
  ReadIndex();
  if (index < 0 || index >= static_cast<int>(JsonArraySize(JsonMember(index_, "profilelist"))))
    return ProfileStatus::NoSuchProfile;
  selected_ = index;
  // Every device read selects the stored profile again: the file already
  // says so, and a rewrite would only cost two flushes to disk.
  const Json::Value& stored = JsonMember(index_, "profileselect");
  if (stored.isInt() && stored.asInt() == index) return ProfileStatus::Done;
  index_["profileselect"] = index;
  return WriteIndex() ? ProfileStatus::Done : ProfileStatus::WriteFailed;
}

// A selection of -1 gives an empty UUID.
std::string CProfileListModel::GetCurrentUuid() const { return GetProfileUuid(selected_); }

int CProfileListModel::GetProfileCount() {
  ReadIndex();
  return static_cast<int>(JsonArraySize(JsonMember(index_, "profilelist")));
}

std::vector<std::string> CProfileListModel::GetProfileNames() const {
  std::vector<std::string> names;
  const Json::Value& list = JsonMember(index_, "profilelist");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i)
    names.push_back(JsonString(JsonMember(list[i], "profilename")));
  return names;
}

std::string CProfileListModel::GetProfileName(int index) const {
  if (index < 0) return {};
  // Negative positions are refused before the cast to an unsigned index.
  return JsonString(JsonMember(JsonElement(JsonMember(index_, "profilelist"), static_cast<Json::ArrayIndex>(index)),
                               "profilename"));
}

std::string CProfileListModel::GetProfileUuid(int index) const {
  if (index < 0) return {};
  return JsonString(JsonMember(JsonElement(JsonMember(index_, "profilelist"), static_cast<Json::ArrayIndex>(index)),
                               "profileUUID"));
}

std::string CProfileListModel::GetProfilePath(int index) const {
  const std::string uuid = GetProfileUuid(index);
  // An unsafe or empty UUID yields an empty path, which callers treat as no selection.
  return IsSafeFileStem(uuid) ? folder_ + uuid + kProfileExtension : std::string();
}

ProfileAddResult CProfileListModel::AppendProfile(const std::string& name, Json::Value root, bool selectNew) {
  // The new profile's file and the index entry naming it arrive together.
  CFileChangeSet changes;
  // No pending set is passed: the profile file and the index are staged into this one fresh set.
  const std::string uuid = NewUuid();
  StageProfileFile(changes, std::move(root), name, uuid);
  // The previous index is kept so a failed commit restores index_ exactly.
  Json::Value before = index_;
  Entries().append(MakeEntry(name, uuid));
  // Only AddProfile asks for the new entry to be stored as selected. selected_ itself is not
  // changed here in any case.
  if (selectNew) index_["profileselect"] = static_cast<int>(Entries().size()) - 1;
  changes.WriteJson(indexPath_, index_);
  if (!changes.Commit()) {
    index_ = std::move(before);
    return ProfileAddResult::WriteFailed;
  }
  return ProfileAddResult::Done;
}

ProfileAddResult CProfileListModel::AddProfile() {
  if (GetProfileCount() >= kMaxProfiles) return ProfileAddResult::ListFull;
  int n = 1;
  // The first name tried is "Profile1"; later ones are lowercase "profile2", "profile3", and so
  // on. Names compare without case, so "PROFILE2" also blocks "profile2".
  std::string name = "Profile1";
  while (NameTaken(name)) name = "profile" + std::to_string(++n);
  return AppendProfile(name, ReadJsonFile(defaultFilePath_), true);
}

ProfileAddResult CProfileListModel::CopyProfile() {
  if (GetProfileCount() >= kMaxProfiles) return ProfileAddResult::ListFull;
  const std::string path = GetProfilePath(selected_);
  if (path.empty()) return ProfileAddResult::NoSelection;
  // "Game copy", "Game copy copy"... while it fits the length rule; then
  // numbered copies, so the name stays one a person could type back.
  const std::string base = GetProfileName(selected_);
  // "Game" gives "Game copy" and, if that is taken, "Game copy copy". Once another " copy" would
  // pass the limit, FitName(base, " copy(n)") is tried with n counting up.
  std::string name = FitName(base, " copy", kMaxNameBytes);
  for (int n = 2; NameTaken(name); ++n) {
    const std::string longer = name + " copy";
    name = NameUnits(longer) <= kMaxNameBytes ? longer : FitName(base, " copy(" + std::to_string(n) + ")", kMaxNameBytes);
  }
  Json::Value root = ReadJsonFile(path);
  // A profile whose file is gone reads as the default, as it does on loading.
  if (!root.isObject()) root = ReadJsonFile(defaultFilePath_);
  return AppendProfile(name, root, false);
}

ProfileAddResult CProfileListModel::ImportProfile(const std::string& path) {
  if (GetProfileCount() >= kMaxProfiles) return ProfileAddResult::ListFull;
  Json::Value root;
  const JsonReadStatus read = ReadJsonDocument(path, root);
  // NotJson passes this check but fails the object test below, so it reports NotAProfile rather
  // than SourceUnreadable.
  if (read != JsonReadStatus::Ok && read != JsonReadStatus::NotJson) return ProfileAddResult::SourceUnreadable;
  if (!root.isObject() || !root.isMember("profilename") || !root.isMember("profileUUID"))
    return ProfileAddResult::NotAProfile;
  // The file name is not typed by a person but must follow the same rules.
  std::string name = CleanNameFromFile(FileTitleOf(path), kMaxNameBytes, kForbiddenCharacters);
  // A title that cleans to nothing becomes "Profile1" before being made unique.
  if (IsBlankName(name)) name = "Profile1";
  return AppendProfile(UniqueName(name), root, false);
}

ProfileResult CProfileListModel::ExportProfile(const std::string& path) {
  ReadIndex();
  const std::string source = GetProfilePath(selected_);
  if (source.empty()) return ProfileStatus::NoSelection;
  const Json::Value root = ReadJsonFile(source);
  if (!root.isObject()) return ProfileStatus::SourceUnreadable;
  // The export is written as styled JSON text. A target that is not a regular file is reported as
  // NotAFile.
  switch (platform::WriteNamedFile(path, StyledJsonText(root))) {
    case platform::NamedFileWrite::Written: return ProfileStatus::Done;
    case platform::NamedFileWrite::NotAFile: return ProfileStatus::NotAFile;
    case platform::NamedFileWrite::WriteFailed: break;
  }
  return ProfileStatus::WriteFailed;
}

ProfileResult CProfileListModel::ResetProfile() {
  ReadIndex();
  const std::string path = GetProfilePath(selected_);
  if (path.empty()) return ProfileStatus::NoSelection;
  Json::Value d = ReadJsonFile(defaultFilePath_);
  // Without a default there is nothing to reset to; the profile stays.
  if (!d.isObject()) return ProfileStatus::NoDefault;
  // For a headset, the custom EQ names and values from the first "Device" element of the current
  // file are carried into the default, so a reset keeps them.
  if (kind_ == kHeadsetKind) {
    const Json::Value current = ReadJsonFile(path);
    const Json::Value& old = JsonElement(JsonMember(current, "Device"), 0);
    Json::Value& doc = JsonArrayElement(JsonObjectMember(d, "Device"), 0);
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      if (old.isObject() && old.isMember(key)) JsonObjectMember(doc, key) = old[key];
    }
  }
  CFileChangeSet changes;
  // The name and UUID stay those of the selected entry. Only the profile file changes, so the
  // index is not written.
  StageProfileFile(changes, d, GetProfileName(selected_), GetProfileUuid(selected_));
  return changes.Commit() ? ProfileStatus::Done : ProfileStatus::WriteFailed;
}

std::size_t CProfileListModel::NameUnits(const std::string& name) { return ::NameUnits(name); }

ProfileRenameResult CProfileListModel::CheckTypedName(const std::string& name) {
  // Checks run in order, so a name breaking several rules reports the first: an over-long blank
  // name reports TooLong, not Blank.
  if (name.empty()) return ProfileRenameResult::Empty;
  if (NameUnits(name) > kMaxNameBytes) return ProfileRenameResult::TooLong;
  if (name.find_first_of(kForbiddenCharacters) != std::string::npos) return ProfileRenameResult::ForbiddenCharacter;
  if (IsBlankName(name)) return ProfileRenameResult::Blank;
  // Control characters and broken UTF-8 cannot be shown or stored faithfully.
  if (!IsPrintableName(name)) return ProfileRenameResult::ForbiddenCharacter;
  return ProfileRenameResult::Done;
}

ProfileRenameResult CProfileListModel::RenameProfile(const std::string& name) {
  const ProfileRenameResult check = CheckTypedName(name);
  if (check != ProfileRenameResult::Done) return check;
  ReadIndex();
  // The index is re-read first, so a selection past the end, or one with an empty UUID, reports
  // NoSelection.
  if (GetProfileUuid(selected_).empty()) return ProfileRenameResult::NoSelection;
  if (NameTaken(name, selected_)) return ProfileRenameResult::Duplicate;
  // The index and the profile file carry the name; both change or neither.
  CFileChangeSet changes;
  const std::string path = GetProfilePath(selected_);
  Json::Value root = ReadJsonFile(path);
  // A profile whose file cannot be read is renamed in the index only.
  if (root.isObject()) {
    root["profilename"] = name;
    changes.WriteJson(path, root);
  }
  Json::Value before = index_;
  Entries()[static_cast<Json::ArrayIndex>(selected_)]["profilename"] = name;
  changes.WriteJson(indexPath_, index_);
  if (!changes.Commit()) {
    index_ = std::move(before);
    return ProfileRenameResult::Failed;
  }
  return ProfileRenameResult::Done;
}

ProfileResult CProfileListModel::DeleteProfile() {
  const int count = GetProfileCount();
  const int s = selected_;
  if (s < 0 || s >= count) return ProfileStatus::NoSelection;
  // The last remaining profile is never deleted.
  if (count < 2) return ProfileStatus::LastProfile;
  // The selection moves to the entry before the deleted one, or stays at 0. Deleting position 3
  // selects 2; deleting 0 selects the entry that moves up into position 0.
  const int next = s == 0 ? 0 : s - 1;
  const std::string path = GetProfilePath(s);
  Json::Value before = index_;
  Json::Value removed;
  Entries().removeIndex(static_cast<Json::ArrayIndex>(s), &removed);
  index_["profileselect"] = next;
  // The file goes only once the index no longer names it.
  CFileChangeSet changes;
  changes.WriteJson(indexPath_, index_);
  if (!path.empty()) changes.Remove(path);
  if (!changes.Commit()) {
    index_ = std::move(before);
    return ProfileStatus::WriteFailed;
  }
  // selected_ changes only after the commit succeeds.
  selected_ = next;
  return ProfileStatus::Done;
}

// Tab names to hide for a device kind; unknown kinds hide none.
std::vector<std::string> CProfileListModel::HiddenFunctionTabs(int kind) {
  switch (kind) {
    case 1:  // keyboard
      return {"cursor_Op_tab"};
    case 3:  // mouse pad
    case kHeadsetKind:
      return {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"};
    default:
      return {};
  }
}

// Only the headset kind gets extra tabs shown.
std::vector<std::string> CProfileListModel::ShownFunctionTabs(int kind) {
  if (kind == kHeadsetKind) return {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};
  return {};
}
