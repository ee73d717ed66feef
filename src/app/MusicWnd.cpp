/*
 * A modal window edits a private copy of the music lighting styles and hands that copy back only
 * when OK is pressed. Edit creates the window on the heap, builds music.xml, records the handle in
 * s_open and points m_out at its local result before the modal loop runs. Notify sends window
 * init, option selection, slider moves, name-box focus loss and button clicks into helpers that
 * change m_styles and redraw the sliders, value labels and swatches. The control pointers are
 * looked up once through FindControls and kept. OnFinalMessage clears s_open and deletes the
 * window, so each Edit call uses a fresh window.
 */
#include "app/MusicWnd.h"

#include <algorithm>

#include "app/AboutWnd.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/core/MessageNumbers.h"
#include "ui/ControlUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"

namespace app {

namespace {
// Both tables are indexed by component: 0 red, 1 green, 2 blue. This is the same order as the
// style's three colour bytes, style * 3 + component, and as the values array in ShowStyleColour.
const char* const kSliderNames[] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
const char* const kValueNames[] = {"audio_r_value", "audio_g_value", "audio_b_value"};
// Language keys of the names an emptied name box falls back to.
const char* const kDefaultNameKeys[] = {"第一组", "第二组", "第三组", "第四组"};
// Option and name-box names are these prefixes followed by one digit from 1 to 4. Swatch names add
// a number to a prefix that already ends in an underscore, so the first swatch is audio_swatch_1.
const char kOptionPrefix[] = "audio_select_tab";
const char kEditPrefix[] = "audio_edit_name";
const char kSwatchPrefix[] = "audio_swatch_";

// A step of 0..9 as a colour channel.
std::uint32_t Channel(int step) { return static_cast<std::uint32_t>(std::clamp(step, 0, 9) * 255 / 9); }

// "audio_edit_name3" -> 3 for that prefix; 0 otherwise.
int IndexAfter(const std::string& name, const char* prefix) {
  const std::string p = prefix;
  // The name must be exactly one character longer than the prefix, so "audio_edit_name12" and a
  // bare "audio_edit_name" both give 0.
  if (name.size() != p.size() + 1 || name.compare(0, p.size(), p) != 0) return 0;
  const char c = name.back();
  // A trailing '0' or any digit from '5' to '9' also gives 0, and callers take 0 to mean the
  // control is not one of theirs.
  return c >= '1' && c <= '4' ? c - '0' : 0;
}
}  // namespace

// s_open is nonzero from a successful build until the final message, and the window is not created
// again while it is set.
ui::HWND CMusicWnd::s_open = 0;

std::optional<MusicStyleSettings> CMusicWnd::Edit(ui::HWND owner, int scale, const MusicStyleSettings& styles) {
  // A second request while a window is open gives nothing, and no second window is shown.
  if (s_open) return std::nullopt;
  std::optional<MusicStyleSettings> result;
  auto* wnd = new CMusicWnd();
  wnd->m_styles = styles;
  // A style outside 0..kStyles-1 becomes 0, so m_options[m_styles.style] in OnWindowInit stays
  // inside the array.
  if (wnd->m_styles.style >= MusicStyleSettings::kStyles) wnd->m_styles.style = 0;
  wnd->Create(owner, "  ", ui::WS_POPUP | ui::WS_VISIBLE, ui::WS_EX_TOOLWINDOW, 0, 0, 369, 276);
  // When the layout fails the window is closed before s_open is set, and the caller gets nothing.
  if (!wnd->IsLayoutBuilt()) {
    platform::WriteDiagnostics("music.xml: " + wnd->GetBuildError());
    wnd->Close(kCancelled);
    return std::nullopt;
  }
  s_open = wnd->GetHWND();
  // The OK handler writes the edited copy through this pointer. Any other way of closing leaves
  // result empty.
  wnd->m_out = &result;
  wnd->SetScale(scale);
  wnd->CenterWindow();
  // wnd must not be touched after this call, because OnFinalMessage deletes it.
  wnd->ShowModal();  // the window deletes itself when it closes
  return result;
}

void CMusicWnd::SetScale(int scale) {
  // When the scale is unchanged the DPI is not set again.
  if (scale == m_scale) return;
  if (!ui::CPaintManagerUI::IsValidDPI(scale)) {
    platform::WriteDiagnostics("SET_WND DPI SET ERROR");
    // An invalid scale falls back to 96 and is still applied, so the layout never keeps an invalid
    // DPI.
    scale = 96;
  }
  m_scale = scale;
  m_pm.SetDPI(scale);
}

bool CMusicWnd::FindControls() {
  // Only success is remembered. After a failure every later call searches again and writes the
  // diagnostic again.
  if (m_found) return true;
  for (int n = 1; n <= MusicStyleSettings::kStyles; ++n)
    m_options[static_cast<std::size_t>(n - 1)] =
        dynamic_cast<ui::COptionUI*>(m_pm.FindControl(kOptionPrefix + std::to_string(n)));
  for (int k = 0; k < 3; ++k) m_sliders[static_cast<std::size_t>(k)] = dynamic_cast<ui::CSliderUI*>(m_pm.FindControl(kSliderNames[k]));
  m_found = true;
  // m_found collects the result: all four options and all three sliders must be non-null.
  for (auto* o : m_options) m_found = m_found && o;
  for (auto* s : m_sliders) m_found = m_found && s;
  // A layout without them is a fault of music.xml.
  if (!m_found) platform::WriteDiagnostics("GetAudioLightInfo control is NULL");
  return m_found;
}

void CMusicWnd::OnWindowInit() {
  if (!FindControls()) return;
  for (ui::CSliderUI* s : m_sliders) {
    s->SetMinValue(0);
    s->SetMaxValue(MusicStyleSettings::kComponentMax);
  }
  // Selected with the second argument false marks the stored style without going through the usual
  // selection path, and then ShowStyleColour fills in that style's colour.
  m_options[m_styles.style]->Selected(true, false);
  ShowStyleColour(m_styles.style);
  // Name boxes are optional, and a missing one is simply skipped.
  for (int n = 1; n <= MusicStyleSettings::kStyles; ++n)
    if (ui::CControlUI* e = m_pm.FindControl(kEditPrefix + std::to_string(n)))
      e->SetText(m_styles.names[static_cast<std::size_t>(n - 1)]);
  ShowSwatches();
}

int CMusicWnd::SelectedStyle() {
  if (!FindControls()) return -1;
  for (int s = 0; s < MusicStyleSettings::kStyles; ++s)
    if (m_options[static_cast<std::size_t>(s)]->IsSelected()) return s;
  // When no option is selected, style 0 is used so that slider edits still land somewhere.
  return 0;
}

void CMusicWnd::ShowStyleColour(int style) {
  if (!FindControls() || style < 0 || style >= MusicStyleSettings::kStyles) return;
  const int values[] = {m_styles.Red(style), m_styles.Green(style), m_styles.Blue(style)};
  for (int k = 0; k < 3; ++k) {
    m_sliders[static_cast<std::size_t>(k)]->SetValue(values[k]);
    if (ui::CControlUI* label = m_pm.FindControl(kValueNames[k]))
      label->SetText(std::to_string(m_sliders[static_cast<std::size_t>(k)]->GetValue()));
  }
}

void CMusicWnd::ShowSwatches() {
  for (int s = 0; s < MusicStyleSettings::kStyles; ++s) {
    ui::CControlUI* swatch = m_pm.FindControl(kSwatchPrefix + std::to_string(s + 1));
    if (!swatch) continue;
    // Each swatch is 0xAARRGGBB with full alpha. For example, red 9, green 0 and blue 5 give
    // channels 255, 0 and 5*255/9 = 141, which is 0xFFFF008D.
    swatch->SetBkColor(0xFF000000u | Channel(m_styles.Red(s)) << 16 | Channel(m_styles.Green(s)) << 8 |
                       Channel(m_styles.Blue(s)));
    swatch->Invalidate();
  }
}

void CMusicWnd::OnSlider(int component, int value) {
  const int style = SelectedStyle();
  if (style < 0) return;
  // The colours are stored flat. For example, the blue of style 2 is at index 2*3+2 = 8.
  m_styles.colours[static_cast<std::size_t>(style * 3 + component)] = static_cast<std::uint8_t>(value);
  if (ui::CControlUI* label = m_pm.FindControl(kValueNames[component])) label->SetText(std::to_string(value));
  ShowSwatches();
}

void CMusicWnd::OnNameEdited(int n) {
  ui::CControlUI* edit = m_pm.FindControl(kEditPrefix + std::to_string(n));
  if (!edit) return;
  // An emptied box gets the group's default name: the words for the key in the current language,
  // or the key itself when the lookup gives nothing.
  if (edit->GetText().empty()) {
    // The words of the group's default name in the current language.
    const std::string words = WordsOfKey(m_pm, "text_test", kDefaultNameKeys[n - 1]);
    edit->SetText(words.empty() ? kDefaultNameKeys[n - 1] : words);
  }
  // The name is stored even when it has not changed, so what is stored always matches the box.
  m_styles.names[static_cast<std::size_t>(n - 1)] = edit->GetText();
}

void CMusicWnd::Notify(ui::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::string& name = msg.pSender->GetName();
  const std::string& type = msg.sType;
  if (type == ui::notify::kWindowInit) {
    OnWindowInit();
  } else if (type == ui::notify::kSelectChanged) {
    if (const int n = IndexAfter(name, kOptionPrefix)) {
      auto* option = dynamic_cast<ui::COptionUI*>(msg.pSender);
      // Switching options notifies both the newly selected option and the one being deselected.
      // Only the selected one changes the style.
      if (option && !option->IsSelected()) return;  // the one left behind
      m_styles.style = static_cast<std::uint8_t>(n - 1);
      ShowStyleColour(n - 1);
    }
  } else if (type == ui::notify::kValueChanged || type == "movevaluechanged") {
    // Both the final value and the drag notifications are handled, so the swatch follows the
    // slider while it moves.
    for (int k = 0; k < 3; ++k)
      if (name == kSliderNames[k])
        if (auto* slider = dynamic_cast<ui::CSliderUI*>(msg.pSender)) OnSlider(k, slider->GetValue());
  } else if (type == ui::notify::kKillFocus) {
    // Names are taken when the box loses focus, not on each keystroke.
    if (const int n = IndexAfter(name, kEditPrefix)) OnNameEdited(n);
  } else if (type == ui::notify::kClick) {
    if (name == "closebtn") {
      Close(kCancelled);
    } else if (name == "okbtn") {
      // A name still being typed counts as left.
      if (ui::CControlUI* focus = m_pm.GetFocus())
        if (const int n = IndexAfter(focus->GetName(), kEditPrefix)) OnNameEdited(n);
      // m_out is null only when the window was not started through Edit, and then nothing is
      // handed back.
      if (m_out) *m_out = m_styles;
      Close(kConfirmed);
    } else if (name == "minbtn") {
      // Minimising goes through the system command, so OnSysCommand and the base class see it like
      // a title-bar minimise.
      SendMessage(platform::WM_SYSCOMMAND, platform::SC_MINIMIZE, 0);
    }
  }
}

ui::LRESULT CMusicWnd::OnSysCommand(ui::WPARAM command, bool& handled) {
  // The low four bits of a system command are masked off before the comparison, as Win32 requires.
  if ((command & 0xFFF0) == platform::SC_CLOSE) {
    // Alt+F4 is a cancel; the program goes on.
    Close(kCancelled);
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(command, handled);
}

ui::LRESULT CMusicWnd::HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM, bool& handled) {
  handled = false;
  if (msg == platform::WM_DPICHANGED) {
    // The DPI comes from the low word of wParam, which is the X-axis DPI of WM_DPICHANGED.
    const int dpi = static_cast<int>(wParam & 0xFFFF);
    // m_scale changes only when the paint manager accepts the DPI. The message counts as handled
    // either way.
    if (m_pm.SetDPI(dpi)) m_scale = dpi;
    handled = true;
  }
  return 0;
}

void CMusicWnd::OnFinalMessage(ui::HWND) {
  // The window is clearing the flag for its own removal, and after delete this no member may be
  // used.
  s_open = 0;
  delete this;
}

}  // namespace app
