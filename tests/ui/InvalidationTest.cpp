// A change repaints only the rectangles of the controls it changes, at most one
// frame per interval, and none while the window is away.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/HostWidget.h"
#include "ui/ProgressUI.h"
#include "ui/SliderUI.h"
#include "ui/custom/CustomControls.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace {

using uitest::MostDifferent;
using uitest::PaintAll;
using uitest::PaintOver;
using uitest::Window;

// Runs once before any test in the suite. It registers the custom controls and sets the resource
// path, which the relative image paths in kPanel depend on.
class Invalidation : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::RegisterCustomControls();
    ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  }
};

// The select panel is 160 wide. Its floating key buttons span 40..62 and 150..172, so half_out
// reaches 12 units past its parent's right edge.
const char* const kPanel = R"(<Window size="400,260"><VerticalLayout bkcolor="#FF1E2129" inset="8,8,8,8" childpadding="6">
  <HorizontalLayout height="30" childpadding="6">
    <Label name="label" width="90" text="Label" textcolor="#FFFFFFFF"/>
    <Button name="button" width="80" text="Button" bkcolor="#FF30343F" hotbkcolor="#FF0099FF" pushedbkcolor="#FF0078C8"
        borderround="8,8"/>
    <Option name="opt1" width="50" group="g" selected="true" text="One" selectedbkcolor="#FF0099FF"/>
    <Option name="opt2" width="50" group="g" text="Two" selectedbkcolor="#FF0099FF"/>
    <CheckBox name="check" width="80" text="Check"/>
  </HorizontalLayout>
  <Slider name="slider" height="20" min="0" max="100" value="10" forecolor="#FF0099FF"/>
  <Progress name="progress" height="12" min="0" max="100" value="30" forecolor="#FF00CC66"/>
  <Edit name="edit" height="26" width="120" text="650"/>
  <HorizontalLayout height="100">
    <CSelectPanelUI name="panel" width="160" bkimage="file='common/mouse_top.svg' dest='0,0,160,100'">
      <CDeviceKeyButtonUI name="led" float="true" pos="40,30,62,56" normalimage="common/mouse_led.svg"
          lightimage="common/mouse_led_light.svg" lightcolor="#FF0000" lit="true"/>
      <CDeviceKeyButtonUI name="half_out" float="true" pos="150,60,172,86" lightimage="common/mouse_led_light.svg"
          lightcolor="#FF0000" lit="true"/>
    </CSelectPanelUI>
    <Label name="other" text="Other" textcolor="#FFFFFFFF"/>
  </HorizontalLayout>
</VerticalLayout></Window>)";

// Mouse events come in device pixels.
QPoint OnDevice(Window& w, QPoint layoutPoint) { return (QPointF(layoutPoint) * w.pm.GetScale()).toPoint(); }
// At 144 dpi, where pictures are 1.5 times larger, a centre at (100,20) becomes (150,30).
QPoint CentreOnDevice(Window& w, const std::string& name) { return OnDevice(w, w.CenterOf(name)); }
// The click goes through the mouse handlers in device pixels. Window::Click(name) passes layout
// points instead, which match only at 96 dpi.
void ClickOn(Window& w, const std::string& name) { w.Click(CentreOnDevice(w, name)); }

