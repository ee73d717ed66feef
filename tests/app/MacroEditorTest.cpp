// The macro editor in the real main window and mouse page, over the lab
// mouse: recording through the input hook with synthetic key and button
// events and a clock the test moves, the event menu's recordings and
// insertions, the limits with their messages, and a deleted macro leaving
// the key assignments of every profile.
#include <linux/input-event-codes.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LabMainWindowFixture.h"
#include "app/MacroEditorFlows.h"
#include "config/EventImage.h"
#include "config/JsonFile.h"
#include "config/MacroEvent.h"
#include "config/MouseProfiledata.h"
#include "editors/DeviceHook.h"
#include "editors/KeySetControlUI.h"
#include "editors/MacroControlUI.h"
#include "editors/ShootControlUI.h"
#include "pages/ZenthariMouseDevice.h"
#include "platform/qt/InputCapture.h"
#include "ui/EditUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/ResourceManager.h"

namespace app::test {
namespace {

using Events = std::vector<MacroEvent>;

// Stands in for the real input grab. The keyboard grab always succeeds and marks holding, the
// pointer grab succeeds without marking anything, and Release clears the mark, so a test can see
// whether recording still holds the keyboard.
class FakeGrabber : public platform::IInputGrabber {
 public:
  bool GrabKeyboard() override { return holding = true; }
  bool GrabPointer() override { return true; }
  void Release() override { holding = false; }
  bool holding = false;
};

// Fields go in the order down, code, type, delay; for buttons the code is a button mask.
MacroEvent Key(bool down, int usage, int delay) { return {down, usage, MacroEventType::kKey, delay}; }
MacroEvent Button(bool down, int mask, int delay) { return {down, mask, MacroEventType::kMouseButton, delay}; }

class MacroEditorTest : public LabMainWindowTest {
 protected:
  static void SetUpTestSuite() {
    LabMainWindowTest::SetUpTestSuite();
    editors::CKeySetControlUI::RegisterControlClass();
    editors::CMacroControlUI::RegisterControlClass();
    editors::CShootControlUI::RegisterControlClass();
  }
  void SetUp() override {
    LabMainWindowTest::SetUp();
    // Copies the source tree's mouse layout into the test root, overwriting any earlier copy, then
    // routes the input capture singleton's grabs to the fake.
    std::filesystem::copy_file(std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML/DeviceXml/mousedevice.xml",
                               root / "XML/DeviceXml/mousedevice.xml",
                               std::filesystem::copy_options::overwrite_existing);
    platform::CInputCapture::Instance().SetGrabberForTesting(&grabber);
  }
  void TearDown() override {
    // The base teardown runs while the fake grabber is still installed; only afterwards is the
    // singleton's grabber cleared.
    LabMainWindowTest::TearDown();
    platform::CInputCapture::Instance().SetGrabberForTesting(nullptr);
  }

  // Macros named m0, m1... each with two events, then the window on the macros tab.
  void Open(int macros = 0, const Events& events = {Key(true, 4, 20), Key(false, 4, 20)}) {
    // Macro i gets the guid g<i>, so g0 is the first macro's file.
    for (int i = 0; i < macros; ++i) WriteMacro("g" + std::to_string(i), "m" + std::to_string(i), events);
    lab.Plug(sim::LabDevice::Mouse);
    Start();
    page = BoundMousePage();
    ASSERT_NE(page, nullptr);
    mouse = static_cast<pages::CZenthariMouseDevice*>(page->GetInterface(pages::CZenthariMouseDevice::kClassName));
    ASSERT_TRUE(wnd->OpenFunctionTab(3));
    editor = wnd->MacroEditor().Editor();
    ASSERT_NE(editor, nullptr);
    // The editor reads time from now, so a test sets each recorded delay by moving now between
    // events.
    editor->SetClock([this] { return now; });
  }
  void WriteMacro(const std::string& guid, const std::string& name, const Events& events) {
    std::filesystem::create_directories(MouseFolder());
    // The existing macro.config is read first, so each call appends to the MacroInfo list rather
    // than replacing it; the events go to a separate <guid>.mac file.
    Json::Value list = ReadJsonFile(MouseFolder() + "macro.config");
    Json::Value entry;
    entry["Guid"] = guid;
    entry["MacroName"] = name;
    list["MacroInfo"].append(entry);
    ASSERT_TRUE(WriteJsonFile(MouseFolder() + "macro.config", list));
    Json::Value file;
    for (const MacroEvent& e : events) file["Events"].append(MacroEventToJson(e));
    ASSERT_TRUE(WriteJsonFile(MouseFolder() + guid + ".mac", file));
  }
  Events Saved(const std::string& guid) {
    return MacroEventsFromJson(ReadJsonFile(MouseFolder() + guid + ".mac")["Events"]);
  }

