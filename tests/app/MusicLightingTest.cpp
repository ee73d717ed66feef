#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LabMainWindowFixture.h"
#include "app/MainWndPeerLink.h"
#include "app/MusicLighting.h"
#include "app/MusicWnd.h"
#include "app/ProductInfo.h"
#include "audio/AudioCompanionProtocol.h"
#include "config/JsonFile.h"
#include "config/TempDataFolder.h"
#include "config/MusicStyleFile.h"
#include "pages/ZenthariUSBDevice.h"
#include "platform/qt/PeerMessages.h"
#include "ui/EditUI.h"
#include "ui/ResourceManager.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"

namespace app {
namespace {

using test::RunUntil;

// Records what goes to the companion; it is there when `companion` is set.
class RecordingPeers : public IMainWndPeers {
 public:
  struct Sent {
    platform::WPARAM wParam;
    platform::LPARAM lParam;
  };
  void Broadcast(const std::string&, platform::WPARAM, platform::LPARAM) override {}
  Peer FindPeer(const std::string& cls, const std::string& title) override {
    const bool isCompanion = cls == std::string(kProductTitle) + "AudioRecord" && title == std::string(kProductTitle) + "AUDIORECORD";
    return isCompanion && companion ? 9 : 0;
  }
  bool Send(Peer to, const std::string& name, platform::WPARAM w, platform::LPARAM l) override {
    if (to == 9 && name == audio::kAudioCompanionMessageName) sent.push_back({w, l});
    return true;
  }
  bool SendCopyData(Peer to, std::uintptr_t kind, const void* data, std::size_t size) override {
    if (to == 9 && kind == audio::kCopyMusicColour) {
      colours.emplace_back(static_cast<const std::int32_t*>(data), static_cast<const std::int32_t*>(data) + size / 4);
    }
    return true;
  }
  Peer Self() const override { return 0x123400005; }
  bool companion = true;
  std::vector<Sent> sent;
  std::vector<std::vector<std::int32_t>> colours;
};

// A page that keeps what the music lighting hands it through the base class.
class CMusicPageDouble : public pages::CZenthariUSBDevice {
 public:
  void FeedAudioLevels(const int32_t* levels, int count) override { levelCalls.emplace_back(levels, levels + count); }
  void FeedAudioSettings(const int32_t* values, int count) override { settingCalls.emplace_back(values, values + count); }
  std::vector<std::vector<int32_t>> levelCalls, settingCalls;
};

class MusicLightingUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    jsonfile_testing::SetDurableWrites(false);
    folder = std::filesystem::temp_directory_path() / ("music-unit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    jsonfile_testing::SetDurableWrites(true);
  }
  CMusicLighting Make(pages::CZenthariUSBDevice* page) {
    return CMusicLighting(&peers, [page] { return page; },
                          MusicStyleFile((folder / "AudioFile.json").string(), VORLANTH_SOURCE_DIR "/DefaultData/AudioFile.json"));
  }
  std::filesystem::path folder;
  RecordingPeers peers;
};

TEST_F(MusicLightingUnit, FramesReachTheKeyboardPageEveryThirdFrameAndColourBlocksAtOnce) {
  CMusicPageDouble page;
  CMusicLighting music = Make(&page);
  std::vector<int32_t> frame(500, 0);
  frame[22] = 900;  // band 4
  for (int i = 0; i < 2; ++i) music.OnCopyData(audio::kCopySpectrumFrame, frame.data(), frame.size() * 4);
  EXPECT_TRUE(page.levelCalls.empty());
  frame[22] = 100;
  music.OnCopyData(audio::kCopySpectrumFrame, frame.data(), frame.size() * 4);
  ASSERT_EQ(page.levelCalls.size(), 1u);
  ASSERT_EQ(page.levelCalls[0].size(), 500u);
  // 900 / 4 = 225, then no change: 56, then 800 more: (56 + 800) / 4.
  EXPECT_EQ(page.levelCalls[0][4], (225 / 4 + 800) / 4);
  EXPECT_EQ(page.levelCalls[0][3], 0);
  for (std::size_t i = 25; i < 500; ++i) ASSERT_EQ(page.levelCalls[0][i], 0);

  // Colour blocks: up to six values, each passed on with count 6; empty and unknown kinds are dropped.
  const std::vector<int32_t> block = {1, 2, 3, 4, 5, 6, 7, 8};
  music.OnCopyData(audio::kCopyColourBlock, block.data(), block.size() * 4);
  music.OnCopyData(audio::kCopyColourBlock, block.data(), 0);
  music.OnCopyData(5, block.data(), block.size() * 4);
  ASSERT_EQ(page.settingCalls.size(), 1u);
  EXPECT_EQ(page.settingCalls[0], (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // Without a keyboard page nothing goes anywhere, and nothing breaks.
  CMusicLighting alone = Make(nullptr);
  for (int i = 0; i < 3; ++i) alone.OnCopyData(audio::kCopySpectrumFrame, frame.data(), frame.size() * 4);
  EXPECT_EQ(alone.Bands().BandLevels()[4], 100 / 4 / 4 / 4);
}

TEST_F(MusicLightingUnit, CompanionHearsHelloResetStartAndTheColourThenTheGoodbye) {
  CMusicLighting music = Make(nullptr);
  music.Load();
  EXPECT_TRUE(peers.colours.empty());  // not known yet at start-up
  music.ContactCompanion(false);
  ASSERT_EQ(peers.sent.size(), 3u);
  EXPECT_EQ(peers.sent[0].wParam, 0u);
  EXPECT_EQ(peers.sent[0].lParam, 0x123400005);  // the window as peers know it
  EXPECT_EQ(peers.sent[1].wParam, 3u);
  EXPECT_EQ(peers.sent[2].wParam, 1u);
  // The shipped style 0 is red 9, green 0 (sent as 1), blue 0; 40 bytes.
  ASSERT_EQ(peers.colours.size(), 1u);
  EXPECT_EQ(peers.colours[0], (std::vector<int32_t>{9, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  music.SendColourComponent(1, 7);
  EXPECT_EQ(peers.sent.back().wParam, 7u);
  EXPECT_EQ(peers.sent.back().lParam, 7);
  peers.sent.clear();
  music.ContactCompanion(true);
  ASSERT_EQ(peers.sent.size(), 3u);
  EXPECT_EQ(peers.sent[0].wParam, 2u);
  EXPECT_EQ(peers.sent[1].wParam, 4u);
  EXPECT_EQ(peers.sent[2].wParam, 5u);
  // No companion: nothing is sent at all.
  peers.companion = false;
  peers.sent.clear();
  peers.colours.clear();
  music.ContactCompanion(false);
  music.SendColourComponent(0, 3);
  music.Apply(music.Styles());
  EXPECT_TRUE(peers.sent.empty());
  EXPECT_TRUE(peers.colours.empty());
  EXPECT_EQ(MusicSliderLabel(0, 3), "R 3");
  EXPECT_EQ(MusicSliderLabel(2, 9), "B 9");
}

// The main window with the music lighting: the companion known through the
// recording peers, user data in the fixture's folder.
class MusicLightingWindow : public test::LabMainWindowTest {
 protected:
  void SetUp() override {
    LabMainWindowTest::SetUp();
    options.peers = &peers;
  }
  std::string UserFile() const { return (root / "user" / "AudioFile.json").string(); }

  // Opens the music window with its button; `act` runs once its modal run is going.
  void EditMusic(std::function<void(ui::CPaintManagerUI&)> act) {
    QTimer::singleShot(0, [act] {
      auto* wnd = dynamic_cast<CMusicWnd*>(ui::CWindowWnd::FromHWND(CMusicWnd::OpenHandle()));
      ASSERT_NE(wnd, nullptr);
      wnd->GetPaintManager()->UpdateLayout();  // "windowinit" shows the styles
      act(*wnd->GetPaintManager());
    });
    QTimer::singleShot(5000, [] {
      if (auto* w = ui::CWindowWnd::FromHWND(CMusicWnd::OpenHandle())) w->Close(99);
    });
    ui::CControlUI* button = wnd->GetPaintManager()->FindControl("music_setting_btn");
    ASSERT_NE(button, nullptr);
    wnd->GetPaintManager()->SendNotify(button, ui::notify::kClick);
  }
  static void Notify(ui::CPaintManagerUI& pm, const char* name, const char* type) {
    ui::CControlUI* c = pm.FindControl(name);
    ASSERT_NE(c, nullptr) << name;
    pm.SendNotify(c, type);
  }
  static void Select(ui::CPaintManagerUI& pm, const char* name) {
    auto* o = dynamic_cast<ui::COptionUI*>(pm.FindControl(name));
    ASSERT_NE(o, nullptr) << name;
    o->Selected(true);
  }
  static void Slide(ui::CPaintManagerUI& pm, const char* name, int value) {
    auto* s = dynamic_cast<ui::CSliderUI*>(pm.FindControl(name));
    ASSERT_NE(s, nullptr) << name;
    s->SetValue(value);
    pm.SendNotify(s, ui::notify::kValueChanged);
  }

  RecordingPeers peers;
};

TEST_F(MusicLightingWindow, ConfirmedEditsAreSentAndStoredCancelledOnesLeaveEverythingAlone) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return peers.sent.size() >= 3; }));  // the contact at the first timer
  const Json::Value shipped = ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/AudioFile.json");
  EXPECT_EQ(ReadJsonFile(UserFile()), shipped);  // the first start copies the default
  // The main window's sliders start at the current style's colour and talk to the companion.
  EXPECT_EQ(wnd->GetPaintManager()->FindControl("R_light_label")->GetText(), "R 9");
  auto* green = dynamic_cast<ui::CSliderUI*>(wnd->GetPaintManager()->FindControl("G_light_slider"));
  ASSERT_NE(green, nullptr);
  green->SetValue(4);
  wnd->GetPaintManager()->SendNotify(green, ui::notify::kValueChanged);
  EXPECT_EQ(wnd->GetPaintManager()->FindControl("G_light_label")->GetText(), "G 4");
  EXPECT_EQ(peers.sent.back().wParam, 7u);
  EXPECT_EQ(peers.sent.back().lParam, 4);

  // Cancelled: edits made, then the window's close button.
  const size_t coloursBefore = peers.colours.size();
  std::string shownG;
  EditMusic([&](ui::CPaintManagerUI& pm) {
    shownG = pm.FindControl("audio_g_value")->GetText();
    Select(pm, "audio_select_tab3");
    Slide(pm, "audio_r_slider", 5);
    Notify(pm, "closebtn", ui::notify::kClick);
  });
  EXPECT_EQ(shownG, "0");  // style 0: red 9, green 0, blue 0
  EXPECT_EQ(ReadJsonFile(UserFile()), shipped);
  EXPECT_EQ(peers.colours.size(), coloursBefore);

  // Confirmed: style 3 chosen, its red changed, the second name emptied.
  EditMusic([&](ui::CPaintManagerUI& pm) {
    Select(pm, "audio_select_tab3");
    EXPECT_EQ(pm.FindControl("audio_b_value")->GetText(), "9");  // style 2 is blue
    Slide(pm, "audio_r_slider", 5);
    Slide(pm, "audio_g_slider", 0);
    pm.FindControl("audio_edit_name2")->SetText("");
    Notify(pm, "audio_edit_name2", ui::notify::kKillFocus);
    pm.FindControl("audio_edit_name4")->SetText("Night drive");
    Notify(pm, "audio_edit_name4", ui::notify::kKillFocus);
    Notify(pm, "okbtn", ui::notify::kClick);
  });
  const Json::Value info = ReadJsonFile(UserFile())["Device"]["AudioLightInfo"];
  EXPECT_EQ(info["nAudioStyle"].asInt(), 2);
  EXPECT_EQ(info["nStyleR2"].asInt(), 5);
  EXPECT_EQ(info["nStyleB2"].asInt(), 9);
  EXPECT_EQ(info["nStyleR0"].asInt(), 9);  // other styles as they were
  // The default name in the shown language.
  EXPECT_EQ(info["nStyleName2"].asString(), ui::CResourceManager::GetInstance()->GetText("第二组"));
  EXPECT_EQ(info["nStyleName4"].asString(), "Night drive");
  ASSERT_EQ(peers.colours.size(), coloursBefore + 1);
  EXPECT_EQ(peers.colours.back()[0], 5);
  EXPECT_EQ(peers.colours.back()[1], 1);  // green 0 goes as 1
  EXPECT_EQ(peers.colours.back()[2], 9);
  EXPECT_EQ(wnd->MusicLighting().Styles().style, 2);
}

// The real companion beside the real main window, over peer sockets in a
// folder of the test's own: a beat in a WAV file lights the band of its tone.
class MusicCompanionProcess : public test::LabMainWindowTest {
 protected:
  void SetUp() override {
    LabMainWindowTest::SetUp();
    // A short folder: socket paths are limited to 107 bytes.
    peerFolder = peerDir.Path() + "p";
    sockets = std::make_unique<platform::CPeerMessages>(peerFolder);
    link = std::make_unique<CMainWndPeerLink>(*sockets);
    options.peers = link.get();
    options.companionFolder = peerFolder;
    probe = std::make_unique<platform::CPeerMessages>(peerFolder);
    options.companionProbe = [this] {
      return probe->FindPeer(std::string(kProductTitle) + "AudioRecord", std::string(kProductTitle) + "AUDIORECORD") != 0;
    };
  }
  void TearDown() override {
    LabMainWindowTest::TearDown();
    sockets->Close();
  }
  void WriteBeat(const std::string& path, int blocks) {
    // Whole cycles of bin 23 in each 1024-sample block, every other block silent.
    std::vector<int16_t> pcm;
    for (int b = 0; b < blocks; ++b)
      for (int i = 0; i < 1024; ++i)
        pcm.push_back(b % 2 ? 0 : static_cast<int16_t>(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 23 * i / 1024.0))));
    std::ofstream out(path, std::ios::binary);
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4), put(36 + bytes, 4), out.write("WAVEfmt ", 8), put(16, 4), put(1, 2), put(1, 2);
    put(44100, 4), put(88200, 4), put(2, 2), put(16, 2), out.write("data", 4), put(bytes, 4);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  }

  TempDataFolder peerDir;
  std::string peerFolder;
  std::unique_ptr<platform::CPeerMessages> sockets;
  std::unique_ptr<CMainWndPeerLink> link;
  std::unique_ptr<platform::CPeerMessages> probe;  // the watcher's own look at the folder
};

