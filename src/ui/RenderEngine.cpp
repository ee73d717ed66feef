#include "ui/RenderEngine.h"

#include <QColor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "platform/core/DiagnosticsSink.h"
#include "ui/LruCache.h"
#include "ui/PaintManagerUI.h"

namespace ui::render {

namespace {
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<int> ParseInts(const std::string& value) {
  std::vector<int> out;
  std::stringstream ss(value);
  std::string part;
  while (std::getline(ss, part, ',')) out.push_back(ParseInt(Trim(part)));
  return out;
}

struct CachedImage {
  QImage image;
  std::unique_ptr<QSvgRenderer> svg;
  bool valid = false;
};

std::map<std::string, CachedImage>& Cache() {
  static std::map<std::string, CachedImage> cache;
  return cache;
}

// Pictures and light masks as drawn, up to 16 MiB; one picture may take a quarter.
constexpr std::size_t kPictureBytes = 16u << 20;
constexpr std::size_t kTexts = 512;
bool g_cachesEnabled = true;

CLruCache<std::string, QImage>& Pictures() {
  static CLruCache<std::string, QImage> cache(kPictureBytes);
  return cache;
}

// A text as laid out for one font, box size and set of flags.
struct TextKey {
  QString text;
  QFont font;
  QSize size;
  int flags = 0;
  bool elide = false;
  bool operator==(const TextKey& o) const {
    return flags == o.flags && elide == o.elide && size == o.size && text == o.text && font == o.font;
  }
};
struct TextKeyHash {
  std::size_t operator()(const TextKey& k) const {
    return qHashMulti(0, k.text, k.font, k.size.width(), k.size.height(), k.flags, k.elide);
  }
};
struct LaidOutText {
  std::unique_ptr<QTextLayout> layout;
  qreal width = 0;
  qreal height = 0;
};

CLruCache<TextKey, LaidOutText, TextKeyHash>& Texts() {
  static CLruCache<TextKey, LaidOutText, TextKeyHash> cache(kTexts);
  return cache;
}

CachedImage& Load(const std::string& file) {
  std::string path = ResolveFile(file);
  auto& cache = Cache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  CachedImage& entry = cache[path];
  QString qpath = QString::fromStdString(path);
  if (qpath.endsWith(".svg", Qt::CaseInsensitive)) {
    entry.svg = std::make_unique<QSvgRenderer>(qpath);
    entry.valid = entry.svg->isValid();
  } else {
    entry.valid = entry.image.load(qpath);
  }
  // Said once per path (the entry stays cached): a skin picture that is not where
  // the layout says is otherwise only an empty spot.
  if (!entry.valid && !path.empty()) platform::WriteDiagnostics("cannot load image " + path);
  return entry;
}
}  // namespace

DWORD ParseColor(const std::string& raw) {
  std::string v = Trim(raw);
  if (!v.empty() && v[0] == '#') v.erase(0, 1);
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v.erase(0, 2);
  if (v.empty() || v.size() > 8) return 0;
  char* end = nullptr;
  unsigned long c = std::strtoul(v.c_str(), &end, 16);
  if (*end) return 0;
  if (v.size() <= 6) c |= 0xFF000000UL;
  return static_cast<DWORD>(c);
}

QColor ToQColor(DWORD argb) { return QColor::fromRgba(argb); }

QRect ParseRect(const std::string& value) {
  auto v = ParseInts(value);
  v.resize(4, 0);
  return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
}

QMargins ParseMargins(const std::string& value) {
  auto v = ParseInts(value);
  v.resize(4, 0);
  return QMargins(v[0], v[1], v[2], v[3]);
}

QSize ParseSize(const std::string& value) {
  auto v = ParseInts(value);
  v.resize(2, 0);
  return QSize(v[0], v[1]);
}

bool ParseBool(const std::string& value) { return Trim(value) == "true" || Trim(value) == "1"; }

int ParseInt(const std::string& value, int fallback) {
  std::string v = Trim(value);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 0);
  if (end == v.c_str()) return fallback;
  return static_cast<int>(n);
}

