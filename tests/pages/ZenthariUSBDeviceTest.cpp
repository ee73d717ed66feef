// The device page base: its bookkeeping, layout contract, notification
// listener against the lab, the light preview thread's wake-ups and the
// frames it asks its entry to draw.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "lighting/BaseLightSteps.h"
#include "pages/ZenthariUSBDevice.h"
#include "sim/Lab.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace pages::test {
namespace {

// The entry timers a page asks for, as the device list numbers them.
constexpr unsigned kTimerRender = platform::kRenderTimerId;
constexpr unsigned kTimerReadAll = platform::kLinkTimerId;
constexpr unsigned kTimerReadSettings = platform::kReadSettingsTimerId;

// Generous limit for waits on events; never reached unless something is broken.
constexpr auto kWait = std::chrono::seconds(5);

// The device list's side of the timer requests, recorded by timer number.
class RecordingEntry : public IDeviceEntryTimers {
 public:
  void RequestRender(unsigned ms) override { Record(kTimerRender, ms); }
  void RequestReadAll(unsigned ms) override { Record(kTimerReadAll, ms); }
  void RequestReadSettings(unsigned ms) override { Record(kTimerReadSettings, ms); }
  void Record(unsigned id, unsigned ms) {
    std::lock_guard<std::mutex> g(lock);
    requests.emplace_back(id, ms);
    changed.notify_all();
  }
  size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return requests.size();
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, kWait, [&] { return requests.size() >= count; });
  }
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::pair<unsigned, unsigned>> requests;
};

// Exposes the engine and counts the preview's steps.
class TestPage : public CZenthariUSBDevice {
 public:
  explicit TestPage(device::HidBackend* backend = nullptr) : CZenthariUSBDevice(backend) {
    Preview().SetStepTable(std::make_unique<CountingSteps>(*this));
  }
  using CZenthariUSBDevice::Engine;

  void KeyFlashClear() {
    std::lock_guard<std::recursive_mutex> g(LightLock());
    Engine().KeyFlashClear();
  }
  bool WaitForSteps(int count) {
    std::unique_lock<std::mutex> g(stepLock);
    return stepped.wait_for(g, kWait, [&] { return steps >= count; });
  }
  int Steps() {
    std::lock_guard<std::mutex> g(stepLock);
    return steps;
  }
  void OnPageNotify(ui::TNotifyUI& msg) override { notified.push_back(msg.pSender->GetName()); }

  std::vector<std::string> notified;

 private:
  // The base table, counting every step it runs.
  class CountingSteps : public lighting::CBaseLightSteps {
   public:
    explicit CountingSteps(TestPage& page) : m_page(page) {}
    void Step(lighting::CLightEngine& engine, int effect, int elapsedMs) override {
      CBaseLightSteps::Step(engine, effect, elapsedMs);
      std::lock_guard<std::mutex> g(m_page.stepLock);
      ++m_page.steps;
      m_page.stepped.notify_all();
    }

   private:
    TestPage& m_page;
  };
  std::mutex stepLock;
  std::condition_variable stepped;
  int steps = 0;
};

device::SupportedDeviceEntry EntryOfKind(device::DeviceKind kind) {
  device::SupportedDeviceEntry e;
  e.kind = static_cast<uint16_t>(kind);
  return e;
}

// ---------------------------------------------------------------- no device

TEST(PageWithoutDevice, EveryDeviceOperationReturnsAtOnce) {
  sim::CLab lab;  // nothing plugged
  TestPage page(&lab);
  page.SetDeviceEntry(EntryOfKind(device::DeviceKind::Keyboard));
  EXPECT_FALSE(page.CommandChannel().IsOpen());
  EXPECT_FALSE(page.NotificationListenerOpen());

  page.ReadDeviceAll();
  page.ReadDeviceSettings();
  page.ReadBattery();
  page.SetHostLightControl(true);  // a keyboard takes light control, but not without a channel
  EXPECT_TRUE(page.HostLightControl());
  EXPECT_TRUE(page.CheckLink());
  const int writes[] = {page.WriteKeys(), page.WriteKeysFromPage(0), page.WriteMacros(),
                        page.WriteSettings(1, 1)};
  for (int r : writes) EXPECT_EQ(r, 0);
  EXPECT_TRUE(page.GetUsedMacros().empty());
  EXPECT_TRUE(page.GetProfileFilePath().empty());
  EXPECT_TRUE(lab.CommandLog(sim::LabFirmwareKind::Keyboard).empty());
  EXPECT_EQ(lab.HandledReports(), 0u);
}

