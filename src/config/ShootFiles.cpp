/*
 * Keeps one shoot pattern file per weapon in a user folder, with a default folder's copy standing
 * in where the user's file is missing. Each file holds an "Events" array of macro events, six per
 * bullet. A bullet is read back from the third and fourth events of its group and written as all
 * six. SetShootFolders must come first: until then every path getter returns empty, so saves fail.
 * Import and export act on the selected weapon, and a reset copies the default file over the
 * user's.
 */
#include "config/ShootFiles.h"

#include <algorithm>

#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/MacroEvent.h"

namespace {

bool ValidWeapon(int w) { return w >= 0 && w < CShootFiles::kWeaponCount; }
bool ValidBullet(int b) { return b >= 0 && b < CShootFiles::kBulletCount; }

// An empty folder stays empty rather than becoming "/", so the path getters keep returning empty
// until a real folder is given.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The six events of one bullet, in file order.
void PutBullet(Json::Value& events, int bullet, const ShootBullet& b) {
  // Fields are down, button, type, delay. The bullet plays as a press of button 1 held for 10, the
  // release, the horizontal move by x after 5, and the vertical move by y with the bullet's delay.
  // Zero moves in both directions close it.
  const MacroEvent six[CShootFiles::kEventsPerBullet] = {
      {true, 1, MacroEventType::kMouseButton, 10},
      {false, 1, MacroEventType::kMouseButton, 0},
      {b.xLeft, b.x, MacroEventType::kHorizontalMove, 5},
      {b.yUp, b.y, MacroEventType::kVerticalMove, b.delay},
      {b.xLeft, 0, MacroEventType::kHorizontalMove, 0},
      {b.yUp, 0, MacroEventType::kVerticalMove, 0},
  };
  // Bullet 3 starts at event 18 (3 * 6).
  const auto first = static_cast<Json::ArrayIndex>(bullet * CShootFiles::kEventsPerBullet);
  for (int i = 0; i < CShootFiles::kEventsPerBullet; ++i)
    events[first + i] = MacroEventToJson(six[i], DelayForm::Integer);
}

}  // namespace

std::string ShootFileName(int weapon) { return "ShootData_" + std::to_string(weapon) + ".Shoot"; }

void CShootFiles::SetShootFolders(const std::string& folder, const std::string& defaultFolder) {
  folder_ = WithSlash(folder);
  defaultFolder_ = WithSlash(defaultFolder);
}

std::string CShootFiles::ShootFilePath(int weapon) const {
  if (!ValidWeapon(weapon) || folder_.empty()) return {};
  return folder_ + ShootFileName(weapon);
}

std::string CShootFiles::DefaultShootFilePath(int weapon) const {
  if (!ValidWeapon(weapon) || defaultFolder_.empty()) return {};
  return defaultFolder_ + ShootFileName(weapon);
}

void CShootFiles::InitShoot() {
  for (int w = 0; w < kWeaponCount; ++w) {
    // A weapon whose file already reads as a JSON value is left alone.
    if (!ReadJsonFile(ShootFilePath(w)).isNull()) continue;
    // A missing default leaves the user's file alone; a broken one is kept.
    if (ReadJsonFile(DefaultShootFilePath(w)).isNull()) continue;
    // The unreadable user file is kept aside before the default is copied over it.
    SetAsideUnreadableFile(ShootFilePath(w));
    ResetWeapon(w);
  }
}

namespace {
bool IsMissing(const std::string& path) {
  std::string bytes;
  return platform::ReadStoredFile(path, bytes) == platform::FileReadStatus::Missing;
}
}  // namespace

Json::Value CShootFiles::ReadWeapon(int weapon) const {
  if (!ValidWeapon(weapon)) return Json::Value();
  const std::string path = ShootFilePath(weapon);
  // A file the user brought in stays what is shown and sent, even when it
  // reads as zeros; only where there is none yet does the default stand in.
  if (!path.empty() && !IsMissing(path)) return ReadJsonFile(path);
  return ReadJsonFile(DefaultShootFilePath(weapon));
}

int CShootFiles::SelectWeapon(int weapon) {
  // Out-of-range values are pulled to the nearest end: weapon -2 selects 0.
  weapon_ = std::clamp(weapon, 0, kWeaponCount - 1);
  return weapon_;
}

int CShootFiles::SelectBullet(int bullet) {
  bullet_ = std::clamp(bullet, 0, kBulletCount - 1);
  return bullet_;
}

ShootBullet CShootFiles::LoadBullet(int weapon, int bullet) const {
  ShootBullet b;
  if (!ValidWeapon(weapon) || !ValidBullet(bullet)) return b;
  const Json::Value root = ReadWeapon(weapon);
  const Json::Value& events = JsonMember(root, "Events");
  const auto first = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
  // The move amount is kept in the event's button field and its direction in down, matching
  // PutBullet.
  const MacroEvent x = MacroEventFromJson(JsonElement(events, first + 2));
  const MacroEvent y = MacroEventFromJson(JsonElement(events, first + 3));
  b.xLeft = x.down;
  b.x = x.button;
  b.yUp = y.down;
  b.y = y.button;
  b.delay = y.delay;
  return b;
}

bool CShootFiles::SaveBullet(int weapon, int bullet, const ShootBullet& b) {
  if (!ValidWeapon(weapon) || !ValidBullet(bullet)) return false;
  const std::string path = ShootFilePath(weapon);
  if (path.empty()) return false;
  Json::Value root;
  // With no user file yet, the default pattern is the base, so the other bullets keep their
  // default moves.
  if (IsMissing(path)) {
    root = ReadJsonFile(DefaultShootFilePath(weapon));
  } else {
    root = ReadJsonFile(path);
    // A file that is not a JSON object is kept aside, because it is about to be overwritten.
    if (!root.isObject()) SetAsideUnreadableFile(path);
  }
  Json::Value& events = JsonObjectMember(root, "Events");
  if (!events.isArray()) events = Json::Value(Json::arrayValue);
  // A short pattern is filled with still bullets, never with holes the device
  // would play as empty events.
  for (int earlier = static_cast<int>(events.size()) / kEventsPerBullet; earlier < bullet; ++earlier)
    PutBullet(events, earlier, ShootBullet{});
  PutBullet(events, bullet, b);
  return WriteJsonFile(path, root);
}

TextCopyResult CShootFiles::ResetWeapon(int weapon) {
  if (!ValidWeapon(weapon)) return TextCopyResult::SourceUnreadable;
  const TextCopyResult r = CopyFileAsText(DefaultShootFilePath(weapon), ShootFilePath(weapon));
  SelectBullet(bullet_);
  return r;
}

TextCopyResult CShootFiles::ImportShoot(const std::string& source) {
  // An empty source is reported as unreadable without trying the copy.
  if (source.empty()) return TextCopyResult::SourceUnreadable;
  const TextCopyResult r = CopyFileAsText(source, ShootFilePath(weapon_));
  SelectBullet(bullet_);
  return r;
}

TextCopyResult CShootFiles::ExportShoot(const std::string& destination) const {
  // An empty destination gets the same SourceUnreadable result, since there is no other code for
  // it.
  if (destination.empty()) return TextCopyResult::SourceUnreadable;
  return CopyFileAsText(ShootFilePath(weapon_), destination);
}
