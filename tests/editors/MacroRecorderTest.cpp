// Recording without controls: key and button messages as the input hook
// sends them, a clock the test moves, and the event list they land in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/MacroEvent.h"
#include "editors/MacroEventEdits.h"
#include "editors/MacroRecorder.h"
#include "platform/core/MessageNumbers.h"

namespace editors {
namespace {

using platform::WM_KEYDOWN;
using platform::WM_KEYUP;

// Set-1 scan codes.
constexpr std::uint32_t kScanA = 0x1E;
// This is recorded as usage 0x05, as the first test checks.
constexpr std::uint32_t kScanB = 0x30;
// This is recorded as a modifier key with button 0x01.
constexpr std::uint32_t kScanCtrl = 0x1D;

// The recorder reads the test's clock through the lambda, so adding to `now` moves the recorder's
// time.
class Recording : public ::testing::Test {
 protected:
  // The lambda reads `now` only when it is called, so the field can be declared after the
  // recorder.
  CMacroRecorder recorder{[this] { return now; }};
  std::uint32_t now = 1000;
  std::vector<MacroEvent> events;

  // A key message placed at the end; the row it became or -1.
  int Key(unsigned message, std::uint32_t scan, RecordVariant v = RecordVariant::Append, int selected = -1,
          bool extended = false) {
    // The recorder gives no event for an auto-repeated press or an unknown scan code.
    const auto e = recorder.KeyEvent(message, scan, extended);
    if (!e) return -1;
    const RecordedPlacement p = recorder.Place(events, selected, v, *e);
    // -1 means either no event or a placement the recorder refused, such as one into a full list.
    return p.placed ? p.newRow : -1;
  }
  std::vector<int> Delays() const {
    std::vector<int> d;
    for (const MacroEvent& e : events) d.push_back(e.delay);
    return d;
  }
};

TEST_F(Recording, EachModeTimesTheEventBeforeTheNewOne) {
  struct Case {
    int mode;
    int fixed;
    std::vector<int> delays;  // A down, (300 ms) B down, (40 ms) B up
  };
  // Real time gives each event the time until the next one, and the last gets 0. Fixed delay gives
  // every event, the last included, the fixed value. No delay gives 0 everywhere.
  const Case cases[] = {
      {kRecordRealTime, 70, {300, 40, 0}},
      {kRecordFixedDelay, 70, {70, 70, 70}},
      {kRecordNoDelay, 70, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    events.clear();
    // Start is called again for each mode; the event list is cleared separately above.
    recorder.Start(c.mode, c.fixed);
    Key(WM_KEYDOWN, kScanA);
    now += 300;
    Key(WM_KEYDOWN, kScanB);
    now += 40;
    Key(WM_KEYUP, kScanB);
    EXPECT_EQ(Delays(), c.delays);
    ASSERT_EQ(events.size(), 3u);
    // The first event is A down, usage 4, with the row's first delay.
    EXPECT_EQ(events[0], (MacroEvent{true, 0x04, MacroEventType::kKey, c.delays[0]}));  // A, usage 4
    EXPECT_EQ(events[2].button, 0x05);  // B
    EXPECT_FALSE(events[2].down);
  }
}

TEST_F(Recording, AHeldKeyGivesOnePressAndALongPauseStopsAt65535) {
  // In real-time mode the fixed delay of 50 plays no part.
  recorder.Start(kRecordRealTime, 50);
  Key(WM_KEYDOWN, kScanCtrl);
  for (int i = 0; i < 5; ++i) {
    now += 33;
    // Time still passes during auto-repeat. Together with the pause below, this is all counted
    // into the first event's delay.
    EXPECT_EQ(Key(WM_KEYDOWN, kScanCtrl), -1);  // auto-repeat
  }
  // About 100,165 ms pass before the release, which is over 65535, so the first delay is clamped
  // to kMaxEventDelay.
  now += 100000;
  Key(WM_KEYUP, kScanCtrl);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (MacroEvent{true, 0x01, MacroEventType::kModifierKey, kMaxEventDelay}));
  EXPECT_EQ(events[1].type, MacroEventType::kModifierKey);
  // After the release the same key counts again.
  EXPECT_EQ(Key(WM_KEYDOWN, kScanCtrl), 2);
  // A scan code the key table lacks is dropped.
  EXPECT_EQ(Key(WM_KEYDOWN, 0x7F), -1);
}

TEST_F(Recording, ButtonsRepeatsAndTheStopClick) {
  recorder.Start(kRecordNoDelay, 50);
  struct Case {
    unsigned message;
    std::uint32_t mouseData;
    bool onStop;
    bool taken;
    int mask;
    bool down;
  };
  // The rows run on one recorder in order, so the second right-button press counts as a repeat of
  // the first. The masks shown are left 0x01, right 0x02, X1 0x08 and X2 0x10; the X button number
  // is in the high 16 bits of mouseData.
  const Case cases[] = {
      {platform::WM_RBUTTONDOWN, 0, false, true, 0x02, true},
      {platform::WM_RBUTTONDOWN, 0, false, false, 0, false},  // the same message again
      {platform::WM_RBUTTONUP, 0, false, true, 0x02, false},
      {platform::WM_XBUTTONDOWN, 2u << 16, false, true, 0x10, true},  // X2: forward
      {platform::WM_XBUTTONUP, 1u << 16, false, true, 0x08, false},   // X1: back
      {platform::WM_XBUTTONDOWN, 3u << 16, false, false, 0, false},   // no such X button
      {platform::WM_LBUTTONDOWN, 0, true, false, 0, false},           // on the stop button
      {platform::WM_LBUTTONUP, 0, false, true, 0x01, false},          // elsewhere
      {0x020A, 0, false, false, 0, false},                            // the wheel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A press on the stop button is dropped, but the release that follows elsewhere is still taken
    // as a left release.
    const auto e = recorder.MouseEvent(c.message, c.mouseData, c.onStop);
    ASSERT_EQ(e.has_value(), c.taken);
    if (!e) continue;
    EXPECT_EQ(e->type, MacroEventType::kMouseButton);
    EXPECT_EQ(e->button, c.mask);
    EXPECT_EQ(e->down, c.down);
  }
}

TEST_F(Recording, InsertBeforeAfterAndReplaceAroundTheSelectedEvent) {
  const MacroEvent x{true, 0x1B, MacroEventType::kKey, 5};
  const MacroEvent y{false, 0x1B, MacroEventType::kKey, 6};
  const MacroEvent z{true, 0x1C, MacroEventType::kKey, 7};
  const MacroEvent key{true, 0x04, MacroEventType::kKey, 0};
  struct Case {
    RecordVariant variant;
    int selected;
    int mode;
    std::vector<int> buttons;  // after placing `key` (button 4)
    std::vector<int> delays;
    int selectedAfter;
  };
  // Inserting before row 0 has no row above to take the 250, so the time is lost, and the
  // selection moves to 1 with the shifted row. In fixed mode both the row above and the new row
  // get 90.
  const Case cases[] = {
      // The measured time (250) goes to the row above the new one.
      {RecordVariant::InsertBefore, 1, kRecordRealTime, {0x1B, 4, 0x1B, 0x1C}, {250, 0, 6, 7}, 2},
      {RecordVariant::InsertBefore, 0, kRecordRealTime, {4, 0x1B, 0x1B, 0x1C}, {0, 5, 6, 7}, 1},
      {RecordVariant::InsertAfter, 1, kRecordRealTime, {0x1B, 0x1B, 4, 0x1C}, {5, 250, 0, 7}, 2},
      {RecordVariant::InsertAfter, 2, kRecordFixedDelay, {0x1B, 0x1B, 0x1C, 4}, {5, 6, 90, 90}, 3},
      // Replace keeps the press or release and the delay.
      {RecordVariant::Replace, 1, kRecordRealTime, {0x1B, 4, 0x1C}, {5, 6, 7}, 1},
      {RecordVariant::Append, -1, kRecordRealTime, {0x1B, 0x1B, 0x1C, 4}, {5, 6, 250, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    events = {x, y, z};
    // Start resets the time reference, so each case measures 250 even though `now` grows across
    // cases.
    recorder.Start(c.mode, 90);
    now += 250;
    // The event is placed directly, without going through KeyEvent.
    const RecordedPlacement p = recorder.Place(events, c.selected, c.variant, key);
    ASSERT_TRUE(p.placed);
    std::vector<int> buttons;
    for (const MacroEvent& e : events) buttons.push_back(e.button);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(Delays(), c.delays);
    EXPECT_EQ(p.selected, c.selectedAfter);
  }
  // Replacing takes the new key's kind, not its press.
  events = {x, y, z};
  recorder.Place(events, 1, RecordVariant::Replace, MacroEvent{true, 0x02, MacroEventType::kMouseButton, 0});
  // Replacing y, a release with delay 6, keeps its down = false and its delay, and takes the type
  // and button from the new event.
  EXPECT_EQ(events[1], (MacroEvent{false, 0x02, MacroEventType::kMouseButton, 6}));
  // Without a selection only appending places anything.
  for (RecordVariant v : {RecordVariant::InsertBefore, RecordVariant::InsertAfter, RecordVariant::Replace})
    EXPECT_FALSE(recorder.Place(events, -1, v, key).placed);
}

TEST_F(Recording, TheSixtyFirstRecordedEventIsDroppedButAHandMadeOneIsTaken) {
  recorder.Start(kRecordNoDelay, 50);
  for (int i = 0; i < 60; ++i) {
    // Presses and releases of A alternate, so none of them is dropped as an auto-repeat.
    EXPECT_NE(Key(i % 2 ? WM_KEYUP : WM_KEYDOWN, kScanA), -1) << i;
  }
  // The 61st recorded event is refused.
  EXPECT_EQ(Key(WM_KEYDOWN, kScanB), -1);
  // Inserting is also refused at 60 events, while Replace adds no row and so is allowed.
  EXPECT_FALSE(recorder.Place(events, 3, RecordVariant::InsertAfter, events[0]).placed);
  EXPECT_TRUE(recorder.Place(events, 3, RecordVariant::Replace, events[0]).placed);  // no new row
  MacroEvent click;
  ASSERT_TRUE(MouseInsertEvent(platform::WM_LBUTTONDOWN, 0, 0, recorder.FixedDelay(), click));
  // The hand-made event goes in after row 59, at row 60, so the limit binds only recorded events.
  EXPECT_EQ(InsertMacroEvent(events, 59, click), 60);
  EXPECT_EQ(events.size(), 61u);
}

TEST(MacroEventEdits, FixedDelayTextMovesAndHandMadeEvents) {
  // Values above 65535 are clamped, and empty text gives 0.
  EXPECT_EQ(CMacroRecorder::ParseFixedDelay("70000"), 65535);
  EXPECT_EQ(CMacroRecorder::ParseFixedDelay("120"), 120);
  EXPECT_EQ(CMacroRecorder::ParseFixedDelay(""), 0);

  MacroEvent e;
  // Direction 0, left, gives a horizontal move with down = true. 300 becomes 44 (300 − 256).
  ASSERT_TRUE(MouseInsertEvent(kMouseMoveMessage, 0, 300, 50, e));  // left, 300 keeps its low byte
  EXPECT_EQ(e, (MacroEvent{true, 44, MacroEventType::kHorizontalMove, 50}));
  // Direction 3, down, gives a vertical move with down = false.
  ASSERT_TRUE(MouseInsertEvent(kMouseMoveMessage, 3, 12, 50, e));  // down
  EXPECT_EQ(e, (MacroEvent{false, 12, MacroEventType::kVerticalMove, 50}));
  ASSERT_TRUE(MouseInsertEvent(platform::WM_XBUTTONUP, 1, 0, 50, e));  // back release
  EXPECT_EQ(e, (MacroEvent{false, 0x08, MacroEventType::kMouseButton, 50}));
  // Direction 4 is out of range, so no event is made.
  EXPECT_FALSE(MouseInsertEvent(kMouseMoveMessage, 4, 1, 50, e));
  EXPECT_EQ(MacroEventNameKey(MacroEvent{true, 0x10, MacroEventType::kMouseButton, 0}), "mouse_key_forward");
  EXPECT_EQ(MacroEventNameKey(MacroEvent{true, 0x04, MacroEventType::kKey, 0}), "keyboard_key_A");
  EXPECT_EQ(MacroEventNameKey(MacroEvent{true, 0x40, MacroEventType::kModifierKey, 0}).empty(), false);

  std::vector<MacroEvent> list;
  EXPECT_EQ(InsertMacroEvent(list, -1, e), 0);  // into an empty list
  for (int i = 1; i <= 4; ++i) list.push_back(MacroEvent{true, i, 10, 0});
  // With events present and no selection, the new one goes after the first, at row 1.
  EXPECT_EQ(InsertMacroEvent(list, -1, e), 1);  // nothing selected: after the first
  list = {{true, 1, 10, 0}, {true, 2, 10, 0}, {true, 3, 10, 0}};
  // A move past either end, or with no selection, returns -1 and leaves the list unchanged.
  EXPECT_EQ(MoveMacroEvent(list, 0, EventMove::Up), -1);
  EXPECT_EQ(MoveMacroEvent(list, 2, EventMove::Down), -1);
  EXPECT_EQ(MoveMacroEvent(list, -1, EventMove::ToTop), -1);
  // Trace of the moves: 1,2,3 becomes 3,1,2 (ToTop); then 1,2,3 (ToBottom from 0); then 2,1,3 (Up
  // from 1).
  EXPECT_EQ(MoveMacroEvent(list, 2, EventMove::ToTop), 0);
  EXPECT_EQ(list[0].button, 3);
  EXPECT_EQ(MoveMacroEvent(list, 0, EventMove::ToBottom), 2);
  EXPECT_EQ(MoveMacroEvent(list, 1, EventMove::Up), 0);
  EXPECT_EQ((std::vector<int>{list[0].button, list[1].button, list[2].button}), (std::vector<int>{2, 1, 3}));
}

}  // namespace
}  // namespace editors
