#include "config/ProfileList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "config/BasicProfiledata.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace {

constexpr std::uint8_t kMacroType = 0x70;
constexpr std::uint8_t kMacroRepeatType = 0x71;

Json::Value MakeEntry(const std::string& name, const std::string& uuid) {
  Json::Value e(Json::objectValue);
  e["profilename"] = name;
  e["profileUUID"] = uuid;
  e["profileislink"] = 0;
  e["profilelinkmame"] = "";
  return e;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool IsBlank(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    if (std::strchr(" \t\r\n\v\f", s[i]) && s[i] != '\0') {
      ++i;
    } else if (s.compare(i, 2, "\xC2\xA0") == 0) {  // no-break space
      i += 2;
    } else if (s.compare(i, 3, "\xE3\x80\x80") == 0) {  // ideographic space
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Keys whose macro is removed get their default back; later macros move down.
bool ApplyMacroDeletion(std::vector<KeyAssignmentPair>& keys, int k) {
  bool changed = false;
  for (auto& key : keys) {
    if (key.type != kMacroType && key.type != kMacroRepeatType) continue;
    if (key.param1 == k) {
      key.type = key.defaultType;
      key.param1 = key.defaultParam1;
      key.param2 = key.defaultParam2;
      changed = true;
    } else if (key.param1 > k) {
      --key.param1;
      changed = true;
    }
  }
  return changed;
}

bool UsesMacro(const std::vector<KeyAssignmentPair>& keys, int k) {
  for (const auto& key : keys)
    if ((key.type == kMacroType || key.type == kMacroRepeatType) && key.param1 == k) return true;
  return false;
}

}  // namespace

void CProfileListModel::SetProfileFolders(const std::string& userDataFolder, const std::string& defaultFilePath) {
  folder_ = userDataFolder;
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  defaultFilePath_ = defaultFilePath;
  indexPath_ = folder_ + "ProfileList.ini";
}

void CProfileListModel::ReadIndex() {
  index_ = ReadJsonFile(indexPath_);
  if (!index_.isObject()) index_ = Json::Value();
}

bool CProfileListModel::WriteIndex() {
  if (WriteJsonFile(indexPath_, index_)) return true;
  ReadIndex();  // the file still holds the list as it was
  return false;
}

Json::Value& CProfileListModel::Entries() {
  Json::Value& list = JsonObjectMember(index_, "profilelist");
  if (!list.isArray()) list = Json::Value(Json::arrayValue);
  return list;
}

bool CProfileListModel::NamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool CProfileListModel::NameTaken(const std::string& name, int except) const {
  const Json::Value& list = JsonMember(index_, "profilelist");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i) {
    if (static_cast<int>(i) == except) continue;
    if (NamesEqual(JsonString(JsonMember(list[i], "profilename")), name)) return true;
  }
  return false;
}

std::string CProfileListModel::NewUuid() const {
  // Two profiles made within one millisecond must not share a file.
  const std::string base = MakeTimeStamp();
  std::string uuid = base;
  for (int n = 2;; ++n) {
    bool taken = FileExists(folder_ + uuid + ".Json");
    const Json::Value& list = JsonMember(index_, "profilelist");
    for (Json::ArrayIndex i = 0; !taken && i < JsonArraySize(list); ++i)
      taken = JsonString(JsonMember(list[i], "profileUUID")) == uuid;
    if (!taken) return uuid;
    uuid = base + "_" + std::to_string(n);
  }
}

bool CProfileListModel::WriteProfileFile(Json::Value root, const std::string& name, const std::string& uuid) {
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  root["profilename"] = name;
  root["profileUUID"] = uuid;
  return WriteJsonFile(folder_ + uuid + ".Json", root);
}

bool CProfileListModel::LoadProfileList() {
  if (folder_.empty()) return false;
  ReadIndex();
  if (JsonArraySize(JsonMember(index_, "profilelist")) == 0) {
    SetAsideUnreadableFile(indexPath_);
    index_ = Json::Value(Json::objectValue);
    const std::string uuid = NewUuid();
    Entries().append(MakeEntry("Profile1", uuid));
    index_["profileselect"] = 0;
    if (!WriteIndex()) return false;
    WriteProfileFile(ReadJsonFile(defaultFilePath_), "Profile1", uuid);
  } else {
    // An entry whose UUID cannot name a file of this folder, or names the file
    // of an earlier entry, gets a fresh one; its profile file is then made
    // from the shared or default content when the profile is first loaded.
    bool repaired = false;
    Json::Value& list = Entries();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
      Json::Value& e = list[i];
      if (!e.isObject()) e = MakeEntry("", "");
      const std::string uuid = JsonString(JsonMember(e, "profileUUID"));
      bool bad = !IsSafeFileStem(uuid);
      for (Json::ArrayIndex j = 0; !bad && j < i; ++j) bad = JsonString(JsonMember(list[j], "profileUUID")) == uuid;
      if (bad) {
        const std::string fresh = NewUuid();
        if (IsSafeFileStem(uuid)) {
          const Json::Value shared = ReadJsonFile(folder_ + uuid + ".Json");
          WriteProfileFile(shared, JsonString(JsonMember(e, "profilename")), fresh);
        }
        e["profileUUID"] = fresh;
        repaired = true;
      }
    }
    if (repaired && !WriteIndex()) return false;
  }
  const int count = static_cast<int>(Entries().size());
  int select = JsonInt(JsonMember(index_, "profileselect"));
  if (select < 0 || select >= count) select = 0;
  return SelectProfile(select);
}

