/*
 * Drives the main window headlessly over a simulated device lab and checks its scaling, the record
 * it builds for the tool, and how its window, tray, lighting control and peer messages behave.
 * MainWindowLab builds a new lab and window for each test. It hands the window FakePeers and
 * CountingTracer so every outgoing message and HID report can be counted, and it shortens every
 * timer so RunUntil waits stay brief. Tests call Start to create, show and lay out the window and
 * wait for the first discovery pass, then send messages or clicks and poll for the result.
 * MainWindowPeerSockets replaces the fakes with real peer sockets in a temporary folder, so
 * messages cross between two endpoints.
 */
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "app/RunUntil.h"
#include "app/MainWndPeerLink.h"
#include "app/MainWndPolicy.h"
#include "app/RegisteredMessages.h"
#include "device/DeviceCommands.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidBackend.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/PeerMessages.h"
#include "sim/Lab.h"
#include "ui/ControlUI.h"
#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"
#include "ui/custom/CustomControls.h"

namespace app {
namespace {

using platform::CMessageLoop;
using test::RunUntil;

// The table puts the edge of the 144 case between 1500 and 1501 wide and between 960 and 961 high.
// 1500x1080 and 1501x960 each miss by one and stay at 96, 1501x961 is the smallest size shown that
// gets 144, and a 0x0 monitor falls back to 96.
TEST(MainWindowScale, OnlyMonitorsLargerThanTheScaledWindowGetScale144) {
  struct Case {
    int w, h, scale;
  } cases[] = {{1920, 1080, 144}, {1366, 768, 96}, {1500, 1080, 96}, {1501, 961, 144},
               {1501, 960, 96},   {2560, 1440, 144}, {0, 0, 96}};
  for (const Case& c : cases) EXPECT_EQ(MainWindowScaleFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

uint32_t IntAt(const std::vector<uint8_t>& r, size_t i) {
  return r[i * 4] | r[i * 4 + 1] << 8 | r[i * 4 + 2] << 16 | static_cast<uint32_t>(r[i * 4 + 3]) << 24;
}

// Expected layout: four header words 2, 3, 0, 2, then the row count, then one vendor, product,
// kind triple per template row from word 5, zero-filled to 1024 bytes. With N rows the triples
// fill words 5 to 4+3N and the zeros start at byte (5+3N)*4; 256 words leave room for at most 83
// rows.
TEST(WorkToolRecord, VersionThenOneTripleperDeviceKindRowThenZeros) {
  const std::vector<uint8_t> r = BuildWorkToolRecord();
  ASSERT_EQ(r.size(), 1024u);  // exactly what the tool is told to read
  EXPECT_EQ(IntAt(r, 0), 2u);
  EXPECT_EQ(IntAt(r, 1), 3u);
  EXPECT_EQ(IntAt(r, 2), 0u);
  EXPECT_EQ(IntAt(r, 3), 2u);
  // ASSERT rather than EXPECT, because the loop below walks the record by this count and a
  // mismatch would make every later index wrong.
  ASSERT_EQ(IntAt(r, 4), device::kDeviceKindTemplates.size());
  size_t i = 5;
  for (const auto& row : device::kDeviceKindTemplates) {
    EXPECT_EQ(IntAt(r, i++), row.vendorId);
    EXPECT_EQ(IntAt(r, i++), row.productId);
    EXPECT_EQ(IntAt(r, i++), row.kind);
  }
  // ASSERT stops at the first non-zero byte instead of reporting each of up to a thousand bytes.
  for (size_t b = i * 4; b < r.size(); ++b) ASSERT_EQ(r[b], 0) << "byte " << b;
}

// Records what the window says to other programs.
class FakePeers : public IMainWndPeers {
 public:
  struct Sent {
    std::string name;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
  };
  // Every broadcast is kept in order, so tests can check the first one after start, or clear the
  // list and count the new ones.
  void Broadcast(const std::string& name, platform::WPARAM w, platform::LPARAM l) override {
    broadcasts.push_back({name, w, l});
  }
  // Handle 7 stands for the tool, found by its title, and 9 for the companion, found by a class
  // containing "AudioRecord"; each is returned only while its flag is set. The tests read the 0
  // returned otherwise as no peer.
  Peer FindPeer(const std::string& cls, const std::string& title) override {
    if (title == "WorkTool" && workTool) return 7;
    if (cls.find("AudioRecord") != std::string::npos && companion) return 9;
    return 0;
  }
  // Records only messages sent to peer 9, and reports success whatever the target.
  bool Send(Peer to, const std::string& name, platform::WPARAM w, platform::LPARAM l) override {
    if (to == 9) companionSent.push_back({name, w, l});
    return true;
  }
  // Keeps the target, kind and byte count but not the payload, so tests can check the shape of
  // what was sent but not its contents.
  bool SendCopyData(Peer to, std::uintptr_t kind, const void*, std::size_t size) override {
    copyData.push_back({to, kind, size});
    return true;
  }
  struct Copy {
    Peer to;
    std::uintptr_t kind;
    std::size_t size;
  };
  bool workTool = false;
  bool companion = false;
  std::vector<Sent> broadcasts, companionSent;
  std::vector<Copy> copyData;
};

// Counts the reports a trace file would get.
class CountingTracer : public device::HidReportTracer {
 public:
  // Atomic counters let the test body read the counts without a data race, should reports be
  // traced on another thread.
  void OnReportWritten(const uint8_t*, size_t) override { ++written; }
  void OnReportRead(const uint8_t*, size_t) override { ++read; }
  std::atomic<int> written{0}, read{0};
};

// The main window over the lab with short intervals, the tray assumed present.
class MainWindowLab : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the control classes and registered messages exist
  // before any window parses its layout.
  static void SetUpTestSuite() {
    ui::RegisterCustomControls();
    CDeviceOptionUI::RegisterControls();
    pages::CZenthariUSBDevice::RegisterControlClass();
    RegisterInstanceMessage();
    RegisterProgramMessages();
  }
  // Tests that need other options reset wnd and call MakeWindow again, as the tray-start test
  // does.
  void SetUp() override { MakeWindow(&peers); }
  // Builds a new lab and makes it the default HID backend as well as the window's, with
  // millisecond intervals so that discovery, restore and retry timers fire within a RunUntil wait.
  // The companion probe increments companionProbes and always returns true, which lets tests wait
  // for the first probe.
  void MakeWindow(IMainWndPeers* windowPeers) {
    lab = std::make_unique<sim::CLab>();
    device::SetDefaultHidBackend(lab.get());
    CMainWnd::Options o;
    o.backend = lab.get();
    o.peers = windowPeers;
    o.tracer = &tracer;
    o.discoveryIntervalMs = 20;
    o.gameRestoreMs = 30;
    o.scaleTimerMs = 5;
    o.companionProbeMs = 20;
    o.companionRetryMs = 10;
    o.companionProbe = [this] { return ++companionProbes > 0; };
    o.trayAvailable = 1;
    o.startHidden = startHidden;
    o.quitOnDestroy = false;
    o.dataRoot = VORLANTH_SOURCE_DIR "/";
    o.deviceListTiming.linkDelayMs = 10;
    o.deviceListTiming.linkRetryMs = 50;
    o.deviceListTiming.receiverFirstCheckMs = 30;
    o.deviceListTiming.receiverCheckMs = 50;
    o.deviceListTiming.batteryMs = 100;
    wnd = std::make_unique<CMainWnd>(o);
  }
  // Order matters: the window is exited and destroyed before the default backend is cleared and
  // the lab it points to is deleted.
  void TearDown() override {
    if (wnd && wnd->GetHWND()) Exit();
    wnd.reset();
    device::SetDefaultHidBackend(nullptr);
    lab.reset();
  }

  // Returns only after the first discovery pass has finished, so tests begin from a settled device
  // list. A layout that did not build ends this helper, not the test, with the build error as its
  // message.
  void Start() {
    wnd->Create(0, "main", ui::WS_POPUP, 0, 0, 0, 800, 572);
    ASSERT_TRUE(wnd->IsLayoutBuilt()) << wnd->GetBuildError();
    wnd->ShowWindow(true);
    wnd->GetPaintManager()->UpdateLayout();
    ASSERT_TRUE(RunUntil([&] { return wnd->FirstDiscoveryDone(); }));
  }
  // Takes the same route as the tray menu's exit item: the menu-click message carrying a pointer
  // to the item's name. The RunUntil result is not checked here; callers that care assert on
  // GetHWND afterwards.
  void Exit() {
    std::string exitItem = "exit";
    wnd->SendMessage(platform::WM_MENUCLICK, 0, reinterpret_cast<platform::LPARAM>(&exitItem));
    RunUntil([&] { return wnd->GetHWND() == 0; });
  }
  ui::CControlUI* Find(const char* name) { return wnd->GetPaintManager()->FindControl(name); }
  // Notifies the paint manager directly, so no mouse input or on-screen geometry is needed.
  void Click(const char* name) {
    ui::CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << name;
    wnd->GetPaintManager()->SendNotify(c, ui::notify::kClick);
  }
  bool Shown() { return wnd->GetWidget() && wnd->GetWidget()->isVisible(); }
  // Checks the list and the index range before touching the item, so a missing or empty list reads
  // as not visible.
  bool ItemVisible(int index) {
    CDeviceListController* list = wnd->DeviceList();
    return list && index < list->ItemCount() && list->ItemAt(index)->IsVisible();
  }

  // wnd is declared last, so it is destroyed before the lab, peers, tracer and counter whose
  // addresses its options hold.
  std::unique_ptr<sim::CLab> lab;
  FakePeers peers;
  CountingTracer tracer;
  std::atomic<int> companionProbes{0};
  bool startHidden = false;
  std::unique_ptr<CMainWnd> wnd;
};

TEST_F(MainWindowLab, WithoutDevicesTheWindowComesUpWithTheNoDeviceNotice) {
  Start();
  EXPECT_TRUE(Shown());
  ASSERT_NE(Find("No_device_Link"), nullptr);
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_FALSE(Find("Error_device_Link")->IsVisible());
  EXPECT_EQ(wnd->DeviceList()->SelectedPage(), nullptr);
  // Started: this program announces that it drives the lighting.
  ASSERT_FALSE(peers.broadcasts.empty());
  EXPECT_EQ(peers.broadcasts[0].name, kLightControlBroadcastName);
  // lParam 1 announces that lighting control is on at start.
  EXPECT_EQ(peers.broadcasts[0].lParam, 1);
  EXPECT_TRUE(wnd->WorkersRunning());
}

TEST_F(MainWindowLab, PluggingTheCableMouseShowsAndSelectsItsItem) {
  Start();
  lab->Plug(sim::LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return ItemVisible(0); }));
  EXPECT_NE(wnd->DeviceList()->SelectedPage(), nullptr);
  EXPECT_EQ(wnd->DeviceList()->SelectedIndex(), 0);
  EXPECT_FALSE(Find("No_device_Link")->IsVisible());
  // The trace sees what the page says to the device.
  const int before = tracer.written;
  // Opening a config session on the selected page's channel must add written reports, and at least
  // one reply must have been read through the tracer.
  EXPECT_EQ(device::BeginConfig(wnd->DeviceList()->SelectedPage()->CommandChannel()), device::kResultOk);
  EXPECT_GT(tracer.written, before);
  EXPECT_GT(tracer.read, 0);
  // Unplugged again: the notice is back and nothing is selected.
  lab->Unplug(sim::LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return !ItemVisible(0); }));
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(wnd->DeviceList()->SelectedPage(), nullptr);
}

