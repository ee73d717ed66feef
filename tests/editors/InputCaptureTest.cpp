// Capture of keys and buttons for the key editor and the macro recorder:
// Linux key events through the capture service's translation and the hook's
// registered messages, into the editor; the grab on every way out.
#include <linux/input-event-codes.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "KeyEditorFixture.h"
#include "app/RunUntil.h"
#include "config/KeyFunctionCatalogue.h"
#include "editors/DeviceHook.h"
#include "platform/core/LinuxKeyTable.h"
#include "platform/qt/InputCapture.h"
#include "platform/qt/MessageLoop.h"

namespace editors::test {
namespace {

using platform::CaptureEnd;
using platform::CaptureGrab;
using platform::CInputCapture;
using platform::KeyboardHookRecord;
using platform::MouseHookRecord;

// Every key of the catalogue a PC keyboard has reaches the editor with the
// scan code, extended flag and code the catalogue knows it by.
TEST(LinuxKeyTable, CoversTheCatalogueKeysWithTheirCodes) {
  const auto table = platform::LinuxKeyTable();
  const auto keys = KeyboardList();
  for (int i = 0; i < kScanCodeEntryCount; ++i) {
    const KeyboardEntry& e = keys[static_cast<size_t>(i)];
    if (!e.hasScanCode) continue;
    int rows = 0;
    for (const platform::LinuxKeyRow& r : table)
      if (r.pc.scanCode == e.scanCode && r.pc.extended == e.extended) {
        ++rows;
        EXPECT_EQ(r.pc.virtualKey, e.virtualKey) << e.nameKey;
      }
    EXPECT_EQ(rows, 1) << e.nameKey;
  }
  // The media, launch and power keys are known by their code.
  for (const platform::LinuxKeyRow& r : table) {
    if (FindKeyByScanCode(r.pc.scanCode, r.pc.extended) >= 0) continue;
    bool byCode = false;
    for (const KeyboardEntry& e : keys) byCode = byCode || (e.virtualKey == r.pc.virtualKey && !e.hasScanCode);
    EXPECT_TRUE(byCode) << "linux key " << r.linuxKey;
  }
  EXPECT_FALSE(platform::PcKeyOfLinuxKey(KEY_F24).has_value());
}

// A window of the program: records the hook messages it gets and, for the
// single-key message, does what the main window does with the editor.
class HookWindow : public platform::IMessageHandler {
 public:
  struct Got {
    platform::UINT message;
    platform::WPARAM wParam;
    KeyboardHookRecord key;
    MouseHookRecord mouse;
  };
  HookWindow() { hwnd = platform::CMessageLoop::Instance().RegisterWindow(this); }
  ~HookWindow() override { platform::CMessageLoop::Instance().UnregisterWindow(hwnd); }
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override {
    Got g{msg, wParam, {}, {}};
    if (msg == MouseHookMessage(kHookMacro)) {
      g.mouse = *reinterpret_cast<const MouseHookRecord*>(lParam);
    } else {
      g.key = *reinterpret_cast<const KeyboardHookRecord*>(lParam);
      if (msg == KeyboardHookMessage(kHookSingleKey) && editor && editor->CaptureKey(wParam, g.key))
        editor->ReadAssignment();
    }
    got.push_back(g);
    return 0;
  }
  platform::HWND hwnd = 0;
  CKeySetControlUI* editor = nullptr;
  std::vector<Got> got;
};

// Takes the place of the display's grab and counts what it was asked.
class FakeGrabber : public platform::IInputGrabber {
 public:
  bool GrabKeyboard() override {
    keyboard = allowKeyboard;
    return allowKeyboard;
  }
  bool GrabPointer() override {
    pointer = true;
    return true;
  }
  void Release() override {
    keyboard = pointer = false;
    ++releases;
  }
  bool Holding() const { return keyboard || pointer; }
  bool allowKeyboard = true;
  bool keyboard = false, pointer = false;
  int releases = 0;
};

class Capture : public KeyEditor {
 protected:
  void SetUp() override {
    KeyEditor::SetUp();
    RegisterHookMessages();
    CInputCapture::Instance().SetGrabberForTesting(&grabber);
    CDeviceHook::SetEndedHandler([this](CaptureEnd why) { ended = why; });
    window.editor = editor;
  }
  void TearDown() override {
    hook.Uninstall();
    CDeviceHook::SetEndedHandler(nullptr);
    CInputCapture::Instance().SetGrabberForTesting(nullptr);
  }
  void Key(int linuxKey, bool down) { CInputCapture::Instance().FeedLinuxKey(linuxKey, down); }
  void Tap(std::initializer_list<int> chord) {
    for (int k : chord) Key(k, true);
    for (auto it = std::rbegin(chord); it != std::rend(chord); ++it) Key(*it, false);
  }

