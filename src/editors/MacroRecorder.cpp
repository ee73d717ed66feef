/*
 * Turns keyboard and mouse hook messages into macro events and places them in an event list with
 * their delays. Start sets the mode and fixed delay, restarts the clock and clears the memory of
 * the last key press and mouse message; that memory drops repeats. Each Place that adds an event
 * measures the time since the previous one and gives it to the event before the new row. So an
 * event's delay is the gap after it, filled in by the next recorded event.
 */
#include "editors/MacroRecorder.h"

#include <chrono>
#include <cstdlib>

#include "config/KeyFunctionCatalogue.h"
#include "config/KeyFunctionEncoding.h"
#include "platform/core/MessageNumbers.h"

namespace editors {

namespace {

// Rows of the mouse action table: the five buttons, press and release.
constexpr int kButtonRows = 10;
constexpr int kForwardPressRow = 6;
constexpr int kBackPressRow = 8;
// The X button id is the high word of mouseData: 1 is back, 2 is forward.
constexpr std::uint32_t kXButtonBack = 1;
constexpr std::uint32_t kXButtonForward = 2;

bool IsKeyDown(unsigned message) { return message == platform::WM_KEYDOWN || message == platform::WM_SYSKEYDOWN; }

MacroEvent FromMouseRow(const MouseActionRow& row) {
  MacroEvent e;
  e.type = MacroEventType::kMouseButton;
  e.button = row.mask;
  e.down = (row.eventByte & 0x80) != 0;
  return e;
}

}  // namespace

CMacroRecorder::CMacroRecorder(Clock clock) : clock_(std::move(clock)) {}

// The milliseconds wrap within 32 bits, and MeasuredDelay subtracts unsigned values, so a wrap
// between two events still yields the true gap.
std::uint32_t CMacroRecorder::SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Reading stops at the first non-digit, so "" gives 0 and "25ms" gives 25. It returns
// kMaxEventDelay as soon as the value passes it, which also keeps the sum from overflowing.
int CMacroRecorder::ParseFixedDelay(const std::string& text) {
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > kMaxEventDelay) return kMaxEventDelay;
  }
  return static_cast<int>(value);
}

void CMacroRecorder::Start(int mode, int fixedDelay) {
  mode_ = mode;
  // The fixed delay is kept only in fixed-delay mode. The memory resets let the first key press
  // and mouse message through.
  if (mode == kRecordFixedDelay) fixedDelay_ = fixedDelay;
  lastTime_ = clock_();
  haveKeyDown_ = false;
  lastMouseMessage_ = 0;
}

std::optional<MacroEvent> CMacroRecorder::KeyEvent(unsigned message, std::uint32_t scanCode, bool extended) {
  const bool down = IsKeyDown(message);
  // A held key repeats its press: only the first one counts.
  if (down) {
    if (haveKeyDown_ && lastKeyScan_ == scanCode && lastKeyExtended_ == extended) return std::nullopt;
    haveKeyDown_ = true;
    lastKeyScan_ = scanCode;
    lastKeyExtended_ = extended;
  } else if (haveKeyDown_ && lastKeyScan_ == scanCode && lastKeyExtended_ == extended) {
    haveKeyDown_ = false;
  }
  const int index = RecogniseCapturedKey(static_cast<std::uint8_t>(scanCode), extended);
  // Scan codes above 0xFF are refused because the lookup saw only their low byte.
  if (index < 0 || scanCode > 0xFF) return std::nullopt;
  const KeyFunction& f = KeyboardList()[static_cast<size_t>(index)].function;
  MacroEvent e;
  e.down = down;
  // A non-zero p2 makes an ordinary key, otherwise a modifier from p1, the same split
  // MacroEventNameKey uses.
  if (f.p2 != 0) {
    e.button = f.p2;
    e.type = MacroEventType::kKey;
  } else {
    e.button = f.p1;
    e.type = MacroEventType::kModifierKey;
  }
  return e;
}