// Each case builds a fresh window, paints it whole, and applies one change. It checks that the
// invalid region is each changed control's rectangle, grown by one unit per side and mapped to
// device pixels. Repainting only that region over the old picture must then give a full repaint
// exactly.
TEST_F(Invalidation, AChangeRepaintsOnlyTheRectanglesOfTheControlsItChanges) {
  using Act = std::function<void(Window&)>;
  // The rubber band of the select panel, pressed at (5,5) inside it.
  auto band = [](Window& w) { return w.Find("panel")->GetPos().topLeft() + QPoint(5, 5); };
  // act makes the change, and changed names the controls whose rectangles it should invalidate.
  // area replaces those rectangles with a single one. before sets up state that the first full
  // paint must already show.
  struct Case {
    const char* what;
    Act act;
    std::vector<std::string> changed;  // empty: the whole window, unless an area is given
    std::function<QRect(Window&)> area = nullptr;
    Act before = nullptr;  // done before the window is painted
  } cases[] = {
      {"label text", [](Window& w) { w.Find("label")->SetText("Other words"); }, {"label"}},
      {"button hover", [](Window& w) { w.pm.OnMouseMove(CentreOnDevice(w, "button")); }, {"button"}},
      {"button pressed",
       [](Window& w) {
         // The move makes the button hot before the press. Both steps happen after the clean
         // paint, so both count as the change.
         w.pm.OnMouseMove(CentreOnDevice(w, "button"));
         w.pm.OnMouseDown(CentreOnDevice(w, "button"), false, false);
       },
       {"button"}},
      {"option selected in its group", [](Window& w) { ClickOn(w, "opt2"); }, {"opt1", "opt2"}},
      {"checkbox ticked", [](Window& w) { ClickOn(w, "check"); }, {"check"}},
      {"slider value",
       [](Window& w) { static_cast<ui::CSliderUI*>(w.Find("slider")->GetInterface("Slider"))->SetValue(80); },
       {"slider"}},
      {"slider dragged",
       [](Window& w) {
         auto* s = static_cast<ui::CSliderUI*>(w.Find("slider")->GetInterface("Slider"));
         // The thumb rectangle is in layout units, so the press and the drag of 90 units are
         // converted with OnDevice.
         w.pm.OnMouseDown(OnDevice(w, s->GetThumbRect().center()), false, false);
         w.pm.OnMouseMove(OnDevice(w, s->GetThumbRect().center() + QPoint(90, 0)));
       },
       {"slider"}},
      {"progress value",
       [](Window& w) { static_cast<ui::CProgressUI*>(w.Find("progress")->GetInterface("Progress"))->SetValue(75); },
       {"progress"}},
      {"light of a key button",
       [](Window& w) {
         // led sits inside the select panel. Its new light must invalidate only its own rectangle,
         // not the panel behind it.
         static_cast<ui::CDeviceKeyButtonUI*>(w.Find("led")->GetInterface("DeviceKeyButton"))->SetLight(0x00FF00, 200, true);
       },
       {"led"}},
      {"light of a key reaching out of its parent",
       [](Window& w) {
         // The expected region is half_out's whole rectangle, including the 12 units outside its
         // parent.
         static_cast<ui::CDeviceKeyButtonUI*>(w.Find("half_out")->GetInterface("DeviceKeyButton"))
             ->SetLight(0x0000FF, 255, true);
       },
       {"half_out"}},
      {"edit text", [](Window& w) { w.Find("edit")->SetText("1200"); }, {"edit"}},
      {"edit focused", [](Window& w) { w.pm.SetFocus(w.Find("edit")); }, {"edit"}},
      {"a control hidden moves the layout", [](Window& w) { w.Find("label")->SetVisible(false); }, {}},
      {"many controls at once: the rectangle around them",
       [](Window& w) {
         // For several changes in one act, the expected region is the single bounding rectangle of
         // all five controls, built by area below.
         w.Find("label")->SetText("Changed");
         w.Find("other")->SetText("Changed too");
         static_cast<ui::CSliderUI*>(w.Find("slider")->GetInterface("Slider"))->SetValue(60);
         static_cast<ui::CProgressUI*>(w.Find("progress")->GetInterface("Progress"))->SetValue(90);
         static_cast<ui::CDeviceKeyButtonUI*>(w.Find("led")->GetInterface("DeviceKeyButton"))->SetLight(0x00FF00, 200, true);
       },
       {},
       [](Window& w) {
         QRect around;
         // QRect |= gives the bounding rectangle. Starting from a null rectangle, the first step
         // yields that control's own rectangle.
         for (const char* n : {"label", "other", "slider", "progress", "led"}) around |= w.Find(n)->GetPos();
         return around;
       }},
      {"rubber band drawn smaller", [&](Window& w) { w.pm.OnMouseMove(OnDevice(w, band(w) + QPoint(30, 30))); }, {},
       [&](Window& w) { return QRect(band(w), band(w) + QPoint(60, 40)); },  // where it was and is
       [&](Window& w) {
         // Before painting, a band is pressed and dragged to 60x40, so the clean picture shows it.
         // act shrinks it to 30x30. The old band contains the new one, so area is the old band.
         w.pm.OnMouseDown(OnDevice(w, band(w)), false, false);
         w.pm.OnMouseMove(OnDevice(w, band(w) + QPoint(60, 40)));
       }},
  };
  // At 96 dpi layout units equal pixels. At 144 dpi they are scaled.
  for (int dpi : {96, 144}) {
    for (const Case& c : cases) {
      // A new window per case, so nothing invalid is left from an earlier case.
      Window w(kPanel);
      ASSERT_TRUE(w.pm.SetDPI(dpi));
      if (c.before) c.before(w);
      QImage onScreen = PaintAll(w.pm);
      // A full paint must clear the invalid region, or leftovers from building would be counted as
      // the change.
      ASSERT_TRUE(w.pm.GetInvalidRegion().isEmpty()) << c.what;
      c.act(w);
      QRegion expected;
      // A label at 8,8 sized 90x30 grows to 7,7 sized 92x32 before LayoutToDevice.
      for (const std::string& name : c.changed)
        expected += w.pm.LayoutToDevice(w.Find(name)->GetPos().adjusted(-1, -1, 1, 1));
      // area takes precedence over changed. An empty changed list with no area means the whole
      // picture, as when hiding the label moves every control after it.
      if (c.area) expected = w.pm.LayoutToDevice(c.area(w).adjusted(-1, -1, 1, 1));
      else if (c.changed.empty()) expected = QRegion(onScreen.rect());
      // The region is copied before PaintOver, which is expected to clear it in the manager.
      const QRegion invalid = w.pm.GetInvalidRegion();
      EXPECT_EQ(invalid, expected) << c.what << " at " << dpi;
      // Painting only that over the old picture gives what painting everything gives.
      PaintOver(w.pm, onScreen, invalid);
      EXPECT_TRUE(w.pm.GetInvalidRegion().isEmpty()) << c.what;
      QPoint at;
      // 0 means every channel of every pixel matches. at is the first pixel with the largest
      // difference.
      EXPECT_EQ(MostDifferent(onScreen, PaintAll(w.pm), &at), 0)
          << c.what << " at " << dpi << ", pixel " << at.x() << "," << at.y();
    }
  }
}

