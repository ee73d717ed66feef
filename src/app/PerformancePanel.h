#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pages {
class CZenthariMouseDevice;
class CZenthariUSBDevice;
}  // namespace pages

namespace app {

class CNotifyRouter;

// The performance settings of the mouse (and, later, keyboard) pages: DPI
// stages, report rate, sensor options, sleep and debounce times, the logo
// light mode and the pointer values kept with a profile. No state of its own:
// every handler works on the selected page, stores the changed record in its
// profile, saves the profile file and, for what the device keeps, writes the
// settings at once. UI thread only.
class CPerformancePanel {
 public:
  // Opens the colour picker on an initial 0xRRGGBB colour; the colour on OK.
  using ColourPicker = std::function<std::optional<uint32_t>(uint32_t initial)>;

  // The page the user works on (the device list's selection); null for none.
  using SelectedPage = std::function<pages::CZenthariUSBDevice*()>;

  CPerformancePanel(SelectedPage selectedPage, ColourPicker pickColour);

  // Binds the panel's handlers to their routes.
  void RegisterRoutes(CNotifyRouter& router);

  // The handlers, by control name and the index split from it.
  void OnReportRate(int n);
  void OnSensorOption(const std::string& prefix, int n);
  void OnComboChoice(const std::string& name);
  void OnPointerValue(const std::string& name);
  void OnStageEnable(int n);
  void OnStageSelect(int n);
  void OnStageSlider(int n, bool dragging);
  void OnStageEdit(int n);
  void OnStageColour(int n);
  void OnYorbeSliderMoved(int n);
  void OnYorbeEditLeft(int n);

 private:
  pages::CZenthariUSBDevice* Page() const;
  pages::CZenthariMouseDevice* MousePage() const;

  SelectedPage m_selectedPage;
  ColourPicker m_pickColour;
};

}  // namespace app
