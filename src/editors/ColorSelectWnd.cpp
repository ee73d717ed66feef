/*
 * Runs a modal colour picker whose palette, red/green/blue boxes, preset options and
 * collected-colour slots all feed one current colour, m_colour, and a swatch control,
 * "color_show_btn". PickColour creates the window, checks that its layout was built, then sets the
 * scale and colour and turns the multi-colour option off before ShowModal. The window deletes
 * itself in OnFinalMessage, and the static s_open keeps a second picker from opening meanwhile.
 * Notify is where control goes: window-init fills the options from the colour option file, each
 * later choice updates the colour and the swatch, and OK writes the swatch colour through m_out
 * into PickColour's local result.
 */
#include "editors/ColorSelectWnd.h"

#include <cctype>

#include "platform/core/DiagnosticsSink.h"
#include "platform/core/MessageNumbers.h"
#include "ui/ColorPaletteUI.h"
#include "ui/NameNoCase.h"
#include "ui/OptionUI.h"

namespace editors {

namespace {
// SplitIndexedName lowercases the prefix it returns, so these lower-case prefixes match control
// names in any case.
const char kPresetPrefix[] = "color_option_";
const char kCollectedPrefix[] = "collect_color_option_";
// Drawn on the swatch while the multi-colour state is on, covering its background colour.
const char kMultiImage[] = "common/base1.png";

// Control names are compared without regard to case.
bool NameIs(const std::string& name, const char* want) {
  return ui::EqualsNoCase(name, want);
}

// "collect_color_option_7" -> prefix "collect_color_option_" (lower case) and 7.
bool SplitIndexedName(const std::string& name, std::string& prefix, int& index) {
  // Walks back over the trailing digits; "7color" ends in a letter, so start stays at end and the
  // name is not indexed.
  std::size_t end = name.size();
  std::size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  // Rejects no digits, a name of digits only, digits not preceded by '_', and more than four
  // digits, which also keeps stoi from overflowing.
  if (start == end || start == 0 || name[start - 1] != '_' || end - start > 4) return false;
  prefix = ui::ToLowerAscii(name.substr(0, start));
  index = std::stoi(name.substr(start));
  return true;
}

// Leading decimal digits; no digits read as "empty".
std::optional<int> LeadingNumber(const std::string& text) {
  // Leading whitespace is skipped. Once v passes 255 it stops growing, so "300" reads 3, 30, 300
  // and stays 300, and a long digit run can't overflow yet still reads above 255.
  long v = 0;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const std::size_t first = i;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (v <= 255) v = v * 10 + (text[i] - '0');  // stop growing once it is past the limit
  // No digit after the whitespace, as in "" or "abc", gives nullopt; "12abc" gives 12.
  if (i == first) return std::nullopt;
  return static_cast<int>(v);
}
}  // namespace

// Handle of the open picker, 0 when none; set only once PickColour's window has a built layout,
// cleared in OnFinalMessage.
ui::HWND CColorSelectWnd::s_open = 0;

std::optional<std::uint32_t> CColorSelectWnd::PickColour(ui::HWND owner, int dpi, std::uint32_t initial) {
  // One picker at a time: a call while one is open gets nothing and shows nothing.
  if (s_open) return std::nullopt;
  std::optional<std::uint32_t> chosen;
  // Heap-allocated because OnFinalMessage deletes the window itself.
  auto* wnd = new CColorSelectWnd();
  wnd->Create(owner, "PalletDialog", ui::WS_POPUP | ui::WS_CLIPCHILDREN, ui::WS_EX_TOOLWINDOW);
  // A skin that failed to build closes the window as cancelled, and s_open is never set for it.
  if (!wnd->IsLayoutBuilt()) {
    wnd->Close(kCancelled);
    return std::nullopt;
  }
  s_open = wnd->GetHWND();
  // OK writes through this pointer to the local before closing; it is read once ShowModal returns.
  wnd->m_out = &chosen;
  wnd->SetPickerDpi(dpi);
  wnd->SetPickerColour(initial);
  // Zero disables and unselects the "7color" option and hides its layout, so this picker never
  // offers the multi-colour choice.
  wnd->ShowMultiColour(0);
  wnd->CenterWindow();
  wnd->ShowModal();  // the window deletes itself when it closes
  return chosen;
}

void CColorSelectWnd::InitWindow() {
  // Null when the skin has no "Pallet" control or it is of another type; every palette use checks
  // for that.
  m_palette = dynamic_cast<ui::CColorPaletteUI*>(m_pm.FindControl("Pallet"));
}

void CColorSelectWnd::SetPickerDpi(int dpi) {
  // An unchanged DPI does nothing. An invalid one is logged and replaced by 96, and m_dpi follows
  // what was given to the paint manager.
  if (dpi == m_dpi) return;
  if (!ui::CPaintManagerUI::IsValidDPI(dpi)) {
    platform::WriteDiagnostics("SET_WND DPI SET ERROR");
    dpi = 96;
  }
  m_dpi = dpi;
  m_pm.SetDPI(dpi);
}

void CColorSelectWnd::ShowColour(std::uint32_t colour) {
  // Sets only the swatch, unlike SetPickerColour, which also moves the palette, stores m_colour
  // and refills the boxes.
  if (ui::CControlUI* show = m_pm.FindControl("color_show_btn")) show->SetBkColor(colour);
}

void CColorSelectWnd::ShowComponents(std::uint32_t colour) {
  // Colours are 0xAARRGGBB: 0xFF336699 fills the boxes with 51, 102 and 153.
  const char* names[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
  const int shifts[] = {16, 8, 0};
  for (int k = 0; k < 3; ++k)
    if (ui::CControlUI* e = m_pm.FindControl(names[k])) e->SetText(std::to_string((colour >> shifts[k]) & 0xFF));
}

void CColorSelectWnd::SetPickerColour(std::uint32_t colour) {
  if (ui::CControlUI* show = m_pm.FindControl("color_show_btn")) {
    // Clears the multi-colour image so the new background shows.
    show->SetBkImage("");
    show->SetBkColor(colour);
    show->Invalidate();
  }
  if (m_palette) m_palette->SetSelectColor(colour);
  m_colour = colour;
  ShowComponents(colour);
}

void CColorSelectWnd::ShowMultiColour(int show) {
  auto* multi = dynamic_cast<ui::COptionUI*>(m_pm.FindControl("7color"));
  if (multi) {
    multi->SetEnabled(show != 0);
    if (show == 0) multi->Selected(false, false);
  }
  if (ui::CControlUI* box = m_pm.FindControl("7color_layout")) box->SetVisible(show != 0);
}

void CColorSelectWnd::SetMultiColourState(int state) {
  // Any nonzero state counts as on, for the option and for the swatch image.
  m_multiColour = state;
  if (auto* multi = dynamic_cast<ui::COptionUI*>(m_pm.FindControl("7color"))) multi->Selected(state != 0, false);
  if (ui::CControlUI* show = m_pm.FindControl("color_show_btn")) show->SetBkImage(state ? kMultiImage : "");
}

ui::COptionUI* CColorSelectWnd::Preset(int i) const {
  // Finds "color_option_<i>"; an index with no such option control gives null.
  return dynamic_cast<ui::COptionUI*>(m_pm.FindControl(kPresetPrefix + std::to_string(i)));
}

ui::COptionUI* CColorSelectWnd::CollectedOption(int i) const {
  return dynamic_cast<ui::COptionUI*>(m_pm.FindControl(kCollectedPrefix + std::to_string(i)));
}

void CColorSelectWnd::OnWindowInit() {
  // Runs on the window-init notification: the file is loaded before any option is filled from it,
  // and the colour and multi-colour state stored before the window showed are put on the controls
  // first.
  m_file.Load();  // brings the default copy in when the file is missing or broken
  SetPickerColour(m_colour);
  SetMultiColourState(m_multiColour);
  LoadPresetColours();
  LoadCollectedColours();
}

void CColorSelectWnd::LoadPresetColours() {
  for (int i = 0; i < ColourOptionFile::kSlots; ++i) {
    auto colour = m_file.Preset(i);
    // A preset the file does not give keeps the colour from the skin.
    if (ui::COptionUI* o = Preset(i); o && colour) o->SetBkColor(*colour);
  }
  // Only stored; the preset options' own selection is left as the skin has it.
  m_presetSelection = m_file.PresetSelection();
}

void CColorSelectWnd::LoadCollectedColours() {
  for (int i = 0; i < ColourOptionFile::kSlots; ++i) {
    auto slot = m_file.CollectedSlot(i);
    ui::COptionUI* o = CollectedOption(i);
    if (!slot || !o) continue;
    // An empty slot shows white. User data "1" marks a filled slot, and saving and selecting test
    // that mark.
    const std::uint32_t shown = slot->filled ? slot->colour : 0xFFFFFFFF;
    o->SetBkColor(shown);
    o->SetAttribute("selectedbkcolor", "#" + ColourOptionFile::FormatColour(shown));
    o->SetUserData(slot->filled ? "1" : "0");
    if (slot->filled) o->SetBorderSize(0);
  }
  // Every opening starts with no slot chosen, whatever the file says.
  m_collectedSelection = -1;
}

void CColorSelectWnd::SavePresetColours() {
  for (int i = 0; i < ColourOptionFile::kSlots; ++i)
    if (ui::COptionUI* o = Preset(i)) m_file.SetPreset(i, o->GetBkColor());
  m_file.SetPresetSelection(m_presetSelection);
  m_file.Save();
}

void CColorSelectWnd::SaveCollectedColours() {
  for (int i = 0; i < ColourOptionFile::kSlots; ++i) {
    ui::COptionUI* o = CollectedOption(i);
    // Only slots marked filled are written; empty slots are left as the file has them.
    if (o && o->GetUserData() == "1") m_file.Collect(i, o->GetBkColor());
  }
  m_file.SetCollectedSelection(m_collectedSelection);
  m_file.Save();
}

void CColorSelectWnd::TakeCurrentColour() {
  // m_collectedSelection may be -1, which finds no control.
  ui::COptionUI* slot = CollectedOption(m_collectedSelection);
  // The current colour goes into the collected slot only while that slot's option is selected; it
  // is then marked filled and the file saved.
  if (slot && slot->IsSelected()) {
    slot->SetBkColor(m_colour);
    slot->SetAttribute("selectedbkcolor", "#" + ColourOptionFile::FormatColour(m_colour));
    slot->Selected(true);
    slot->SetUserData("1");
    slot->SetBorderSize(0);
    SaveCollectedColours();
  }
  ShowColour(m_colour);
  // Any colour taken this way ends the multi-colour state.
  SetMultiColourState(0);
}

void CColorSelectWnd::ReadEdits() {
  const char* names[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
  int parts[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    ui::CControlUI* e = m_pm.FindControl(names[k]);
    if (!e) continue;
    // A box with no digits is rewritten as 0 and one above 255 as 255; a missing box leaves its
    // part 0.
    std::optional<int> v = LeadingNumber(e->GetText());
    if (!v) {
      e->SetText("0");
      v = 0;
    } else if (*v > 255) {
      e->SetText("255");
      v = 255;
    }
    parts[k] = *v;
  }
  // Opaque alpha plus the three parts: red 51, green 102, blue 153 give 0xFF336699.
  m_colour = 0xFF000000u + static_cast<std::uint32_t>(parts[0]) * 65536u + static_cast<std::uint32_t>(parts[1]) * 256u +
             static_cast<std::uint32_t>(parts[2]);
  if (m_palette) m_palette->SetSelectColor(m_colour);
  TakeCurrentColour();
}

void CColorSelectWnd::Notify(ui::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::string& name = msg.pSender->GetName();
  const std::string& type = msg.sType;
  std::string prefix;
  int index = -1;
  // Split on every notification; only names ending in "_" and one to four digits are indexed.
  const bool indexed = SplitIndexedName(name, prefix, index);

  if (type == ui::notify::kWindowInit) {
    OnWindowInit();
  } else if (type == ui::notify::kSelectChanged && indexed && prefix == kPresetPrefix) {
    m_presetSelection = index;
    SavePresetColours();
    m_colour = msg.pSender->GetBkColor();
    if (m_palette) m_palette->SetSelectColor(m_colour);
    TakeCurrentColour();
    ShowComponents(m_colour);
  } else if (type == ui::notify::kSelectChanged && indexed && prefix == kCollectedPrefix) {
    m_collectedSelection = index;
    if (msg.pSender->GetUserData() == "1") {
      SaveCollectedColours();
      const std::uint32_t c = msg.pSender->GetBkColor();
      ShowColour(c);
      SetMultiColourState(0);
      if (m_palette) m_palette->SetSelectColor(c);
      ShowComponents(c);
    }
  } else if (type == ui::notify::kCheckClick && NameIs(name, "7color")) {
    auto* multi = dynamic_cast<ui::COptionUI*>(msg.pSender);
    m_multiColour = multi && multi->IsSelected() ? 1 : 0;
    if (ui::CControlUI* show = m_pm.FindControl("color_show_btn")) show->SetBkImage(m_multiColour ? kMultiImage : "");
  } else if (type == ui::notify::kKillFocus &&
             (NameIs(name, "color_edit_r") || NameIs(name, "color_edit_g") || NameIs(name, "color_edit_b"))) {
    ReadEdits();
  } else if (type == ui::notify::kColorChanged && NameIs(name, "Pallet")) {
    if (m_palette) m_colour = m_palette->GetSelectColor();
    TakeCurrentColour();
    ShowComponents(m_colour);
  } else if (type == ui::notify::kClick) {
    // Minimise, maximise and restore go through WM_SYSCOMMAND, so OnSysCommand swaps the maximise
    // and restore buttons.
    if (NameIs(name, "closebtn") || NameIs(name, "laterbtn")) Close(kCancelled);
    else if (NameIs(name, "minbtn")) SendMessage(platform::WM_SYSCOMMAND, platform::SC_MINIMIZE, 0);
    else if (NameIs(name, "maxbtn")) SendMessage(platform::WM_SYSCOMMAND, platform::SC_MAXIMIZE, 0);
    else if (NameIs(name, "restorebtn")) SendMessage(platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
    else if (NameIs(name, "okbtn")) {
      // Without a palette the picker closes with kNoPalette and m_out is not written, so
      // PickColour returns nothing.
      if (!m_palette) {
        Close(kNoPalette);
        return;
      }
      ui::CControlUI* show = m_pm.FindControl("color_show_btn");
      // The result is the swatch's background, which a collected slot can set without changing
      // m_colour; no swatch gives 0.
      m_colour = show ? show->GetBkColor() : 0;
      if (m_out) *m_out = m_colour;
      Close(kChosen);
    }
  }
}

ui::LRESULT CColorSelectWnd::OnSysCommand(ui::WPARAM command, bool& handled) {
  // The low four bits of the command are masked off before comparing.
  if ((command & 0xFFF0) == platform::SC_CLOSE) {
    // Alt+F4 is a cancel; the program goes on.
    Close(kCancelled);
    handled = true;
    return 0;
  }
  ui::LRESULT r = ui::WindowImplBase::OnSysCommand(command, handled);
  // After the base handling, the maximise and restore buttons are swapped to match the window's
  // state.
  if (GetWidget()) {
    const bool maximised = IsMaximized();
    if (ui::CControlUI* b = m_pm.FindControl("maxbtn")) b->SetVisible(!maximised);
    if (ui::CControlUI* b = m_pm.FindControl("restorebtn")) b->SetVisible(maximised);
  }
  return r;
}

ui::LRESULT CColorSelectWnd::HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM, bool& handled) {
  handled = false;
  if (msg == platform::WM_DPICHANGED) {
    // The new DPI is taken from the low word of wParam, and m_dpi changes only if the paint
    // manager accepts it.
    const int dpi = static_cast<int>(wParam & 0xFFFF);
    if (m_pm.SetDPI(dpi)) m_dpi = dpi;
    handled = true;
  } else if (msg == platform::kLanguageChangedMessage) {
    // Flags the whole tree for update so resource texts are read again in the new language.
    if (ui::CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
    handled = true;
  }
  // Other messages are left unhandled.
  return 0;
}

void CColorSelectWnd::OnFinalMessage(ui::HWND) {
  // Cleared before the delete so a new picker may open; nothing of the object is used after it.
  s_open = 0;
  delete this;
}

}  // namespace editors
