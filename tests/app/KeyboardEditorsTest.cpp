// The lighting and macro editors on the keyboard page, in the real main
// window over the lab keyboard: lighting edits through the window's router
// store, save and write the keyboard's record once, music lighting is kept
// in the profile without a write, Synchronise from the keyboard drives the
// mouse, and a recorded macro reaches the keyboard's macro memory.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LabMainWindowFixture.h"
#include "app/LightRoutes.h"
#include "app/MacroEditorFlows.h"
#include "config/EventImage.h"
#include "config/KeyboardProfiledata.h"
#include "editors/DeviceHook.h"
#include "editors/KeySetControlUI.h"
#include "editors/LightControlUI.h"
#include "editors/MacroControlUI.h"
#include "pages/ZenthariKeyboardDevice.h"
#include "pages/core/ILightSettingsDevice.h"
#include "platform/qt/InputCapture.h"
#include "ui/ButtonUI.h"
#include "ui/ComboUI.h"
#include "ui/ResourceManager.h"

namespace app::test {
namespace {

// The command code counted as a write in the lab keyboard's command log.
constexpr uint8_t kWriteMemory = 0x06;

// A grabber whose grabs always succeed and hold nothing, so macro recording can capture keys
// without a display.
class NoGrab : public platform::IInputGrabber {
 public:
  bool GrabKeyboard() override { return true; }
  bool GrabPointer() override { return true; }
  void Release() override {}
};

class KeyboardEditorsTest : public LabMainWindowTest {
 protected:
  // The light, key set and macro editor classes are registered once so the keyboard page's layout
  // can build them.
  static void SetUpTestSuite() {
    LabMainWindowTest::SetUpTestSuite();
    editors::CLightControlUI::RegisterControlClass();
    editors::CKeySetControlUI::RegisterControlClass();
    editors::CMacroControlUI::RegisterControlClass();
  }
  void SetUp() override {
    LabMainWindowTest::SetUp();
    platform::CInputCapture::Instance().SetGrabberForTesting(&grabber);
  }
  void TearDown() override {
    LabMainWindowTest::TearDown();
    platform::CInputCapture::Instance().SetGrabberForTesting(nullptr);
  }
  // The keyboard page once it has read the keyboard, and selected.
  void ReadKeyboard() {
    lab.Plug(sim::LabDevice::Keyboard);
    Start();
    // Waits until the keyboard page exists, has read its key table and holds a profile document
    // that is an object; only then are edits meaningful.
    ASSERT_TRUE(RunUntil([&] {
      const auto& pages = wnd->DeviceList()->KeyboardPages();
      page = pages.empty() ? nullptr
                           : static_cast<pages::CZenthariKeyboardDevice*>(
                                 pages.front()->GetInterface(pages::CZenthariKeyboardDevice::kClassName));
      return page && page->Core().KeyTableRead() && page->Core().Profile().GetDocument().isObject();
    }));
    // The keyboard may not be selected first, so the list is stepped forward up to four times
    // until it is.
    for (int i = 0; i < 4 && wnd->DeviceList()->SelectedPage() != page; ++i) wnd->DeviceList()->SelectNext();
    ASSERT_EQ(wnd->DeviceList()->SelectedPage(), page);
  }
  // The notification is built as the control would send it and handed to the window's router by
  // type and control name.
  void Route(const std::string& type, const std::string& name) {
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = page->FindSubControl(name);
    ASSERT_NE(msg.pSender, nullptr) << name;
    wnd->Router().Route(type, name, &msg);
  }
  // SelectItem(item, false, false) changes the combo without its own notification; the one
  // itemselect is then routed explicitly, so a single path handles it.
  void Pick(const std::string& combo, int item) {
    auto* c = static_cast<ui::CComboUI*>(page->FindSubControl(combo)->GetInterface("Combo"));
    ASSERT_NE(c, nullptr) << combo;
    ASSERT_GT(c->GetCount(), item) << combo;
    c->SelectItem(item, false, false);
    Route("itemselect", combo);
  }
  // Counts the write commands logged for the keyboard since its log was last cleared.
  size_t KeyboardWrites() const {
    size_t n = 0;
    for (const sim::LabCommandRecord& r : lab.CommandLog(sim::LabFirmwareKind::Keyboard))
      n += r.command == kWriteMemory ? 1 : 0;
    return n;
  }
  // A fresh load of the profile file, so the checks see what was saved.
  CKeyboardProfiledata Stored() const {
    CKeyboardProfiledata stored;
    stored.LoadDocument(page->GetProfileFilePath());
    return stored;
  }
  std::string KeyboardFolder() const { return (root / "user" / "keyboard").string() + "/"; }

