#pragma once
#include <array>
#include <optional>
#include <string>

#include "config/MusicStyleFile.h"
#include "ui/WindowImplBase.h"

namespace ui {
class COptionUI;
class CSliderUI;
}  // namespace ui

namespace app {

// The music lighting window: four styles, each with a name and a colour of
// red, green and blue steps 0..9. It edits its own copy of the styles.
class CMusicWnd : public ui::WindowImplBase {
 public:
  enum Result { kCancelled = 0, kConfirmed = 1 };

  // Opens it modally over the owner at the UI scale; the edited styles on OK,
  // nothing on any other way out, and nothing while one is already open.
  static std::optional<MusicStyleSettings> Edit(ui::HWND owner, int scale, const MusicStyleSettings& styles);
  static bool IsOpen() { return s_open != 0; }
  static ui::HWND OpenHandle() { return s_open; }

  const MusicStyleSettings& Styles() const { return m_styles; }
  int Scale() const { return m_scale; }
  void SetScale(int scale);

 protected:
  std::string GetWindowClassName() const override { return "MusicWnd"; }
  std::string GetSkinFile() override { return "music.xml"; }
  void Notify(ui::TNotifyUI& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM command, bool& handled) override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(ui::HWND hwnd) override;

 private:
  bool FindControls();
  void OnWindowInit();
  // The first selected style option gives 0..3; none gives 0; -1 without the options.
  int SelectedStyle();
  void ShowStyleColour(int style);
  void ShowSwatches();
  void OnSlider(int component, int value);
  void OnNameEdited(int n);

  MusicStyleSettings m_styles;
  int m_scale = 96;
  std::array<ui::COptionUI*, MusicStyleSettings::kStyles> m_options{};
  std::array<ui::CSliderUI*, 3> m_sliders{};
  bool m_found = false;
  std::optional<MusicStyleSettings>* m_out = nullptr;
  static ui::HWND s_open;
};

}  // namespace app