ImageDesc ParseImageDesc(const std::string& description) {
  ImageDesc d;
  if (description.find('=') == std::string::npos) {
    d.file = Trim(description);
    return d;
  }
  size_t i = 0;
  const size_t n = description.size();
  while (i < n) {
    while (i < n && description[i] == ' ') ++i;
    size_t nameStart = i;
    while (i < n && description[i] != '=') ++i;
    std::string name = Trim(description.substr(nameStart, i - nameStart));
    if (i >= n) break;
    ++i;
    while (i < n && description[i] == ' ') ++i;
    if (i >= n || (description[i] != '\'' && description[i] != '"')) break;
    char q = description[i++];
    size_t vs = i;
    while (i < n && description[i] != q) ++i;
    std::string value = description.substr(vs, i - vs);
    if (i < n) ++i;
    if (name == "file") d.file = value;
    else if (name == "source") d.source = ParseRect(value);
    else if (name == "dest") d.dest = ParseRect(value);
    else if (name == "fade") d.fade = ParseInt(value, 255);
  }
  return d;
}

std::string ResolveFile(const std::string& file) {
  if (file.empty() || file[0] == '/') return file;
  return CPaintManagerUI::GetResourcePath() + file;
}

QSize ImageSize(const std::string& file) {
  CachedImage& img = Load(file);
  if (!img.valid) return {0, 0};
  return img.svg ? img.svg->defaultSize() : img.image.size();
}

namespace {

long Quantised(double v) { return std::lround(v * 1024.0); }

// Draws paint(painter, dest) through a picture rendered once at the device size
// and position within a pixel, then copied pixel for pixel. False when the
// painter's mapping does not allow it (rotation, a redirected device, too big):
// the caller draws directly.
template <class Paint>
bool DrawThroughCache(QPainter& painter, const QRect& dest, const std::string& what, const Paint& paint) {
  if (!g_cachesEnabled) return false;
  const QTransform device = painter.deviceTransform();
  if (device.type() > QTransform::TxScale || device != painter.worldTransform()) return false;
  const QRectF exact = device.mapRect(QRectF(dest));
  // A pixel more right and below: the clip of a rectangle may round up there.
  const QRect area = exact.toAlignedRect().adjusted(0, 0, 1, 1);
  if (area.isEmpty()) return true;
  const std::size_t bytes = static_cast<std::size_t>(area.width()) * area.height() * 4;
  if (bytes > kPictureBytes / 4) return false;
  char geometry[160];
  std::snprintf(geometry, sizeof geometry, "|%ld,%ld,%ld,%ld|%ld,%ld|%d|%d", Quantised(exact.x() - area.x()),
                Quantised(exact.y() - area.y()), Quantised(exact.width()), Quantised(exact.height()),
                Quantised(device.m11()), Quantised(device.m22()), static_cast<int>(std::lround(painter.opacity() * 4096)),
                static_cast<int>(painter.renderHints()));
  const std::string key = what + geometry;
  QImage* picture = Pictures().Find(key);
  if (!picture) {
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      // The same drawing, moved so the area's corner is the picture's; opacity
      // inside the picture gives the same pixels as drawing each part with it.
      QPainter ip(&image);
      ip.setRenderHints(painter.renderHints());
      ip.setOpacity(painter.opacity());
      ip.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
      paint(ip, dest);
    }
    picture = Pictures().Insert(key, std::move(image), bytes);
    if (!picture) return false;
  }
  painter.save();
  painter.resetTransform();
  painter.setOpacity(1.0);
  // A copy pixel for pixel: without these hints Qt takes its plain image copy.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawImage(area.topLeft(), *picture);
  painter.restore();
  return true;
}

std::string PictureName(const char* kind, const std::string& file, const QRect& source) {
  char part[80];
  std::snprintf(part, sizeof part, "|%d,%d,%d,%d", source.x(), source.y(), source.width(), source.height());
  return kind + ResolveFile(file) + part;
}

}  // namespace

