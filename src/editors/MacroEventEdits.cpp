/*
 * Provides the pure event helpers behind the macro editor: the name key a row shows, the event a
 * mouse insertion button stands for, and inserting or moving one event in a vector. They change
 * only the vector they are given and read the KeyboardList and MouseActionTable catalogues. The
 * caller keeps the list rows in step.
 */
#include "editors/MacroEventEdits.h"

#include <algorithm>

#include "config/KeyFunctionCatalogue.h"
#include "platform/core/MessageNumbers.h"

namespace editors {

namespace {

constexpr int kButtonRows = 10;
// Forward press and release sit at rows 6 and 7, back at 8 and 9; rows 0..5 hold the other button
// messages.
constexpr int kForwardPressRow = 6;
constexpr int kBackPressRow = 8;

}  // namespace

// Modifiers are the first kModifierEntryCount keyboard entries, matched on p1. Ordinary keys come
// after them, matched on p2 with p1 zero. The first match wins, and no match gives an empty key.
std::string MacroEventNameKey(const MacroEvent& e) {
  const auto keys = KeyboardList();
  switch (e.type) {
    case MacroEventType::kModifierKey:
      for (int i = 0; i < kModifierEntryCount; ++i)
        if (keys[static_cast<size_t>(i)].function.p1 == e.button) return std::string(keys[static_cast<size_t>(i)].nameKey);
      return {};
    case MacroEventType::kKey:
      for (size_t i = kModifierEntryCount; i < keys.size(); ++i)
        if (keys[i].function.p2 == e.button && keys[i].function.p1 == 0) return std::string(keys[i].nameKey);
      return {};
    case MacroEventType::kMouseButton: {
      const auto rows = MouseActionTable();
      for (int i = 0; i < kButtonRows; ++i)
        if (rows[static_cast<size_t>(i)].mask == e.button) return std::string(rows[static_cast<size_t>(i)].nameKey);
      return {};
    }
    case MacroEventType::kHorizontalMove: return e.down ? "mouse_move_to_left_text" : "mouse_move_to_right_text";
    case MacroEventType::kVerticalMove: return e.down ? "mouse_move_to_up_text" : "mouse_move_to_down_text";
    default: return {};
  }
}

bool IsKeyboardEvent(const MacroEvent& e) {
  return e.type == MacroEventType::kModifierKey || e.type == MacroEventType::kKey;
}

// out is reset first, so fields not set keep their defaults. The delay is set even when false is
// returned.
bool MouseInsertEvent(unsigned message, int detail, int distance, int delay, MacroEvent& out) {
  out = MacroEvent{};
  out.delay = delay;
  if (message == kMouseMoveMessage) {
    if (detail < 0 || detail > 3) return false;
    out.type = detail < 2 ? MacroEventType::kHorizontalMove : MacroEventType::kVerticalMove;
    out.down = detail == 0 || detail == 2;  // left, up
    out.button = distance & 0xFF;
    return true;
  }
  const auto rows = MouseActionTable();
  int row = -1;
  // For X buttons the detail picks the row and an up message adds 1, so detail 1 with WM_XBUTTONUP
  // gives row 9. Any other detail fails.
  if (message == platform::WM_XBUTTONDOWN || message == platform::WM_XBUTTONUP) {
    const int release = message == platform::WM_XBUTTONUP ? 1 : 0;
    if (detail == 0) row = kForwardPressRow + release;
    else if (detail == 1) row = kBackPressRow + release;
  } else {
    // Other messages are sought in rows 0..5 only, and the last match wins.
    for (int i = 0; i < kForwardPressRow; ++i)
      if (rows[static_cast<size_t>(i)].message == message) row = i;
  }
  if (row < 0) return false;
  const MouseActionRow& r = rows[static_cast<size_t>(row)];
  out.type = MacroEventType::kMouseButton;
  out.button = r.mask;
  // Press or release comes from the top bit of the row's eventByte.
  out.down = (r.eventByte & 0x80) != 0;
  return true;
}

int InsertMacroEvent(std::vector<MacroEvent>& events, int selected, const MacroEvent& e) {
  const int count = static_cast<int>(events.size());
  // An invalid selection counts as 0, so in a non-empty list the event goes to index 1. For
  // example, with 4 events, selected -1 gives 1 and selected 3 gives 4 (the end).
  const int p = selected >= 0 && selected < count ? selected : 0;
  const int at = count == 0 ? 0 : p + 1;
  events.insert(events.begin() + at, e);
  return at;
}

// The event is copied, erased and inserted again. For example, 5 events with 1 selected and
// ToBottom gives to=4: after the erase 4 remain, and inserting at 4 appends.
int MoveMacroEvent(std::vector<MacroEvent>& events, int selected, EventMove move) {
  const int count = static_cast<int>(events.size());
  if (selected < 0 || selected >= count) return -1;
  const bool up = move == EventMove::Up || move == EventMove::ToTop;
  if (up ? selected == 0 : selected == count - 1) return -1;
  int to = selected;
  switch (move) {
    case EventMove::Up: to = selected - 1; break;
    case EventMove::Down: to = selected + 1; break;
    case EventMove::ToTop: to = 0; break;
    case EventMove::ToBottom: to = count - 1; break;
  }
  const MacroEvent e = events[static_cast<size_t>(selected)];
  events.erase(events.begin() + selected);
  events.insert(events.begin() + to, e);
  return to;
}

}  // namespace editors