TEST(PageWithoutDevice, ListenerOnAMissingInterfaceStaysClosed) {
  sim::CLab lab;
  TestPage page(&lab);
  EXPECT_FALSE(page.OpenNotificationListener(sim::CLab::NotificationNode(sim::LabDevice::MousePad)));
  EXPECT_FALSE(page.NotificationListenerOpen());
  page.CloseNotificationListener();  // closing what never opened is harmless
}

// ---------------------------------------------------------------- counts

TEST(PageCounts, LedCountResizesFrameControlsAndPerLedRecordsTogether) {
  TestPage page;
  page.SetLedCount(15);
  page.SetKeyCount(11);
  page.SetLedValue(14, 0xAABBCCDD);

  page.SetLedCount(15);  // same value: nothing changes
  EXPECT_EQ(page.GetLedValue(14), 0xAABBCCDDu);

  struct Row {
    int count;
    size_t size;
    uint32_t led14;
  };
  const Row rows[] = {{20, 20, 0xAABBCCDD}, {10, 10, 0}, {-4, 0, 0}};
  for (const auto& r : rows) {
    page.SetLedCount(r.count);
    EXPECT_EQ(page.LedFrame().size(), r.size) << r.count;
    EXPECT_EQ(page.LedControls().size(), r.size);
    EXPECT_EQ(page.PerLedRecords().size(), r.size);
    EXPECT_EQ(page.GetLedValue(14), r.led14);
  }
  page.SetLedValue(3, 1);  // out of range now: ignored
  EXPECT_EQ(page.GetLedValue(3), 0u);

  page.SetKeyCount(170);
  EXPECT_EQ(page.KeyControls().size(), 170u);
  EXPECT_EQ(page.KeyCount(), 170);
}

// ---------------------------------------------------------------- layout

// Builds a page from layout text; the root element names the page class.
class PageLayoutTest : public ::testing::Test {
 protected:
  CZenthariUSBDevice* page = nullptr;
  void TearDown() override { delete page; }
  void Build(const std::string& inner, int keys, int leds) {
    ui::CDialogBuilder builder;
    ui::CControlUI* root = builder.Create("<ZenthariUSBDevice name=\"page\">" + inner + "</ZenthariUSBDevice>");
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    page = static_cast<CZenthariUSBDevice*>(root->GetInterface("ZenthariUSBDevice"));
    ASSERT_NE(page, nullptr);
    page->SetKeyCount(keys);
    page->SetLedCount(leds);
    page->InitControls();
  }
  std::string Key(const std::string& name) { return "<CDeviceKeyButtonUI name=\"" + name + "\"/>"; }
  std::string NameOf(ui::CControlUI* c) { return c ? c->GetName() : std::string("-"); }
};

TEST_F(PageLayoutTest, ReportsItsClassName) {
  Build("", 0, 0);
  EXPECT_EQ(page->GetClass(), "ZenthariUSBDevice");
}

