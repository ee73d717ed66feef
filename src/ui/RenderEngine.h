#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <string>

#include "ui/UIDefs.h"

class QPainter;
class QColor;

namespace ui {

// Parsing of attribute values and the drawing every control shares.
namespace render {

// "#AARRGGBB", "#RRGGBB", "0xAARRGGBB" or "AARRGGBB"; an opaque colour when no alpha is given.
DWORD ParseColor(const std::string& value);
QColor ToQColor(DWORD argb);
// "l,t,r,b"
QRect ParseRect(const std::string& value);
QMargins ParseMargins(const std::string& value);
// "cx,cy"
QSize ParseSize(const std::string& value);
bool ParseBool(const std::string& value);
int ParseInt(const std::string& value, int fallback = 0);

// Image descriptions: a plain file name, or file='..' source='l,t,r,b' dest='l,t,r,b'
// fade='0..255'. Files are found under the resource path unless absolute; SVG stays sharp.
struct ImageDesc {
  std::string file;
  QRect source;  // empty: the whole image
  QRect dest;    // relative to the control; empty: the whole control
  int fade = 255;
};
ImageDesc ParseImageDesc(const std::string& description);
std::string ResolveFile(const std::string& file);
// Native size of an image file (0,0 when missing).
QSize ImageSize(const std::string& file);
// With useTint the image's shape is filled with the tint colour and drawn at alpha (0..255).
bool DrawImage(QPainter& painter, const QRect& rc, const std::string& description, DWORD tint = 0, int alpha = 255,
               bool useTint = false);
// Forgets loaded image files and everything drawn from them (the skin changed).
void ClearImageCache();

// Single line unless align holds Qt::TextWordWrap or the text has line breaks;
// endEllipsis cuts a single line to the width with "…". Clipped to rc.
void DrawText(QPainter& painter, CPaintManagerUI* manager, const QRect& rc, const std::string& text, DWORD color,
              int fontId, int align, bool endEllipsis);

// Drawing caches: pictures rendered once per file, part, device size and
// position within a pixel (and opacity), light masks, and laid-out texts. Both
// are bounded and drop what was used longest ago.
struct DrawCacheUsage {
  std::size_t pictures = 0;
  std::size_t pictureBytes = 0;
  std::size_t texts = 0;
};
DrawCacheUsage GetDrawCacheUsage();
// Forgets what was drawn (the scale or the skin changed); image files stay loaded.
void DropDrawCaches();
// Off: everything is drawn from its source every time (comparisons, benchmarks).
void SetDrawCachesEnabled(bool enabled);
bool AreDrawCachesEnabled();
void FillRect(QPainter& painter, const QRect& rc, DWORD color, QSize round = {});
void DrawBorder(QPainter& painter, const QRect& rc, int size, DWORD color, QSize round = {});

}  // namespace render
}  // namespace ui
