// Pictures of layouts (--screenshot) must show hosted edits as a user would see them.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "UiTestSupport.h"

namespace {

// The most pixels of the scroll bar handle's colour in one column of the right edge.
int HandlePixels(const QImage& img) {
  // Scans the 24 rightmost columns. In each column it counts pixels within 8 of 0x5A,0x60,0x6E on
  // every channel, and it returns the largest count.
  int most = 0;
  for (int x = img.width() - 24; x < img.width(); ++x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
      QColor c(img.pixel(x, y));
      if (std::abs(c.red() - 0x5A) < 8 && std::abs(c.green() - 0x60) < 8 && std::abs(c.blue() - 0x6E) < 8) ++n;
    }
    most = std::max(most, n);
  }
  return most;
}

TEST(RenderPicture, RichEditShowsAScrollBarOnlyWhenItsTextOverflows) {
  struct Case {
    const char* what;
    int lines;
    bool bar;
  } cases[] = {{"two lines in a tall box", 2, false}, {"forty lines", 40, true}};
  for (const Case& c : cases) {
    std::string text;
    // Lines are joined with &#10;, a newline written as an XML entity inside the attribute. Two
    // lines fit the box; forty do not.
    for (int i = 0; i < c.lines; ++i) text += (i ? "&#10;" : "") + std::string("line");
    uitest::Window w(R"(<Window size="200,120"><VerticalLayout bkcolor="#FF444444">
        <RichEdit name="notes" textcolor="#FFFFFFFF" text=")" + text + R"("/></VerticalLayout></Window>)");
    ASSERT_NE(w.Find("notes"), nullptr);
    QImage img = w.pm.Render();
    ASSERT_FALSE(img.isNull());
    // More than 10 handle-coloured pixels in one column counts as a visible bar.
    EXPECT_EQ(HandlePixels(img) > 10, c.bar) << c.what;
  }
}

TEST(RenderPicture, SaveImageWritesTheWindowAsAPngOrSaysItCannot) {
  uitest::Window w(R"(<Window size="120,80"><VerticalLayout bkcolor="#FF336699"/></Window>)");
  const std::string path = (std::filesystem::temp_directory_path() / "vorlanth-save-image-test.png").string();
  // An old file is removed first, so a previous run cannot make the check pass.
  std::filesystem::remove(path);
  ASSERT_TRUE(w.pm.SaveImage(path));
  QImage back(QString::fromStdString(path), "PNG");
  EXPECT_EQ(back.size(), w.pm.Render().size());
  EXPECT_EQ(QColor(back.pixel(60, 40)), QColor(0x33, 0x66, 0x99));
  std::filesystem::remove(path);
  // The folder does not exist, so saving reports failure.
  EXPECT_FALSE(w.pm.SaveImage("/nonexistent-folder/picture.png"));
}

}  // namespace
