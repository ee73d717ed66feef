/*
 * Drives the modal colour picker end to end. Pick queues a zero-delay timer that finds the open
 * window, lays it out and runs the test's actions. It also queues a 5-second timer that closes the
 * window with 99, then enters PickColour's modal run. The fixture points the user data folder at a
 * temporary folder for each test. The tests check the returned colour, the edit texts and the
 * saved colour file.
 */
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "config/ColourOptionFile.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/TempDataFolder.h"
#include "editors/ColorSelectWnd.h"
#include "platform/core/DiagnosticsSink.h"
#include "ui/ColorPaletteUI.h"
#include "ui/HostWidget.h"
#include "ui/OptionUI.h"

namespace {

using editors::CColorSelectWnd;

// Every picker here works on its own data folder; the default copy is the shipped one.
class ColourPicker : public ::testing::Test {
 protected:
  void SetUp() override { SetUserDataFolderOverride(dir.Path()); }
  // Clears the override so later tests use the default folder again.
  void TearDown() override { SetUserDataFolderOverride(""); }

  std::string FilePath() const { return dir / ColourOptionFile::kFileName; }

  // Opens the picker and runs `act` on it once the modal run is going.
  std::optional<std::uint32_t> Pick(std::uint32_t initial, std::function<void(ui::CPaintManagerUI&)> act,
                                    int dpi = 96) {
    // A zero-delay timer fires only once the modal run's event loop is turning, which is after
    // PickColour has created the window that OpenHandle returns.
    QTimer::singleShot(0, [act] {
      auto* wnd = static_cast<CColorSelectWnd*>(ui::CWindowWnd::FromHWND(CColorSelectWnd::OpenHandle()));
      ASSERT_NE(wnd, nullptr);
      ui::CPaintManagerUI& pm = *wnd->GetPaintManager();
      pm.UpdateLayout();  // "windowinit" loads the saved colours
      act(pm);
    });
    // Should an action miss its button, end the run instead of hanging the test.
    QTimer::singleShot(5000, [] {
      if (auto* w = ui::CWindowWnd::FromHWND(CColorSelectWnd::OpenHandle())) w->Close(99);
    });
    // An empty result means no colour was chosen.
    return CColorSelectWnd::PickColour(0, dpi, initial);
  }

  // If the name is missing, the ASSERT fails the test and returns from this helper without sending
  // anything.
  static void Send(ui::CPaintManagerUI& pm, const char* name, const char* type) {
    ui::CControlUI* c = pm.FindControl(name);
    ASSERT_NE(c, nullptr) << name;
    pm.SendNotify(c, type);
  }
  static void Select(ui::CPaintManagerUI& pm, const std::string& name) {
    auto* o = dynamic_cast<ui::COptionUI*>(pm.FindControl(name));
    ASSERT_NE(o, nullptr) << name;
    o->Selected(true);
  }
  // Sets the colour and then sends kColorChanged, so the window's change handler sees the new
  // colour.
  static void PaletteTo(ui::CPaintManagerUI& pm, std::uint32_t colour) {
    auto* palette = dynamic_cast<ui::CColorPaletteUI*>(pm.FindControl("Pallet"));
    ASSERT_NE(palette, nullptr);
    palette->SetSelectColor(colour);
    pm.SendNotify(palette, ui::notify::kColorChanged);
  }
  // The kill-focus notify is the point where the window parses the text, clamps it and rewrites
  // it.
  static void Type(ui::CPaintManagerUI& pm, const char* edit, const char* text) {
    pm.FindControl(edit)->SetText(text);
    Send(pm, edit, ui::notify::kKillFocus);
  }