  ui::CPaintManagerUI& Pm() { return *wnd->GetPaintManager(); }
  ui::CControlUI* Control(const std::string& name) {
    ui::CControlUI* c = page->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const std::string& name) { Pm().SendNotify(Control(name), ui::notify::kClick); }
  void Menu(std::string item) {
    // The menu item's name travels to the window as a pointer in lParam.
    wnd->SendMessage(platform::WM_MENUCLICK, 0, reinterpret_cast<platform::LPARAM>(&item));
  }
  void Type(int key, bool down) { platform::CInputCapture::Instance().FeedLinuxKey(key, down); }
  // Our own flows over the window's devices, answering and keeping what they say.
  CMacroEditorFlows Flows(int answer = 1) {
    CMacroEditorFlows::Hooks hooks;
    // Every question gets the same answer, and each question's key is kept in asked in order.
    hooks.messageBox = [this, answer](const std::string& key, int) {
      asked.push_back(key);
      return answer;
    };
    hooks.notice = [this](const std::string& text) { notices.push_back(text); };
    return CMacroEditorFlows(*wnd->DeviceList(), hooks);
  }
  // The words with the count in them (the key itself where no language is loaded).
  static std::string Words(const std::string& key, int n) {
    std::string text = ui::CResourceManager::GetInstance()->GetText(key);
    // Only the first %d is replaced.
    if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
  }
  KeyFunction Current(int key) {
    // The key number indexes the mouse's assignment table directly, and only type and the two
    // parameters are returned.
    const KeyAssignmentPair& k = mouse->Core().KeyAssignments()[static_cast<size_t>(key)];
    return {k.type, k.param1, k.param2};
  }

