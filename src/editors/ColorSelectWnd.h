#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "config/ColourOptionFile.h"
#include "ui/WindowImplBase.h"

namespace ui {
class CColorPaletteUI;
class COptionUI;
}  // namespace ui

namespace editors {

// The modal colour picker: palette, red/green/blue boxes, twenty preset
// colours and twenty slots of collected colours kept in the colour option file.
class CColorSelectWnd : public ui::WindowImplBase {
 public:
  enum Result { kCancelled = 0, kChosen = 1, kNoPalette = 2 };

  // Opens the picker modally over the owner with the initial colour and UI
  // scale; the chosen colour on OK, nothing on any other way out, and nothing
  // while a picker is already open.
  static std::optional<std::uint32_t> PickColour(ui::HWND owner, int dpi, std::uint32_t initial);
  static bool IsOpen() { return s_open != 0; }
  static ui::HWND OpenHandle() { return s_open; }

  void SetPickerDpi(int dpi);
  void SetPickerColour(std::uint32_t colour);
  std::uint32_t GetPickerColour() const { return m_colour; }
  void ShowMultiColour(int show);
  void SetMultiColourState(int state);
  int GetPickerDpi() const { return m_dpi; }

 protected:
  std::string GetWindowClassName() const override { return "ColorSelectWnd"; }
  std::string GetSkinFile() override { return "PalletDialog.xml"; }
  void InitWindow() override;
  void Notify(ui::TNotifyUI& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM command, bool& handled) override;
  ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(ui::HWND hwnd) override;

 private:
  void OnWindowInit();
  void LoadPresetColours();
  void LoadCollectedColours();
  void SavePresetColours();
  void SaveCollectedColours();
  void TakeCurrentColour();
  void ShowComponents(std::uint32_t colour);
  void ReadEdits();
  void ShowColour(std::uint32_t colour);
  ui::COptionUI* Preset(int i) const;
  ui::COptionUI* CollectedOption(int i) const;

  int m_dpi = 96;
  ui::CColorPaletteUI* m_palette = nullptr;
  std::uint32_t m_colour = 0;
  int m_presetSelection = 4;
  int m_collectedSelection = 0;
  int m_multiColour = 0;
  ColourOptionFile m_file;
  std::optional<std::uint32_t>* m_out = nullptr;
  static ui::HWND s_open;
};

}  // namespace editors
