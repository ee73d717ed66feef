/*
 * Checks the custom controls that RegisterCustomControls adds to the factory. One test checks that
 * each control is built from its element name and reports the expected class name. The other tests
 * drive controls built from XML in a uitest Window. Some send mouse calls through the paint
 * manager and check marks, notifications or panning state. Others render the window to an image
 * and compare chosen pixels for key lights, a progress ring and audio bars. The suite sets the
 * skin folder once, so image attributes resolve to files under skin/.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/ControlFactory.h"
#include "ui/custom/AudioRecordUI.h"
#include "ui/custom/CircleProgressUI.h"
#include "ui/custom/CustomControls.h"
#include "ui/custom/DeviceKeyButtonUI.h"
#include "ui/custom/HandImgSelectButtonUI.h"
#include "ui/custom/SelectPanelUI.h"

namespace {

using uitest::Window;

class CustomControls : public testing::Test {
 protected:
  // Runs once before the suite's tests. Registration and the resource path are process-wide, so
  // every test can rely on them.
  static void SetUpTestSuite() {
    ui::RegisterCustomControls();
    ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  }
};

TEST_F(CustomControls, RegisteredUnderTheirElementNamesWithTheirClassNames) {
  struct Case {
    const char* element;
    const char* cls;
  } cases[] = {{"CDeviceKeyButtonUI", "DeviceKeyButton"}, {"CSelectPanelUI", "SelectPanel"},
               {"CCircleProgressUI", "CircleProgress"},   {"CHandImgButtonUI", "HandImgButton"},
               {"CHandImgSelectButtonUI", "HandImgSelectButton"}, {"CRedioMacroButtonUI", "RedioMacroButton"},
               {"CWndUI", "Wnd"}, {"CAudioRecordUI", "AudioRecord"}, {"CChartViewUI", "Control"}};
  for (const Case& c : cases) {
    std::unique_ptr<ui::CControlUI> control(ui::CControlFactory::GetInstance()->CreateControl(c.element));
    ASSERT_NE(control, nullptr) << c.element;
    EXPECT_EQ(control->GetClass(), c.cls);
  }
}

TEST_F(CustomControls, SelectPanelMarksKeysTheRubberBandTouches) {
  Window w(R"(<Window size="300,200"><CSelectPanelUI name="panel">
      <CDeviceKeyButtonUI name="k0" float="true" pos="10,10,40,40"/>
      <CDeviceKeyButtonUI name="k1" float="true" pos="100,10,130,40"/>
      <CDeviceKeyButtonUI name="k2" float="true" pos="10,100,40,130"/>
      <Button name="plain" float="true" pos="60,60,90,90"/>
    </CSelectPanelUI></Window>)");
  // The static_cast relies on GetInterface returning the key button when asked for its class name.
  auto key = [&](const char* n) { return static_cast<ui::CDeviceKeyButtonUI*>(w.Find(n)->GetInterface("DeviceKeyButton")); };
  key("k2")->SetSelectedMark(true);
  // Dragged from bottom right to top left: the frame is normalised.
  w.pm.OnMouseDown(QPoint(140, 50), false, false);
  w.pm.OnMouseMove(QPoint(120, 45));
  w.pm.OnMouseMove(QPoint(35, 5));
  auto* panel = static_cast<ui::CSelectPanelUI*>(w.Find("panel")->GetInterface("SelectPanel"));
  // The frame spans the press point and the last move, with its corners swapped into top-left and
  // bottom-right order.
  EXPECT_EQ(panel->GetSelectRect(), QRect(QPoint(35, 5), QPoint(140, 50)));
  w.pm.OnMouseUp(QPoint(35, 5));
  // k0 (10..40 by 10..40) and k1 (100..130 by 10..40) overlap the frame 35..140 by 5..50. k2 (y
  // 100..130) does not, so its earlier mark is cleared. The plain button has no mark.
  EXPECT_TRUE(key("k0")->IsSelectedMark());
  EXPECT_TRUE(key("k1")->IsSelectedMark());
  EXPECT_FALSE(key("k2")->IsSelectedMark());  // cleared: outside the frame
  // Exactly one notification is expected: click_select_end, with the panel as sender.
  EXPECT_EQ(w.rec.Types(), (std::vector<std::string>{"click_select_end:panel"}));

  // A press and release without a drag changes nothing and says nothing.
  w.rec.seen.clear();
  w.pm.OnMouseDown(QPoint(200, 150), false, false);
  w.pm.OnMouseUp(QPoint(200, 150));
  EXPECT_TRUE(key("k0")->IsSelectedMark());
  EXPECT_TRUE(w.rec.seen.empty());
}

TEST_F(CustomControls, KeyButtonDoubleClickOnlyWhenEnabled) {
  Window w(R"(<Window size="100,40"><HorizontalLayout>
      <CDeviceKeyButtonUI name="on"/><CDeviceKeyButtonUI name="off" enabled="false"/></HorizontalLayout></Window>)");
  // With the third argument true, the test expects a dbclick only from the enabled key; the
  // disabled one sends none.
  w.pm.OnMouseDown(w.CenterOf("on"), false, true);
  w.pm.OnMouseUp(w.CenterOf("on"));
  w.pm.OnMouseDown(w.CenterOf("off"), false, true);
  w.pm.OnMouseUp(w.CenterOf("off"));
  int dbl = 0;
  for (const auto& e : w.rec.seen)
    if (e.type == "dbclick") {
      ++dbl;
      EXPECT_EQ(e.sender, "on");
    }
  EXPECT_EQ(dbl, 1);
}

TEST_F(CustomControls, KeyButtonDrawsItsLightInColourAndBrightnessOnlyWhenLit) {
  Window w(R"(<Window size="40,40"><HorizontalLayout bkcolor="#FF000000">
      <CDeviceKeyButtonUI name="k" lightimage="common/key_light.svg"/></HorizontalLayout></Window>)");
  auto* k = static_cast<ui::CDeviceKeyButtonUI*>(w.Find("k")->GetInterface("DeviceKeyButton"));
  // An unlit key leaves the black background showing at its centre.
  EXPECT_EQ(QColor(w.pm.Render().pixel(20, 20)), QColor(0, 0, 0));
  k->SetLight(0xFF0000, 255, true);
  EXPECT_EQ(QColor(w.pm.Render().pixel(20, 20)), QColor(255, 0, 0));
  // Brightness 128 of 255 scales the green channel to about 128, within a tolerance of 3, and
  // leaves red at zero.
  k->SetLight(0x00FF00, 128, true);
  QColor half(w.pm.Render().pixel(20, 20));
  EXPECT_NEAR(half.green(), 128, 3);
  EXPECT_EQ(half.red(), 0);
  // With lit false the light is not drawn, whatever the colour and brightness.
  k->SetLight(0x00FF00, 255, false);
  EXPECT_EQ(QColor(w.pm.Render().pixel(20, 20)), QColor(0, 0, 0));
}

TEST_F(CustomControls, CircleProgressFillsClockwiseFromTheBottom) {
  Window w(R"(<Window size="100,100"><HorizontalLayout bkcolor="#FF000000">
      <CCircleProgressUI name="c" min="0" max="100" value="25" bkcolor="#FF0000FF" forecolor="#FF00FF00"/>
    </HorizontalLayout></Window>)");
  auto* c = static_cast<ui::CCircleProgressUI*>(w.Find("c")->GetInterface("CircleProgress"));
  QImage img = w.pm.Render();
  // A quarter from six o'clock clockwise covers the lower left; the ring is 10 wide.
  EXPECT_EQ(QColor(img.pixel(18, 82)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(img.pixel(82, 82)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(img.pixel(18, 18)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(img.pixel(50, 50)), QColor(255, 255, 255));  // the inner disc
  EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(0, 0, 0));          // outside the circle
  struct Case {
    int min, max, value, sweep;
  } cases[] = {{0, 100, 25, 90}, {0, 100, 100, 360}, {0, 3, 1, 120}, {50, 150, 100, 180}, {5, 5, 5, 0}};
  for (const Case& k : cases) {
    c->SetMinValue(k.min);
    c->SetMaxValue(k.max);
    c->SetValue(k.value);
    EXPECT_EQ(c->SweepDegrees(), k.sweep) << k.min << ".." << k.max << " " << k.value;
  }
}

TEST_F(CustomControls, AudioRecordDrawsOneBarPerSampleEveryTwoPixels) {
  Window w(R"(<Window size="20,64"><HorizontalLayout><CAudioRecordUI name="a"/></HorizontalLayout></Window>)");
  auto* a = static_cast<ui::CAudioRecordUI*>(w.Find("a")->GetInterface("AudioRecord"));
  EXPECT_EQ(a->GetSample(255), 255);
  // Index 256 is past the last sample and reads as 0.
  EXPECT_EQ(a->GetSample(256), 0);
  a->SetSample(0, 8192);   // full height
  a->SetSample(1, 4096);   // half
  a->SetSample(2, 0);      // nothing
  // 99999 is clamped to full height, the same as 8192.
  a->SetSample(3, 99999);  // held to the control
  QImage img = w.pm.Render();
  const QColor black(0, 0, 0), white(255, 255, 255);
  EXPECT_EQ(QColor(img.pixel(0, 0)), black);
  EXPECT_EQ(QColor(img.pixel(0, 62)), black);
  EXPECT_EQ(QColor(img.pixel(0, 63)), white);  // the bottom edge stays clear
  // Bars are one pixel wide at even x, so odd columns stay white.
  EXPECT_EQ(QColor(img.pixel(1, 40)), white);  // between bars
  // 4096 is half of 8192 and fills about half of the 63 drawable rows from the bottom, so row 31
  // is clear and row 33 is drawn.
  EXPECT_EQ(QColor(img.pixel(2, 31)), white);
  EXPECT_EQ(QColor(img.pixel(2, 33)), black);
  // A zero sample draws nothing, not even on the lowest drawable row.
  EXPECT_EQ(QColor(img.pixel(4, 62)), white);
  EXPECT_EQ(QColor(img.pixel(6, 0)), black);
}

TEST_F(CustomControls, HandImageSelectButtonPansWithinTheImage) {
  Window w(R"(<Window size="100,80"><HorizontalLayout>
      <CHandImgSelectButtonUI name="h" handimage="common/pad.svg" cursor="hand"/></HorizontalLayout></Window>)");
  auto* h = static_cast<ui::CHandImgSelectButtonUI*>(w.Find("h")->GetInterface("HandImgSelectButton"));
  EXPECT_EQ(h->GetCursor(), Qt::PointingHandCursor);
  // Before any drag, the source rectangle is the control's 100x80 size at the image origin.
  EXPECT_EQ(h->GetImageDescription(), "file='common/pad.svg' source='0,0,100,80'");
  // Dragging left and up shows more of the right and bottom of the image.
  w.pm.OnMouseDown(QPoint(60, 60), false, false);
  w.pm.OnMouseMove(QPoint(30, 40));
  // A drag of (-30,-20) moves the source by (+30,+20).
  EXPECT_EQ(h->GetSourceRect(), QRect(30, 20, 100, 80));
  // Never past the image's edges (360 x 240).
  w.pm.OnMouseMove(QPoint(-1000, -1000));
  // The source is clamped at 360 - 100 = 260 and 240 - 80 = 160.
  EXPECT_EQ(h->GetImageDescription(), "file='common/pad.svg' source='260,160,360,240'");
  w.pm.OnMouseMove(QPoint(2000, 2000));
  // Dragging right and down past the start clamps the source at the image's top-left corner.
  EXPECT_EQ(h->GetSourceRect().topLeft(), QPoint(0, 0));
  w.pm.OnMouseUp(QPoint(2000, 2000));
  w.pm.OnMouseMove(QPoint(10, 10));
  EXPECT_EQ(h->GetSourceRect().topLeft(), QPoint(0, 0));  // released: no more panning
}

}  // namespace
