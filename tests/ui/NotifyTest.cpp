/*
 * Tests the notifications that controls send through the paint manager to the Recorder. Cases
 * cover clicks, option groups bound to tab pages, slider drags, list and combo selection,
 * digit-only edits, and asynchronous notifications. Each test builds a Window and drives it with
 * mouse calls in layout units. Results are compared as "type:sender" strings or as entry fields.
 * The Recorder drops setfocus and killfocus by default, so only each control's own messages are
 * checked.
 */
#include <QLineEdit>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/ComboUI.h"
#include "ui/EditUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"

namespace {

using uitest::Window;
using Seen = std::vector<std::string>;

TEST(Notify, ButtonClickNeedsPressAndReleaseInsideAnEnabledButton) {
  Window w(R"(<Window size="200,100"><HorizontalLayout>
      <Button name="ok"/><Button name="off" enabled="false"/><Control name="gap"/></HorizontalLayout></Window>)");
  w.Click("ok");
  // A disabled button gives no click.
  w.Click("off");
  // Press on the button, release elsewhere: no click.
  w.pm.OnMouseDown(w.CenterOf("ok"), false, false);
  w.pm.OnMouseMove(w.CenterOf("gap"));
  w.pm.OnMouseUp(w.CenterOf("gap"));
  int clicks = 0;
  for (const auto& e : w.rec.seen)
    if (e.type == "click") {
      ++clicks;
      EXPECT_EQ(e.sender, "ok");
    }
  EXPECT_EQ(clicks, 1);
}

TEST(Notify, OptionGroupExcludesAndBindsTabPage) {
  Window w(R"(<Window size="300,100"><VerticalLayout>
      <HorizontalLayout height="30">
        <Option name="o1" group="g" selected="true" bindtablayoutname="tabs" bindtabindex="0"/>
        <Option name="o2" group="g" bindtablayoutname="tabs" bindtabindex="1"/>
        <Option name="o3" group="g" bindtablayoutname="tabs" bindtabindex="2"/>
        <Option name="solo"/>
      </HorizontalLayout>
      <TabLayout name="tabs"><Label name="p0"/><Label name="p1"/><Label name="p2"/></TabLayout>
    </VerticalLayout></Window>)");
  auto opt = [&](const char* n) { return static_cast<ui::COptionUI*>(w.Find(n)->GetInterface("Option")); };
  auto* tabs = static_cast<ui::CTabLayoutUI*>(w.Find("tabs")->GetInterface("TabLayout"));
  EXPECT_EQ(tabs->GetCurSel(), 0);

  w.Click("o3");
  EXPECT_FALSE(opt("o1")->IsSelected());
  EXPECT_TRUE(opt("o3")->IsSelected());
  EXPECT_EQ(tabs->GetCurSel(), 2);
  EXPECT_TRUE(w.Find("p2")->IsVisible());
  EXPECT_FALSE(w.Find("p0")->IsVisible());
  // The old member's deselection comes first, then the new member's selection, then the click.
  EXPECT_EQ(w.rec.Types(), (Seen{"selectchanged:o1", "selectchanged:o3", "click:o3"}));

  // A selected group member stays selected when clicked again; a lone option toggles.
  w.rec.seen.clear();
  w.Click("o3");
  EXPECT_TRUE(opt("o3")->IsSelected());
  w.Click("solo");
  w.Click("solo");
  EXPECT_FALSE(opt("solo")->IsSelected());
  // solo toggles on and then off, each time with selectchanged before click. Clicking o3 again
  // gives only a click.
  EXPECT_EQ(w.rec.Types(), (Seen{"click:o3", "selectchanged:solo", "click:solo", "selectchanged:solo", "click:solo"}));

  // Selecting from code with triggerEvent false stays quiet.
  w.rec.seen.clear();
  // With the second argument false, no notification is sent, but the bound tab page still follows.
  opt("o2")->Selected(true, false);
  EXPECT_TRUE(w.rec.seen.empty());
  EXPECT_EQ(tabs->GetCurSel(), 1);
}

TEST(Notify, SliderReportsMovesWhileDraggedAndValueOnRelease) {
  Window w(R"(<Window size="216,40"><HorizontalLayout>
      <Slider name="s" min="0" max="200" value="0" thumbsize="16,16"/></HorizontalLayout></Window>)");
  auto* s = static_cast<ui::CSliderUI*>(w.Find("s")->GetInterface("Slider"));
  QPoint thumb = s->GetThumbRect().center();
  w.pm.OnMouseDown(thumb, false, false);
  w.pm.OnMouseMove(thumb + QPoint(50, 0));
  w.pm.OnMouseMove(thumb + QPoint(100, 0));
  // A second move to the same point changes no value and sends nothing.
  w.pm.OnMouseMove(thumb + QPoint(100, 0));  // no change, no message
  w.pm.OnMouseUp(thumb + QPoint(100, 0));
  EXPECT_EQ(w.rec.Types(), (Seen{"movevaluechanged:s", "movevaluechanged:s", "valuechanged:s"}));
  EXPECT_EQ(s->GetValue(), 100);
  // Beyond the end clamps to the maximum.
  w.rec.seen.clear();
  w.pm.OnMouseDown(s->GetThumbRect().center(), false, false);
  // 5000 lies far past the slider's end.
  w.pm.OnMouseMove(QPoint(5000, 20));
  w.pm.OnMouseUp(QPoint(5000, 20));
  EXPECT_EQ(s->GetValue(), 200);
}

TEST(Notify, ListRowsSelectClickAndActivate) {
  Window w(R"(<Window size="200,200"><VerticalLayout><List name="list">
      <ListLabelElement name="r0" text="a"/><ListLabelElement name="r1" text="b"/>
      <ListContainerElement name="r2"><Label name="cell" text="c"/></ListContainerElement>
    </List></VerticalLayout></Window>)");
  auto* list = static_cast<ui::CListUI*>(w.Find("list")->GetInterface("List"));
  w.Click("r1");
  ASSERT_GE(w.rec.seen.size(), 2u);
  EXPECT_EQ(w.rec.seen[0].type, "itemselect");
  EXPECT_EQ(w.rec.seen[0].sender, "list");
  EXPECT_EQ(w.rec.seen[0].wParam, 1u);
  // lParam is the previous selection, and -1 means none was selected. In the later checks it is 1
  // after r1 and 1 after "two".
  EXPECT_EQ(w.rec.seen[0].lParam, -1);
  EXPECT_EQ(w.rec.seen[1].type + ":" + w.rec.seen[1].sender, "itemclick:r1");
  // A click on a label inside a container row selects that row.
  w.rec.seen.clear();
  w.Click("cell");
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(w.rec.seen[0].wParam, 2u);
  EXPECT_EQ(w.rec.seen[0].lParam, 1);
  w.rec.seen.clear();
  // With the last argument true, the press ends with itemactivate for the row.
  w.pm.OnMouseDown(w.CenterOf("r0"), false, true);
  EXPECT_EQ(w.rec.Types().back(), "itemactivate:r0");
  // Out of range is refused and leaves the selection.
  EXPECT_FALSE(list->SelectItem(7));
  EXPECT_EQ(list->GetCurSel(), 0);
}

TEST(Notify, ComboSelectsItemsWithTheirData) {
  Window w(R"(<Window size="200,40"><HorizontalLayout><Combo name="c">
      <ListLabelElement text="one" userdata="u1"/><ListLabelElement text="two" userdata="u2" selected="true"/>
      <ListLabelElement text="gone" visible="false"/></Combo></HorizontalLayout></Window>)");
  auto* combo = static_cast<ui::CComboUI*>(w.Find("c")->GetInterface("Combo"));
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetText(), "two");
  EXPECT_TRUE(w.rec.seen.empty());  // the layout's choice is not a user action
  EXPECT_TRUE(combo->SelectItem(0));
  EXPECT_EQ(combo->GetText(), "one");
  EXPECT_EQ(combo->GetItemAt(combo->GetCurSel())->GetUserData(), "u1");
  ASSERT_EQ(w.rec.seen.size(), 1u);
  EXPECT_EQ(w.rec.seen[0].type, "itemselect");
  EXPECT_EQ(w.rec.seen[0].wParam, 0u);
  EXPECT_EQ(w.rec.seen[0].lParam, 1);
  // Index 3 is past the three items, so it is refused.
  EXPECT_FALSE(combo->SelectItem(3));
}

