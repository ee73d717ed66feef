// The macro list and an event file (the two halves of the input): loading,
// the device image built from them, renaming, importing and deleting.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "config/EventImage.h"
#include "config/MacroStore.h"
#include "config/TextFileCopy.h"

namespace {
CFuzzFolder g_folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = g_folder.Fresh();
  const auto [list, events] = SplitInput(data, size);
  CFuzzFolder::Write(folder + "macro.config", list);
  CFuzzFolder::Write(folder + "a.mac", events);
  CFuzzFolder::Write(folder + "0.mac", events);
  ConvertCopiedText(events);

  CMacroStore store;
  store.SetFolder(folder);
  store.LoadMacroList();
  const int count = static_cast<int>(store.Macros().size());
  for (int i = 0; i < count && i < 8; ++i) store.SelectMacro(i);
  store.LoadMacroEvents(folder + "a.mac");
  ToDeviceEvents(store.Events());
  BuildMacroImage(folder, {0, 1, 2, 49, -1}, 4096);
  if (count > 0) {
    store.SelectMacro(0);
    store.SaveMacroEvents();
    store.RenameMacro(store.Macros()[0].name + "x");
  }
  store.ImportMacro(folder + "a.mac");
  store.AddMacroNamed(events.substr(0, 64));
  store.CreateMacro();
  store.SelectMacro(0);
  store.DeleteMacroEntry();
  return 0;
}