TEST_F(MusicCompanionProcess, CompanionFramesFromAWavFileReachTheBandLevels) {
  Start();
  ASSERT_TRUE(sockets->Open(wnd->GetHWND(), "MainWnd", kProductTitle));
  EXPECT_FALSE(wnd->CompanionSeen());
  const std::string wav = (root / "beat.wav").string();
  WriteBeat(wav, 24);
  QProcess companion;
  companion.start(VORLANTH_AUDIO, {"--input", QString::fromStdString(wav), "--fast", "--peers",
                                   QString::fromStdString(peerFolder)});
  ASSERT_TRUE(companion.waitForStarted(5000));
  ASSERT_TRUE(RunUntil([&] { return companion.state() == QProcess::NotRunning; }, 20000));
  const QString err = QString::fromUtf8(companion.readAllStandardError());
  EXPECT_EQ(companion.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(err.contains("24 frames sent")) << err.toStdString();
  // level = (level + 2700) / 4 settles near 2700 / 3 in the tone's band only.
  const auto& levels = wnd->MusicLighting().Bands().BandLevels();
  EXPECT_NEAR(levels[4], 900, 3);
  for (std::size_t b = 0; b < levels.size(); ++b) {
    if (b == 4) continue;
    EXPECT_EQ(levels[b], 0) << "band " << b;
  }
  // Its colour block: white until told otherwise, sending, 44.1 kHz, 1024-point FFT.
  EXPECT_EQ(wnd->MusicColourBlock()[0], 255);
  EXPECT_EQ(wnd->MusicColourBlock()[4], 44100);
  EXPECT_EQ(wnd->MusicColourBlock()[5], 1024);
}

TEST_F(MusicCompanionProcess, WatcherSeesTheCompanionComeAndGoAndItFollowsTheWindowsColour) {
  Start();
  ASSERT_TRUE(sockets->Open(wnd->GetHWND(), "MainWnd", kProductTitle));
  const std::string wav = (root / "beat.wav").string();
  WriteBeat(wav, 8);
  QProcess companion;
  // In real time, round and round, until it is told to end.
  companion.start(VORLANTH_AUDIO, {"--input", QString::fromStdString(wav), "--loop", "--peers",
                                   QString::fromStdString(peerFolder)});
  ASSERT_TRUE(companion.waitForStarted(5000));
  // The watcher is woken by the companion's socket appearing in the folder.
  ASSERT_TRUE(RunUntil([&] { return wnd->CompanionSeen(); }, 10000));
  ASSERT_TRUE(RunUntil([&] { return wnd->MusicLighting().Bands().BandLevels()[4] > 0; }, 10000));
  // The window finds it as it would at start-up; a colour slider reaches the colour block.
  wnd->MusicLighting().ContactCompanion(false);
  ASSERT_NE(wnd->MusicLighting().Companion(), 0u);
  wnd->MusicLighting().SendColourComponent(2, 0);
  ASSERT_TRUE(RunUntil([&] { return wnd->MusicColourBlock()[2] == 0; }, 10000));
  EXPECT_EQ(wnd->MusicColourBlock()[0], 9 * 255 / 9);  // the shipped style 0 is red
  EXPECT_EQ(wnd->MusicColourBlock()[1], 1 * 255 / 9);  // its green 0 went as 1
  companion.terminate();
  ASSERT_TRUE(companion.waitForFinished(10000));
  EXPECT_EQ(companion.exitCode(), 0) << companion.readAllStandardError().toStdString();
  ASSERT_TRUE(RunUntil([&] { return !wnd->CompanionSeen(); }, 10000));
}

}  // namespace
}  // namespace app
