/*
 * Tests the paint manager and resource manager: per-control timers driven by the Qt event loop,
 * the accepted dpi steps and how they scale rendering and hit testing, and language text reloaded
 * into controls. A small control records the ids of the timer events it gets. A builder callback
 * lets layouts create that control with the tag Tick. Most tests build their own window through
 * uitest::Window. The dpi and language cases change process-wide state: SetAllDPI and the loaded
 * language file.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/ContainerUI.h"
#include "ui/ResourceManager.h"

namespace {

using uitest::Window;

// Counts the timer events it gets.
class CTickUI : public ui::CControlUI {
 public:
  // The wParam of each Timer event, in order of arrival. This is the id that was given to
  // SetTimer.
  std::vector<ui::WPARAM> ticks;
  void DoEvent(ui::TEventUI& e) override {
    // Every event is still passed on, so the base control can turn the timer into its "timer"
    // notification.
    if (e.Type == ui::UIEvent::Timer) ticks.push_back(e.wParam);
    ui::CControlUI::DoEvent(e);
  }
};

struct TickCallback : ui::IDialogBuilderCallback {
  // Any tag other than Tick gets null from this callback.
  ui::CControlUI* CreateControl(const std::string& name) override { return name == "Tick" ? new CTickUI() : nullptr; }
};

TEST(ControlTimer, FiresPerIdUntilKilledAndDiesWithItsControl) {
  TickCallback cb;
  Window w(R"(<HorizontalLayout name="root"><Tick name="a"/><Tick name="b"/></HorizontalLayout>)", &cb);
  auto* a = static_cast<CTickUI*>(w.Find("a"));
  auto* b = static_cast<CTickUI*>(w.Find("b"));
  ASSERT_TRUE(w.pm.SetTimer(a, 7, 1));
  ASSERT_TRUE(w.pm.SetTimer(b, 9, 1));
  // Both timers tick every 1 ms. The loop waits for two ticks of a and one of b, or until
  // SpinUntil's limit.
  ASSERT_TRUE(uitest::SpinUntil([&] { return a->ticks.size() >= 2 && !b->ticks.empty(); }));
  EXPECT_EQ(a->ticks.front(), 7u);
  EXPECT_EQ(b->ticks.front(), 9u);
  // The base control turns its timer event into a "timer" notification.
  bool notified = false;
  for (const auto& e : w.rec.seen) notified |= (e.type == "timer" && e.sender == "a" && e.wParam == 7u);
  EXPECT_TRUE(notified);

  EXPECT_TRUE(w.pm.KillTimer(a, 7));
  // A second kill of the same id returns false, because that timer is already gone.
  EXPECT_FALSE(w.pm.KillTimer(a, 7));
  // Removing b kills its timer: nothing may reach the deleted control.
  static_cast<ui::CContainerUI*>(w.pm.GetRoot())->Remove(b);
  size_t aTicks = a->ticks.size();
  // A new id 8 marks the ticks from here on. Each tick after aTicks must be 8, so the killed id 7
  // no longer fires.
  ASSERT_TRUE(w.pm.SetTimer(a, 8, 1));
  // Three more ticks of a give any timer left over from b time to fire into the deleted control.
  ASSERT_TRUE(uitest::SpinUntil([&] { return a->ticks.size() >= aTicks + 3; }));
  for (size_t i = aTicks; i < a->ticks.size(); ++i) EXPECT_EQ(a->ticks[i], 8u);
}

// Valid values are 48 to 192 in steps of 24. Any other value returns false and leaves the default
// of 96. For example, 100 is not on a step, 216 is past the top, and 0 and -96 are below the
// bottom.
TEST(Scale, AcceptsOnlyStepsOf24From48To192) {
  struct Case {
    int dpi;
    bool ok;
  } cases[] = {{48, true},  {72, true},   {96, true},   {120, true}, {144, true}, {168, true},
               {192, true}, {100, false}, {24, false},  {216, false}, {0, false}, {-96, false}};
  for (const Case& c : cases) {
    // A fresh manager for each case, so a refused value is compared with 96 and not with the
    // previous case's dpi.
    ui::CPaintManagerUI pm;
    EXPECT_EQ(pm.SetDPI(c.dpi), c.ok) << c.dpi;
    EXPECT_EQ(pm.GetDPI(), c.ok ? c.dpi : 96) << c.dpi;
  }
}

TEST(Scale, RendersAtTheScaledSizeWithTheSameLayout) {
  Window w(R"(<Window size="200,100"><HorizontalLayout bkcolor="#FF102030">
      <Control name="box" width="50" bkcolor="#FFFF0000"/></HorizontalLayout></Window>)");
  QImage at96 = w.pm.Render();
  EXPECT_EQ(at96.size(), QSize(200, 100));
  ASSERT_TRUE(w.pm.SetDPI(144));
  QImage at144 = w.pm.Render();
  // 144 dpi is 1.5 times 96, so the 200x100 layout renders as 300x150 pixels.
  ASSERT_EQ(at144.size(), QSize(300, 150));
  // Layout units stay; pixels scale.
  EXPECT_EQ(w.Find("box")->GetPos(), QRect(0, 0, 50, 100));
  // The box is 50 units wide, which is 75 pixels at this scale. Column 70 falls inside it and
  // column 80 falls in the background.
  EXPECT_EQ(QColor(at144.pixel(70, 75)), QColor(0xFF, 0, 0));
  EXPECT_EQ(QColor(at144.pixel(80, 75)), QColor(0x10, 0x20, 0x30));
  // Mouse points are mapped back to layout units.
  EXPECT_EQ(w.pm.FindControl(QPoint(70, 75) / 1.5), w.Find("box"));
}

TEST(Scale, SetAllDpiReachesEveryWindow) {
  ui::CPaintManagerUI a, b;
  // SetAllDPI changes managers that already exist. 97 is not a valid step, so it is ignored and
  // both stay at 168. The last call puts every manager back to 96 for later tests.
  ui::CPaintManagerUI::SetAllDPI(168);
  EXPECT_EQ(a.GetDPI(), 168);
  EXPECT_EQ(b.GetDPI(), 168);
  ui::CPaintManagerUI::SetAllDPI(97);
  EXPECT_EQ(a.GetDPI(), 168);
  ui::CPaintManagerUI::SetAllDPI(96);
}

struct Overrider : ui::IQueryControlText {
  bool QueryControlText(const std::string& key, const std::string&, std::string& text) override {
    // Only the key "special" is answered here. Returning false for other keys leaves the language
    // file's text in place.
    if (key != "special") return false;
    text = "from the window";
    return true;
  }
};

TEST(ResourceText, KeysResolveFromTheLoadedLanguageAndReload) {
  auto* rm = ui::CResourceManager::GetInstance();
  std::string dir = VORLANTH_TEST_DATA "/ui/";
  Window w(R"(<HorizontalLayout><Label name="key" text="hello_key" resourcetext="true"/>
      <Label name="plain" text="hello_key"/><Label name="special" text="special" resourcetext="true"/></HorizontalLayout>)");
  ASSERT_TRUE(rm->LoadLanguage(dir + "lang_a.xml"));
  EXPECT_EQ(w.Find("key")->GetText(), "Hello");
  // GetRawText keeps the key. GetText resolves it only for labels that have resourcetext set.
  EXPECT_EQ(w.Find("key")->GetRawText(), "hello_key");
  EXPECT_EQ(w.Find("plain")->GetText(), "hello_key");
  ASSERT_TRUE(rm->LoadLanguage(dir + "lang_b.xml"));
  // After lang_b loads, ReloadText pushes the new words into the controls and the window is marked
  // as needing an update.
  rm->ReloadText();
  EXPECT_TRUE(w.pm.IsUpdateNeeded());
  EXPECT_EQ(w.Find("key")->GetText(), "你好");
  // A key the file lacks shows as itself rather than vanishing.
  EXPECT_EQ(w.Find("special")->GetText(), "special");
  Overrider query;
  rm->SetTextQueryInterface(&query);
  EXPECT_EQ(w.Find("special")->GetText(), "from the window");
  rm->SetTextQueryInterface(nullptr);
  // A missing or broken file leaves no stale words behind.
  EXPECT_FALSE(rm->LoadLanguage(dir + "no_such.xml"));
  EXPECT_EQ(w.Find("key")->GetText(), "hello_key");
  EXPECT_FALSE(rm->LoadLanguage(dir + "lang_broken.xml"));
  EXPECT_EQ(w.Find("key")->GetText(), "hello_key");
}

}  // namespace