TEST_F(MainWindowLab, CloseHidesToTheTrayAndTheTrayOrASecondStartBringsItBack) {
  Start();
  ASSERT_TRUE(Shown());
  Click("closebtn");
  EXPECT_FALSE(Shown());
  EXPECT_NE(wnd->GetHWND(), 0u);  // still running, workers too
  EXPECT_TRUE(wnd->WorkersRunning());

  // Each left-button release on the tray icon toggles visibility: the first shows the window, the
  // second hides it.
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_LBUTTONUP);
  EXPECT_TRUE(Shown());
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_LBUTTONUP);
  EXPECT_FALSE(Shown());

  // A second start posts the instance message with lParam 1.
  CMessageLoop::Instance().Post(wnd->GetHWND(), InstanceMessage(), 0, 1);
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));

  // The notices' buttons hide it as well; the desktop's close does the same.
  Click("nodevice_ok_btn");
  EXPECT_FALSE(Shown());
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_LBUTTONUP);
  // The tray click shows the window first, so the system close is seen to hide it rather than
  // finding it already hidden.
  wnd->SendMessage(platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0);
  EXPECT_FALSE(Shown());
  EXPECT_NE(wnd->GetHWND(), 0u);
}

TEST_F(MainWindowLab, StartedForTheTrayTheFirstPassLeavesItHiddenWithItsWorkRunning) {
  // The old window is destroyed before MakeWindow replaces the lab that its backend pointer refers
  // to.
  wnd.reset();
  startHidden = true;
  MakeWindow(&peers);
  // Plugged before Create, so the mouse is present during the first discovery pass.
  lab->Plug(sim::LabDevice::Mouse);
  // Counts every time the window appears, however briefly.
  struct ShowCounter : QObject {
    int shows = 0;
    // Returns false so the Show event still reaches the widget; only the count is taken.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show) ++shows;
      return false;
    }
  } counter;
  // Started as the program does for the tray: laid out, never shown.
  wnd->Create(0, "main", ui::WS_POPUP, 0, 0, 0, 800, 572);
  ASSERT_TRUE(wnd->IsLayoutBuilt()) << wnd->GetBuildError();
  // Installed after Create but before layout and discovery, so any show during the first pass is
  // caught.
  wnd->GetWidget()->installEventFilter(&counter);
  wnd->GetPaintManager()->UpdateLayout();
  ASSERT_TRUE(RunUntil([&] { return wnd->FirstDiscoveryDone(); }));
  // The mouse arrived during the first pass without popping the window up.
  EXPECT_EQ(counter.shows, 0);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(wnd->WorkersRunning());
  // Devices are still found and selected while it waits in the tray.
  ASSERT_TRUE(RunUntil([&] { return ItemVisible(0); }));
  EXPECT_NE(wnd->DeviceList()->SelectedPage(), nullptr);
  // Later passes do not pop it up either; the tray does.
  lab->Unplug(sim::LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return !ItemVisible(0); }));
  EXPECT_FALSE(Shown());
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_LBUTTONUP);
  EXPECT_TRUE(Shown());
  // A non-zero count here proves the filter was active, which gives the earlier zero its meaning.
  EXPECT_GT(counter.shows, 0);
  // Removed before counter, a local, goes out of scope while the widget lives on until TearDown.
  wnd->GetWidget()->removeEventFilter(&counter);
}

