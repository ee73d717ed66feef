// The key assignment editor in the real main window and mouse page, over the
// lab mouse (whose key table read returns its current mapping): the user's
// clicks and choices as notifications, key capture through the input hook,
// and the mouse's key table after "Save to mouse" and after a restart.
#include <linux/input-event-codes.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LabMainWindowFixture.h"
#include "app/KeyEditorFlows.h"
#include "editors/DeviceHook.h"
#include "editors/KeySetControlUI.h"
#include "pages/ZenthariMouseDevice.h"
#include "platform/qt/InputCapture.h"
#include "ui/ComboUI.h"
#include "ui/EditUI.h"
#include "ui/ListUI.h"
#include "ui/ResourceManager.h"

namespace app::test {
namespace {

// Key functions as (type, param1, param2). These are the defaults seen here for key 1 (right) and
// key 2 (middle), as the Default button restores them.
constexpr KeyFunction kRightClick{0x10, 0x02, 0x00};
constexpr KeyFunction kMiddleClick{0x10, 0x04, 0x00};

// Takes the display's place: the capture holds a grab while this says so.
class FakeGrabber : public platform::IInputGrabber {
 public:
  // holding is set from the grab result, so a refusing grabber leaves it false.
  bool GrabKeyboard() override { return holding = !refuse; }
  bool GrabPointer() override { return true; }
  void Release() override { holding = false; }
  bool holding = false;
  // Once set, every keyboard grab fails and the capture must manage with focus only.
  bool refuse = false;  // as a Wayland display does
};

class KeyEditorTest : public LabMainWindowTest {
 protected:
  // The key set control class is registered once for the suite so the shipped layout can build the
  // editor.
  static void SetUpTestSuite() {
    LabMainWindowTest::SetUpTestSuite();
    editors::CKeySetControlUI::RegisterControlClass();
  }
  void SetUp() override {
    LabMainWindowTest::SetUp();
    // The shipped mouse page, editor and all.
    std::filesystem::copy_file(std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML/DeviceXml/mousedevice.xml",
                               root / "XML/DeviceXml/mousedevice.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // Input capture uses the fake grabber; TearDown clears it after the base teardown.
    platform::CInputCapture::Instance().SetGrabberForTesting(&grabber);
  }
  void TearDown() override {
    LabMainWindowTest::TearDown();
    platform::CInputCapture::Instance().SetGrabberForTesting(nullptr);
  }

  // The window up with the mouse read, its keys tab shown.
  void Open() {
    lab.Plug(sim::LabDevice::Mouse);
    Start();
    page = BoundMousePage();
    ASSERT_NE(page, nullptr);
    mouse = static_cast<pages::CZenthariMouseDevice*>(page->GetInterface(pages::CZenthariMouseDevice::kClassName));
    ASSERT_NE(mouse, nullptr);
    // Tab 2 is where the key editor is fetched from the window.
    ASSERT_TRUE(wnd->OpenFunctionTab(2));
    editor = wnd->KeyEditor().Editor();
    ASSERT_NE(editor, nullptr);
  }
  // The window is closed through the menu's exit item and its handle awaited at 0, then a new
  // window starts over the same lab mouse and data folder. Anything still there comes from the
  // mouse or the profile file.
  void Restart() {
    std::string exitItem = "exit";
    wnd->SendMessage(platform::WM_MENUCLICK, 0, reinterpret_cast<platform::LPARAM>(&exitItem));
    ASSERT_TRUE(RunUntil([&] { return wnd->GetHWND() == 0; }));
    wnd.reset();
    Start();
    page = BoundMousePage();
    ASSERT_NE(page, nullptr);
    mouse = static_cast<pages::CZenthariMouseDevice*>(page->GetInterface(pages::CZenthariMouseDevice::kClassName));
    ASSERT_TRUE(wnd->OpenFunctionTab(2));
    editor = wnd->KeyEditor().Editor();
    ASSERT_NE(editor, nullptr);
  }

  ui::CPaintManagerUI& Pm() { return *wnd->GetPaintManager(); }
  // EXPECT rather than ASSERT so a value can still be returned; a missing control is reported by
  // name and comes back null.
  ui::CControlUI* Control(const std::string& name) {
    ui::CControlUI* c = page->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const std::string& name) { Pm().SendNotify(Control(name), ui::notify::kClick); }
  // A choice in a combo's drop-down: raises "itemselect".
  void Choose(const std::string& combo, int item) {
    ASSERT_TRUE(static_cast<ui::CComboUI*>(Control(combo))->SelectItem(item)) << combo;
  }
  void ChooseCategory(int category) { Choose("keyset_function_combo", category); }
  bool Enabled(const std::string& name) { return Control(name)->IsEnabled(); }

  // The key's function as held in memory right now, applied but not necessarily saved.
  KeyFunction Current(int key) {
    const KeyAssignmentPair& k = mouse->Core().KeyAssignments()[static_cast<size_t>(key)];
    return {k.type, k.param1, k.param2};
  }
  // The key's function as stored in the profile file, which is what survives a restart.
  KeyFunction Saved(int key) {
    CMouseProfiledata stored;
    stored.LoadDocument(mouse->MouseProfile().GetProfilePath());
    const KeyAssignmentPair k = stored.GetKeyList()[static_cast<size_t>(key)];
    return {k.type, k.param1, k.param2};
  }
  // The key's three bytes in the mouse's key table, at offset 3 * p for its position p. If the key
  // has no position the result is empty.
  std::vector<uint8_t> OnMouse(int key) {
    const std::vector<uint8_t> table = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::KeyTable);
    const int p = mouse->Core().KeyPositions()[static_cast<size_t>(key)];
    if (p == pages::kNoKeyPosition) return {};
    return {table.begin() + 3 * p, table.begin() + 3 * p + 3};
  }
  // The second cell of the key's row in the key list, the text the user sees for its function.
  std::string RowText(int key) {
    auto* list = static_cast<ui::CListUI*>(Control("device_setkeyinfo_list"));
    auto* row = static_cast<ui::CContainerUI*>(list->GetItemAt(key)->GetInterface("Container"));
    return row->GetItemAt(1)->GetText();
  }
  static std::string Words(const std::string& key) { return ui::CResourceManager::GetInstance()->GetText(key); }

