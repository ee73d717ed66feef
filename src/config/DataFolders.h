#pragma once
#include <string>

// Where the program's files live. Every folder path ends in "/". Building a
// per-user path creates its missing folders; the default data folder is only
// read and is never created.

// "Vorlanth  T350-NOX  3-modes Gaming Mouse" (two blanks between the groups).
extern const char kProductTitle[];

// Kind folder names, also the stems of the default profile files.
extern const char kMouseKindName[];     // "mouse"
extern const char kKeyboardKindName[];  // "keyboard"
extern const char kMousePadKindName[];  // "MousePad"
extern const char kHeadsetKindName[];   // "HD"

// The folder of the running executable (from /proc/self/exe).
std::string ProgramFolder();

// $XDG_DATA_HOME (default ~/.local/share) + "/" + kProductTitle + "/", created
// when missing; or the folder given to SetUserDataFolderOverride. Empty when no
// home folder can be found.
std::string UserDataFolder();
// Used by --data-dir and tests; an empty text goes back to the usual folder.
void SetUserDataFolderOverride(const std::string& folder);

// UserDataFolder() + kind name + "/", created when missing. Empty when the kind
// name is not a plain folder name.
std::string KindDataFolder(const std::string& kindName);

// The same two paths without creating anything, for readers: a command that
// only lists must leave no folder behind.
std::string UserDataFolderPath();
std::string KindDataFolderPath(const std::string& kindName);

// Whether a folder given for the user data (--data-dir) can hold it.
enum class DataFolderCheck {
  Usable,      // an existing folder, or a path where one can be made
  Empty,       // no text: it would silently mean the usual folder
  Root,        // the root folder (also "//", "/.", "/tmp/..")
  NotAFolder,  // the path names a file, FIFO or device node
};
DataFolderCheck CheckUserDataFolder(const std::string& folder);
// A short reason for messages: "the folder is empty text"...
const char* DataFolderCheckText(DataFolderCheck check);

// The folder of the shipped default files: the override when set, else
// $VORLANTH_DEFAULT_DATA, else platform::ProgramDataFolder() + "DefaultData/"
// (beside the executable, or under <prefix>/share/vorlanth); when that does
// not exist, the nearest "DefaultData/" of a parent folder, which finds the
// source tree's copy from a build folder inside it.
std::string DefaultDataFolder();
void SetDefaultDataFolderOverride(const std::string& folder);

// True when a name taken from a file (a Guid, an effect name, a profile UUID)
// can be joined to a folder and stay inside it: not empty, not "." or "..", no
// "/" or "\\", no control characters, at most 200 bytes.
bool IsSafeFileStem(const std::string& name);

// Creates the folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& folder);
