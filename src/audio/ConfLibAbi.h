#pragma once
// The entry points of an audio chip configuration library, as this program
// calls them. C linkage and plain types only: the providers built here (the
// lab chip, the ALSA provider) include this too, and any other library with
// these symbols can stand in their place.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The first four words of a device record, passed by value to every property
// call; the library fills them in GetDeviceById.
typedef struct ConfLibDevice {
  int32_t handle;  // only passed back
  int32_t type;    // playback types 1, 12, 7, 4 in order of preference; recording 2
  int32_t reserved;
  int32_t state;   // 1: usable
} ConfLibDevice;

enum { kConfLibPlayback = 0, kConfLibRecording = 1 };
enum { kConfLibRead = 0, kConfLibWrite = 1 };

// Property names are zero-terminated UTF-16. `value` and `extra` point to the
// variable holding a buffer's address (or are null). A read puts UTF-16
// decimal text into the value buffer; a write takes a 32-bit integer or
// float from its first four bytes. All return 0 for success.
typedef int (*ConfLibInitFn)(void);
typedef int (*ConfLibUnInitFn)(void);
typedef int (*CreateDeviceListFn)(void);
typedef int (*GetDeviceCountFn)(int32_t direction, int32_t* count);
typedef int (*GetDeviceByIdFn)(int32_t direction, int32_t index, ConfLibDevice* device);
typedef int (*PropertyControlFn)(ConfLibDevice device, const char16_t* name, void** value, void** extra,
                                 int32_t set);
typedef int (*RegisterCallbackFunctionFn)(void* callback);
typedef int (*ShowAsioPanelFn)(void);
typedef int (*PlayTestSoundFn)(void);
typedef int (*StopTestSoundFn)(void);
typedef int (*CloseTestSoundFn)(void);

#ifdef __cplusplus
}
#endif

// The record for "VirtualSurroundEffectControl": the extra buffer holds its address.
#define CONFLIB_SURROUND_RECORD_WORDS 3