TEST_F(MainWindowLab, TrayRightClickOpensTheMenuAndItsExitEndsTheProgram) {
  Start();
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_RBUTTONUP);
  // The menu opens as a popup through the event loop, so the test waits until it is the active
  // popup.
  ASSERT_TRUE(RunUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  std::vector<std::string> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.push_back(a->objectName().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"setwnd_menu", "about_menu", "exit"}));
  // A second right-click replaces the open menu instead of stacking another.
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_RBUTTONUP);
  // Waits for an active popup that differs from the first menu.
  ASSERT_TRUE(RunUntil([&] { return QApplication::activePopupWidget() && QApplication::activePopupWidget() != menu; }));
  QMenu* second = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(second, nullptr);
  QAction* exitItem = nullptr;
  for (QAction* a : second->actions())
    if (a->objectName() == "exit") exitItem = a;
  ASSERT_NE(exitItem, nullptr);
  exitItem->trigger();
  ASSERT_TRUE(RunUntil([&] { return wnd->GetHWND() == 0; }));
  for (const auto& s : wnd->WorkerStops()) EXPECT_TRUE(s.stopped) << s.name;
}

TEST_F(MainWindowLab, TrayExitStopsEveryWorkerInTime) {
  // With the flag set, FindPeer answers 9 and Send records what the window sends the companion.
  peers.companion = true;
  Start();
  lab->Plug(sim::LabDevice::Mouse);
  // Waits for both the device item and the first companion probe, so the device and companion work
  // is under way before exit.
  ASSERT_TRUE(RunUntil([&] { return ItemVisible(0) && companionProbes > 0; }));
  Exit();
  ASSERT_EQ(wnd->GetHWND(), 0u);
  EXPECT_FALSE(wnd->WorkersRunning());
  ASSERT_GE(wnd->WorkerStops().size(), 2u);
  for (const auto& s : wnd->WorkerStops()) EXPECT_TRUE(s.stopped) << s.name;
  // The companion hears that the program leaves: codes 2, 4, 5 come last.
  ASSERT_GE(peers.companionSent.size(), 3u);
  const size_t n = peers.companionSent.size();
  EXPECT_EQ(peers.companionSent[n - 3].wParam, 2u);
  EXPECT_EQ(peers.companionSent[n - 2].wParam, 4u);
  EXPECT_EQ(peers.companionSent[n - 1].wParam, 5u);
}

