#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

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
bool DrawImage(QPainter& painter, const QRect& rc, const std::string& description, DWORD tint = 0, int alpha = 255,
               bool useTint = false);
void ClearImageCache();

void DrawText(QPainter& painter, CPaintManagerUI* manager, const QRect& rc, const std::string& text, DWORD color,
              int fontId, int align, bool endEllipsis);
void FillRect(QPainter& painter, const QRect& rc, DWORD color, QSize round = {});
void DrawBorder(QPainter& painter, const QRect& rc, int size, DWORD color, QSize round = {});

}  // namespace render
}  // namespace ui