TEST_F(PageLayoutTest, KeyAndLedControlsComeFromTheSelectPanelsByIndex) {
  Build("<CSelectPanelUI name=\"panel\">" + Key("key_3") + Key("key_0") + Key("light_1") +
            Key("key_1x") + Key("key_") + Key("key_7") + Key("light_9") + Key("logo") +
            "<VerticalLayout>" + Key("key_1") + "</VerticalLayout></CSelectPanelUI>"
            "<CSelectPanelUI>" + Key("light_0") + "</CSelectPanelUI>" +
            Key("key_2"),  // outside every SelectPanel: not a page key
        4, 2);
  const std::vector<std::string> keys = {"key_0", "key_1", "-", "key_3"};
  ASSERT_EQ(page->KeyControls().size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(NameOf(page->KeyControls()[i]), keys[i]) << i;
  const std::vector<std::string> leds = {"light_0", "light_1"};
  ASSERT_EQ(page->LedControls().size(), leds.size());
  for (size_t i = 0; i < leds.size(); ++i) EXPECT_EQ(NameOf(page->LedControls()[i]), leds[i]) << i;
}

TEST_F(PageLayoutTest, RenderShowsEachLedScaledByItsBrightness) {
  Build("<CSelectPanelUI>" + Key("light_0") + Key("light_2") + "</CSelectPanelUI>", 0, 3);
  page->SetLedValue(0, lighting::PackLed({200, 100, 50}, 128));
  page->SetLedValue(1, lighting::PackLed({255, 255, 255}, 255));  // no control: skipped
  page->RenderLightFrame();
  auto* led0 = page->LedControls()[0];
  auto* led2 = page->LedControls()[2];
  EXPECT_EQ(led0->GetLightColor(), 0x643219u);
  EXPECT_TRUE(led0->IsLit());
  EXPECT_FALSE(led2->IsLit());

  page->SetLedValue(0, 0);
  page->RenderLightFrame();
  EXPECT_FALSE(led0->IsLit());
}

TEST_F(PageLayoutTest, FunctionTabSelectsBothSwitchesByKind) {
  std::string tabs;
  for (const char* name : {"device_function_switch", "device_key_function_switch"}) {
    tabs += std::string("<TabLayout name=\"") + name + "\">";
    for (int i = 0; i < 5; ++i) tabs += "<Control/>";
    tabs += "</TabLayout>";
  }
  Build(tabs, 0, 0);
  struct Row {
    device::DeviceKind kind;
    int type;
    int selected;  // tab of both switches afterwards, from tab 0
  };
  const Row rows[] = {
      {device::DeviceKind::Mouse, 3, 3},           {device::DeviceKind::MouseReceiver, 3, 3},
      {device::DeviceKind::Keyboard, 3, 3},        {device::DeviceKind::MousePad, 3, 0},
      {device::DeviceKind::Headset, 3, 0},         {device::DeviceKind::MousePad, 4, 4},
      {device::DeviceKind::Mouse, 2, 2},           {device::DeviceKind::Mouse, 7, 0},
  };
  for (const auto& r : rows) {
    page->SetDeviceEntry(EntryOfKind(r.kind));
    for (const char* name : {"device_function_switch", "device_key_function_switch"})
      static_cast<ui::CTabLayoutUI*>(page->FindSubControl(name))->SelectItem(0);
    page->SetFunctionTab(r.type);
    EXPECT_EQ(page->GetFunctionTab(), r.type);
    for (const char* name : {"device_function_switch", "device_key_function_switch"})
      EXPECT_EQ(static_cast<ui::CTabLayoutUI*>(page->FindSubControl(name))->GetCurSel(), r.selected)
          << name << " kind " << static_cast<int>(r.kind) << " type " << r.type;
  }
}

TEST(PageNotify, OnlyNotificationsFromItsOwnControlsReachThePage) {
  ui::CPaintManagerUI manager;
  manager.Init();
  ui::CDialogBuilder builder;
  ui::CControlUI* root = builder.Create(
      "<HorizontalLayout><Button name=\"outside\"/></HorizontalLayout>", nullptr, &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  auto* page = new TestPage();
  static_cast<ui::CContainerUI*>(root)->Add(page);
  ui::CDialogBuilder inner;
  ASSERT_NE(inner.Create("<VerticalLayout><Button name=\"inside\"/></VerticalLayout>", nullptr,
                         &manager, page),
            nullptr);

  manager.SendNotify(manager.FindControl("inside"), ui::notify::kClick);
  manager.SendNotify(manager.FindControl("outside"), ui::notify::kClick);
  manager.SendNotify(page, ui::notify::kClick);
  EXPECT_EQ(page->notified, (std::vector<std::string>{"inside", ""}));
}

// ---------------------------------------------------------------- profile

class PageProfileTest : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  TestPage page;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("pages_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(VORLANTH_SOURCE_DIR) + "/DefaultData/MousePad.Json",
                               folder / "Profile1.Json");
    page.SetLedCount(15);
    CBasicProfiledata* data = page.ProfileData();
    data->SetProfilePath(Path("Profile1.Json"));
    data->LoadDocument(Path("Profile1.Json"));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

TEST_F(PageProfileTest, AppliesLightSettingsPerLedRecordsAndRestartsTheFlash) {
  CBasicProfiledata* data = page.ProfileData();
  const LightInfo stored = data->GetLightInfo();
  ASSERT_EQ(page.ApplyProfileToPage(), 1);
  const LightInfo applied = page.LightSettings();
  EXPECT_EQ(std::memcmp(&stored, &applied, sizeof(LightInfo)), 0);
  EXPECT_EQ(page.PerLedRecords().size(), 15u);
  EXPECT_EQ(page.Engine().FlashSlots()[0], 1);

  // The same effect again leaves the flash as it was; another effect restarts it.
  page.KeyFlashClear();
  ASSERT_EQ(page.ApplyProfileToPage(), 1);
  EXPECT_EQ(page.Engine().FlashSlots()[0], 0);
  LightInfo other = stored;
  other.selectItem = static_cast<uint8_t>(stored.selectItem == 2 ? 3 : 2);
  data->SetLightInfo(other);
  page.KeyFlashClear();
  ASSERT_EQ(page.ApplyProfileToPage(), 1);
  EXPECT_EQ(page.Engine().FlashSlots()[0], 1);
  EXPECT_EQ(page.LightSettings().selectItem, other.selectItem);
}

TEST_F(PageProfileTest, CustomEffectFramesComeThroughTheLightIndex) {
  Write("light.config", R"({"LightInfo": [[{"LightName": "mine", "Guid": "g1"}]]})");
  Write("g1.light", R"({"LEDEffectList": [
      {"LEDREGMode": 3, "LEDBrightness": 4, "LEDSpeed": 1, "red": 9, "Time": 250},
      {"LEDREGMode": 8, "LEDBrightness": 4, "LEDSpeed": 1, "Time": 100}]})");
  CBasicProfiledata* data = page.ProfileData();
  data->SetLightIndexPath(Path("light.config"));
  data->SetBuiltInModeCount(9);
  LightInfo info = data->GetLightInfo();
  info.selectItem = 9;  // the first saved effect
  data->SetLightInfo(info);

  ASSERT_EQ(page.ApplyProfileToPage(), 1);
  const auto frames = page.CustomFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].red, 9);
  EXPECT_EQ(frames[0].time, 250);
  EXPECT_EQ(frames[1].regMode, 8);
  EXPECT_EQ(page.Engine().CustomCursor(), 0u);

  // Mode 9 is no whole-device step of the base: the preview shows the frames.
  page.Preview().StepEffect(9, 0);
  EXPECT_EQ(page.GetLedValue(0), lighting::PackLed({9, 0, 0}, 255));
}