TEST_F(MainWindowLab, LightingControlSwitchRequestsAndSuspend) {
  Start();
  peers.broadcasts.clear();
  // The first click turns control off: state 0, one broadcast with wParam 1 and lParam 0, and a
  // new label text.
  Click("control_light_status");
  EXPECT_EQ(wnd->LightControl(), 0);
  ASSERT_EQ(peers.broadcasts.size(), 1u);
  EXPECT_EQ(peers.broadcasts[0].wParam, 1u);
  EXPECT_EQ(peers.broadcasts[0].lParam, 0);
  EXPECT_EQ(Find("control_light_status")->GetRawText(), "不控制灯光");
  Click("control_light_status");
  EXPECT_EQ(wnd->LightControl(), 1);
  EXPECT_EQ(Find("control_light_status")->GetRawText(), "控制灯光");

  // A peer's request sets the state without a broadcast; only wParam 1 counts.
  peers.broadcasts.clear();
  struct Req {
    platform::WPARAM w;
    platform::LPARAM l;
    int expected;
  } requests[] = {{1, 0, 0}, {1, 2, 0}, {0, 1, 0}, {1, 1, 1}, {2, 0, 1}};
  for (const Req& r : requests) {
    wnd->SendMessage(LightControlRequest(), r.w, r.l);
    EXPECT_EQ(wnd->LightControl(), r.expected) << r.w << "," << r.l;
  }
  EXPECT_TRUE(peers.broadcasts.empty());

  // Asleep, tray clicks and the factory tool's query are dropped, not kept.
  peers.workTool = true;
  wnd->SendMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  EXPECT_FALSE(wnd->SystemAwake());
  const bool before = Shown();
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_LBUTTONUP);
  // While asleep the tray click leaves visibility as it was.
  EXPECT_EQ(Shown(), before);
  wnd->SendMessage(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_TRUE(wnd->SystemAwake());
  EXPECT_EQ(wnd->LightControl(), 1);
  wnd->SendMessage(kTrayCallbackMessage, 0, platform::WM_LBUTTONUP);
  // After resume the same click toggles visibility again.
  EXPECT_NE(Shown(), before);
}