std::optional<MacroEvent> CMacroRecorder::MouseEvent(unsigned message, std::uint32_t mouseData, bool onStopButton) {
  const auto rows = MouseActionTable();
  int row = -1;
  if (message == platform::WM_XBUTTONDOWN || message == platform::WM_XBUTTONUP) {
    // For example, mouseData 0x00020000 gives x=2, so forward press or release.
    const std::uint32_t x = mouseData >> 16;
    const int release = message == platform::WM_XBUTTONUP ? 1 : 0;
    if (x == kXButtonForward) row = kForwardPressRow + release;
    else if (x == kXButtonBack) row = kBackPressRow + release;
    else return std::nullopt;
  } else {
    for (int i = 0; i < kForwardPressRow; ++i)
      if (rows[static_cast<size_t>(i)].message == message) row = i;
    if (row < 0) return std::nullopt;
  }
  // The same message twice in a row is dropped, for example two left-downs with no up between
  // them. The stop-button click still updates the memory before it is dropped.
  if (message == lastMouseMessage_) return std::nullopt;
  lastMouseMessage_ = message;
  // The click that stops the recording is no part of it.
  if (onStopButton && (message == platform::WM_LBUTTONDOWN || message == platform::WM_LBUTTONUP)) return std::nullopt;
  static_assert(kBackPressRow + 1 < kButtonRows);
  return FromMouseRow(rows[static_cast<size_t>(row)]);
}

// Real-time mode moves lastTime_ forward and caps the gap at kMaxEventDelay. Fixed mode gives
// fixedDelay_, and any other mode gives 0.
int CMacroRecorder::MeasuredDelay() {
  switch (mode_) {
    case kRecordRealTime: {
      const std::uint32_t now = clock_();
      const std::uint32_t elapsed = now - lastTime_;
      lastTime_ = now;
      return elapsed >= static_cast<std::uint32_t>(kMaxEventDelay) ? kMaxEventDelay : static_cast<int>(elapsed);
    }
    case kRecordFixedDelay: return fixedDelay_;
    default: return 0;
  }
}

RecordedPlacement CMacroRecorder::Place(std::vector<MacroEvent>& events, int selected, RecordVariant variant,
                                        const MacroEvent& recorded) {
  RecordedPlacement r;
  const int count = static_cast<int>(events.size());
  const bool hasSelection = selected >= 0 && selected < count;
  // Append works without a selection; both inserts and Replace need one. Replace keeps the
  // target's delay.
  if (variant != RecordVariant::Append && !hasSelection) return r;
  if (variant == RecordVariant::Replace) {
    MacroEvent& target = events[static_cast<size_t>(selected)];
    target.button = recorded.button;
    target.type = recorded.type;
    r.placed = true;
    r.selected = selected;
    return r;
  }
  // Adding stops at kMaxRecordedEvents, with placed left false.
  if (count >= kMaxRecordedEvents) return r;
  int at = count;
  if (variant == RecordVariant::InsertBefore) at = selected;
  if (variant == RecordVariant::InsertAfter) at = selected + 1;
  MacroEvent e = recorded;
  // In fixed mode the new event carries the fixed delay, except at index 0; otherwise it gets 0
  // until the next event times it.
  e.delay = mode_ == kRecordFixedDelay && at > 0 ? fixedDelay_ : 0;
  const int measured = MeasuredDelay();
  events.insert(events.begin() + at, e);
  r.placed = true;
  r.newRow = at;
  r.selected = variant == RecordVariant::InsertBefore ? at + 1 : at;
  r.timedRow = at - 1;
  // For example, in real-time mode, A at index 0 and a key appended 120 ms after the previous
  // Place gives A.delay=120. With InsertBefore and selected 2, at=2, the shifted old event is
  // reselected at 3 and row 1 is timed.
  if (r.timedRow >= 0) events[static_cast<size_t>(r.timedRow)].delay = measured;
  return r;
}

}  // namespace editors