  // Writes count macros into the mouse folder: a macro.config listing Guid g0, g1 and so on, named
  // "macro 0" and up. Each g<i>.mac holds one down and one up event with Delay 20.
  void WriteMacros(int count) {
    std::filesystem::create_directories(MouseFolder());
    std::string list = "{\"MacroInfo\": [";
    for (int i = 0; i < count; ++i) {
      list += (i ? "," : "") + std::string("{\"Guid\": \"g") + std::to_string(i) + "\", \"MacroName\": \"macro " +
              std::to_string(i) + "\"}";
      std::ofstream(MouseFolder() + "g" + std::to_string(i) + ".mac")
          << R"({"Events": [{"Action": "down", "Button": 4, "Type": 10, "Delay": "20"},)"
          << R"({"Action": "up", "Button": 4, "Type": 10, "Delay": "20"}]})";
    }
    std::ofstream(MouseFolder() + "macro.config") << list + "]}";
  }

  FakeGrabber grabber;
  pages::CZenthariUSBDevice* page = nullptr;
  pages::CZenthariMouseDevice* mouse = nullptr;
  editors::CKeySetControlUI* editor = nullptr;
};

TEST_F(KeyEditorTest, ApplyStoresTheDocumentCancelAndDefaultRestore) {
  Open();
  // Key 1 opens with its right click in the default category, and Apply starts disabled because
  // nothing has changed yet.
  Click("key_1");
  EXPECT_EQ(page->SelectedKey(), 1);
  EXPECT_EQ(editor->CurrentFunction(), kRightClick);
  EXPECT_EQ(editor->SelectedCategory(), editors::kCategoryDefault);
  EXPECT_FALSE(Enabled("key_butt_keysave"));

  // Media, play: each choice is applied at once.
  ChooseCategory(editors::kCategoryMedia);
  Choose("keyset_media_combo", 1);
  EXPECT_EQ(Current(1), (KeyFunction{0x30, 0xCD, 0x00}));
  // The choice is in the profile document in memory, while the file still holds the right click.
  EXPECT_EQ(mouse->MouseProfile().GetKeyList()[1].type, 0x30);  // in the document
  EXPECT_EQ(Saved(1), kRightClick);                             // not yet in the file
  EXPECT_EQ(RowText(1), Words("media_play"));
  EXPECT_TRUE(Enabled("key_butt_keysave"));
  EXPECT_TRUE(Enabled("key_butt_prosave"));

  // A choice shown but not applied goes with Cancel.
  ASSERT_TRUE(static_cast<ui::CComboUI*>(Control("keyset_media_combo"))->SelectItem(5, false, false));
  Click("key_butt_keycancel");
  EXPECT_EQ(static_cast<ui::CComboUI*>(Control("keyset_media_combo"))->GetCurSel(), 1);
  EXPECT_FALSE(Enabled("key_butt_keysave"));
  EXPECT_EQ(Current(1), (KeyFunction{0x30, 0xCD, 0x00}));

  // Default shows the factory function; Apply makes it the key's.
  Click("key_butt_keydefalut");
  EXPECT_EQ(editor->SelectedCategory(), editors::kCategoryDefault);
  EXPECT_TRUE(Enabled("key_butt_keysave"));
  // Default alone only shows the factory function; the key keeps media play until Apply.
  EXPECT_EQ(Current(1), (KeyFunction{0x30, 0xCD, 0x00}));
  Click("key_butt_keysave");
  EXPECT_EQ(Current(1), kRightClick);
  EXPECT_EQ(RowText(1), Words("mouse_key_right"));
}

TEST_F(KeyEditorTest, SaveToMouseWritesTheTableWithMacroSlots) {
  // Two macros, so that choosing macro 1 shows it saved as index 1 but sent as slot 0.
  WriteMacros(2);
  Open();
  Click("key_4");
  ChooseCategory(editors::kCategoryMacro);
  Choose("keyset_macro_combo", 1);
  // Repeat item 4 shows the cycle count box. The count typed into it takes effect on kill focus,
  // giving (0x71, macro 1, 3 cycles).
  Choose("keyset_macro_over_combo", 4);
  EXPECT_TRUE(Control("keyset_macro_cycle_layout")->IsVisible());
  static_cast<ui::CEditUI*>(Control("keyset_macro_cycle_edit"))->SetText("3");
  Pm().SendNotify(Control("keyset_macro_cycle_edit"), ui::notify::kKillFocus);
  EXPECT_EQ(Current(4), (KeyFunction{0x71, 1, 3}));
  EXPECT_EQ(RowText(4), "macro 1");

  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  Click("key_butt_prosave");
  // Macro 1 is the first (and only) one the keys use: slot 0.
  EXPECT_EQ(OnMouse(4), (std::vector<uint8_t>{0x71, 0, 3}));
  // The profile keeps the macro's list index 1; only the mouse's table uses the slot.
  EXPECT_EQ(Saved(4), (KeyFunction{0x71, 1, 3}));
  const std::vector<uint8_t> macros = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Macro);
  EXPECT_EQ(macros[4], 1);  // one macro in the image
  // After sending, both save buttons are disabled since nothing is pending.
  EXPECT_FALSE(Enabled("key_butt_prosave"));
  EXPECT_FALSE(Enabled("key_butt_keysave"));
}

TEST_F(KeyEditorTest, ACapturedKeyIsAppliedAndSurvivesARestartUntilSetBackToDefault) {
  Open();
  Click("key_2");
  ChooseCategory(editors::kCategoryKeyboard);
  ui::CControlUI* box = Control("keyset_keyboard_text_edit");
  Pm().SetFocus(box);  // the user clicks into the capture box
  // Focusing the box installs the hook in single-key mode and the grab holds. The capture hint
  // stays hidden because the grab succeeded.
  ASSERT_TRUE(editors::CDeviceHook::Installed());
  EXPECT_EQ(editors::CDeviceHook::Mode(), editors::kHookSingleKey);
  EXPECT_TRUE(grabber.holding);
  EXPECT_FALSE(Control("keyset_capture_hint")->IsVisible());
  auto& capture = platform::CInputCapture::Instance();
  // Ctrl down, F5 down, F5 up, Ctrl up is taken as one key with a modifier: (0x20, 0x01, 0x3E).
  // The box shows F5's words.
  for (int k : {KEY_LEFTCTRL, KEY_F5}) capture.FeedLinuxKey(k, true);
  for (int k : {KEY_F5, KEY_LEFTCTRL}) capture.FeedLinuxKey(k, false);
  EXPECT_EQ(Current(2), (KeyFunction{0x20, 0x01, 0x3E}));
  EXPECT_EQ(static_cast<ui::CEditUI*>(box)->GetText(), Words("keyboard_key_F5"));
  Pm().SetFocus(nullptr);  // and clicks elsewhere
  // Moving focus away removes the hook and releases the grab before sending.
  EXPECT_FALSE(editors::CDeviceHook::Installed());
  EXPECT_FALSE(grabber.holding);
  Click("key_butt_prosave");
  ASSERT_EQ(OnMouse(2), (std::vector<uint8_t>{0x20, 0x01, 0x3E}));

  // The mouse now reports Ctrl+F5 where middle click was: the key keeps its
  // place all the same, and shows what it does.
  Restart();
  // After the restart the key's position is kept as Remembered, and its function still comes back
  // as Ctrl+F5.
  EXPECT_EQ(mouse->Core().KeyPositionSources()[2], pages::KeyPositionSource::Remembered);
  EXPECT_EQ(Current(2), (KeyFunction{0x20, 0x01, 0x3E}));
  Click("key_2");
  // Reopening key 2 shows the keyboard category with modifier choice 1, from the stored function.
  EXPECT_EQ(editor->SelectedCategory(), editors::kCategoryKeyboard);
  EXPECT_EQ(editor->GetModifierChoice(), 1);
  // Default, Apply and Send write middle click back to both the mouse and the profile file.
  Click("key_butt_keydefalut");
  Click("key_butt_keysave");
  Click("key_butt_prosave");
  EXPECT_EQ(OnMouse(2), (std::vector<uint8_t>{0x10, 0x04, 0x00}));
  EXPECT_EQ(Saved(2), kMiddleClick);
}

TEST_F(KeyEditorTest, WithoutAGrabTheEditorSaysSoAndTheCaptureEndsWithItsDevice) {
  Open();
  Click("key_3");
  ChooseCategory(editors::kCategoryKeyboard);
  // Refusing before focus makes the capture fall back to focus only, and the hint tells the user.
  grabber.refuse = true;
  Pm().SetFocus(Control("keyset_keyboard_text_edit"));
  ASSERT_TRUE(editors::CDeviceHook::Installed());
  EXPECT_EQ(editors::CDeviceHook::Grab(), platform::CaptureGrab::FocusOnly);
  EXPECT_TRUE(Control("keyset_capture_hint")->IsVisible());
  // Unplugging the mouse ends the capture (the wait removes the hook) and the grabber is left not
  // holding.
  lab.Unplug(sim::LabDevice::Mouse);
  EXPECT_TRUE(RunUntil([] { return !editors::CDeviceHook::Installed(); }));
  EXPECT_FALSE(grabber.holding);
}

TEST_F(KeyEditorTest, TheLastLeftClickCannotBeReassigned) {
  Open();
  // The flows are built apart from the window, with notices collected and self-messages dropped,
  // so the left-click rule is seen on its own.
  std::vector<std::string> notices;
  CKeyEditorFlows::Hooks hooks;
  hooks.notice = [&](const std::string& text, bool) { notices.push_back(text); };
  hooks.sendSelf = [](platform::UINT, platform::WPARAM) {};
  CKeyEditorFlows flows(*wnd->DeviceList(), hooks);
  flows.OnKeyClicked(1);
  ASSERT_EQ(page->SelectedKey(), 1);
  // Key 1 holds right click, so key 0 is the only left click. Picking it gives message_text_6 and
  // the selection stays on key 1.
  flows.OnKeyClicked(0);
  EXPECT_EQ(notices, std::vector<std::string>{"message_text_6"});
  EXPECT_EQ(page->SelectedKey(), 1);

  // With the right button clicking left too, either may be changed.
  ASSERT_TRUE(mouse->StoreKeyAssignment(1, {0x10, 0x01, 0x00}));
  flows.OnKeyClicked(0);
  EXPECT_EQ(page->SelectedKey(), 0);
  // No second notice comes: the list still holds only the first.
  EXPECT_EQ(notices.size(), 1u);
  // Keys pick nothing outside the keys tab.
  ASSERT_TRUE(wnd->OpenFunctionTab(4));
  flows.OnKeyClicked(3);
  EXPECT_EQ(page->SelectedKey(), 0);
}

}  // namespace
}  // namespace app::test