// ---------------------------------------------------------------- listener

// The mouse pad plugged into the lab and found by a scan pass, so the page
// listens on the real notification collection path.
class PageListenerTest : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
  RecordingEntry entry;
  TestPage page{&lab};
  std::string notifyPath;

  struct NullListener : device::IDeviceScanListener {
    void OnDeviceArrived(int) override {}
    void OnDeviceLost(int) override {}
    void OnFirstScanDone() override {}
  };

  void SetUp() override {
    ASSERT_TRUE(lab.Plug(sim::LabDevice::MousePad));
    NullListener listener;
    device::CDeviceScanner scanner(list, listener, &lab);
    scanner.RunPass();
    for (const auto& e : list)
      if (e.Kind() == device::DeviceKind::MousePad && e.Role() == device::EndpointRole::Notification &&
          e.connected)
        notifyPath = e.path;
    ASSERT_FALSE(notifyPath.empty());
    page.SetEntryControl(&entry);
  }
};

TEST_F(PageListenerTest, ReadAgainAsksForTheSettingsTimerAndOtherUsagesDoNothing) {
  ASSERT_TRUE(page.OpenNotificationListener(notifyPath));
  EXPECT_TRUE(page.NotificationListenerOpen());
  EXPECT_TRUE(page.OpenNotificationListener(notifyPath));  // already open: kept

  // Codes that mean something else to other pages come first; the request
  // that follows shows they were read and left alone.
  for (uint16_t code : {0x1234, 0x0402, 0x1001, 0x0001})
    ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, code));
  ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, kReadAgainCode));
  ASSERT_TRUE(entry.WaitFor(1));
  ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, kReadAgainCode));
  ASSERT_TRUE(entry.WaitFor(2));
  page.CloseNotificationListener();
  const std::vector<std::pair<unsigned, unsigned>> expected = {{kTimerReadSettings, 500},
                                                               {kTimerReadSettings, 500}};
  EXPECT_EQ(entry.requests, expected);
}

