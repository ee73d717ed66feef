#pragma once
#include <json/json.h>

#include <string>
#include <vector>

#include "config/ProfileRecords.h"

class CFileChangeSet;

// One device's profile document in memory: loads it (falling back to the
// shipped default), turns its groups into packed records and back, and writes
// it whole on SaveDocument. Getters never change the document, except the two
// that fill in missing custom colours and equaliser bands with zeros.
class CBasicProfiledata {
 public:
  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;

  // Empty paths are ignored.
  void SetProfilePath(const std::string& path);
  const std::string& GetProfilePath() const { return profilePath_; }
  void SetDefaultDataPath(const std::string& path);
  const std::string& GetDefaultDataPath() const { return defaultDataPath_; }
  void SetLightIndexPath(const std::string& path) { lightIndexPath_ = path; }
  const std::string& GetLightIndexPath() const { return lightIndexPath_; }
  // Element of the file's "Device" array that this object works on; values
  // outside 0..kMaxDeviceIndex are ignored.
  static constexpr int kMaxDeviceIndex = 15;
  void SetDeviceIndex(int index);
  int GetDeviceIndex() const { return deviceIndex_; }
  // Lighting modes before the first custom effect.
  void SetBuiltInModeCount(int count) { builtInModeCount_ = count < 0 ? 0 : count; }
  int GetBuiltInModeCount() const { return builtInModeCount_; }

  // Loads "Device"[index] of the file. When the file lacks it (missing,
  // unreadable, or not an object there), the default file's element is taken
  // and written into the file. Returns a copy of the document.
  Json::Value LoadDocument(const std::string& path);
  Json::Value LoadDefaultDocument(const std::string& path);
  // The light index file (null when unreadable).
  Json::Value LoadLightIndex(const std::string& path);

  const Json::Value& GetDocument() const { return document_; }
  const Json::Value& GetDefaultDocument() const { return defaultDocument_; }

  // Writes the current document into the profile file.
  virtual bool SaveDocument();
  // Puts the document at "Device"[index] of the file at path and writes the
  // file whole; the file's other members are kept.
  virtual bool StoreDocument(const Json::Value& document, const std::string& path);
  virtual bool StoreDefaultDocument(const std::string& path);
  virtual bool WriteWholeFile(const Json::Value& value, const std::string& path);
  // What StoreDocument would write, put into a change set instead, so the file
  // changes together with others (a damaged file is copied aside first).
  void StageDocument(const Json::Value& document, const std::string& path, CFileChangeSet& changes) const;

  LightInfo GetLightInfo();
  void SetLightInfo(const LightInfo& info);
  AudioLightInfo GetAudioLightInfo();
  void SetAudioLightInfo(const AudioLightInfo& info);
  std::vector<LightModeEntry> GetLightList();
  // Steps of the custom effect chosen by the current LightInfo's SelectItem.
  std::vector<LedEffectStep> GetCustomEffect();
  // "LightName" of each custom effect listed for this device.
  std::vector<std::string> GetCustomEffectNames() const;

  std::vector<KeyAssignmentPair> GetKeyList();
  std::vector<KeyAssignmentPair> GetDefaultKeyList();
  // Writes "Assignment" of each element; "DefaultAssignment" is never written.
  void SetKeyList(const std::vector<KeyAssignmentPair>& list);
  void SetDefaultKeyList(const std::vector<KeyAssignmentPair>& list);

  // The key list of any document, and writing one into it ("Assignment" only).
  static std::vector<KeyAssignmentPair> ReadKeyList(const Json::Value& document);
  static void WriteKeyList(Json::Value& document, const std::vector<KeyAssignmentPair>& list);

 protected:
  // The current document, made an object when it is not one.
  Json::Value& WritableDocument();
  Json::Value& document() { return document_; }

 private:
  Json::Value LoadInto(Json::Value& target, const std::string& path);

  std::string profilePath_;
  std::string defaultDataPath_;
  std::string lightIndexPath_;
  int builtInModeCount_ = 0;
  int deviceIndex_ = 0;
  LightInfo lightInfo_;
  AudioLightInfo audioLightInfo_;
  std::vector<LightModeEntry> lightList_;
  std::vector<LedEffectStep> effectSteps_;
  Json::Value document_;
  Json::Value defaultDocument_;
  Json::Value lightIndex_;
  std::vector<KeyAssignmentPair> keyList_;
  std::vector<KeyAssignmentPair> defaultKeyList_;
};
