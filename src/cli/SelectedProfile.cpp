/*
 * Finds a device kind's data folder, loads its profile list (creating it when needed) and returns
 * the selected profile's file path. It also fills in the kind's default file and folder for the
 * caller. Each failure is printed through Fail and gives an empty string, so callers only test for
 * empty.
 */
#include "cli/SelectedProfile.h"

#include "cli/CommandOutcome.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/ProfileList.h"

std::string SelectedProfilePath(int deviceKind, const char* kindName, std::string& defaultProfile,
                                std::string& folder) {
  folder = KindDataFolder(kindName);
  if (folder.empty()) {
    Fail("refused: no data folder (set HOME or use --data-dir)");
    return {};
  }
  defaultProfile = DefaultDataFolder() + kindName + ".Json";
  CProfileListModel profiles;
  profiles.SetDeviceKind(deviceKind);
  profiles.SetProfileFolders(folder, defaultProfile);
  if (!profiles.LoadProfileList()) {
    Fail("cannot write " + Printable(profiles.IndexFilePath()));
    return {};
  }
  const std::string path = profiles.GetProfilePath(profiles.GetSelectedIndex());
  // The empty path is still returned after the message, and that empty string is what callers see
  // as failure.
  if (path.empty()) Fail("refused: no profile is selected");
  return path;
}
