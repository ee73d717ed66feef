#include "config/MacroDeletion.h"

#include <string>
#include <vector>

#include "config/BasicProfiledata.h"
#include "config/FileChangeSet.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/KeyFunction.h"
#include "config/MacroStore.h"
#include "config/ProfileList.h"

namespace {

bool IsMacroKey(const KeyAssignmentPair& key) {
  return key.type == KeyType::kMacro || key.type == KeyType::kMacroRepeat;
}

// Keys whose macro is removed get their default back; later macros move down.
bool RemoveMacroFromKeys(std::vector<KeyAssignmentPair>& keys, int k) {
  bool changed = false;
  for (auto& key : keys) {
    if (!IsMacroKey(key)) continue;
    if (key.param1 == k) {
      key.type = key.defaultType;
      key.param1 = key.defaultParam1;
      key.param2 = key.defaultParam2;
      changed = true;
    } else if (key.param1 > k) {
      --key.param1;
      changed = true;
    }
  }
  return changed;
}

bool UsesMacro(const std::vector<KeyAssignmentPair>& keys, int k) {
  for (const auto& key : keys)
    if (IsMacroKey(key) && key.param1 == k) return true;
  return false;
}

// Stages the renumbered keys of a profile file that is not the page's.
void StageProfileFile(const std::string& path, int deviceIndex, int k, CFileChangeSet& changes) {
  Json::Value root = ReadJsonFile(path);
  const auto idx = static_cast<Json::ArrayIndex>(deviceIndex);
  const Json::Value& doc = JsonElement(JsonMember(root, "Device"), idx);
  // A missing or damaged profile is rebuilt from the default file when it is
  // loaded; it holds no macro numbers now.
  if (!doc.isObject()) return;
  std::vector<KeyAssignmentPair> keys = CBasicProfiledata::ReadKeyList(doc);
  if (!RemoveMacroFromKeys(keys, k)) return;
  Json::Value changed = doc;
  CBasicProfiledata::WriteKeyList(changed, keys);
  root["Device"][idx] = changed;
  changes.WriteJson(path, root);
}

}  // namespace

MacroDeletionResult DeleteMacro(CMacroStore& macros, int position, CProfileListModel* profiles,
                                CBasicProfiledata* page, const std::function<bool()>& confirmSelectedUse) {
  MacroDeletionResult result;
  if (position < 0 || position >= static_cast<int>(macros.Macros().size())) return result;

  // Ask before anything changes, so declining leaves every file as it was.
  std::vector<KeyAssignmentPair> pageKeys;
  if (page) {
    pageKeys = page->GetKeyList();
    if (UsesMacro(pageKeys, position) && !(confirmSelectedUse && confirmSelectedUse())) {
      result.status = MacroDeletionStatus::Declined;
      return result;
    }
  }

  CFileChangeSet changes;
  const int deviceIndex = page ? page->GetDeviceIndex() : 0;
  if (profiles) {
    const int count = profiles->GetProfileCount();
    for (int i = 0; i < count; ++i) {
      const std::string path = profiles->GetProfilePath(i);
      if (path.empty() || (page && path == page->GetProfilePath()) || changes.Touches(path)) continue;
      StageProfileFile(path, deviceIndex, position, changes);
    }
  }
  bool pageChanged = false;
  if (page && RemoveMacroFromKeys(pageKeys, position)) {
    Json::Value doc = page->GetDocument();
    CBasicProfiledata::WriteKeyList(doc, pageKeys);
    page->StageDocument(doc, page->GetProfilePath(), changes);
    pageChanged = true;
  }

  macros.SelectMacro(position);
  if (macros.DeleteMacroEntry(changes) < 0) {
    result.status = MacroDeletionStatus::WriteFailed;
    return result;
  }
  // The files hold the new numbers; now the page's document does too.
  if (pageChanged) page->SetKeyList(pageKeys);
  result.status = MacroDeletionStatus::Deleted;
  result.position = position;
  result.selectedProfileChanged = pageChanged;
  return result;
}
