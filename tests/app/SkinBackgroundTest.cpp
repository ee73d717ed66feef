// A background chosen in the skin chooser shows in the main window: around the
// device page's cards and through the title bar and the device column.
#include <QColor>
#include <QImage>

#include <cstdlib>

#include "RealMousePageWindow.h"
#include "app/SkinObserver.h"

namespace app::test {
namespace {

class SkinBackground : public RealMousePageWindow {
 protected:
  // The pixel at a point given in layout units, at the window's scale.
  QColor At(const QImage& image, int dpi, QPoint p) {
    return image.pixelColor(p.x() * dpi / 96, p.y() * dpi / 96);
  }
  static int Distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  }
};

TEST_F(SkinBackground, AChosenColourOrPictureChangesWhatTheWindowShowsAtBothScales) {
  lab.Plug(sim::LabDevice::Mouse);
  Start();
  ASSERT_NE(BoundMousePage(), nullptr);
  ui::CPaintManagerUI* pm = wnd->GetPaintManager();
  const QRect page = Find("page_area")->GetPos();
  const QRect title = Find("titlebar")->GetPos();
  const QRect column = Find("device_column")->GetPos();
  // The page's margin right of its cards (where the ember picture glows), an
  // empty spot of the title bar, and one of the device column below its items.
  const QPoint gap(page.right() - 6, page.center().y());
  const QPoint bar(title.left() + title.width() * 6 / 10, title.center().y());
  const QPoint side(column.center().x(), column.top() + column.height() * 4 / 10);

  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    pm->SetDPI(dpi);
    const QImage plain = pm->Render();
    CSkinObserver::Instance().Broadcast({1, 0xFF0E2238u, ""});
    const QImage navy = pm->Render();
    CSkinObserver::Instance().Broadcast({0, 0, "common/bg_ember.png"});
    const QImage ember = pm->Render();
    ASSERT_EQ(plain.size(), navy.size());

    // Around the cards the choice is shown as it is.
    EXPECT_EQ(At(navy, dpi, gap), QColor(0x0E, 0x22, 0x38));
    EXPECT_GT(Distance(At(ember, dpi, gap), At(plain, dpi, gap)), 30);
    EXPECT_GT(Distance(At(ember, dpi, gap), At(navy, dpi, gap)), 30);
    // The panels let it through, dimmed.
    for (QPoint p : {bar, side}) {
      EXPECT_GT(Distance(At(navy, dpi, p), At(plain, dpi, p)), 6) << p.x() << "," << p.y();
      EXPECT_LT(Distance(At(navy, dpi, p), At(plain, dpi, p)), Distance(At(navy, dpi, gap), At(plain, dpi, gap)));
    }
    // Back to the layout's own colour.
    CSkinObserver::Instance().Broadcast({1, 0xFF16181Du, ""});
    EXPECT_EQ(pm->Render(), plain);
  }
}

}  // namespace
}  // namespace app::test
