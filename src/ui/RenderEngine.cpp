#include "ui/RenderEngine.h"

#include <QColor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <sstream>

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
    paint(painter, dest);
  } else {
    // Colour the image's shape: the light of a key drawn in its live colour.
    const double scale = painter.transform().m11() > 0 ? painter.transform().m11() : 1.0;
    QImage layer((dest.size() * scale).expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      QPainter lp(&layer);
      lp.setRenderHint(QPainter::SmoothPixmapTransform);
      paint(lp, layer.rect());
      lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      QColor c = ToQColor(tint | 0xFF000000u);
      lp.fillRect(layer.rect(), c);
    }
    painter.setOpacity(painter.opacity() * alpha / 255.0);
    painter.drawImage(dest, layer);
  }
  painter.restore();
  return true;
}

void ClearImageCache() { Cache().clear(); }

void DrawText(QPainter& painter, CPaintManagerUI* manager, const QRect& rc, const std::string& text, DWORD color,
              int fontId, int align, bool endEllipsis) {
  if (text.empty() || rc.isEmpty()) return;
  QFont font = manager ? manager->GetFont(fontId) : QFont();
  painter.save();
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  QString s = QString::fromStdString(text);
  int flags = align;
  if (endEllipsis && !s.contains('\n')) {
    s = QFontMetrics(font).elidedText(s, Qt::ElideRight, rc.width());
  } else if (align & Qt::TextWordWrap) {
    flags |= Qt::TextWordWrap;
  }
  painter.drawText(rc, flags, s);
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
