/*
 * Collects pending writes and removals per path and applies them in Commit's three passes. The
 * passes are: read every target's current bytes, write each new file beside its target (plus any
 * aside copy), then switch the new files in one by one. A failure in the second pass only deletes
 * the side files. A failure in the third also restores the targets already switched, using the
 * bytes saved in the first pass. Write and Remove cancel each other for the same path, so a path
 * is never both written and removed.
 */
#include "config/FileChangeSet.h"

#include <unistd.h>

#include <algorithm>

#include "config/JsonFile.h"
#include "platform/core/StoredFile.h"

namespace {

// One per write, at the same index as its Change: the state Commit needs to undo that write.
struct Prepared {
  bool existed = false;
  std::string old;        // the bytes to put back when a later switch fails
  std::string tmp;        // the new file, written beside the target
  std::string asideCopy;  // the copy kept of a damaged file
};

// Deletes every side file still named and forgets the names; each failure path in Commit calls it
// last.
void Discard(std::vector<Prepared>& prepared) {
  for (Prepared& p : prepared) {
    if (!p.tmp.empty()) ::unlink(p.tmp.c_str());
    if (!p.asideCopy.empty()) ::unlink(p.asideCopy.c_str());
    p.tmp.clear();
    p.asideCopy.clear();
  }
}

}  // namespace

void CFileChangeSet::Write(const std::string& path, std::string bytes, bool keepOldAside) {
  // A Write after a Remove of the same path wins; Remove likewise drops a pending Write.
  removals_.erase(std::remove(removals_.begin(), removals_.end(), path), removals_.end());
  for (Change& c : writes_) {
    if (c.path == path) {
      c.bytes = std::move(bytes);
      // Once asked for, the aside copy stays asked for, even if a later Write of the same path
      // passes false.
      c.keepOldAside = c.keepOldAside || keepOldAside;
      return;
    }
  }
  writes_.push_back(Change{path, std::move(bytes), keepOldAside});
}

void CFileChangeSet::WriteJson(const std::string& path, const Json::Value& value, bool keepOldAside) {
  Write(path, StyledJsonText(value), keepOldAside);
}

void CFileChangeSet::Remove(const std::string& path) {
  writes_.erase(std::remove_if(writes_.begin(), writes_.end(), [&](const Change& c) { return c.path == path; }),
                writes_.end());
  if (std::find(removals_.begin(), removals_.end(), path) == removals_.end()) removals_.push_back(path);
}

bool CFileChangeSet::Touches(const std::string& path) const {
  return std::any_of(writes_.begin(), writes_.end(), [&](const Change& c) { return c.path == path; }) ||
         std::find(removals_.begin(), removals_.end(), path) != removals_.end();
}

bool CFileChangeSet::Commit() {
  std::vector<Change> writes;
  std::vector<std::string> removals;
  // Moving the lists out first leaves the set empty on every return, including the early failures.
  writes.swap(writes_);
  removals.swap(removals_);

  std::vector<Prepared> prepared(writes.size());
  // What each target holds now: a file that cannot be read back could not be
  // put back either, so it is not replaced.
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const platform::FileReadStatus s = platform::ReadStoredFile(writes[i].path, prepared[i].old);
    if (s == platform::FileReadStatus::Missing) continue;
    // Fails before anything is written; the pending changes are dropped, not kept for a retry.
    if (s != platform::FileReadStatus::Ok) return false;
    prepared[i].existed = true;
  }
  for (std::size_t i = 0; i < writes.size(); ++i) {
    Prepared& p = prepared[i];
    // A missing or empty old file has nothing worth keeping, so no aside copy is made for it.
    if (writes[i].keepOldAside && p.existed && !p.old.empty()) {
      p.asideCopy = platform::KeepCopyAside(writes[i].path, p.old);
      if (p.asideCopy.empty()) {
        Discard(prepared);
        return false;
      }
    }
    if (!platform::WriteFileBeside(writes[i].path, writes[i].bytes, p.tmp)) {
      Discard(prepared);
      return false;
    }
  }
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (platform::SwitchFileIn(prepared[i].tmp, writes[i].path)) {
      // Cleared so that Discard, if a later switch fails, does not unlink this name again.
      prepared[i].tmp.clear();
      continue;
    }
    // Put back what was switched already, newest first.
    for (std::size_t j = i; j-- > 0;) {
      // A target that did not exist before is deleted rather than restored; the results of these
      // restores are not checked.
      if (prepared[j].existed)
        platform::WriteFileAtomically(writes[j].path, prepared[j].old);
      else
        ::unlink(writes[j].path.c_str());
    }
    Discard(prepared);
    return false;
  }
  // Runs only after every switch succeeded; unlink results are ignored, so Commit returns true
  // even when a removal fails.
  for (const std::string& path : removals) ::unlink(path.c_str());
  return true;
}