bool DrawImage(QPainter& painter, const QRect& rc, const std::string& description, DWORD tint, int alpha,
               bool useTint) {
  ImageDesc d = ParseImageDesc(description);
  if (d.file.empty()) return false;
  CachedImage& img = Load(d.file);
  if (!img.valid) return false;
  QRect dest = d.dest.isEmpty() ? rc : d.dest.translated(rc.topLeft());
  auto paint = [&](QPainter& p, const QRect& target) {
    if (img.svg) {
      if (!d.source.isEmpty()) img.svg->setViewBox(d.source);
      else img.svg->setViewBox(QRectF(QPointF(0, 0), img.svg->defaultSize()));
      // The renderer draws the whole drawing; only the part in view may show.
      p.save();
      p.setClipRect(target, Qt::IntersectClip);
      img.svg->render(&p, target);
      p.restore();
    } else if (d.source.isEmpty()) {
      p.drawImage(target, img.image);
    } else {
      p.drawImage(target, img.image, d.source);
    }
  };
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(painter.opacity() * d.fade / 255.0);
  if (!useTint) {
    // A picture file shown at its own size is copied as it is; a second copy would only take memory.
    const bool asItIs = !img.svg && painter.deviceTransform().type() <= QTransform::TxTranslate &&
                        dest.size() == (d.source.isEmpty() ? img.image.size() : d.source.size());
    if (asItIs || !DrawThroughCache(painter, dest, PictureName("p", d.file, d.source), paint)) paint(painter, dest);
  } else {
    // Colour the image's shape: the light of a key drawn in its live colour. The
    // shape is drawn once per size; each colour is a fill over a copy of it.
    const double scale = painter.transform().m11() > 0 ? painter.transform().m11() : 1.0;
    const QSize size = (dest.size() * scale).expandedTo(QSize(1, 1));
    char sized[40];
    std::snprintf(sized, sizeof sized, "|%dx%d", size.width(), size.height());
    const std::string key = PictureName("m", d.file, d.source) + sized;
    const QImage* mask = g_cachesEnabled ? Pictures().Find(key) : nullptr;
    QImage drawn;
    if (!mask) {
      drawn = QImage(size, QImage::Format_ARGB32_Premultiplied);
      drawn.fill(Qt::transparent);
      {
        QPainter lp(&drawn);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        paint(lp, drawn.rect());
      }
      if (g_cachesEnabled) mask = Pictures().Insert(key, drawn, static_cast<std::size_t>(drawn.sizeInBytes()));
      if (!mask) mask = &drawn;
    }
    QImage layer = *mask;
    {
      QPainter lp(&layer);
      lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      lp.fillRect(layer.rect(), ToQColor(tint | 0xFF000000u));
    }
    painter.setOpacity(painter.opacity() * alpha / 255.0);
    // The layer is at device size already: smoothing its edges would only add
    // spans, enough for Qt to hand the small fill to its worker threads.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(dest, layer);
  }
  painter.restore();
  return true;
}

void ClearImageCache() {
  Cache().clear();
  DropDrawCaches();
}

DrawCacheUsage GetDrawCacheUsage() {
  DrawCacheUsage u;
  u.pictures = Pictures().Size();
  u.pictureBytes = Pictures().Cost();
  u.texts = Texts().Size();
  return u;
}

void DropDrawCaches() {
  Pictures().Clear();
  Texts().Clear();
}

void SetDrawCachesEnabled(bool enabled) {
  g_cachesEnabled = enabled;
  if (!enabled) DropDrawCaches();
}

bool AreDrawCachesEnabled() { return g_cachesEnabled; }