// A shown window with a light, painting each frame as soon as it may.
struct ShownWindow {
  ui::CHostWidget host;
  ui::CPaintManagerUI pm;
  ui::CDialogBuilder builder;
  ui::CDeviceKeyButtonUI* led = nullptr;
  // One light in a real host widget, shown on screen. A frame interval of 0 lets each frame paint
  // as soon as it may.
  ShownWindow() {
    pm.Init(&host);
    pm.AttachDialog(builder.Create(R"(<Window size="120,80"><HorizontalLayout bkcolor="#FF000000">
        <CDeviceKeyButtonUI name="led" float="true" pos="40,20,62,46" lightimage="common/key_light.svg"/>
        </HorizontalLayout></Window>)", nullptr, &pm));
    led = static_cast<ui::CDeviceKeyButtonUI*>(pm.FindControl("led")->GetInterface("DeviceKeyButton"));
    pm.SetFrameInterval(0);
    host.show();
  }
  // Runs events until a frame has painted everything. It returns false if SpinUntil's limit comes
  // first.
  bool Painted() { return uitest::SpinUntil([&] { return pm.GetInvalidRegion().isEmpty(); }); }
  // Whatever was handed to the host is painted by now.
  void HandleWaitingEvents() {
    // Posted events go first, then the rest, so whatever the change queued for the host is handled
    // before frames are counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // The light's colour is read from a fresh render, at the centre of led's rectangle in device
  // pixels.
  QRgb LightPixel() { return pm.Render().pixel(pm.LayoutToDevice(led->GetPos()).center()); }
};

TEST_F(Invalidation, NoFramesWhileTheWindowIsMinimisedOrHiddenAndTheChangeShowsWhenItIsBack) {
  ShownWindow w;
  ASSERT_TRUE(w.Painted());
  // The region each light change is expected to leave invalid while the window is away.
  const QRegion light = w.pm.LayoutToDevice(w.led->GetPos().adjusted(-1, -1, 1, 1));

  struct Case {
    const char* what;
    std::function<void(QWidget&)> away, back;
  } cases[] = {{"minimised", [](QWidget& h) { h.showMinimized(); }, [](QWidget& h) { h.showNormal(); }},
               {"hidden", [](QWidget& h) { h.hide(); }, [](QWidget& h) { h.show(); }}};
  ui::DWORD colour = 0x0000FF;
  for (const Case& c : cases) {
    c.away(w.host);
    EXPECT_FALSE(w.pm.IsPaintWindowVisible()) << c.what;
    const int frames = w.pm.GetFrameCount();
    // 0x0000FF ^ 0xFFFF00 gives 0xFFFFFF for the first case, and the second case flips back to
    // 0x0000FF. Each case therefore sets a colour other than the one last painted.
    colour ^= 0xFFFF00;
    w.led->SetLight(colour, 255, true);
    w.HandleWaitingEvents();
    // An unchanged frame count shows that nothing was painted while away.
    EXPECT_EQ(w.pm.GetFrameCount(), frames) << c.what;
    EXPECT_EQ(w.pm.GetInvalidRegion(), light) << c.what;

    c.back(w.host);
    EXPECT_TRUE(w.Painted()) << c.what;
    EXPECT_GT(w.pm.GetFrameCount(), frames) << c.what;
    EXPECT_EQ(QColor(w.LightPixel()), QColor::fromRgb(colour)) << c.what;
  }
}

TEST_F(Invalidation, ChangesWithinAFrameIntervalWaitForTheNextFrame) {
  ShownWindow w;
  ASSERT_TRUE(w.Painted());
  // Right after a frame, with a long interval: changes gather and wait.
  w.pm.SetFrameInterval(60000);
  // The second change overwrites this colour, and the region stays the one led rectangle.
  w.led->SetLight(0xFF0000, 255, true);
  w.HandleWaitingEvents();
  w.led->SetLight(0x00FF00, 255, true);
  w.HandleWaitingEvents();
  const int frames = w.pm.GetFrameCount();
  EXPECT_EQ(w.pm.GetInvalidRegion(), QRegion(w.pm.LayoutToDevice(w.led->GetPos().adjusted(-1, -1, 1, 1))));
  // The interval over, one frame paints the last state.
  w.pm.SetFrameInterval(0);
  EXPECT_TRUE(w.Painted());
  // The two changes share one frame, and it shows the later colour.
  EXPECT_EQ(w.pm.GetFrameCount(), frames + 1);
  EXPECT_EQ(QColor(w.LightPixel()), QColor(0, 255, 0));
}

}  // namespace