bool CProfileListModel::SelectProfile(int index) {
  ReadIndex();
  if (index < 0 || index >= static_cast<int>(JsonArraySize(JsonMember(index_, "profilelist")))) return false;
  selected_ = index;
  // Every device read selects the stored profile again: the file already
  // says so, and a rewrite would only cost two flushes to disk.
  const Json::Value& stored = JsonMember(index_, "profileselect");
  if (stored.isInt() && stored.asInt() == index) return true;
  index_["profileselect"] = index;
  return WriteIndex();
}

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
  return IsSafeFileStem(uuid) ? folder_ + uuid + ".Json" : std::string();
}

ProfileAddResult CProfileListModel::AppendProfile(const std::string& name, Json::Value root, bool selectNew) {
  const std::string uuid = NewUuid();
  if (!WriteProfileFile(std::move(root), name, uuid)) return ProfileAddResult::WriteFailed;
  Entries().append(MakeEntry(name, uuid));
  if (selectNew) index_["profileselect"] = static_cast<int>(Entries().size()) - 1;
  if (!WriteIndex()) {
    ::unlink((folder_ + uuid + ".Json").c_str());
    return ProfileAddResult::WriteFailed;
  }
  return ProfileAddResult::Done;
}

ProfileAddResult CProfileListModel::AddProfile() {
  if (GetProfileCount() >= kMaxProfiles) return ProfileAddResult::ListFull;
  int n = 1;
  std::string name = "Profile1";
  while (NameTaken(name)) name = "profile" + std::to_string(++n);
  return AppendProfile(name, ReadJsonFile(defaultFilePath_), true);
}

ProfileAddResult CProfileListModel::CopyProfile() {
  if (GetProfileCount() >= kMaxProfiles) return ProfileAddResult::ListFull;
  const std::string path = GetProfilePath(selected_);
  if (path.empty()) return ProfileAddResult::NoSelection;
  std::string name = GetProfileName(selected_) + " copy";
  while (NameTaken(name)) name += " copy";
  Json::Value root = ReadJsonFile(path);
  // A profile whose file is gone reads as the default, as it does on loading.
  if (!root.isObject()) root = ReadJsonFile(defaultFilePath_);
  return AppendProfile(name, root, false);
}

ProfileAddResult CProfileListModel::ImportProfile(const std::string& path) {
  if (GetProfileCount() >= kMaxProfiles) return ProfileAddResult::ListFull;
  Json::Value root = ReadJsonFile(path);
  if (!root.isObject() || !root.isMember("profilename") || !root.isMember("profileUUID"))
    return ProfileAddResult::NotAProfile;
  std::string name = FileTitleOf(path);
  if (name.empty()) name = "Profile1";
  for (int n = 1; NameTaken(name); ++n) name += "(" + std::to_string(n) + ")";
  return AppendProfile(name, root, false);
}

bool CProfileListModel::ExportProfile(const std::string& path) {
  ReadIndex();
  const std::string source = GetProfilePath(selected_);
  if (source.empty()) return false;
  const Json::Value root = ReadJsonFile(source);
  if (!root.isObject()) return false;
  return WriteJsonFile(path, root);
}