namespace {

// Lays a text out as QPainter::drawText(rect, flags, text) does for these flags,
// so a kept layout draws the same pixels: lines on whole pixels, a line break
// for '\n', wrapping only with Qt::TextWordWrap, and no lines past the box.
LaidOutText LayOut(const QString& source, const QFont& font, const QSizeF& box, int flags) {
  QString text = source;
  for (QChar& c : text) {
    if (c == u'\r' || c == u'\t') c = u' ';
    else if (c == u'\n') c = QChar::LineSeparator;
  }
  LaidOutText out;
  out.layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setAlignment(Qt::AlignLeft);
  out.layout->setTextOption(option);
  out.layout->setCacheEnabled(true);
  const bool wrap = flags & Qt::TextWordWrap;
  const qreal lineWidth = wrap ? qMax<qreal>(0, box.width()) : 0x01000000;
  const qreal leading = QFontMetricsF(font).leading();
  qreal height = -leading;
  qreal width = 0;
  out.layout->beginLayout();
  for (;;) {
    QTextLine line = out.layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(lineWidth);
    height += leading;
    height = std::ceil(height);
    line.setPosition(QPointF(0, height));
    height += line.ascent() + line.descent();
    width = qMax(width, line.naturalTextWidth());
    if (height >= box.height()) break;
  }
  out.layout->endLayout();
  out.width = width;
  out.height = height;
  return out;
}

void DrawLaidOut(QPainter& painter, const LaidOutText& t, const QRectF& r, int flags) {
  qreal yoff = 0;
  qreal xoff = 0;
  if (flags & Qt::AlignBottom) yoff = r.height() - t.height;
  else if (flags & Qt::AlignVCenter) yoff = (r.height() - t.height) / 2;
  if (flags & Qt::AlignRight) xoff = r.width() - t.width;
  else if (flags & Qt::AlignHCenter) xoff = (r.width() - t.width) / 2;
  const QRectF bounds(r.x() + xoff, r.y() + yoff, t.width, t.height);
  const bool clip = !r.contains(bounds);
  if (clip) {
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
  }
  for (int i = 0; i < t.layout->lineCount(); ++i) {
    QTextLine line = t.layout->lineAt(i);
    const qreal advance = line.horizontalAdvance();
    xoff = 0;
    if (flags & Qt::AlignRight) xoff = r.width() - advance;
    else if (flags & Qt::AlignHCenter) xoff = (r.width() - advance) / 2;
    line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
  }
  if (clip) painter.restore();
}

}  // namespace

void DrawText(QPainter& painter, CPaintManagerUI* manager, const QRect& rc, const std::string& text, DWORD color,
              int fontId, int align, bool endEllipsis) {
  if (text.empty() || rc.isEmpty()) return;
  QFont font = manager ? manager->GetFont(fontId) : QFont();
  painter.save();
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  QString s = QString::fromStdString(text);
  const bool elide = endEllipsis && !s.contains('\n');
  if (!g_cachesEnabled) {
    if (elide) s = QFontMetrics(font).elidedText(s, Qt::ElideRight, rc.width());
    painter.drawText(rc, align, s);
    painter.restore();
    return;
  }
  // Shaping and cutting a text costs more than drawing its glyphs: keep the
  // layout until the text, font, box size or flags change.
  TextKey key{s, font, rc.size(), align, elide};
  LaidOutText* laid = Texts().Find(key);
  if (!laid) {
    QString shown = elide ? QFontMetrics(font).elidedText(s, Qt::ElideRight, rc.width()) : s;
    laid = Texts().Insert(key, LayOut(shown, QFont(font, painter.device()), QSizeF(rc.size()), align), 1);
  }
  if (laid && laid->layout) DrawLaidOut(painter, *laid, QRectF(rc), align);
  painter.restore();
}

void FillRect(QPainter& painter, const QRect& rc, DWORD color, QSize round) {
  if (!color) return;
  painter.save();
  if (round.width() > 0 || round.height() > 0) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(color));
    painter.drawRoundedRect(QRectF(rc), round.width() / 2.0, round.height() / 2.0);
  } else {
    painter.fillRect(rc, ToQColor(color));
  }
  painter.restore();
}

void DrawBorder(QPainter& painter, const QRect& rc, int size, DWORD color, QSize round) {
  if (size <= 0 || !color) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(ToQColor(color));
  pen.setWidthF(size);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QRectF r = QRectF(rc).adjusted(size / 2.0, size / 2.0, -size / 2.0, -size / 2.0);
  if (round.width() > 0 || round.height() > 0) {
    painter.drawRoundedRect(r, round.width() / 2.0, round.height() / 2.0);
  } else {
    painter.drawRect(r);
  }
  painter.restore();
}

}  // namespace ui::render
