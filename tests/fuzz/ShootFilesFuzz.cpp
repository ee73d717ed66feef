// A recoil pattern file (first half) and the shipped default (second half):
// every bullet read, one saved, the device image built.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzFolder.h"
#include "config/EventImage.h"
#include "config/ShootFiles.h"

namespace {
CFuzzFolder g_folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = g_folder.Fresh();
  const auto [user, defaults] = SplitInput(data, size);
  std::filesystem::create_directories(folder + "shipped");
  CFuzzFolder::Write(folder + ShootFileName(0), user);
  CFuzzFolder::Write(folder + "shipped/" + ShootFileName(0), defaults);
  CFuzzFolder::Write(folder + "shipped/" + ShootFileName(1), defaults);

  CShootFiles shoot;
  shoot.SetShootFolders(folder, folder + "shipped/");
  // Each read takes the whole file; the first, a middle and the last bullet
  // cover every path.
  for (int w = 0; w < 2; ++w)
    for (int b : {0, 1, 15, CShootFiles::kBulletCount - 1}) shoot.LoadBullet(w, b);
  BuildShootImage(folder, folder + "shipped/");
  shoot.SaveBullet(1, 29, ShootBullet{true, 300, false, -5, 70000});
  shoot.SaveBullet(0, 3, shoot.LoadBullet(0, 3));
  shoot.InitShoot();
  BuildShootImage(folder, folder + "shipped/");
  return 0;
}