  FakeGrabber grabber;
  std::uint32_t now = 5000;
  pages::CZenthariUSBDevice* page = nullptr;
  pages::CZenthariMouseDevice* mouse = nullptr;
  editors::CMacroControlUI* editor = nullptr;
  std::vector<std::string> asked;
  std::vector<std::string> notices;
};

TEST_F(MacroEditorTest, ARecordingOfKeysAndClicksIsSavedAndSentWithItsTiming) {
  Open();
  Click("macro_btn_name_add");
  ASSERT_EQ(editor->MacroNames(), std::vector<std::string>{"macro_1"});
  EXPECT_EQ(mouse->KeyMacroNames(), std::vector<std::string>{"macro_1"});  // the key editor's list follows
  const std::string guid = editor->Store().Macros()[0].guid;
  // Key 4 plays the macro, so stopping sends it.
  ASSERT_TRUE(mouse->StoreKeyAssignment(4, {0x70, 0, 0}));

  Click("macro_btn_starredio");
  Pm().UpdateLayout();  // as the next frame would: the stop button has its place
  ASSERT_TRUE(editors::CDeviceHook::Installed());
  EXPECT_EQ(editors::CDeviceHook::Mode(), editors::kHookMacro);
  EXPECT_TRUE(grabber.holding);
  EXPECT_FALSE(wnd->DeviceList()->IsEditingEnabled());
  EXPECT_TRUE(Control("macro_btn_stopredio")->IsVisible());
  EXPECT_FALSE(Control("macro_btn_starredio")->IsVisible());
  EXPECT_FALSE(Control("macro_tab_macroaction_edit")->IsEnabled());

  auto& capture = platform::CInputCapture::Instance();
  Type(KEY_A, true);
  now += 300;
  // A repeat while the key is held adds no event, so the key-down's delay runs to the key-up 345
  // ms later.
  Type(KEY_A, true);  // held: the keyboard repeats it
  now += 45;
  Type(KEY_A, false);
  now += 120;
  capture.FeedButton(2, true, 5, 5);
  now += 80;
  capture.FeedButton(2, false, 5, 5);
  now += 1000;
  // The click on the stop button is no event.
  const QRect stop = editor->StopButtonScreenRect();
  ASSERT_FALSE(stop.isEmpty());
  // The press and release land on the centre of the stop button, and the count of 4 shows that
  // neither became an event.
  capture.FeedButton(1, true, stop.center().x(), stop.center().y());
  capture.FeedButton(1, false, stop.center().x(), stop.center().y());
  EXPECT_EQ(editor->EventCount(), 4);
  EXPECT_EQ(editor->DelayText(0), "345");

  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  Click("macro_btn_stopredio");
  EXPECT_FALSE(editors::CDeviceHook::Installed());
  EXPECT_FALSE(grabber.holding);
  EXPECT_TRUE(wnd->DeviceList()->IsEditingEnabled());
  EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
  // Each event's delay is the time until the next one (300 plus 45 gives 345, then 120 and 80),
  // and the last event keeps 0: the 1000 ms before the stop click is dropped.
  const Events expected{Key(true, 4, 345), Key(false, 4, 120), Button(true, 2, 80), Button(false, 2, 0)};
  EXPECT_EQ(Saved(guid), expected);
  // The mouse holds the macro as the image builder makes it from the file.
  const MacroImage image = BuildMacroImage(MouseFolder(), {0}, mouse->Core().MacroMemoryBytes());
  ASSERT_EQ(image.status, MacroImageStatus::Ready);
  const std::vector<uint8_t> area = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Macro);
  ASSERT_GE(area.size(), image.image.size());
  EXPECT_TRUE(std::equal(image.image.begin(), image.image.end(), area.begin()));
}

TEST_F(MacroEditorTest, TheEventMenuRecordsAroundTheSelectedEventAndReplacesItsKey) {
  Open(1, {Key(true, 4, 10), Key(false, 4, 11), Key(true, 5, 12)});
  ASSERT_EQ(editor->EventCount(), 3);

  // After row 1, without delays: C down and up.
  editor->SelectEvent(1);
  // Recording after row 1 while ignoring time sets row 1's delay to 0 and gives every new event 0;
  // key C arrives as usage 6, just as A arrived as 4.
  Menu("redio_later_ignore_time");
  EXPECT_EQ(editors::CDeviceHook::Mode(), editors::kHookMacroLater);
  Type(KEY_C, true);
  Type(KEY_C, false);
  Click("macro_btn_stopredio");
  EXPECT_EQ(Saved("g0"), (Events{Key(true, 4, 10), Key(false, 4, 0), Key(true, 6, 0), Key(false, 6, 0),
                                 Key(true, 5, 12)}));

  // Before row 0 with the fixed delay, typed too large: it becomes 65535.
  static_cast<ui::CEditUI*>(Control("macro_fixed_time_edit"))->SetText("70000");
  editor->SelectEvent(1);
  Menu("redio_previous_constant_time");
  EXPECT_EQ(Control("macro_fixed_time_edit")->GetText(), "65535");
  EXPECT_EQ(editors::CDeviceHook::Mode(), editors::kHookMacroPrevious);
  Type(KEY_LEFTSHIFT, true);
  // The inserted shift goes in as row 1 and pushes the selected row down to 2, where the selection
  // follows it.
  EXPECT_EQ(editor->SelectedEvent(), 2);  // the row it went before
  Click("macro_btn_stopredio");
  const Events withShift = Saved("g0");
  // Only the shift press was recorded before stopping, so five events become six.
  ASSERT_EQ(withShift.size(), 6u);
  EXPECT_EQ(withShift[0].delay, 65535);  // the row above the new one
  // The left shift arrives as a modifier-key event with mask 0x02, carrying the fixed delay.
  EXPECT_EQ(withShift[1], (MacroEvent{true, 0x02, MacroEventType::kModifierKey, 65535}));

  // Replace row 5's key by a right press: it stays a press with its delay.
  editor->SelectEvent(5);
  Menu("macro_action_edit");
  EXPECT_EQ(editors::CDeviceHook::Mode(), editors::kHookMacroSingle);
  // Replacing a row keeps its direction and delay: a release fed into row 5's key-down still saves
  // as a press with delay 12, and the row count stays the same.
  platform::CInputCapture::Instance().FeedButton(2, false, 5, 5);
  Click("macro_btn_stopredio");
  EXPECT_EQ(Saved("g0")[5], Button(true, 2, 12));
  EXPECT_EQ(Saved("g0").size(), 6u);
}

TEST_F(MacroEditorTest, HandMadeEventsAreSavedAtOnceMovesAndDeletionsOnlyWithTheNextSave) {
  Open(1, {Key(true, 4, 10), Key(false, 4, 11), Key(true, 5, 12), Key(false, 5, 13)});
  editor->SelectEvent(2);
  Menu("left_click");  // two rows after row 2, each with the fixed delay, saved
  EXPECT_EQ(Saved("g0"), (Events{Key(true, 4, 10), Key(false, 4, 11), Key(true, 5, 12), Button(true, 1, 50),
                                 Button(false, 1, 50), Key(false, 5, 13)}));
  // The horizontal move takes its amount from this edit, and the new row follows row 0 with the
  // fixed delay of 50.
  static_cast<ui::CEditUI*>(Control("mouse_x_left_edit"))->SetText("300");
  editor->SelectEvent(0);
  Click("macro_inset_moveleftkey_btn");
  EXPECT_EQ(Saved("g0")[1], (MacroEvent{true, 44, MacroEventType::kHorizontalMove, 50}));

  // Moves and deletions stay in the rows until a save; cancel drops them.
  editor->SelectEvent(0);
  // Moving the top row up leaves it in place; moving it to the bottom puts it at index 6, the last
  // of seven rows.
  Click("macro_btn_up");
  EXPECT_EQ(editor->SelectedEvent(), 0);
  Click("macro_btn_downbottom");
  EXPECT_EQ(editor->SelectedEvent(), 6);
  EXPECT_EQ(editor->Events()[6], Key(true, 4, 10));
  // Cancel reloads the saved rows, so the unsaved move is gone and the first row is back at index
  // 0.
  Click("macro_btn_cancel");
  EXPECT_EQ(editor->Events()[0], Key(true, 4, 10));
  // A typed delay is saved when its edit is left; an empty one as 0.
  editor->SetDelayText(3, "");
  editor->SetDelayText(4, "777");
  auto* row = static_cast<ui::CContainerUI*>(static_cast<ui::CListUI*>(Control("macro_action_list"))->GetItemAt(4));
  // Leaving the delay edit in row 4 saves every typed delay at once, including row 3's empty one,
  // which also shows as 0 afterwards.
  Pm().SendNotify(row->GetItemAt(2), ui::notify::kKillFocus);
  EXPECT_EQ(Saved("g0")[3].delay, 0);
  EXPECT_EQ(Saved("g0")[4].delay, 777);
  EXPECT_EQ(editor->DelayText(3), "0");
}

TEST_F(MacroEditorTest, SixtyEventsAreSavedNotSixtyTwoAndTheMouseTakesSixtyFourNotSixtyFive) {
  Events sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back(Key(i % 2 == 0, 4, 1));
  Open(1, sixty);
  CMacroEditorFlows flows = Flows();
  editor->SelectEvent(59);
  // A right click adds a press and a release after row 59, giving 62 rows, and the notice gives
  // the number of rows over the limit: 2.
  EXPECT_TRUE(flows.OnMenuCommand("right_click"));
  EXPECT_EQ(editor->EventCount(), 62);
  EXPECT_EQ(notices, std::vector<std::string>{Words("message_text_26", 2)});
  // While rows are over the limit, OnSave returns how many and leaves the file untouched; once
  // back at 60 it returns 0 and saves.
  EXPECT_EQ(flows.OnSave(), 2);  // two too many
  EXPECT_EQ(Saved("g0"), sixty);  // unchanged
  editor->SelectEvent(61);
  editor->DeleteEvent();
  EXPECT_EQ(flows.OnSave(), 1);
  editor->SelectEvent(60);
  editor->DeleteEvent();
  EXPECT_EQ(flows.OnSave(), 0);
  EXPECT_EQ(Saved("g0").size(), 60u);

  // A macro of 65 events (from a file made elsewhere) on a key: the mouse refuses it.
  Events sixtyFive = sixty;
  // resize pads the five extra rows with key-up events.
  sixtyFive.resize(65, Key(false, 4, 1));
  WriteMacro("g1", "long", sixtyFive);
  // MacroListChanged makes the mouse see the newly written g1, so key 4 can name it as macro index
  // 1.
  mouse->MacroListChanged();
  ASSERT_TRUE(mouse->StoreKeyAssignment(4, {0x70, 1, 0}));
  notices.clear();
  flows.OnDeleteAll();  // deleting events sends the keys' macros
  EXPECT_EQ(notices, std::vector<std::string>{Words("message_text_16", 1)});
  const std::vector<uint8_t> area = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Macro);
  // The test treats a macro area shorter than five bytes, or one whose fifth byte is 0, as nothing
  // sent.
  EXPECT_TRUE(area.size() < 5 || area[4] == 0);  // nothing sent
}

