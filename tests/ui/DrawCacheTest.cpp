// Kept pictures and texts draw the pixels direct drawing draws, and go when the
// scale or the skin changes.
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "ui/LruCache.h"
#include "ui/RenderEngine.h"
#include "ui/custom/CustomControls.h"

namespace {

using uitest::MostDifferent;
using uitest::PaintAll;
using uitest::Window;

// The cache switch is global, so TearDown turns it back on even when a test fails partway.
class DrawCache : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::RegisterCustomControls();
    ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  }
  void TearDown() override { ui::render::SetDrawCachesEnabled(true); }
};

// Pictures, scaled pictures, parts of pictures, faded ones, lights and texts of
// every alignment, on a layout with floating children and one reaching out of its parent.
const char* const kGallery = R"(<Window size="420,300"><Include source="styles.xml"/><VerticalLayout bkcolor="#FF1E2129">
  <HorizontalLayout height="150" childpadding="4">
    <Control width="100" bkimage="file='common/mouse_top.svg' dest='3,1,99,133'"/>
    <Control width="60" bkimage="common/device_ico/ms_device_normal.png"/>
    <Control width="45" bkimage="file='common/pad.svg' source='30,20,130,100' fade='160'"/>
    <Container width="90" bkcolor="#FF262A33" borderround="14,14">
      <CDeviceKeyButtonUI name="led" float="true" pos="5,7,27,33" normalimage="common/mouse_led.svg"
          lightimage="common/mouse_led_light.svg" lightcolor="#FF3300" lit="true"/>
      <CDeviceKeyButtonUI name="outside" float="true" pos="70,40,110,62" lightimage="common/mouse_led_h_light.svg"
          lightcolor="#00FF80" lightbrightness="120" lit="true"/>
      <Option name="seg" float="true" pos="10,90,83,121" style="segment_last" text="Seg"/>
    </Container>
    <Label width="100" text="A text too long for its box" endellipsis="true" textcolor="#FFE8EAF0"/>
  </HorizontalLayout>
  <HorizontalLayout height="60">
    <Label width="80" text="left top" valign="top" textcolor="#FFFFFFFF"/>
    <Label width="80" text="centre" align="center" textcolor="#FFFFCC00"/>
    <Label width="80" text="right bottom" align="right" valign="bottom" textcolor="#FF00CCFF"/>
    <Label width="90" text="words that wrap over lines" wordbreak="true" align="center" textcolor="#FFFFFFFF"/>
    <Label width="90" text="鼠标 设置&#10;第二行" textcolor="#FFFFFFFF"/>
  </HorizontalLayout>
  <HorizontalLayout height="14">
    <Label width="80" text="tall text in a short box" textcolor="#FFFFFFFF"/>
    <Label width="60" text="ทดสอบ Ünïcödé" align="right" textcolor="#FFE8EAF0"/>
  </HorizontalLayout>
  <Button height="40" text="Button" bkcolor="#FF0099FF" borderround="10,10" bordersize="1" bordercolor="#FFFFFFFF"/>
</VerticalLayout></Window>)";

TEST_F(DrawCache, KeptPicturesAndTextsDrawWhatDirectDrawingDraws) {
  // Runs at two DPIs because kept drawings depend on the scale.
  for (int dpi : {96, 144}) {
    Window w(kGallery);
    ASSERT_TRUE(w.pm.SetDPI(dpi));
    // The reference image is drawn with the caches off.
    ui::render::SetDrawCachesEnabled(false);
    const QImage direct = PaintAll(w.pm);
    ui::render::SetDrawCachesEnabled(true);
    const QImage filling = PaintAll(w.pm);  // fills the caches
    const ui::render::DrawCacheUsage used = ui::render::GetDrawCacheUsage();
    // These are lower bounds on how many pictures and texts the gallery leaves kept after one
    // pass.
    EXPECT_GE(used.pictures, 6u) << dpi;
    EXPECT_GE(used.texts, 9u) << dpi;
    const QImage kept = PaintAll(w.pm);  // draws from them
    QPoint at;
    // Up to 2 of difference is allowed, and the position of the worst pixel is printed on failure.
    EXPECT_LE(MostDifferent(direct, filling, &at), 2) << dpi << " at " << at.x() << "," << at.y();
    EXPECT_LE(MostDifferent(direct, kept, &at), 2) << dpi << " at " << at.x() << "," << at.y();
  }
}

TEST_F(DrawCache, KeptDrawingsAreDroppedWhenTheScaleOrTheSkinChanges) {
  Window w(kGallery);
  // Queries usage afresh on each call, because the changes below alter it.
  auto used = [] { return ui::render::GetDrawCacheUsage(); };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {{"scale", [&] { w.pm.SetDPI(w.pm.GetDPI() == 96 ? 144 : 96); }},
               {"scale assets reset", [&] { w.pm.ResetDPIAssets(); }},
               {"skin folder", [] { ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/"); }},
               {"image files", [] { ui::render::ClearImageCache(); }}};
  for (const Case& c : cases) {
    // Repaints before each change, because the previous case left the caches empty.
    PaintAll(w.pm);
    ASSERT_GT(used().pictures, 0u) << c.what;
    ASSERT_GT(used().texts, 0u) << c.what;
    c.change();
    EXPECT_EQ(used().pictures, 0u) << c.what;
    EXPECT_EQ(used().pictureBytes, 0u) << c.what;
    EXPECT_EQ(used().texts, 0u) << c.what;
  }
}

TEST(LruCache, KeepsWithinItsBoundByDroppingWhatWasUsedLongestAgo) {
  // The bound of 10 limits the total cost, not the entry count.
  ui::CLruCache<std::string, int> cache(10);
  cache.Insert("a", 1, 4);
  cache.Insert("b", 2, 4);
  // Find makes "a" the most recently used entry.
  ASSERT_NE(cache.Find("a"), nullptr);  // "a" is now newer than "b"
  // 4 + 4 + 4 = 12 exceeds 10, so "b", the least recently used, is dropped.
  cache.Insert("c", 3, 4);
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(*cache.Find("a"), 1);
  EXPECT_EQ(*cache.Find("c"), 3);
  EXPECT_EQ(cache.Cost(), 8u);
  // Replacing counts the new cost only; a value larger than the bound is not kept.
  cache.Insert("a", 5, 2);
  EXPECT_EQ(cache.Cost(), 6u);
  // A cost of 11 exceeds the bound on its own. Insert returns nullptr and evicts nothing, so the
  // size stays 2.
  EXPECT_EQ(cache.Insert("huge", 9, 11), nullptr);
  EXPECT_EQ(cache.Find("huge"), nullptr);
  EXPECT_EQ(cache.Size(), 2u);
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Cost(), 0u);
}

}  // namespace
