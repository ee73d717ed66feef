// The colour picker's saved colours: the user's file, falling back to the
// default copy (the second half of the input), then saving.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "config/ColourOptionFile.h"

namespace {
CFuzzFolder g_folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = g_folder.Fresh();
  const auto [user, defaults] = SplitInput(data, size);
  CFuzzFolder::Write(folder + "user.config", user);
  CFuzzFolder::Write(folder + "default.config", defaults);
  ColourOptionFile f(folder + "user.config", folder + "default.config");
  f.Load();
  for (int i = -1; i <= ColourOptionFile::kSlots; ++i) {
    f.Preset(i);
    f.CollectedSlot(i);
  }
  f.Collect(3, 0xFF123456u);
  f.SetPreset(f.PresetSelection(), 0xFF000000u);
  f.Save();
  ColourOptionFile again(folder + "user.config", folder + "default.config");
  again.Load();
  return 0;
}
