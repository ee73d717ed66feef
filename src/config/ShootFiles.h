#pragma once
#include <json/json.h>

#include <string>

#include "config/TextFileCopy.h"

// One bullet of a recoil pattern: after the shot the mouse moves x counts
// sideways and y counts vertically, then waits delay ms.
struct ShootBullet {
  bool xLeft = false;  // "down" in the file
  int x = 0;
  bool yUp = false;  // "down" in the file
  int y = 0;
  int delay = 0;

  friend bool operator==(const ShootBullet&, const ShootBullet&) = default;
};

// The recoil patterns of the mouse: one file per weapon, "ShootData_" + n +
// ".Shoot" in the device's data folder, whose "Events" hold six events per
// bullet (click press and release, the two moves, two closing steps). Only
// "Events" is touched; other members of a file stay as they are.
class CShootFiles {
 public:
  static constexpr int kWeaponCount = 4;
  static constexpr int kBulletCount = 30;
  static constexpr int kEventsPerBullet = 6;

  // Both folders end in "/".
  void SetShootFolders(const std::string& folder, const std::string& defaultFolder);
  std::string ShootFilePath(int weapon) const;
  std::string DefaultShootFilePath(int weapon) const;

  // Every weapon whose file is missing, empty or broken gets the default copy;
  // a broken file is kept aside first.
  void InitShoot();

  // The weapon's document: the user's file, or the shipped default while the
  // user has no file yet; null when the one that counts does not read.
  Json::Value ReadWeapon(int weapon) const;

  // Both clamp to their range and return the value taken.
  int SelectWeapon(int weapon);
  int SelectBullet(int bullet);
  int CurrentWeapon() const { return weapon_; }
  int CurrentBullet() const { return bullet_; }  // -1 until the first selection

  // Missing events or members read as 0 and "up".
  ShootBullet LoadBullet() const { return LoadBullet(weapon_, bullet_); }
  ShootBullet LoadBullet(int weapon, int bullet) const;
  // Replaces the bullet's six events; false when the file cannot be written.
  // A weapon without a user file starts from the default pattern, so the
  // other bullets keep the pattern the editor showed; a broken file is kept
  // aside before it is replaced.
  bool SaveBullet(const ShootBullet& b) { return SaveBullet(weapon_, bullet_, b); }
  bool SaveBullet(int weapon, int bullet, const ShootBullet& b);

  // Copies the default file of the weapon over the user's (file copy rule).
  TextCopyResult ResetWeapon(int weapon);
  // Copies a chosen file over the current weapon's file, unparsed.
  TextCopyResult ImportShoot(const std::string& source);
  TextCopyResult ExportShoot(const std::string& destination) const;

 private:
  std::string folder_;
  std::string defaultFolder_;
  int weapon_ = 0;
  int bullet_ = -1;
};

// The shoot file name of a weapon: "ShootData_" + n + ".Shoot".
std::string ShootFileName(int weapon);
