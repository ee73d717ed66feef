#pragma once
#include <string>

#include "audio/ConfLibEntryPoints.h"

namespace audio {

// A configuration library loaded with dlopen. It stays loaded for the life of
// the object; the library's own clean-up entry point is never called, since
// other parts of the process may still hold devices it handed out.
class CConfLibLoader : public IConfLibEntryPoints {
 public:
  CConfLibLoader() = default;
  ~CConfLibLoader() override;
  CConfLibLoader(const CConfLibLoader&) = delete;
  CConfLibLoader& operator=(const CConfLibLoader&) = delete;

  // Opens the file and resolves the entry points. False, with the reason in
  // Error(), when the file is missing or lacks one of the five called ones.
  bool Load(const std::string& path);
  bool IsLoaded() const { return m_handle != nullptr; }
  const std::string& Error() const { return m_error; }
  // An exported symbol of the loaded library (tests reach the lab chip's hooks).
  void* Symbol(const char* name) const;

  int ConfLibInit() override;
  int CreateDeviceList() override;
  int GetDeviceCount(int32_t direction, int32_t* count) override;
  int GetDeviceById(int32_t direction, int32_t index, ConfLibDevice* device) override;
  int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra, int32_t set) override;

 private:
  void* m_handle = nullptr;
  std::string m_error;
  ConfLibInitFn m_init = nullptr;
  GetDeviceByIdFn m_getDeviceById = nullptr;
  PropertyControlFn m_propertyControl = nullptr;
  GetDeviceCountFn m_getDeviceCount = nullptr;
  CreateDeviceListFn m_createDeviceList = nullptr;
};

}  // namespace audio
