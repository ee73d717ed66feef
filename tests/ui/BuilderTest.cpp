/*
 * Builds control trees from XML layouts through the uitest Window helper and checks the result by
 * control name. The builder tests cover fonts, styles and per-class defaults, unknown elements
 * offered to a builder callback, controls registered with the factory, and layouts that must fail
 * with an error message. The attribute-list test checks parsing of quoted and malformed input. The
 * layout tests check how horizontal and vertical layouts share space, apply padding and floating
 * positions, and skip hidden children.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/ButtonUI.h"
#include "ui/ContainerUI.h"
#include "ui/ControlFactory.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/TabLayoutUI.h"

namespace {

using uitest::Window;

// A label that reports class "Gizmo", so a test can see that it was built instead of a plain
// label.
class CGizmoUI : public ui::CLabelUI {
 public:
  std::string GetClass() const override { return "Gizmo"; }
};

struct GizmoCallback : ui::IDialogBuilderCallback {
  std::vector<std::string> asked;
  // Records every element name it is asked about and builds only "Gizmo". For any other name it
  // returns nullptr, which the tests expect to drop that element along with its children.
  ui::CControlUI* CreateControl(const std::string& name) override {
    asked.push_back(name);
    return name == "Gizmo" ? new CGizmoUI() : nullptr;
  }
};

TEST(DialogBuilder, BuildsTreeAndAppliesAttributesInOrder) {
  // Font id 3 is referred to by the "warn" style, and the Button default escapes its inner quotes
  // as &quot;.
  Window w(R"(<Window size="400,300">
      <Font id="3" name="Noto Sans CJK SC" size="30"/>
      <Style name="warn" value="textcolor='#FFF5B441' font='3'"/>
      <Default name="Button" value="height=&quot;32&quot; textcolor=&quot;#FF0099FF&quot;"/>
      <VerticalLayout name="root" inset="10,10,10,10">
        <Label name="a" text="hello" style="warn" height="40"/>
        <Button name="b" textcolor="#FF112233"/>
        <HorizontalLayout name="row"><Label name="deep" width="50"/></HorizontalLayout>
      </VerticalLayout></Window>)");
  ASSERT_NE(w.pm.GetRoot(), nullptr);
  EXPECT_EQ(w.pm.GetInitSize(), QSize(400, 300));
  auto* a = w.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetClass(), "Label");
  EXPECT_EQ(a->GetText(), "hello");
  // Both the text colour and the font come from the "warn" style.
  EXPECT_EQ(a->GetTextColor(), 0xFFF5B441u);
  EXPECT_EQ(a->GetFont(), 3);
  EXPECT_EQ(w.pm.GetFont(3).pixelSize(), 30);
  // The class default comes first, the element's own attribute wins.
  auto* b = w.Find("b");
  // The height of 32 comes from the Button default, while the element's own textcolor replaces the
  // default #FF0099FF.
  EXPECT_EQ(b->GetFixedHeight(), 32);
  EXPECT_EQ(b->GetTextColor(), 0xFF112233u);
  EXPECT_EQ(w.pm.FindSubControlByName(w.Find("row"), "deep"), w.Find("deep"));
  // FindSubControlByName only searches below the given control, so "a", which lies outside "row",
  // is not found.
  EXPECT_EQ(w.pm.FindSubControlByName(w.Find("row"), "a"), nullptr);
  EXPECT_EQ(w.Find("missing"), nullptr);
  // Layout: inset and fixed heights.
  EXPECT_EQ(a->GetPos(), QRect(10, 10, 380, 40));
  EXPECT_EQ(b->GetPos(), QRect(10, 50, 380, 32));
}

TEST(DialogBuilder, UnknownElementsGoToCallbackThenAreDropped) {
  GizmoCallback cb;
  Window w(R"(<VerticalLayout name="root"><Gizmo name="g"/><Whatsit name="w"><Label name="inner"/></Whatsit>
              <Label name="after"/></VerticalLayout>)",
           &cb);
  ASSERT_NE(w.Find("g"), nullptr);
  EXPECT_EQ(w.Find("g")->GetClass(), "Gizmo");
  // The callback returns nullptr for "Whatsit", so it and its child "inner" are missing, yet the
  // later sibling "after" is still built.
  EXPECT_EQ(w.Find("w"), nullptr);
  EXPECT_EQ(w.Find("inner"), nullptr);
  EXPECT_NE(w.Find("after"), nullptr);
  // Known elements such as Label never reach the callback; only the unknown names come, in
  // document order.
  EXPECT_EQ(cb.asked, (std::vector<std::string>{"Gizmo", "Whatsit"}));
}

TEST(DialogBuilder, FactoryRegistrationMakesElementKnown) {
  // The registration goes into the process-wide factory singleton, and the element name differs
  // from the class name the control reports.
  ui::CControlFactory::GetInstance()->RegistControl("CGizmoUI", [] { return static_cast<ui::CControlUI*>(new CGizmoUI()); });
  Window w(R"(<HorizontalLayout><CGizmoUI name="g" text="x"/></HorizontalLayout>)");
  ASSERT_NE(w.Find("g"), nullptr);
  EXPECT_EQ(w.Find("g")->GetClass(), "Gizmo");
}

TEST(DialogBuilder, RejectsBrokenLayouts) {
  struct Case {
    const char* layout;
  } cases[] = {
      {"<VerticalLayout><Label></VerticalLayout>"},  // not well-formed
      {"<Window size=\"10,10\"></Window>"},          // no control
      {"no_such_layout_file.xml"},                   // missing file
      {"<Window><Include source=\"no_such.xml\"/></Window>"},
  };
  for (const Case& c : cases) {
    ui::CPaintManagerUI pm;
    pm.Init();
    ui::CDialogBuilder builder;
    // Each case gets a fresh, initialised paint manager and builder. A failure must give nullptr
    // together with a non-empty error message.
    EXPECT_EQ(builder.Create(c.layout, nullptr, &pm), nullptr) << c.layout;
    EXPECT_FALSE(builder.GetLastErrorMessage().empty()) << c.layout;
  }
}

TEST(DialogBuilder, AttributeListsToleratesQuotesAndGarbage) {
  ui::CLabelUI label;
  // The test expects the doubled single quote to end the text at "it", with name still applied.
  label.ApplyAttributeList(R"(name="x" text='it''s' tooltip="a b")");
  EXPECT_EQ(label.GetName(), "x");
  EXPECT_EQ(label.GetText(), "it");
  // An unterminated value, and a list with no '=' at all, leave the earlier values unchanged.
  label.ApplyAttributeList(R"(text="unterminated)");
  EXPECT_EQ(label.GetText(), "it");
  label.ApplyAttributeList("garbage without equals");
  EXPECT_EQ(label.GetName(), "x");
}

TEST(Layout, SharesFreeSpaceAndHonoursPaddingAndFloat) {
  Window w(R"(<Window size="300,100"><HorizontalLayout name="root" childpadding="10">
      <Control name="fixed" width="100"/>
      <Control name="s1" padding="5,0,5,0"/>
      <Control name="s2"/>
      <Control name="fl" float="true" pos="20,30,60,50"/>
    </HorizontalLayout></Window>)");
  EXPECT_EQ(w.Find("fixed")->GetPos(), QRect(0, 0, 100, 100));
  // 300 - 100 - 2*10 - 10 padding = 170 shared by two.
  EXPECT_EQ(w.Find("s1")->GetPos(), QRect(115, 0, 85, 100));
  EXPECT_EQ(w.Find("s2")->GetPos(), QRect(215, 0, 85, 100));
  // The float child takes no share and no gap. Its pos is left,top,right,bottom, so 20,30,60,50
  // gives a 40x20 rectangle.
  EXPECT_EQ(w.Find("fl")->GetPos(), QRect(20, 30, 40, 20));
}

TEST(Layout, HiddenChildGivesItsSpaceBack) {
  Window w(R"(<Window size="100,100"><VerticalLayout name="root">
      <Control name="top" height="30"/><Control name="rest"/></VerticalLayout></Window>)");
  // The remaining height is 100 - 30 = 70.
  EXPECT_EQ(w.Find("rest")->GetPos().height(), 70);
  w.Find("top")->SetVisible(false);
  w.pm.UpdateLayout();
  EXPECT_EQ(w.Find("rest")->GetPos(), QRect(0, 0, 100, 100));
}

TEST(Layout, HiddenContainerHidesItsChildrenFromTheMouse) {
  Window w(R"(<Window size="100,100"><VerticalLayout name="root">
      <VerticalLayout name="box"><Button name="btn"/></VerticalLayout></VerticalLayout></Window>)");
  QPoint pt = w.CenterOf("btn");
  // FindControl returns the deepest visible control under the point.
  EXPECT_EQ(w.pm.FindControl(pt), w.Find("btn"));
  w.Find("box")->SetVisible(false);
  w.pm.UpdateLayout();
  // Hiding the container makes its child report not visible, and the hit test at the same point no
  // longer returns the button.
  EXPECT_FALSE(w.Find("btn")->IsVisible());
  EXPECT_NE(w.pm.FindControl(pt), w.Find("btn"));
}

}  // namespace