bool CProfileListModel::ResetProfile() {
  ReadIndex();
  const std::string path = GetProfilePath(selected_);
  if (path.empty()) return false;
  Json::Value d = ReadJsonFile(defaultFilePath_);
  // Without a default there is nothing to reset to; the profile stays.
  if (!d.isObject()) return false;
  if (kind_ == kHeadsetKind) {
    const Json::Value current = ReadJsonFile(path);
    const Json::Value& old = JsonElement(JsonMember(current, "Device"), 0);
    Json::Value& doc = JsonArrayElement(JsonObjectMember(d, "Device"), 0);
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      if (old.isObject() && old.isMember(key)) JsonObjectMember(doc, key) = old[key];
    }
  }
  return WriteProfileFile(d, GetProfileName(selected_), GetProfileUuid(selected_));
}

// The length limit was set in the bytes of a double-byte code page, where a
// Chinese character takes two bytes and a Latin letter one; UTF-8 would give
// three to a Chinese character and cut the promised 8 characters to 5.
std::size_t CProfileListModel::NameUnits(const std::string& name) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Utf8Length(name, i);
    units += n <= 1 ? 1 : 2;
    i += n == 0 ? 1 : n;
  }
  return units;
}

ProfileRenameResult CProfileListModel::CheckTypedName(const std::string& name) {
  if (name.empty()) return ProfileRenameResult::Empty;
  if (NameUnits(name) > kMaxNameBytes) return ProfileRenameResult::TooLong;
  if (name.find_first_of("<>:\" /\\|?#%&*=") != std::string::npos) return ProfileRenameResult::ForbiddenCharacter;
  if (IsBlank(name)) return ProfileRenameResult::Blank;
  // Control characters and broken UTF-8 cannot be shown or stored faithfully.
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Utf8Length(name, i);
    if (n == 0 || (n == 1 && (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F)))
      return ProfileRenameResult::ForbiddenCharacter;
    i += n;
  }
  return ProfileRenameResult::Done;
}

ProfileRenameResult CProfileListModel::RenameProfile(const std::string& name) {
  const ProfileRenameResult check = CheckTypedName(name);
  if (check != ProfileRenameResult::Done) return check;
  ReadIndex();
  if (GetProfileUuid(selected_).empty()) return ProfileRenameResult::Failed;
  if (NameTaken(name, selected_)) return ProfileRenameResult::Duplicate;
  Entries()[static_cast<Json::ArrayIndex>(selected_)]["profilename"] = name;
  if (!WriteIndex()) return ProfileRenameResult::Failed;
  const std::string path = GetProfilePath(selected_);
  Json::Value root = ReadJsonFile(path);
  if (root.isObject()) {
    root["profilename"] = name;
    WriteJsonFile(path, root);
  }
  return ProfileRenameResult::Done;
}

bool CProfileListModel::DeleteProfile() {
  const int count = GetProfileCount();
  const int s = selected_;
  if (s < 0 || s >= count || count < 2) return false;
  const int next = s == 0 ? 0 : s - 1;
  const std::string path = GetProfilePath(s);
  Json::Value removed;
  Entries().removeIndex(static_cast<Json::ArrayIndex>(s), &removed);
  index_["profileselect"] = next;
  if (!WriteIndex()) return false;
  if (!path.empty()) ::unlink(path.c_str());
  selected_ = next;
  return true;
}

bool CProfileListModel::DeleteMacroFromProfiles(int k, CBasicProfiledata& page,
                                                const std::function<bool()>& confirmSelectedUse) {
  if (k < 0 || k > 255) return false;
  // Ask before anything changes, so declining leaves every profile as it was
  // and the macro numbers of all profiles still agree.
  std::vector<KeyAssignmentPair> selectedKeys = page.GetKeyList();
  if (UsesMacro(selectedKeys, k) && !(confirmSelectedUse && confirmSelectedUse())) return false;

  const int count = GetProfileCount();
  for (int i = 0; i < count; ++i) {
    if (i == selected_) continue;
    const std::string path = GetProfilePath(i);
    if (path.empty()) continue;
    // A separate object, so the page's own default document stays as it is.
    CBasicProfiledata other;
    other.SetDefaultDataPath(page.GetDefaultDataPath());
    other.SetDeviceIndex(page.GetDeviceIndex());
    other.LoadDefaultDocument(path);
    std::vector<KeyAssignmentPair> keys = other.GetDefaultKeyList();
    if (ApplyMacroDeletion(keys, k)) {
      other.SetDefaultKeyList(keys);
      other.StoreDefaultDocument(path);
    }
  }
  if (ApplyMacroDeletion(selectedKeys, k)) {
    page.SetKeyList(selectedKeys);
    page.SaveDocument();
  }
  return true;
}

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

std::vector<std::string> CProfileListModel::ShownFunctionTabs(int kind) {
  if (kind == kHeadsetKind) return {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};
  return {};
}