  NoGrab grabber;
  pages::CZenthariKeyboardDevice* page = nullptr;
};

TEST_F(KeyboardEditorsTest, LightingEditsWriteTheKeyboardOnceAndMusicStaysInTheProfile) {
  ReadKeyboard();
  editors::CLightControlUI* editor = LightEditorOf(page);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->LightKind(), 1);
  auto* device = static_cast<pages::ILightSettingsDevice*>(page->GetInterface(pages::ILightSettingsDevice::kName));
  // The light settings interface the page hands out is its core itself, so the checks through
  // device read the same state as the core.
  ASSERT_EQ(device, &static_cast<pages::ILightSettingsDevice&>(page->Core()));

  // Each case picks one combo item and checks one LightInfo field, through a member pointer, in
  // the file, the device and the page.
  struct Case {
    const char* combo;
    int item;
    uint8_t LightInfo::*field;
  };
  const Case cases[] = {{"light_combo_modeSelect", 17, &LightInfo::selectItem},
                        {"light_combo_ZZCCmodeSelect", 1, &LightInfo::zzccLedMode},
                        {"light_combo_modeSelect", 5, &LightInfo::selectItem}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.combo) + " " + std::to_string(c.item));
    lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
    Pick(c.combo, c.item);
    // Each choice must store, save and write exactly once.
    EXPECT_EQ(KeyboardWrites(), 1u);
    EXPECT_EQ(Stored().GetLightInfo().*c.field, c.item);
    EXPECT_EQ(device->CurrentLightSettings().*c.field, c.item);
    EXPECT_EQ(page->LightSettings().*c.field, c.item);  // the preview runs it
  }
  // Effect 5's number on the keyboard, at the record of its current profile.
  const int profile = page->Core().CurrentProfile();
  const std::vector<uint8_t> record = lab.ReadArea(sim::LabFirmwareKind::Keyboard, sim::LabArea::Settings);
  ASSERT_GT(record.size(), static_cast<size_t>(profile * 25 + 1));
  EXPECT_EQ(record[static_cast<size_t>(profile * 25 + 1)], page->Core().LightEffectValues()[5]);

  // The custom group: the profile keeps it and the record carries it, written once.
  lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
  // The custom group is kept both as the profile's custom light group and in its light info, with
  // one write.
  Pick("light_combo_custommodeSelect", 2);
  EXPECT_EQ(KeyboardWrites(), 1u);
  EXPECT_EQ(Stored().GetCustomLightGroup(), 2);
  EXPECT_EQ(Stored().GetLightInfo().customGroup, 2);

  // Music lighting: the style goes into the profile and the page, nothing to the keyboard.
  lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
  Pick("light_combo_audiomodeSelect", 2);
  EXPECT_EQ(KeyboardWrites(), 0u);
  EXPECT_EQ(Stored().GetAudioLightInfo().audioMode, 2);
  EXPECT_EQ(page->AudioLight().audioMode, 2);
  AudioLightInfo shown;
  // The editor's own audio light info must also show style 2.
  ASSERT_TRUE(editor->GetAudioLightInfo(false, shown));
  EXPECT_EQ(shown.audioMode, 2);
}