TEST_F(MainWindowLab, FactoryToolGetsTheRecordOnlyWhenItIsThere) {
  Start();
  // Without the tool flag FindPeer returns 0, so the query sends nothing.
  wnd->SendMessage(WorkToolQuery(), 0, 0);
  EXPECT_TRUE(peers.copyData.empty());
  peers.workTool = true;
  wnd->SendMessage(WorkToolQuery(), 0, 0);
  ASSERT_EQ(peers.copyData.size(), 1u);
  // 7 is the handle FakePeers gives the tool; kind 5 and the record size are what the window must
  // send.
  EXPECT_EQ(peers.copyData[0].to, 7u);
  EXPECT_EQ(peers.copyData[0].kind, 5u);
  EXPECT_EQ(peers.copyData[0].size, kWorkToolRecordSize);
}

TEST_F(MainWindowLab, GameEventShowsItsModeUntilTheRestoreTimer) {
  Start();
  const platform::UINT gameStart = CMessageLoop::Instance().RegisterWindowMessage("Game_Start");
  // Without a selected device only the timer runs.
  wnd->SendMessage(gameStart, 1, 3);
  lab->Plug(sim::LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return wnd->DeviceList()->SelectedPage() != nullptr; }));
  pages::CZenthariUSBDevice* page = wnd->DeviceList()->SelectedPage();
  const uint8_t stored = page->LightSettings().selectItem;
  // Picks a mode that differs from the stored one, 5 when stored is 4 and 4 otherwise, so the
  // change can be seen.
  const uint8_t gameMode = stored == 4 ? 5 : 4;
  wnd->SendMessage(gameStart, 1, gameMode);
  EXPECT_EQ(page->LightSettings().selectItem, gameMode);
  // wParam outside 0..2 changes nothing.
  wnd->SendMessage(gameStart, 3, stored);
  EXPECT_EQ(page->LightSettings().selectItem, gameMode);
  // Once the events stop, the device's own lighting comes back.
  ASSERT_TRUE(RunUntil([&] { return page->LightSettings().selectItem == stored; }));
}

