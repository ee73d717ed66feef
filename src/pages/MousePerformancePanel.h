#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pages {

class CZenthariMouseDevice;
class CZenthariUSBDevice;
class IUserNotice;

// The performance settings of the mouse (and, later, keyboard) pages: DPI
// stages, report rate, sensor options, sleep and debounce times, the logo
// light mode and the pointer values kept with a profile. No state of its own:
// every handler works on the selected page, takes what the user chose from
// the notification (the state of the control that sent it) and everything
// else from the page's profile, stores the changed record, saves the profile
// file and, for what the device keeps, writes the settings at once. The
// page's controls are only shown to, never read. A save or write that fails
// is told to the user notice. UI thread only.
class CMousePerformancePanel {
 public:
  // Opens the colour picker on an initial 0xRRGGBB colour; the colour on OK.
  using ColourPicker = std::function<std::optional<uint32_t>(uint32_t initial)>;

  // The page the user works on (the device list's selection); null for none.
  using SelectedPage = std::function<CZenthariUSBDevice*()>;

  CMousePerformancePanel(SelectedPage selectedPage, ColourPicker pickColour);
  // Where failed saves and writes are told; null: nowhere.
  void SetUserNotice(IUserNotice* notice) { m_notice = notice; }

  // The handlers, by the index split from the control's name and what the
  // control says. An option group reports the option it left too, so the
  // option handlers act only when `chosen` (the sender is now selected).
  void OnReportRate(int n, bool chosen);
  void OnSensorOption(const std::string& prefix, int n, bool chosen);
  void OnSettingsTab(int n, bool chosen);
  // A combo's chosen position (-1: none) and the user data of that item.
  void OnComboChoice(const std::string& name, int position, const std::string& itemData);
  // A pointer slider's value, or a pointer check box's tick (1 or 0).
  void OnPointerValue(const std::string& name, int value);
  void OnStageEnable(int n, bool ticked);
  void OnStageSelect(int n, bool chosen);
  void OnStageSlider(int n, int position, bool dragging);
  void OnStageEdit(int n, const std::string& typed);
  void OnStageColour(int n);
  // The display-only pair: the slider's value, the box's text.
  void OnYorbeSliderMoved(int n, int value);
  void OnYorbeEditLeft(int n, const std::string& typed);

 private:
  CZenthariUSBDevice* Page() const;
  CZenthariMouseDevice* MousePage() const;
  // What a commit to the profile and the mouse came to, told to the user.
  void Report(CZenthariMouseDevice& page, int result);
  void ReportSave(bool saved);

  SelectedPage m_selectedPage;
  ColourPicker m_pickColour;
  IUserNotice* m_notice = nullptr;
};

}  // namespace pages
