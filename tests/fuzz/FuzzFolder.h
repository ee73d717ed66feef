#pragma once
// A scratch folder for the file readers' fuzz targets: the readers take paths,
// so each input is written to a file first. One folder per process, emptied
// between inputs so nothing of one input leaks into the next.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/StoredFile.h"

class CFuzzFolder {
 public:
  CFuzzFolder() {
    // tmpfs when there is one: a fuzz run writes millions of small files.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/vorlanth-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
    platform::storedfile_testing::SetDurableWrites(false);
  }
  ~CFuzzFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

  // Empties the folder (keeping "defaults/" when asked) and returns its path.
  const std::string& Fresh() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path_, ec)) {
      if (e.path().filename() == "defaults") continue;
      std::filesystem::remove_all(e.path(), ec);
    }
    return path_;
  }

  static void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
  }
  static void Write(const std::string& path, const std::string& text) {
    Write(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

 private:
  std::string path_;
};

// Splits an input in two at a marker line, so one input can fill two files.
inline std::pair<std::string, std::string> SplitInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const auto at = all.find("\n----\n");
  if (at == std::string::npos) return {all, std::string()};
  return {all.substr(0, at), all.substr(at + 6)};
}
