#pragma once
#include <string>
#include <vector>

#include "config/MacroEvent.h"

namespace editors {

// The window message of a mouse move, as the insertion buttons pass it.
inline constexpr unsigned kMouseMoveMessage = 0x0200;

// Which way MoveMacroEvent moves the selected event.
enum class EventMove { Up, Down, ToTop, ToBottom };

// The name key of an event as its row shows it: the key, the button or the
// move; empty for kinds without a name.
std::string MacroEventNameKey(const MacroEvent& e);
// Keyboard events (types 9 and 10) show in the keyboard style, the rest in
// the mouse style.
bool IsKeyboardEvent(const MacroEvent& e);

// The event a mouse button message stands for (0x201 ... 0x20C; for the X
// buttons detail 0 is forward, 1 back), or a move (0x200; detail 0 left,
// 1 right, 2 up, 3 down) by distance, kept to its low 8 bits. False for any
// other message.
bool MouseInsertEvent(unsigned message, int detail, int distance, int delay, MacroEvent& out);

// Puts a hand-made event after the selected one (at the start of an empty
// list); no limit applies. The new row's index.
int InsertMacroEvent(std::vector<MacroEvent>& events, int selected, const MacroEvent& e);

// Moves the selected event; its new index, or -1 when it may not move that
// way (nothing selected, the first up, the last down).
int MoveMacroEvent(std::vector<MacroEvent>& events, int selected, EventMove move);

}  // namespace editors
