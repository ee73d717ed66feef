// The ALSA provider: the audio chip library's entry points over a USB audio
// card's mixer (see CUsbMixerChip for what it maps and what it refuses).
#include <mutex>
#include <string>

#include "audio/ConfLibAbi.h"
#include "audio/alsa/AlsaMixer.h"
#include "audio/alsa/UsbMixerChip.h"

// C linkage and default visibility keep these names unmangled and exported, so the loader can find
// each entry point by name.
#define ALSACONF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Every entry point takes this lock, since all callers share the chip and mixer state. g_mixer is
// defined before g_chip, so it is constructed first, as g_chip holds a reference to it.
std::mutex g_lock;
audio::CAlsaMixer g_mixer;
audio::CUsbMixerChip g_chip(g_mixer);

constexpr int kOk = 0;
constexpr int kFailed = 1;

}  // namespace

// Both init and list creation rescan for the card and answer success even when none is found; the
// device count is then 0.
ALSACONF_EXPORT int ConfLibInit(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_chip.Refresh();
  return kOk;
}

ALSACONF_EXPORT int CreateDeviceList(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_chip.Refresh();
  return kOk;
}

ALSACONF_EXPORT int GetDeviceCount(int32_t direction, int32_t* count) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!count) return kFailed;
  *count = g_chip.DeviceCount(direction);
  return kOk;
}

ALSACONF_EXPORT int GetDeviceById(int32_t direction, int32_t index, ConfLibDevice* device) {
  std::lock_guard<std::mutex> lock(g_lock);
  return device && g_chip.Device(direction, index, *device) ? kOk : kFailed;
}

ALSACONF_EXPORT int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra,
                                    int32_t set) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!name) return kFailed;
  // The chip's own codes pass through: 0 ok, 1 failed, 2 bad argument, 3 unsupported.
  return g_chip.Property(device, std::u16string(name), value, extra, set);
}

ALSACONF_EXPORT int ConfLibUnInit(void) { return kOk; }
ALSACONF_EXPORT int RegisterCallbackFunction(void*) { return kOk; }
// A mixer has no control panel or test sound, so these fail.
ALSACONF_EXPORT int ShowAsioPanel(void) { return kFailed; }
ALSACONF_EXPORT int PlayTestSound(void) { return kFailed; }
ALSACONF_EXPORT int StopTestSound(void) { return kOk; }
ALSACONF_EXPORT int CloseTestSound(void) { return kOk; }