TEST(Notify, EditKeepsDigitsWithinRange) {
  Window w(R"(<Window size="200,40"><HorizontalLayout>
      <Edit name="e" numberonly="true" minvalue="1" maxvalue="32" maxchar="3"/></HorizontalLayout></Window>)");
  auto* edit = static_cast<ui::CEditUI*>(w.Find("e")->GetInterface("Edit"));
  ASSERT_NE(edit->GetLineEdit(), nullptr);
  struct Case {
    const char* typed;
    const char* after;
  } cases[] = {{"99", "32"}, {"0", "1"}, {"7", "7"}, {"007", "7"}, {"", ""}};
  for (const Case& c : cases) {
    edit->SetText(c.typed);
    edit->ApplyRange();
    EXPECT_EQ(edit->GetText(), c.after) << c.typed;
  }
  // Letters never reach the text: the widget refuses them.
  edit->GetLineEdit()->clear();
  // "4a" is refused whole, not just its letter. maxchar 3 cuts "12345" to three characters.
  edit->GetLineEdit()->insert("4a");
  EXPECT_EQ(edit->GetText(), "");
  edit->GetLineEdit()->insert("12345");
  EXPECT_EQ(edit->GetText().size(), 3u);
}

TEST(Notify, AsyncNotificationFromARemovedControlIsDropped) {
  Window w(R"(<Window size="200,40"><HorizontalLayout name="row"><Button name="b"/></HorizontalLayout></Window>)");
  auto* row = static_cast<ui::CContainerUI*>(w.Find("row")->GetInterface("Container"));
  // The last argument true queues the notification instead of delivering it now, so the recorder
  // is still empty after b is removed. Only row's notification arrives once events are handled.
  w.pm.SendNotify(w.Find("b"), "custom", 0, 0, true);
  w.pm.SendNotify(w.Find("row"), "kept", 0, 0, true);
  row->Remove(w.Find("b"));
  EXPECT_TRUE(w.rec.seen.empty());
  ASSERT_TRUE(uitest::SpinUntil([&] { return !w.rec.seen.empty(); }));
  EXPECT_EQ(w.rec.Types(), (Seen{"kept:row"}));
}

}  // namespace