  TempDataFolder dir;
};

TEST_F(ColourPicker, EmptySlotThenPaletteColourFillsTheSlotAndOkReturnsIt) {
  std::string edits;
  // 0xFF00FF00 shows as 0,255,0 in the edits. The palette colour 0xFF123456 makes green 0x34,
  // which is 52, and marks the empty slot 3 as filled with UserData "1".
  auto chosen = Pick(0xFF00FF00u, [&](ui::CPaintManagerUI& pm) {
    for (const char* e : {"color_edit_r", "color_edit_g", "color_edit_b"}) edits += pm.FindControl(e)->GetText() + ",";
    Select(pm, "collect_color_option_3");
    PaletteTo(pm, 0xFF123456u);
    EXPECT_EQ(pm.FindControl("collect_color_option_3")->GetUserData(), "1");
    EXPECT_EQ(pm.FindControl("color_edit_g")->GetText(), "52");
    Send(pm, "okbtn", ui::notify::kClick);
  });
  EXPECT_EQ(edits, "0,255,0,");
  EXPECT_EQ(chosen, 0xFF123456u);
  // Slot 3 is stored with its colour written as 8 hex digits.
  const Json::Value saved = ReadJsonFile(FilePath());
  const Json::Value& slot = saved["coloroptioninfo"]["palletDialogcollectcoloroption"][3];
  EXPECT_EQ(slot["color"].asString(), "FF123456");
  EXPECT_EQ(slot["UserData"].asString(), "1");

  // The next opening shows it, with no slot chosen: a palette move fills nothing.
  auto again = Pick(0xFF000000u, [&](ui::CPaintManagerUI& pm) {
    EXPECT_EQ(pm.FindControl("collect_color_option_3")->GetBkColor(), 0xFF123456u);
    EXPECT_EQ(pm.FindControl("collect_color_option_4")->GetUserData(), "0");
    PaletteTo(pm, 0xFF654321u);
    Send(pm, "okbtn", ui::notify::kClick);
  });
  EXPECT_EQ(again, 0xFF654321u);
  ColourOptionFile file;
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.CollectedSlot(3)->colour, 0xFF123456u);
  EXPECT_FALSE(file.CollectedSlot(4)->filled);
}

TEST_F(ColourPicker, FilledSlotOrPresetGivesItsColourOnOk) {
  // Seeds slot 5 and selects it, then saves before the picker opens. Picking slot 5 returns its
  // colour, and picking preset 2 returns that preset's colour.
  ColourOptionFile file;
  ASSERT_TRUE(file.Load());
  ASSERT_TRUE(file.Collect(5, 0xFFAA5500u));
  file.SetCollectedSelection(5);
  ASSERT_TRUE(file.Save());
  const std::uint32_t preset2 = *file.Preset(2);

  struct Case {
    const char* option;
    std::uint32_t expected;
  } cases[] = {{"collect_color_option_5", 0xFFAA5500u}, {"color_option_2", preset2}};
  for (const Case& c : cases) {
    auto chosen = Pick(0xFF0000FFu, [&](ui::CPaintManagerUI& pm) {
      Select(pm, c.option);
      Send(pm, "okbtn", ui::notify::kClick);
    });
    EXPECT_EQ(chosen, c.expected) << c.option;
  }
  ColourOptionFile after;
  ASSERT_TRUE(after.Load());
  // The last choice is kept as preset selection 2, and slot 5 is untouched.
  EXPECT_EQ(after.PresetSelection(), 2);
  EXPECT_EQ(after.CollectedSlot(5)->colour, 0xFFAA5500u);
}

TEST_F(ColourPicker, TypedComponentsAreClampedAndRewritten) {
  struct Case {
    const char* edit;
    const char* typed;
    const char* shown;
    std::uint32_t colour;  // from an initial 0xFF102030
  } cases[] = {
      {"color_edit_b", "400", "255", 0xFF1020FFu}, {"color_edit_g", "", "0", 0xFF100030u},
      {"color_edit_r", "12a", "12a", 0xFF0C2030u}, {"color_edit_r", "99999999999999", "255", 0xFFFF2030u},
      {"color_edit_g", "abc", "0", 0xFF100030u},
  };
  for (const Case& c : cases) {
    std::string shown;
    auto chosen = Pick(0xFF102030u, [&](ui::CPaintManagerUI& pm) {
      Type(pm, c.edit, c.typed);
      shown = pm.FindControl(c.edit)->GetText();
      Send(pm, "okbtn", ui::notify::kClick);
    });
    EXPECT_EQ(shown, c.shown) << c.typed;
    EXPECT_EQ(chosen, c.colour) << c.typed;
  }
}

