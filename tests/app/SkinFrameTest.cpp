/*
 * Tests the skin picker window, whose clicks reach the frame through `Notify`. The frame hands a
 * `SkinChangedParam` to each receiver on the observer and, for image choices, writes the ini file.
 * The fixture registers `receiver` on the observer before it creates the frame, then builds the
 * frame over a fresh ini path in a temporary folder. The last test calls `ApplySkinToRoot`
 * directly on a paint manager with no frame.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

#include "app/SkinFrame.h"
#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/TabLayoutUI.h"

namespace {

// Keeps every parameter the observer hands it, in arrival order, so a test can count the
// notifications and inspect each one.
struct Last : app::CSkinReceiver {
  std::vector<app::SkinChangedParam> got;
  int Receive(app::SkinChangedParam p) override {
    got.push_back(p);
    return 1;
  }
};

// Reads the whole file as bytes. If the file was never created, the stream fails and the result is
// empty, and the custom-picture test relies on that.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class SkinFrame : public testing::Test {
 protected:
  QTemporaryDir dir;
  // `dir` is declared before `ini`, so the folder exists when this initializer calls `dir.path()`.
  // Each test starts with no ini file.
  std::string ini = dir.path().toStdString() + "/main.ini";
  app::CSkinObserver observer;
  Last receiver;
  app::CSkinFrame* frame = nullptr;
  void SetUp() override {
    // The receiver is registered before the frame is constructed, so it sees every notification
    // the frame sends.
    observer.AddReceiver(&receiver);
    frame = new app::CSkinFrame(ini, &observer);
    frame->Create(0, "skinframe", ui::WS_POPUP, 0);
    // Failing here stops the test, and the frame's build error is printed instead of a crash on a
    // missing control.
    ASSERT_TRUE(frame->IsLayoutBuilt()) << frame->GetBuildError();
  }
  // `TearDown` runs before the members are destroyed, so the frame goes while `observer` and
  // `receiver` still exist.
  void TearDown() override { delete frame; }
  // Hands the frame the same "click" notification the UI would produce, synchronously and with no
  // event loop.
  void Click(ui::CControlUI* c) {
    ui::TNotifyUI msg;
    msg.sType = "click";
    msg.pSender = c;
    frame->Notify(msg);
  }
  // Returns the n-th control with this name in `FindControl`'s order. `seen` is advanced only for
  // matching names, because `&&` short-circuits, and the compare uses the value before the
  // increment. For n=1, the first match compares 0 with 1 and fails, leaving `seen` at 1; the
  // second match compares 1 with 1 and is returned.
  ui::CControlUI* Nth(const char* name, int n) {
    int seen = 0;
    return frame->GetPaintManager()->GetRoot()->FindControl(
        [&](ui::CControlUI* c) { return c->GetName() == name && seen++ == n; });
  }
};

// The second image button is sent with `colorFlag` 0 and written to the ini with FLAGS=1. A colour
// button is sent with `colorFlag` 1 and leaves the ini bytes exactly as they were. Reset sends the
// default background and rewrites FLAGS as 0.
TEST_F(SkinFrame, ImagesAreNotedColoursAreNot) {
  ui::CControlUI* second = Nth("skin_image_btn", 1);
  ASSERT_NE(second, nullptr);
  Click(second);
  ASSERT_EQ(receiver.got.size(), 1u);
  EXPECT_EQ(receiver.got[0].colorFlag, 0);
  EXPECT_EQ(receiver.got[0].bkimage, "common/bg_ember.png");
  // This is an exact byte comparison, so the section header, key order and `\r\n` line endings are
  // all part of the expectation.
  EXPECT_EQ(ReadAll(ini), "[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=common/bg_ember.png\r\n");

  Click(Nth("skin_color_btn", 2));
  ASSERT_EQ(receiver.got.size(), 2u);
  EXPECT_EQ(receiver.got[1].colorFlag, 1);
  EXPECT_EQ(receiver.got[1].bkcolor, 0xFF2A1620u);
  EXPECT_EQ(ReadAll(ini), "[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=common/bg_ember.png\r\n");

  Click(Nth("skin_reset", 0));
  EXPECT_EQ(receiver.got.back().bkimage, "common/background.png");
  EXPECT_EQ(ReadAll(ini), "[SKINIMAGE]\r\nFLAGS=0\r\nIMAGE=common/background.png\r\n");
}

// The chooser lambda captures `answer` by reference, so clearing it changes what the next click
// gets. An empty answer is treated as a cancel and sends nothing. A custom picture is never
// written to the ini.
TEST_F(SkinFrame, CustomPictureIsSentButNotNotedAndCancelDoesNothing) {
  std::string answer = "/home/me/wall.png";
  frame->SetImageChooser([&] { return answer; });
  Click(Nth("skin_Custom", 0));
  ASSERT_EQ(receiver.got.size(), 1u);
  EXPECT_EQ(receiver.got[0].bkimage, "/home/me/wall.png");
  answer.clear();
  Click(Nth("skin_Custom", 0));
  EXPECT_EQ(receiver.got.size(), 1u);
  EXPECT_EQ(ReadAll(ini), "");
}

// The kind options drive the tab layout: the colour option selects page 1 and the image option
// selects page 0.
TEST_F(SkinFrame, KindOptionsSwitchThePage) {
  auto* tab = static_cast<ui::CTabLayoutUI*>(frame->GetPaintManager()->FindControl("skin_tab")->GetInterface("TabLayout"));
  Click(frame->GetPaintManager()->FindControl("skin_color"));
  EXPECT_EQ(tab->GetCurSel(), 1);
  Click(frame->GetPaintManager()->FindControl("skin_image"));
  EXPECT_EQ(tab->GetCurSel(), 0);
}

// Parameters are braced as {flag, colour, image}. With flag 1 the colour is set and the background
// image is cleared. With flag 0 the image is set and the colour becomes 0. The result is 1 when a
// control named "root" exists; the `bare` dialog has none, so the result is 0.
TEST(SkinApply, ColourClearsImageAndImageClearsColour) {
  ui::CPaintManagerUI pm;
  pm.Init();
  ui::CDialogBuilder b;
  pm.AttachDialog(b.Create(R"(<VerticalLayout name="root" bkimage="common/background.png"/>)", nullptr, &pm));
  ui::CControlUI* root = pm.FindControl("root");
  EXPECT_EQ(app::ApplySkinToRoot(pm, {1, 0xFF102030u, ""}), 1);
  EXPECT_EQ(root->GetBkColor(), 0xFF102030u);
  EXPECT_EQ(root->GetBkImage(), "");
  EXPECT_EQ(app::ApplySkinToRoot(pm, {0, 0, "common/bg_forest.png"}), 1);
  EXPECT_EQ(root->GetBkColor(), 0u);
  EXPECT_EQ(root->GetBkImage(), "common/bg_forest.png");

  ui::CPaintManagerUI bare;
  bare.Init();
  bare.AttachDialog(b.Create(R"(<VerticalLayout name="other"/>)", nullptr, &bare));
  EXPECT_EQ(app::ApplySkinToRoot(bare, {1, 0xFF000000u, ""}), 0);
}

}  // namespace
