#pragma once
#include <string>
#include <vector>

#include "config/MacroEvent.h"
#include "config/TextFileCopy.h"

class CFileChangeSet;

// One macro of a device: its name (unique without regard to case) and the
// Guid that names its event file. Its events live in that file.
struct MacroRecord {
  std::string name;
  std::string guid;
};

enum class RenameStatus {
  Renamed,
  NoSelection,  // position -1
  Blank,        // only white space: nothing changes, nothing to tell
  Duplicate,    // some macro already has the name (case ignored)
  TooLong,      // more than CMacroStore::kMaxNameUnits
  BadCharacter, // control characters (escape sequences) or broken UTF-8
  WriteFailed,  // "macro.config" could not be written; nothing changed
};

struct RenameOutcome {
  RenameStatus status;
  int position;      // the selected macro, or -1 for NoSelection and Blank
  std::string name;  // the new name when renamed
};

enum class ImportStatus { Imported, ListFull, SourceUnreadable, SourceTooLarge, WriteFailed };

struct ImportOutcome {
  ImportStatus status;
  std::string name;  // the final name when imported
};

// The macros of one device in its data folder: "macro.config" lists them in
// order ({"MacroInfo": [{"Guid", "MacroName"}...]}) and each has an event file
// Guid + ".mac". A macro's position in the list is the number key assignments
// refer to. The in-memory list is the truth; every change rewrites the list
// file whole.
class CMacroStore {
 public:
  static constexpr int kMaxMacros = 50;
  static constexpr int kMaxStoredEvents = 60;
  static constexpr int kEventFileVersion = 64;
  // Longest name, in NameUnits (a Chinese character counts two): what a list
  // row can show. Names from files are cut to it, typed names refused.
  static constexpr std::size_t kMaxNameUnits = 32;

  // SaveMacroEvents results besides 0 (saved) and n > 0 (n events too many).
  static constexpr int kSaveNoMacro = -1;
  static constexpr int kSaveWriteFailed = -2;

  // The folder ends in "/".
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  std::string MacroListPath() const { return folder_ + "macro.config"; }

  // Appends the macros of "macro.config"; a missing or broken file adds none.
  // Names that break the name rules (control characters, too long) are
  // cleaned; the file keeps them until the list is next written. A damaged
  // file is copied aside before the next write replaces it.
  void LoadMacroList();
  const std::vector<MacroRecord>& Macros() const { return macros_; }
  // The names as read by LoadMacroList.
  const std::vector<std::string>& MacroNames() const { return loadedNames_; }

  // Selected position, -1 when none.
  int CurrentMacro() const { return selected_; }
  // Selects a macro and loads its events; an index out of range selects none
  // and empties the event list.
  void SelectMacro(int index);

  // The event list being edited (the rows of the editor).
  std::vector<MacroEvent>& Events() { return events_; }
  const std::vector<MacroEvent>& Events() const { return events_; }

  bool IsFull() const { return static_cast<int>(macros_.size()) >= kMaxMacros; }
  // "macro_1", "macro_2"... the first free one, selected; empty when the list
  // is full or cannot be written.
  std::string CreateMacro();
  // The wanted name, with "(2)", "(3)"... appended while it is taken (a blank
  // one is named like CreateMacro); empty when the list is full or cannot be
  // written.
  std::string AddMacroNamed(const std::string& wanted);
  RenameOutcome RenameMacro(const std::string& newName);
  // Removes the selected macro and its event file and selects the first
  // macro; its former position, or -1 when none is selected or the list
  // cannot be written.
  int DeleteMacroEntry();
  // The same, with other files' changes (the profiles' renumbered keys)
  // switched in together with the list: all of them or none. Without a
  // selection nothing is committed.
  int DeleteMacroEntry(CFileChangeSet& alongside);

  // Replaces the event list with the events of a file (none when it is
  // missing or broken).
  bool LoadMacroEvents(const std::string& path);
  // Writes the event list into the selected macro's event file: 0, a count of
  // events beyond the limit (nothing written), kSaveNoMacro or kSaveWriteFailed.
  int SaveMacroEvents();

  // Copies the selected macro's event file to the destination, unparsed.
  TextCopyResult ExportMacro(const std::string& destination) const;
  // Adds a macro named after the source file (cleaned to the name rules) and
  // copies the source, unparsed, into its event file. A source that cannot be
  // read adds nothing; the event file is written before the list names it.
  ImportOutcome ImportMacro(const std::string& source);

  // Checks a typed name: blank, characters, length (duplicates are the
  // store's to check).
  static RenameStatus CheckName(const std::string& name);

  // Folder + Guid + ".mac", or empty when the Guid would not stay a plain
  // file name inside the folder.
  std::string EventFilePath(int index) const;

 private:
  bool NameTaken(const std::string& name) const;
  std::string UniqueName(const std::string& wanted) const;
  MacroRecord NewRecord(const std::string& name) const;
  std::string AppendMacro(const std::string& name);
  // Puts the list document for `list` into the change set; the file's other
  // members are kept, and a damaged file is copied aside first.
  void StageMacroList(CFileChangeSet& changes, const std::vector<MacroRecord>& list) const;

  std::string folder_;
  std::vector<MacroRecord> macros_;
  std::vector<std::string> loadedNames_;
  std::vector<MacroEvent> events_;
  int selected_ = -1;
};

// The event file path of a "MacroInfo" entry of a list document, with the same
// safety rule as CMacroStore::EventFilePath.
std::string MacroEventFilePath(const std::string& folder, const std::string& guid);
