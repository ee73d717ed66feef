#pragma once
#include <json/json.h>

#include <string>
#include <vector>

class CFileChangeSet;

// Results of the profile list operations. The first values keep the numbers
// the profile control's callers expect.
enum class ProfileAddResult {
  Done = 0,
  ListFull = 1,
  NotAProfile = 2,  // the file is read but is no JSON object with "profilename" and "profileUUID"
  WriteFailed = 3,  // the folder cannot be written: nothing changed
  NoSelection = 4,
  SourceUnreadable = 5,  // the file to import is missing, not a regular file or not readable
};
enum class ProfileRenameResult {
  Duplicate = 0,  // another profile has this name (case ignored)
  Done = 1,
  Blank = 2,      // empty after trimming white space
  TooLong = 3,    // more than kMaxNameBytes bytes
  ForbiddenCharacter = 4,
  Empty = 5,      // empty text: nothing to do
  Failed = 6,     // the files could not be written: nothing changed
  NoSelection = 7,
};

// Why the other operations did not happen, so a message can name the real
// cause (a read-only folder is not "no such profile").
enum class ProfileStatus {
  Done,
  NoSelection,       // no profile is selected
  NoSuchProfile,     // the index is out of range
  LastProfile,       // the last profile is never deleted
  NoDefault,         // the default profile file cannot be read
  SourceUnreadable,  // the selected profile's file cannot be read
  NotAFile,          // the export target is a folder, FIFO, device node or dangling link
  WriteFailed,       // a file could not be written: nothing changed
};
const char* ProfileStatusText(ProfileStatus status);

// A status that reads as true when the operation was done.
struct ProfileResult {
  ProfileStatus status;
  constexpr ProfileResult(ProfileStatus s) : status(s) {}  // implicit: operations return a status
  explicit operator bool() const { return status == ProfileStatus::Done; }
  friend bool operator==(const ProfileResult& r, ProfileStatus s) { return r.status == s; }
};

// The named profiles of one device kind: the index file "ProfileList.ini" in
// the kind's data folder and one "<UUID>.Json" file per profile. The index
// file holds the truth between operations: each operation re-reads it, so the
// list shown is always the file's and an index edited from outside is taken as
// it is. The profile control of the device page shows this model.
class CProfileListModel {
 public:
  static constexpr int kMaxProfiles = 50;
  static constexpr std::size_t kMaxNameBytes = 16;  // in NameUnits
  static constexpr int kHeadsetKind = 7;

  void SetDeviceKind(int kind) { kind_ = kind; }
  // The kind's data folder (ending in "/") and the default profile file.
  void SetProfileFolders(const std::string& userDataFolder, const std::string& defaultFilePath);

  // Reads the index. A missing, unreadable or empty one is rebuilt from the
  // profile files in the folder (each carries its name and identifier), or
  // with "Profile1" and its file when there are none; a damaged index is kept
  // aside first. Entries whose UUID could not name a file get a fresh UUID;
  // names that break the name rules are cleaned. Returns false when the index
  // cannot be written.
  bool LoadProfileList();
  // The same reading and rebuilding, in memory only: nothing is written or
  // set aside, for commands that only look.
  void ReadProfileList();

  // Selects entry index and stores it as "profileselect".
  ProfileResult SelectProfile(int index);
  int GetSelectedIndex() const { return selected_; }
  std::string GetCurrentUuid() const;
  // Re-reads the index file; the number of profiles.
  int GetProfileCount();
  std::vector<std::string> GetProfileNames() const;
  std::string GetProfileName(int index) const;
  std::string GetProfileUuid(int index) const;
  // Data folder + UUID + ".Json", from the index as last read; empty when out
  // of range.
  std::string GetProfilePath(int index) const;
  const std::string& IndexFilePath() const { return indexPath_; }

  ProfileAddResult AddProfile();
  ProfileAddResult CopyProfile();
  // Imports a profile file (a JSON object with "profilename" and
  // "profileUUID"); its name comes from the file name, cleaned to the name
  // rules (control characters dropped, characters a typed name may not hold
  // become '_', cut to 16 units).
  ProfileAddResult ImportProfile(const std::string& path);
  // Writes the selected profile into the file named: a new name, a regular
  // file or a link to one (written through); anything else is refused.
  ProfileResult ExportProfile(const std::string& path);
  // The selected profile becomes the default file again; the headset keeps its
  // custom equaliser presets.
  ProfileResult ResetProfile();
  ProfileRenameResult RenameProfile(const std::string& name);
  // Deletes the selected profile; the last one cannot be deleted.
  ProfileResult DeleteProfile();

  // Function tab buttons of the profile control that a device kind hides,
  // and those it shows; the other tabs keep what the layout gives them.
  static std::vector<std::string> HiddenFunctionTabs(int kind);
  static std::vector<std::string> ShownFunctionTabs(int kind);

  // A name's length as the limit counts it: one unit per ASCII character, two
  // per other character.
  static std::size_t NameUnits(const std::string& name);
  // Checks a typed name: length, the forbidden characters, blank.
  static ProfileRenameResult CheckTypedName(const std::string& name);
  static bool NamesEqual(const std::string& a, const std::string& b);
  // The characters a typed name may not hold.
  static constexpr char kForbiddenCharacters[] = "<>:\" /\\|?#%&*=";

 private:
  void ReadIndex();
  bool WriteIndex();
  // Builds the list in memory when the index is unusable or names files it
  // should not; true when the index needs writing. Stages the files to write.
  bool RepairIndex(CFileChangeSet& changes);
  Json::Value& Entries();
  bool NameTaken(const std::string& name, int except = -1) const;
  // A free name from a wanted one: "(n)" appended while taken, within the limit.
  std::string UniqueName(std::string name, int except = -1) const;
  std::string NewUuid(const CFileChangeSet* pending = nullptr) const;
  void StageProfileFile(CFileChangeSet& changes, Json::Value root, const std::string& name, const std::string& uuid);
  ProfileAddResult AppendProfile(const std::string& name, Json::Value root, bool selectNew);

  int kind_ = 0;
  std::string folder_;
  std::string defaultFilePath_;
  std::string indexPath_;
  Json::Value index_;
  int selected_ = -1;
};
