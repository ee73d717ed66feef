// The profile index: loading (with its repairs and the rebuild from profile
// files, whose content is the second half of the input), then the operations
// that re-read it.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "config/ProfileList.h"

namespace {
CFuzzFolder g_folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = g_folder.Fresh();
  const auto [index, profile] = SplitInput(data, size);
  CFuzzFolder::Write(folder + "ProfileList.ini", index);
  CFuzzFolder::Write(folder + "2024_01_01_00_00_00_000.Json", profile);
  CFuzzFolder::Write(folder + "u0.Json", profile);
  CFuzzFolder::Write(folder + "default.Json", "{\"Device\": [{}]}");

  CProfileListModel look;
  look.SetProfileFolders(folder, folder + "default.Json");
  look.ReadProfileList();
  look.GetProfileNames();

  CProfileListModel m;
  m.SetDeviceKind(size > 0 ? data[0] % 8 : 2);
  m.SetProfileFolders(folder, folder + "default.Json");
  if (!m.LoadProfileList()) return 0;
  const int count = m.GetProfileCount();
  for (int i = 0; i < count; ++i) {
    m.GetProfileName(i);
    m.GetProfilePath(i);
  }
  m.CopyProfile();
  m.RenameProfile("Fuzz");
  m.ImportProfile(folder + "u0.Json");
  m.ExportProfile(folder + "out.json");
  m.ResetProfile();
  m.SelectProfile(count - 1);
  m.DeleteProfile();
  m.AddProfile();
  return 0;
}
