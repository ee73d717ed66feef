/*
 * Opens a configuration library with dlopen and forwards the five called entry points through
 * function pointers resolved once. Load succeeds only when all five resolve; otherwise every
 * pointer is null again, so each forwarding method answers -1 as if nothing were loaded. After a
 * successful load the handle is never closed.
 */
#include "audio/ConfLibLoader.h"

#include <dlfcn.h>

namespace audio {

namespace {

// A library never loaded answers every call as failed.
constexpr int kNotLoaded = -1;

// Resolved too, as the chip's callers always did, though only five are called.
const char* const kOtherEntryPoints[] = {"RegisterCallbackFunction", "ConfLibUnInit", "ShowAsioPanel",
                                         "PlayTestSound", "StopTestSound", "CloseTestSound"};

}  // namespace

CConfLibLoader::~CConfLibLoader() {
  // dlclose would leave the library's own threads (ALSA's) running code that is gone.
}

bool CConfLibLoader::Load(const std::string& path) {
  // A later Load after success keeps the first library and ignores path, even a different one.
  if (m_handle) return true;
  // RTLD_NOW makes unresolved symbols fail here rather than at first call; RTLD_LOCAL keeps the
  // library's symbols out of other libraries' lookups.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    m_error = why ? why : "cannot open " + path;
    return false;
  }
  auto resolve = [handle](const char* name) { return ::dlsym(handle, name); };
  m_init = reinterpret_cast<ConfLibInitFn>(resolve("ConfLibInit"));
  m_getDeviceById = reinterpret_cast<GetDeviceByIdFn>(resolve("GetDeviceById"));
  m_propertyControl = reinterpret_cast<PropertyControlFn>(resolve("PropertyControl"));
  m_getDeviceCount = reinterpret_cast<GetDeviceCountFn>(resolve("GetDeviceCount"));
  m_createDeviceList = reinterpret_cast<CreateDeviceListFn>(resolve("CreateDeviceList"));
  for (const char* name : kOtherEntryPoints) (void)resolve(name);
  // All five or none: pointers are reset and m_handle stays null, so IsLoaded stays false and no
  // half-resolved library is called.
  if (!m_init || !m_getDeviceById || !m_propertyControl || !m_getDeviceCount || !m_createDeviceList) {
    m_error = path + " lacks an entry point of the audio chip library";
    m_init = nullptr;
    m_getDeviceById = nullptr;
    m_propertyControl = nullptr;
    m_getDeviceCount = nullptr;
    m_createDeviceList = nullptr;
    ::dlclose(handle);
    return false;
  }
  m_handle = handle;
  m_error.clear();
  return true;
}

// Null before a successful load; after it, any exported name, not only the entry points.
void* CConfLibLoader::Symbol(const char* name) const { return m_handle ? ::dlsym(m_handle, name) : nullptr; }

int CConfLibLoader::ConfLibInit() { return m_init ? m_init() : kNotLoaded; }

int CConfLibLoader::CreateDeviceList() { return m_createDeviceList ? m_createDeviceList() : kNotLoaded; }

int CConfLibLoader::GetDeviceCount(int32_t direction, int32_t* count) {
  return m_getDeviceCount ? m_getDeviceCount(direction, count) : kNotLoaded;
}

int CConfLibLoader::GetDeviceById(int32_t direction, int32_t index, ConfLibDevice* device) {
  return m_getDeviceById ? m_getDeviceById(direction, index, device) : kNotLoaded;
}

int CConfLibLoader::PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra,
                                    int32_t set) {
  return m_propertyControl ? m_propertyControl(device, name, value, extra, set) : kNotLoaded;
}

}  // namespace audio
