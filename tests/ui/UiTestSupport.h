#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"

namespace uitest {

// Records the notifications a window would get.
struct Recorder : ui::INotifyUI {
  struct Entry {
    std::string type;
    std::string sender;
    ui::WPARAM wParam;
    ui::LPARAM lParam;
  };
  std::vector<Entry> seen;
  std::function<void(ui::TNotifyUI&)> onNotify;
  bool ignoreFocus = true;  // every press moves the focus; most tests do not care
  void Notify(ui::TNotifyUI& msg) override {
    if (ignoreFocus && (msg.sType == "setfocus" || msg.sType == "killfocus")) return;
    seen.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : std::string(), msg.wParam, msg.lParam});
    if (onNotify) onNotify(msg);
  }
  std::vector<std::string> Types() const {
    std::vector<std::string> out;
    for (const auto& e : seen) out.push_back(e.type + ":" + e.sender);
    return out;
  }
};

// A window-less manager with a layout built and placed.
struct Window {
  ui::CPaintManagerUI pm;
  Recorder rec;
  ui::CDialogBuilder builder;
  explicit Window(const std::string& xml, ui::IDialogBuilderCallback* cb = nullptr) {
    pm.Init();
    ui::CControlUI* root = builder.Create(xml, cb, &pm);
    if (root) pm.AttachDialog(root);
    pm.AddNotifier(&rec);
    pm.UpdateLayout();
    rec.seen.clear();  // drop "windowinit"
  }
  ui::CControlUI* Find(const std::string& name) { return pm.FindControl(name); }
  QPoint CenterOf(const std::string& name) { return Find(name)->GetPos().center(); }
  void Click(QPoint pt) {
    pm.OnMouseMove(pt);
    pm.OnMouseDown(pt, false, false);
    pm.OnMouseUp(pt);
  }
  void Click(const std::string& name) { Click(CenterOf(name)); }
};

// Handles events as they come until done() or a generous safety limit; it
// waits for events, never for a fixed time.
inline bool SpinUntil(const std::function<bool()>& done, int limitMs = 5000) {
  bool expired = false;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&] { expired = true; });
  limit.start(limitMs);
  while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

inline constexpr QRgb kHostBackground = 0xFF16181D;

// Paints part of the window over a picture as the host does on screen.
inline void PaintOver(ui::CPaintManagerUI& pm, QImage& picture, const QRegion& region) {
  QPainter p(&picture);
  p.setClipRegion(region);
  p.fillRect(picture.rect(), QColor::fromRgba(kHostBackground));
  pm.Paint(p, region);
}

inline QImage PaintAll(ui::CPaintManagerUI& pm) {
  pm.UpdateLayout();
  QImage picture(pm.GetPaintWindow()->size(), QImage::Format_ARGB32_Premultiplied);
  PaintOver(pm, picture, QRegion(picture.rect()));
  return picture;
}

// The largest difference of one colour channel between two pictures of one size.
inline int MostDifferent(const QImage& a, const QImage& b, QPoint* where = nullptr) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (d > most) {
        most = d;
        if (where) *where = QPoint(x, y);
      }
    }
  return most;
}

}  // namespace uitest