TEST_F(PageListenerTest, CloseReleasesTheBlockedReadAtOnce) {
  // The listener reads without a time-out; only closing can end it. A close
  // that did not release the read would hang here.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(page.OpenNotificationListener(notifyPath));
    page.CloseNotificationListener();
    EXPECT_FALSE(page.NotificationListenerOpen());
  }
  // Closed: a notification goes nowhere.
  ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, kReadAgainCode));
  ASSERT_TRUE(page.OpenNotificationListener(notifyPath));
  ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, kReadAgainCode));
  ASSERT_TRUE(entry.WaitFor(1));
  page.CloseNotificationListener();
  EXPECT_EQ(entry.requests.size(), 1u);
}

TEST_F(PageListenerTest, UnpluggedDeviceThenCloseAndReopenOnItsReturn) {
  ASSERT_TRUE(page.OpenNotificationListener(notifyPath));
  ASSERT_TRUE(lab.Unplug(sim::LabDevice::MousePad));
  // The listener may have ended on its own already; closing it is still fine.
  page.CloseNotificationListener();
  EXPECT_FALSE(page.NotificationListenerOpen());
  EXPECT_FALSE(page.OpenNotificationListener(notifyPath));  // gone
  ASSERT_TRUE(lab.Plug(sim::LabDevice::MousePad));
  ASSERT_TRUE(page.OpenNotificationListener(notifyPath));
  ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, kReadAgainCode));
  ASSERT_TRUE(entry.WaitFor(1));
}

TEST_F(PageListenerTest, DestroyingAListeningPageStopsItsThreads) {
  // The base class itself: a page kind that overrides steps stops the threads
  // in its own destructor, before its members go.
  auto other = std::make_unique<CZenthariUSBDevice>(&lab);
  other->CommandChannel().SetOpen(true);
  other->StartLightPreview();
  ASSERT_TRUE(other->OpenNotificationListener(notifyPath));
  other.reset();
  SUCCEED();
}

// ---------------------------------------------------------------- preview

class PreviewTest : public ::testing::Test {
 protected:
  TestPage page;
  void SetUp() override {
    PagePacing pacing;
    pacing.preview.idleRecheckMs = 3'600'000;  // only wake-ups can get it going
    page.SetPacing(pacing);
    page.SetLedCount(4);
    LightInfo info;
    info.selectItem = 1;  // colour wheel
    info.speed = 4;
    info.light = 4;
    page.SetLightSettings(info);
  }
  void TearDown() override { page.StopLightPreview(); }
};

TEST_F(PreviewTest, AnimatesWhileOpenAndVisible) {
  page.CommandChannel().SetOpen(true);
  page.StartLightPreview();
  ASSERT_TRUE(page.WaitForSteps(3));
  EXPECT_NE(page.GetLedValue(0), 0u);
}

TEST_F(PreviewTest, ClosedChannelWaitsForTheWakeUp) {
  page.StartLightPreview();
  EXPECT_TRUE(page.LightPreviewRunning());
  page.CommandChannel().SetOpen(true);
  page.WakeLightPreview();
  ASSERT_TRUE(page.WaitForSteps(2));
}

TEST_F(PreviewTest, HiddenWindowSleepsUntilShown) {
  page.CommandChannel().SetOpen(true);
  page.SetPreviewVisible(false);
  page.StartLightPreview();
  page.SetPreviewVisible(true);
  ASSERT_TRUE(page.WaitForSteps(2));
}

TEST_F(PreviewTest, PausedPreviewResumesWhenThePauseClears) {
  page.CommandChannel().SetOpen(true);
  page.CommandChannel().SetLightPause(1);
  page.StartLightPreview();
  page.CommandChannel().SetLightPause(0);
  page.WakeLightPreview();
  ASSERT_TRUE(page.WaitForSteps(2));
}