  FakeGrabber grabber;
  HookWindow window;
  CDeviceHook hook;
  std::optional<CaptureEnd> ended;
};

TEST_F(Capture, CtrlShiftF5AndKeypadEnterArriveAsTheCatalogueKnowsThem) {
  Open({0x10, 0x02, 0});
  ChooseCategory(kCategoryKeyboard);  // the capture box is on the keyboard page
  ASSERT_EQ(hook.Install(kHookSingleKey, window.hwnd, true, true), 1);
  EXPECT_EQ(CDeviceHook::Grab(), CaptureGrab::Grabbed);
  Tap({KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_F5});

  const platform::UINT single = KeyboardHookMessage(kHookSingleKey);
  ASSERT_EQ(window.got.size(), 6u);
  struct Want {
    platform::WPARAM wParam;
    uint32_t vk, scan, flags;
    const char* name;
  };
  const Want want[] = {{platform::WM_KEYDOWN, 0xA2, 0x1D, 0x00, "keyboard_key_LCtrl"},
                       {platform::WM_KEYDOWN, 0xA0, 0x2A, 0x00, "keyboard_key_LShift"},
                       {platform::WM_KEYDOWN, 0x74, 0x3F, 0x00, "keyboard_key_F5"},
                       {platform::WM_KEYUP, 0x74, 0x3F, 0x80, "keyboard_key_F5"},
                       {platform::WM_KEYUP, 0xA0, 0x2A, 0x80, "keyboard_key_LShift"},
                       {platform::WM_KEYUP, 0xA2, 0x1D, 0x80, "keyboard_key_LCtrl"}};
  for (size_t i = 0; i < 6; ++i) {
    const HookWindow::Got& g = window.got[i];
    EXPECT_EQ(g.message, single) << i;
    EXPECT_EQ(g.wParam, want[i].wParam) << i;
    EXPECT_EQ(g.key.vkCode, want[i].vk) << i;
    EXPECT_EQ(g.key.scanCode, want[i].scan) << i;
    EXPECT_EQ(g.key.flags, want[i].flags) << i;
    const int entry = FindKeyByScanCode(static_cast<uint8_t>(g.key.scanCode), g.key.flags & 1);
    ASSERT_GE(entry, 0) << i;
    EXPECT_EQ(KeyboardList()[static_cast<size_t>(entry)].nameKey, want[i].name) << i;
  }
  // The editor keeps one modifier, the last pressed, with the key.
  EXPECT_EQ(editor->CurrentFunction(), (KeyFunction{0x20, 0x02, 0x3E}));

  window.got.clear();
  ChooseCategory(kCategoryKeyboard);
  Tap({KEY_KPENTER});
  ASSERT_EQ(window.got.size(), 2u);
  EXPECT_EQ(window.got[0].key.vkCode, 0x101u);
  EXPECT_EQ(window.got[0].key.scanCode, 0x1Cu);
  EXPECT_EQ(window.got[0].key.flags, platform::kKeyFlagExtended);
  EXPECT_EQ(editor->CurrentFunction(), (KeyFunction{0x20, 0x00, 0x58}));
  EXPECT_EQ(editor->KeyText(), Words("keyboard_key_Num Enter"));
}

TEST_F(Capture, ModesSendTheirMessagesAndSystemKeysAreMarked) {
  ASSERT_EQ(hook.Install(kHookMacro, window.hwnd, true, true), 1);
  Tap({KEY_LEFTALT, KEY_F4});
  Tap({KEY_LEFTCTRL, KEY_RIGHTALT, KEY_DELETE});
  Tap({KEY_CAPSLOCK});  // reported; the display keeps the lock toggling
  ASSERT_TRUE(CInputCapture::Instance().FeedButton(4, true, 10, 20));
  ASSERT_TRUE(CInputCapture::Instance().FeedButton(1, false, 11, 21));

  const platform::UINT kb = KeyboardHookMessage(kHookMacro);
  const platform::UINT ms = MouseHookMessage(kHookMacro);
  ASSERT_EQ(window.got.size(), 14u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(window.got[i].message, kb) << i;
  EXPECT_EQ(window.got[1].wParam, platform::WM_SYSKEYDOWN);  // F4 with Alt held
  EXPECT_EQ(window.got[1].key.flags, platform::kKeyFlagAltDown);
  EXPECT_EQ(window.got[6].wParam, platform::WM_KEYDOWN);  // Delete with Ctrl and Alt
  EXPECT_EQ(window.got[6].key.flags, platform::kKeyFlagExtended | platform::kKeyFlagAltDown);
  EXPECT_EQ(window.got[10].key.vkCode, 0x14u);
  EXPECT_EQ(window.got[12].message, ms);
  EXPECT_EQ(window.got[12].wParam, platform::WM_XBUTTONDOWN);
  EXPECT_EQ(window.got[12].mouse.mouseData >> 16, 1u);
  EXPECT_EQ(window.got[12].mouse.x, 10);
  EXPECT_EQ(window.got[13].wParam, platform::WM_LBUTTONUP);

  // Key capture reports no buttons; a mode outside the table sends nothing,
  // yet the keys are still taken.
  window.got.clear();
  hook.Install(kHookSingleKey, window.hwnd, true, true);
  CInputCapture::Instance().FeedButton(1, true, 0, 0);
  hook.Install(2048, window.hwnd, true, true);
  EXPECT_TRUE(CInputCapture::Instance().FeedLinuxKey(KEY_A, true));
  EXPECT_TRUE(window.got.empty());
  EXPECT_EQ(CDeviceHook::Mode(), 2048);
}

TEST_F(Capture, TheGrabIsReleasedOnEveryWayOut) {
  QWidget shown;
  shown.resize(200, 100);
  shown.show();
  ASSERT_NE(shown.windowHandle(), nullptr);

  hook.Install(kHookSingleKey, window.hwnd, true, true);
  EXPECT_TRUE(grabber.keyboard && grabber.pointer);
  // A second install replaces the first: one grab at a time.
  hook.Install(kHookMacro, window.hwnd, true, true);
  EXPECT_EQ(grabber.releases, 1);
  EXPECT_EQ(hook.Uninstall(), 1);
  EXPECT_FALSE(grabber.Holding());
  EXPECT_FALSE(CDeviceHook::Installed());
  EXPECT_FALSE(CInputCapture::Instance().FeedLinuxKey(KEY_A, true));  // nothing after it
  EXPECT_EQ(hook.Uninstall(), 0);

  // The window holding the grab goes away.
  hook.Install(kHookSingleKey, window.hwnd, true, true);
  shown.hide();
  EXPECT_FALSE(grabber.Holding());
  EXPECT_EQ(ended, CaptureEnd::WindowHidden);
  EXPECT_FALSE(CDeviceHook::Installed());

  // A key capture left by a press outside the program's windows: its box
  // lets go of the focus, so a click on it starts the next one.
  shown.show();
  QLineEdit box(&shown);
  box.show();
  shown.activateWindow();
  box.setFocus();
  ASSERT_TRUE(app::test::RunUntil([&] { return box.hasFocus(); }));
  ended.reset();
  hook.Install(kHookSingleKey, window.hwnd, true, true);
  QMouseEvent outside(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(-4000, -4000), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(shown.windowHandle(), &outside);
  EXPECT_EQ(ended, CaptureEnd::OutsidePress);
  EXPECT_FALSE(grabber.Holding());
  EXPECT_FALSE(box.hasFocus());
  // While recording the same press is a recorded button.
  ended.reset();
  hook.Install(kHookMacro, window.hwnd, true, true);
  QCoreApplication::sendEvent(shown.windowHandle(), &outside);
  EXPECT_FALSE(ended.has_value());
  ASSERT_FALSE(window.got.empty());
  EXPECT_EQ(window.got.back().wParam, platform::WM_LBUTTONDOWN);
  EXPECT_EQ(window.got.back().mouse.x, -4000);
  // The destructor removes the hook too.
  {
    CDeviceHook other;
    other.Install(kHookMacro, window.hwnd, true, true);
  }
  EXPECT_FALSE(grabber.Holding());
}

// Counts the focus it loses.
class FocusCounter : public QLineEdit {
 public:
  int lost = 0;

 protected:
  void focusOutEvent(QFocusEvent* e) override {
    ++lost;
    QLineEdit::focusOutEvent(e);
  }
};

TEST_F(Capture, AnotherWindowTakingTheFocusLeavesAGrabbedCaptureRunning) {
  FocusCounter box;
  QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QFocusEvent clickedAway(QEvent::FocusOut, Qt::MouseFocusReason);
  hook.Install(kHookSingleKey, window.hwnd, true, true);
  QCoreApplication::sendEvent(&box, &deactivated);
  EXPECT_EQ(box.lost, 0);
  QCoreApplication::sendEvent(&box, &clickedAway);
  EXPECT_EQ(box.lost, 1);
  // Without a grab the keys stop with the focus, so the capture may end.
  grabber.allowKeyboard = false;
  hook.Install(kHookSingleKey, window.hwnd, true, true);
  QCoreApplication::sendEvent(&box, &deactivated);
  EXPECT_EQ(box.lost, 2);
}

TEST_F(Capture, WithoutAGrabKeysAreTakenWhileOurWindowHasFocus) {
  grabber.allowKeyboard = false;
  QLineEdit typed;
  typed.show();
  typed.setFocus();
  ASSERT_NE(typed.windowHandle(), nullptr);
  hook.Install(kHookMacro, window.hwnd, true, true);
  EXPECT_EQ(CDeviceHook::Grab(), CaptureGrab::FocusOnly);
  EXPECT_FALSE(grabber.Holding());

  // A real key event of our window: reported, and no control types it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, KEY_A + platform::kXKeycodeOffset, 'a', 0, "a");
  QCoreApplication::sendEvent(typed.windowHandle(), &press);
  QCoreApplication::sendEvent(&typed, &press);
  ASSERT_EQ(window.got.size(), 2u);
  EXPECT_EQ(window.got[0].key.vkCode, static_cast<uint32_t>('A'));
  EXPECT_EQ(typed.text(), "");

  hook.Uninstall();
  QCoreApplication::sendEvent(&typed, &press);
  EXPECT_EQ(typed.text(), "a");
  EXPECT_EQ(window.got.size(), 2u);
}

}  // namespace
}  // namespace editors::test