TEST_F(ColourPicker, EveryOtherWayOutReturnsNothingAndLeavesTheFileAlone) {
  // Closing once creates the file, which gives a baseline for the byte comparisons that follow.
  Pick(0xFF000000u, [](ui::CPaintManagerUI& pm) { Send(pm, "closebtn", ui::notify::kClick); });
  const std::string before = TempDataFolder::ReadText(FilePath());
  ASSERT_FALSE(before.empty());

  struct Case {
    const char* name;
    std::function<void(CColorSelectWnd&, ui::CPaintManagerUI&)> leave;
  } cases[] = {
      {"closebtn", [](CColorSelectWnd&, ui::CPaintManagerUI& pm) { Send(pm, "closebtn", ui::notify::kClick); }},
      {"laterbtn", [](CColorSelectWnd&, ui::CPaintManagerUI& pm) { Send(pm, "laterbtn", ui::notify::kClick); }},
      {"window close", [](CColorSelectWnd& w, ui::CPaintManagerUI&) { w.GetWidget()->close(); }},
  };
  // Every exit, even after palette and edit changes, must return nothing, leave the file byte for
  // byte the same, and leave no picker open.
  for (const Case& c : cases) {
    auto chosen = Pick(0xFF000000u, [&](ui::CPaintManagerUI& pm) {
      PaletteTo(pm, 0xFF445566u);
      Type(pm, "color_edit_r", "200");
      auto* wnd = static_cast<CColorSelectWnd*>(ui::CWindowWnd::FromHWND(CColorSelectWnd::OpenHandle()));
      c.leave(*wnd, pm);
    });
    EXPECT_FALSE(chosen) << c.name;
    EXPECT_EQ(TempDataFolder::ReadText(FilePath()), before) << c.name;
    EXPECT_FALSE(CColorSelectWnd::IsOpen()) << c.name;
  }
}

TEST_F(ColourPicker, OneAtATimeAndScaleOutsideTheStepsBecomes96) {
  const std::string trace = dir / "trace.txt";
  platform::SetDiagnosticsTarget(platform::DiagnosticsTarget::File, trace);
  struct Case {
    int asked;
    int used;
    bool traced;
  } cases[] = {{144, 144, false}, {100, 96, true}, {48, 48, false}};
  for (const Case& c : cases) {
    // The find below starts at the trace's old size, so it only sees text written during this
    // case.
    const std::size_t traced = TempDataFolder::ReadText(trace).size();
    int used = 0;
    bool second = true;
    Pick(
        0xFF000000u,
        [&](ui::CPaintManagerUI& pm) {
          auto* wnd = static_cast<CColorSelectWnd*>(ui::CWindowWnd::FromHWND(CColorSelectWnd::OpenHandle()));
          used = wnd->GetPickerDpi();
          EXPECT_EQ(pm.GetDPI(), c.used);
          // This stays false only when the nested call returns nothing while the first picker is
          // still open.
          second = CColorSelectWnd::PickColour(0, 96, 0xFF000000u).has_value() || !CColorSelectWnd::IsOpen();
          Send(pm, "closebtn", ui::notify::kClick);
        },
        c.asked);
    EXPECT_EQ(used, c.used) << c.asked;
    EXPECT_FALSE(second) << c.asked;
    EXPECT_EQ(TempDataFolder::ReadText(trace).find("SET_WND DPI SET ERROR", traced) != std::string::npos, c.traced)
        << c.asked;
  }
  // Reset so later tests stop writing into this test's temporary folder.
  platform::SetDiagnosticsTarget(platform::DiagnosticsTarget::None);
}

}  // namespace