TEST_F(MainWindowLab, CopyDataIsCutToItsBuffer) {
  Start();
  // 40 values of 0x01020304 make a 160-byte payload of kind 2.
  std::vector<int32_t> block(40, 0x01020304);
  CopyDataRecord cds;
  cds.dwData = 2;
  cds.cbData = static_cast<uint32_t>(block.size() * 4);
  cds.lpData = block.data();
  wnd->SendMessage(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&cds));
  // Every entry of the block must hold the pattern, so the 160 bytes have to cover the whole
  // block.
  for (int32_t v : wnd->MusicColourBlock()) EXPECT_EQ(v, 0x01020304);
  // A zero byte count is ignored.
  std::vector<int32_t> other(6, 9);
  cds.cbData = 0;
  cds.lpData = other.data();
  wnd->SendMessage(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&cds));
  EXPECT_EQ(wnd->MusicColourBlock()[0], 0x01020304);
}

// Another program on the same per-user peer sockets.
class CPeerWindow : public platform::IMessageHandler {
 public:
  struct Received {
    platform::UINT msg;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
    std::uintptr_t kind;
    size_t size;
  };
  // Keeps only the kind and byte count of a copy-data structure, not its pointer, and answers 1 to
  // every message.
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM w, platform::LPARAM l) override {
    Received r{msg, w, l, 0, 0};
    if (msg == platform::WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(l);
      r.kind = cds->dwData;
      r.size = cds->cbData;
    }
    seen.push_back(r);
    return 1;
  }
  std::vector<Received> seen;
};

class MainWindowPeerSockets : public MainWindowLab {
 protected:
  // Replaces the base SetUp. The window gets a CMainWndPeerLink over real sockets in a temporary
  // folder, and a second endpoint on the same folder plays the tool: it opens with the title
  // "WorkTool" and listens for the light-control broadcast, whose id is kept in broadcastId.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sockets = std::make_unique<platform::CPeerMessages>(dir.path().toStdString() + "/peers");
    link = std::make_unique<CMainWndPeerLink>(*sockets);
    MakeWindow(link.get());
    toolSockets = std::make_unique<platform::CPeerMessages>(dir.path().toStdString() + "/peers");
    toolWindow = CMessageLoop::Instance().RegisterWindow(&tool);
    ASSERT_TRUE(toolSockets->Open(toolWindow, "", "WorkTool"));
    broadcastId = toolSockets->Listen(kLightControlBroadcastName);
  }
  void TearDown() override {
    // The base TearDown exits and destroys the window first, so the window no longer uses the link
    // or the sockets when they are closed.
    MainWindowLab::TearDown();
    toolSockets->Close();
    sockets->Close();
    CMessageLoop::Instance().UnregisterWindow(toolWindow);
  }
  // Needs the window handle, which exists only after Start has created the window; the window then
  // listens for the tool's query name.
  void OpenWindowSockets() {
    ASSERT_TRUE(sockets->Open(wnd->GetHWND(), "MainWnd", "main window under test"));
    sockets->Listen(kWorkToolQueryName);
  }

  // Derived members are destroyed before the base's, which is why the base TearDown must already
  // have reset wnd before link goes. dir, declared first, is removed after the socket objects.
  QTemporaryDir dir;
  std::unique_ptr<platform::CPeerMessages> sockets, toolSockets;
  std::unique_ptr<CMainWndPeerLink> link;
  CPeerWindow tool;
  platform::HWND toolWindow = 0;
  platform::UINT broadcastId = 0;
};

TEST_F(MainWindowPeerSockets, BroadcastAndFactoryToolAnswerTravelBetweenEndpoints) {
  Start();
  OpenWindowSockets();
  // Turning control off makes the window broadcast wParam 1 and lParam 0, which the tool must
  // receive under broadcastId.
  Click("control_light_status");
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& r : tool.seen)
      if (r.msg == broadcastId && r.wParam == 1 && r.lParam == 0) return true;
    return false;
  }));
  // The tool asks; the answer comes back as copy-data of kind 5.
  toolSockets->Post(toolSockets->FindPeer("MainWnd", "main window under test"), kWorkToolQueryName, 0, 0);
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& r : tool.seen)
      if (r.msg == platform::WM_COPYDATA) return true;
    return false;
  }));
  // Every copy-data the tool received must be the full-size record of kind 5.
  for (const auto& r : tool.seen) {
    if (r.msg != platform::WM_COPYDATA) continue;
    EXPECT_EQ(r.kind, 5u);
    EXPECT_EQ(r.size, kWorkToolRecordSize);
  }
}

}  // namespace
}  // namespace app
