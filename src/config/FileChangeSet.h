#pragma once
#include <json/json.h>

#include <string>
#include <vector>

// Several files changed as one step, so that a failure at any point leaves
// every file as it was: all new files are written beside their targets first;
// only when every one is written are they switched in, and a switch that fails
// puts back the files already switched. Removals come last, once everything
// else is in place (a file left behind by a failed removal names nothing).
class CFileChangeSet {
 public:
  // A later change of the same path replaces the earlier one. With
  // keepOldAside the file being replaced is first copied to a ".broken" name
  // (for damaged files that are about to be rebuilt).
  void Write(const std::string& path, std::string bytes, bool keepOldAside = false);
  void WriteJson(const std::string& path, const Json::Value& value, bool keepOldAside = false);
  void Remove(const std::string& path);

  bool Empty() const { return writes_.empty() && removals_.empty(); }
  bool Touches(const std::string& path) const;

  // Carries out every change, or none: false leaves the files as they were.
  // The set is empty afterwards either way.
  bool Commit();

 private:
  struct Change {
    std::string path;
    std::string bytes;
    bool keepOldAside = false;
  };
  std::vector<Change> writes_;
  std::vector<std::string> removals_;
};
