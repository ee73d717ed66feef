#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/MacroEvent.h"

namespace editors {

// How a recording times its events.
enum RecordMode : int {
  kRecordRealTime = 1,    // the time the user took between two events
  kRecordFixedDelay = 2,  // the fixed delay after every event
  kRecordNoDelay = 3,     // no delay
};

// Where a recorded event goes in the event list.
enum class RecordVariant {
  Append,        // at the end
  InsertBefore,  // before the selected event
  InsertAfter,   // after the selected event
  Replace,       // no new event: the selected one takes the new key or button
};

// What placing a recorded event did to the list.
struct RecordedPlacement {
  bool placed = false;  // false: dropped (no room, no selection)
  int newRow = -1;      // the inserted event, -1 for a replacement
  int selected = -1;    // the selection afterwards
  int timedRow = -1;    // the event whose delay became the measured time, -1 for none
};

// The recording side of the macro editor without its controls: turns the
// keys and buttons the input hook reports into macro events with their
// delays, filters key repeat and the click on the stop button, and places
// them into an event list. Time comes from a monotonic millisecond clock,
// which tests replace.
class CMacroRecorder {
 public:
  using Clock = std::function<std::uint32_t()>;
  static constexpr int kInitialFixedDelay = 50;
  // Rows a recording fills at most; a menu insertion may add more, then the
  // save refuses the list.
  static constexpr int kMaxRecordedEvents = 60;

  explicit CMacroRecorder(Clock clock = SteadyMilliseconds);

  static std::uint32_t SteadyMilliseconds();
  // The fixed delay as typed: an unsigned decimal number, 65535 at most;
  // what is no number reads as 0.
  static int ParseFixedDelay(const std::string& text);

  // A recording starts: the clock starts, the repeat filters forget.
  void Start(int mode, int fixedDelay);
  // The fixed delay without starting (menu insertions use it).
  void SetFixedDelay(int delay) { fixedDelay_ = delay; }
  int FixedDelay() const { return fixedDelay_; }
  int Mode() const { return mode_; }

  // A key message (WM_KEYDOWN / WM_SYSKEYDOWN press, anything else a
  // release) with the set-1 scan code and extended flag: the event, or none
  // for a repeat or a key the key table lacks.
  std::optional<MacroEvent> KeyEvent(unsigned message, std::uint32_t scanCode, bool extended);
  // A mouse button message with the record's mouse data (X button in the
  // high half); onStopButton: the pointer is on the stop button. None for a
  // repeat, the stop click and messages that are no button of the table.
  std::optional<MacroEvent> MouseEvent(unsigned message, std::uint32_t mouseData, bool onStopButton);

  // Places a recorded event into the list; selected is the selected row (-1
  // for none). Measures the delay only when the event is placed as a new row.
  RecordedPlacement Place(std::vector<MacroEvent>& events, int selected, RecordVariant variant, const MacroEvent& e);

 private:
  int MeasuredDelay();

  Clock clock_;
  int mode_ = kRecordRealTime;
  int fixedDelay_ = kInitialFixedDelay;
  std::uint32_t lastTime_ = 0;
  bool haveKeyDown_ = false;
  std::uint32_t lastKeyScan_ = 0;
  bool lastKeyExtended_ = false;
  unsigned lastMouseMessage_ = 0;
};

}  // namespace editors