TEST_F(MacroEditorTest, DeletingAMacroRenumbersEveryProfilesKeysAndTheKeyEditor) {
  // Three macros m0, m1 and m2 are written, and a second profile is added whose key 3 plays macro
  // 2.
  Open(3);
  auto& model = page->ProfileControl()->Model();
  ASSERT_EQ(model.AddProfile(), ProfileAddResult::Done);
  const std::string otherPath = model.GetProfilePath(model.GetProfileCount() - 1);
  ASSERT_NE(otherPath, mouse->MouseProfile().GetProfilePath());
  CMouseProfiledata other;
  other.SetProfilePath(otherPath);
  other.LoadDocument(otherPath);
  std::vector<KeyAssignmentPair> keys = other.GetKeyList();
  keys[3].type = 0x70, keys[3].param1 = 2;
  other.SetKeyList(keys);
  ASSERT_TRUE(other.SaveDocument());
  // In the current profile key 3 plays macro 1 (the one to be deleted), key 4 plays macro 2, and
  // key 5 plays macro 0.
  for (auto [key, macro] : {std::pair{3, 1}, {4, 2}, {5, 0}})
    ASSERT_TRUE(mouse->StoreKeyAssignment(key, {0x70, static_cast<uint8_t>(macro), 0}));

  // Declining the second question changes nothing.
  {
    // These flows say yes to everything; they are used only after the declining set has shown that
    // a no to message_text_2 stops the deletion.
    CMacroEditorFlows flows = Flows(1);
    editor->SelectMacroAt(1);
    CMacroEditorFlows::Hooks hooks;
    hooks.messageBox = [this](const std::string& key, int) {
      asked.push_back(key);
      return key == "message_text_4" ? 1 : 0;
    };
    CMacroEditorFlows declining(*wnd->DeviceList(), hooks);
    declining.OnDelete();
    EXPECT_EQ(asked, (std::vector<std::string>{"message_text_4", "message_text_2"}));
    EXPECT_EQ(editor->MacroNames().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(MouseFolder() + "g1.mac"));
    asked.clear();
    // Macro 1 is still selected, so this deletes m1 and its g1.mac file.
    flows.OnDelete();
  }
  EXPECT_EQ(editor->MacroNames(), (std::vector<std::string>{"m0", "m2"}));
  EXPECT_FALSE(std::filesystem::exists(MouseFolder() + "g1.mac"));
  // A key that played the deleted macro returns to its default; keys on later macros drop by one
  // (2 becomes 1), and earlier ones keep their index.
  EXPECT_EQ(Current(3), (KeyFunction{mouse->Core().KeyAssignments()[3].defaultType,
                                     mouse->Core().KeyAssignments()[3].defaultParam1,
                                     mouse->Core().KeyAssignments()[3].defaultParam2}));
  EXPECT_EQ(Current(4), (KeyFunction{0x70, 1, 0}));
  EXPECT_EQ(Current(5), (KeyFunction{0x70, 0, 0}));
  CMouseProfiledata reread;
  reread.LoadDocument(otherPath);
  // The other profile's file is renumbered as well: its macro 2 becomes 1.
  EXPECT_EQ(reread.GetKeyList()[3].param1, 1);
  EXPECT_EQ(mouse->KeyMacroNames(), (std::vector<std::string>{"m0", "m2"}));
  // The device got the renumbered keys.
  const std::vector<uint8_t> table = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::KeyTable);
  const int p4 = mouse->Core().KeyPositions()[4];
  ASSERT_NE(p4, pages::kNoKeyPosition);
  // The key table holds three bytes per key position, with the type in the first byte.
  EXPECT_EQ(table[static_cast<size_t>(3 * p4)], 0x70);
}