TEST_F(PreviewTest, StopEndsAWaitWithoutDeadline) {
  page.SetPreviewVisible(false);
  page.StartLightPreview();
  page.StopLightPreview();
  EXPECT_FALSE(page.LightPreviewRunning());
  page.StartLightPreview();  // and it can start again
  EXPECT_TRUE(page.LightPreviewRunning());
}

// ---------------------------------------------------------------- frames

// The preview's changed frames become draw requests on the entry: one at a
// time, paced, none while hidden, none for a steady effect once it is drawn.
class PageFramesTest : public PreviewTest {
 protected:
  RecordingEntry entry;
  void SetUp() override {
    PreviewTest::SetUp();
    page.SetEntryControl(&entry);
    page.CommandChannel().SetOpen(true);
  }
  void TearDown() override {
    page.StopLightPreview();
    page.SetEntryControl(nullptr);
  }
  std::vector<std::pair<unsigned, unsigned>> Requests() {
    std::lock_guard<std::mutex> g(entry.lock);
    return entry.requests;
  }
};

TEST_F(PageFramesTest, OneRequestAtATimeAndTheNextAfterTheDraw) {
  page.StartLightPreview();
  ASSERT_TRUE(entry.WaitFor(1));
  // The colour wheel keeps changing the frame; the pending request covers it.
  const int seen = page.Steps();
  ASSERT_TRUE(page.WaitForSteps(seen + 4));
  EXPECT_EQ(entry.Count(), 1u);
  page.RenderLightFrame();
  ASSERT_TRUE(entry.WaitFor(2));
  const auto requests = Requests();
  EXPECT_EQ(requests[0], std::make_pair(kTimerRender, 0u));  // nothing drawn before: at once
  EXPECT_EQ(requests[1].first, kTimerRender);
  EXPECT_LE(requests[1].second, 16u);  // no sooner than 16 ms after the draw
}

TEST_F(PageFramesTest, ThroughTheReceiverFramesKeepTheReceiversPace) {
  PagePacing pacing = page.Pacing();
  pacing.receiverFrameMs = 3'600'000;  // far from the cable's, whatever the machine's speed
  page.SetPacing(pacing);
  page.CommandChannel().SetTransport(2);
  page.RenderLightFrame();  // a frame drawn just now
  page.StartLightPreview();
  ASSERT_TRUE(entry.WaitFor(1));
  EXPECT_GT(Requests()[0].second, 3'000'000u);
}

TEST_F(PageFramesTest, SteadyEffectIsDrawnOnceAndThenCostsNothing) {
  LightInfo steady = page.LightSettings();
  steady.selectItem = 3;
  steady.red = 200;
  page.SetLightSettings(steady);
  page.StartLightPreview();
  ASSERT_TRUE(entry.WaitFor(1));
  page.RenderLightFrame();
  // Every wake-up steps the effect again, but the frame stays what is shown.
  for (int i = 0; i < 5; ++i) {
    const int seen = page.Steps();
    page.WakeLightPreview();
    ASSERT_TRUE(page.WaitForSteps(seen + 1));
  }
  EXPECT_EQ(entry.Count(), 1u);
  // A new colour is a new frame.
  steady.red = 10;
  page.SetLightSettings(steady);
  ASSERT_TRUE(entry.WaitFor(2));
}

TEST_F(PageFramesTest, HiddenPageAsksForNoFramesAndDrawsTheCurrentOneWhenShown) {
  LightInfo steady = page.LightSettings();
  steady.selectItem = 3;
  steady.green = 90;
  page.SetLightSettings(steady);
  page.StartLightPreview();
  ASSERT_TRUE(entry.WaitFor(1));
  page.RenderLightFrame();

  page.SetPreviewVisible(false);
  for (int i = 0; i < 3; ++i) page.Preview().StepEffect(1, 0);  // changed frames, hidden
  EXPECT_EQ(entry.Count(), 1u);
  // Shown again: the steady frame is drawn anew, though it is the one drawn last.
  page.SetPreviewVisible(true);
  ASSERT_TRUE(entry.WaitFor(2));
  EXPECT_EQ(page.GetLedValue(0), lighting::PackLed({0, 90, 0}, 255));
}

}  // namespace
}  // namespace pages::test
