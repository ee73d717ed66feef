#pragma once
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

class CBasicProfiledata;

// Results of the profile list operations. The first values keep the numbers
// the profile control's callers expect.
enum class ProfileAddResult { Done = 0, ListFull = 1, NotAProfile = 2, WriteFailed = 3, NoSelection = 4 };
enum class ProfileRenameResult {
  Duplicate = 0,  // another profile has this name (case ignored)
  Done = 1,
  Blank = 2,      // empty after trimming white space
  TooLong = 3,    // more than kMaxNameBytes bytes
  ForbiddenCharacter = 4,
  Empty = 5,      // empty text: nothing to do
  Failed = 6,     // no selection, or the files could not be written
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

  // Reads the index; a missing, unreadable or empty one is rebuilt with
  // "Profile1" and its profile file. Entries whose UUID could not name a file
  // get a fresh UUID. Returns false when the index cannot be written.
  bool LoadProfileList();

  // Selects entry index and stores it as "profileselect".
  bool SelectProfile(int index);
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
  // "profileUUID"); its name comes from the file name.
  ProfileAddResult ImportProfile(const std::string& path);
  bool ExportProfile(const std::string& path);
  // The selected profile becomes the default file again; the headset keeps its
  // custom equaliser presets.
  bool ResetProfile();
  ProfileRenameResult RenameProfile(const std::string& name);
  // Deletes the selected profile; the last one cannot be deleted.
  bool DeleteProfile();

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

  // Removes macro k from every profile's key list: keys with that macro get
  // their default function back, keys with a later macro move down by one.
  // Profiles other than the selected one are rewritten on disk directly; the
  // selected one is changed in `page` (its current document) and saved.
  // When the selected profile uses the macro, confirmSelectedUse decides;
  // declining changes nothing anywhere. Returns false when declined.
  bool DeleteMacroFromProfiles(int macroIndex, CBasicProfiledata& page,
                               const std::function<bool()>& confirmSelectedUse);

 private:
  void ReadIndex();
  bool WriteIndex();
  Json::Value& Entries();
  bool NameTaken(const std::string& name, int except = -1) const;
  std::string NewUuid() const;
  bool WriteProfileFile(Json::Value root, const std::string& name, const std::string& uuid);
  ProfileAddResult AppendProfile(const std::string& name, Json::Value root, bool selectNew);

  int kind_ = 0;
  std::string folder_;
  std::string defaultFilePath_;
  std::string indexPath_;
  Json::Value index_;
  int selected_ = -1;
};