TEST_F(MacroEditorTest, ARecordingEndsWhenItsMouseGoesOrTheWindowHides) {
  Open(1);
  Click("macro_btn_starredio");
  ASSERT_TRUE(wnd->MacroEditor().Recording());
  // Hiding to the tray stops the recording, removes the hook, and restores editing and the start
  // button.
  wnd->HideToTray();
  EXPECT_FALSE(wnd->MacroEditor().Recording());
  EXPECT_FALSE(editors::CDeviceHook::Installed());
  EXPECT_TRUE(wnd->DeviceList()->IsEditingEnabled());
  EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());

  wnd->BringToFront();
  Click("macro_btn_starredio");
  ASSERT_TRUE(wnd->MacroEditor().Recording());
  lab.Unplug(sim::LabDevice::Mouse);
  // Unplugging ends the recording only after the device list notices, so the test polls until it
  // has.
  EXPECT_TRUE(RunUntil([&] { return !wnd->MacroEditor().Recording(); }));
  EXPECT_FALSE(editors::CDeviceHook::Installed());
  EXPECT_FALSE(grabber.holding);
  EXPECT_TRUE(wnd->DeviceList()->IsEditingEnabled());
  EXPECT_FALSE(editor->Recording());
}

}  // namespace
}  // namespace app::test
