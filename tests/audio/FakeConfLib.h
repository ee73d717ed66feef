#pragma once
// Entry points of an audio chip library held in the test: lists of devices,
// answers per property, and every property call with the bytes of its value
// and extra buffers as the library saw them.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/ConfLibEntryPoints.h"

namespace audio::test {

struct SeenCall {
  int32_t deviceHandle = 0;
  std::string name;
  int32_t set = 0;
  int32_t valueInt = 0;
  float valueFloat = 0;
  bool hasExtra = false;
  int32_t extraInt = 0;
  std::vector<int32_t> extraRecord;  // the record the extra's address points to, when it is one
};

class FakeConfLib : public IConfLibEntryPoints {
 public:
  std::vector<ConfLibDevice> playback;
  std::vector<ConfLibDevice> recording;
  std::map<std::string, std::u16string> answers;  // reads of these succeed with the text
  std::set<std::string> failingWrites;
  std::set<std::string> surroundExtraNames{"VirtualSurroundEffectControl"};
  int initResult = 0;
  std::vector<SeenCall> calls;
  std::vector<std::string> entryCalls;

  int ConfLibInit() override {
    entryCalls.push_back("ConfLibInit");
    return initResult;
  }
  int CreateDeviceList() override {
    entryCalls.push_back("CreateDeviceList");
    return 0;
  }
  int GetDeviceCount(int32_t direction, int32_t* count) override {
    entryCalls.push_back("GetDeviceCount");
    *count = static_cast<int32_t>((direction == kConfLibPlayback ? playback : recording).size());
    return 0;
  }
  int GetDeviceById(int32_t direction, int32_t index, ConfLibDevice* device) override {
    const auto& list = direction == kConfLibPlayback ? playback : recording;
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return 1;
    *device = list[static_cast<size_t>(index)];
    return 0;
  }
  int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra, int32_t set) override {
    SeenCall c;
    c.deviceHandle = device.handle;
    for (const char16_t* p = name; *p; ++p) c.name += static_cast<char>(*p);
    c.set = set;
    std::memcpy(&c.valueInt, *value, 4);
    std::memcpy(&c.valueFloat, *value, 4);
    if (extra) {
      c.hasExtra = true;
      std::memcpy(&c.extraInt, *extra, 4);
      if (surroundExtraNames.count(c.name)) {
        const int32_t* record = nullptr;
        std::memcpy(&record, *extra, sizeof record);
        c.extraRecord.assign(record, record + 3);
      }
    }
    calls.push_back(c);
    if (set) return failingWrites.count(c.name) ? 1 : 0;
    const auto it = answers.find(c.name);
    if (it == answers.end()) return 1;
    std::memcpy(*value, it->second.c_str(), (it->second.size() + 1) * sizeof(char16_t));
    return 0;
  }

  std::vector<SeenCall> Writes() const {
    std::vector<SeenCall> w;
    for (const auto& c : calls)
      if (c.set) w.push_back(c);
    return w;
  }
  // A headset as the chip's library lists it: playback handle 11, recording handle 21.
  void ListHeadset(const std::u16string& recordingFeatures = u"131075,0,0,0,0,0,0",
                   const std::u16string& playbackFeatures = u"3,0,0,0,0,0,0") {
    playback = {{11, 1, 0, 1}};
    recording = {{21, 2, 0, 1}};
    featureAnswers[21] = recordingFeatures;
    featureAnswers[11] = playbackFeatures;
  }
  std::map<int32_t, std::u16string> featureAnswers;
};

// Answers "GetSupportFeature" per device, everything else from `answers`.
class FeatureConfLib : public FakeConfLib {
 public:
  int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra, int32_t set) override {
    if (std::u16string(name) == u"GetSupportFeature") {
      const auto it = featureAnswers.find(device.handle);
      if (it == featureAnswers.end()) return 1;
      std::memcpy(*value, it->second.c_str(), (it->second.size() + 1) * sizeof(char16_t));
      return 0;
    }
    return FakeConfLib::PropertyControl(device, name, value, extra, set);
  }
};

}  // namespace audio::test