TEST_F(KeyboardEditorsTest, SynchroniseFromTheKeyboardPutsTheMouseOnTheCommonEffect) {
  // The mouse is plugged before the window starts, so both pages exist when the keyboard is read.
  lab.Plug(sim::LabDevice::Mouse);
  ReadKeyboard();
  ASSERT_NE(BoundMousePage(), nullptr);
  auto* mouse = static_cast<pages::ILightSettingsDevice*>(
      wnd->DeviceList()->MousePages().front()->GetInterface(pages::ILightSettingsDevice::kName));
  ASSERT_NE(mouse, nullptr);
  Pick("light_combo_modeSelect", 5);  // breathing
  lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
  // Synchronise from the keyboard gives the mouse its own breathing number, 1 against the
  // keyboard's 5, and marks both as following sync. The keyboard is written once and keeps 5 in
  // its profile.
  Route("click", "deng_same_mode");
  EXPECT_EQ(mouse->CurrentLightSettings().selectItem, 1);  // the mouse's breathing
  EXPECT_TRUE(mouse->FollowsSync());
  EXPECT_TRUE(page->Core().FollowsSync());
  EXPECT_EQ(KeyboardWrites(), 1u);
  EXPECT_EQ(Stored().GetLightInfo().selectItem, 5);
}

TEST_F(KeyboardEditorsTest, ARecordedMacroIsWrittenToTheKeyboardAndTheKeyEditorKnowsIt) {
  ReadKeyboard();
  ASSERT_TRUE(wnd->OpenFunctionTab(3));
  editors::CMacroControlUI* editor = wnd->MacroEditor().Editor();
  ASSERT_NE(editor, nullptr);
  // A hand-driven clock, so the 60 added between key down and key up is the only time recorded.
  std::uint32_t now = 1000;
  editor->SetClock([&now] { return now; });
  auto& pm = *wnd->GetPaintManager();
  // Adding a name makes macro 0, and the page's key macro names follow the editor's list.
  pm.SendNotify(page->FindSubControl("macro_btn_name_add"), ui::notify::kClick);
  ASSERT_EQ(editor->MacroNames().size(), 1u);
  EXPECT_EQ(page->KeyMacroNames(), editor->MacroNames());
  // A key the keyboard has plays macro 0, so stopping the recording sends it.
  int key = 0;
  KeyAssignmentPair pair;
  while (key < 170 && !page->KeyAssignmentOf(key, pair)) ++key;
  ASSERT_TRUE(page->StoreKeyAssignment(key, {0x70, 0, 0}));

  pm.SendNotify(page->FindSubControl("macro_btn_starredio"), ui::notify::kClick);
  ASSERT_TRUE(editors::CDeviceHook::Installed());
  auto& capture = platform::CInputCapture::Instance();
  capture.FeedLinuxKey(KEY_B, true);
  now += 60;
  capture.FeedLinuxKey(KEY_B, false);
  lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
  // Stopping the recording removes the hook and sends the macro to the keyboard.
  pm.SendNotify(page->FindSubControl("macro_btn_stopredio"), ui::notify::kClick);
  EXPECT_FALSE(editors::CDeviceHook::Installed());

  // The expected image is built from the keyboard folder for macro 0, with a capacity of info
  // block byte 6 times 128. The keyboard's macro area must begin with exactly those bytes.
  const MacroImage image = BuildMacroImage(KeyboardFolder(), {0}, page->Core().InfoBlock()[6] * 128);
  ASSERT_EQ(image.status, MacroImageStatus::Ready);
  const std::vector<uint8_t> area = lab.ReadArea(sim::LabFirmwareKind::Keyboard, sim::LabArea::Macro);
  ASSERT_GE(area.size(), image.image.size());
  EXPECT_TRUE(std::equal(image.image.begin(), image.image.end(), area.begin()));
  // B down and B up give two events.
  EXPECT_EQ(editor->EventCount(), 2);

  // The key editor on the keyboard sends to the keyboard.
  ASSERT_TRUE(wnd->OpenFunctionTab(2, key));
  auto* send = page->FindSubControl("key_butt_prosave");
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->GetText(), ui::CResourceManager::GetInstance()->GetText("key_butt_prosave_keyboard_text"));
}

}  // namespace
}  // namespace app::test
