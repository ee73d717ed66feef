#pragma once
#include <vector>

#include "config/BasicProfiledata.h"

// The mouse's profile: adds resolution stages and the system settings.
class CMouseProfiledata : public CBasicProfiledata {
 public:
  // The mouse keeps seven stage slots; stages beyond them are not read.
  static constexpr std::size_t kMaxDpiStages = 7;

  // The stages of "DPIStages"/"StageDPIs" (empty when missing); also takes the
  // active stage index.
  std::vector<DpiStage> GetDpiStages();
  // Writes the seven keys of each stage; stored stages beyond the list stay.
  void SetDpiStages(const std::vector<DpiStage>& stages);
  int GetActiveStage() const { return activeStage_; }
  void SetActiveStage(int index);

  MouseSystemSettings GetMouseSystemSettings();
  void SetMouseSystemSettings(const MouseSystemSettings& settings);

 private:
  std::vector<DpiStage> stages_;
  int activeStage_ = 0;
  MouseSystemSettings settings_;
};
