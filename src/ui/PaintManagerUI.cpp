/*
 * Runs one window's control tree: it owns the root control, lays it out in layout units, and
 * paints it on the host widget at the DPI scale. Invalidated areas build up in a pending region
 * and go to the host at most once per frame interval; the scheduled region remembers what was
 * handed over but not yet painted. Mouse input is converted to layout points and routed to
 * controls through hover, press, capture and focus pointers. Those pointers, the control timers
 * and the option groups are cleared whenever controls leave the tree. Fonts, styles and default
 * attribute lists are looked up first in the window's own maps and then in process-wide ones.
 * Every manager is listed in a registry so SetAllDPI can reach them all.
 */
#include "ui/PaintManagerUI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QtMath>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

#include "platform/qt/MessageLoop.h"
#include "ui/ContainerUI.h"
#include "ui/ControlUI.h"
#include "ui/HostWidget.h"
#include "ui/RenderEngine.h"

namespace ui {

namespace {
// Separate rectangles a frame may have; more are painted as the one around them.
constexpr int kFramePieces = 4;

// The constructor adds each manager to this list and the destructor removes it.
std::vector<CPaintManagerUI*>& AllManagers() {
  static std::vector<CPaintManagerUI*> managers;
  return managers;
}
std::string& InstancePath() {
  static std::string path;
  return path;
}
std::string& ResourcePath() {
  static std::string path;
  return path;
}
std::map<int, QFont>& SharedFonts() {
  static std::map<int, QFont> fonts;
  return fonts;
}
std::unique_ptr<QFont>& SharedDefaultFont() {
  static std::unique_ptr<QFont> font;
  return font;
}
std::map<std::string, std::string>& SharedStyles() {
  static std::map<std::string, std::string> styles;
  return styles;
}
std::map<std::string, std::string>& SharedDefaults() {
  static std::map<std::string, std::string> defaults;
  return defaults;
}
// An empty path stays empty instead of becoming "/".
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}
// A size of zero or less gives 14 pixels. With no face given, Qt's default family is used and no
// fallback families are set.
QFont MakeFont(const std::string& face, int size, bool bold, bool underline, bool italic) {
  QFont f;
  if (!face.empty()) f.setFamilies({QString::fromStdString(face), "Noto Sans CJK SC", "Noto Sans", "DejaVu Sans"});
  f.setPixelSize(size > 0 ? size : 14);
  f.setBold(bold);
  f.setUnderline(underline);
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}
}  // namespace

// Control timers run on Qt timers of one QObject per window.
struct CPaintManagerUI::Timers : QObject {
  // Maps a control's own timer id to the Qt timer id, so two controls may use the same id.
  struct Entry {
    CControlUI* control;
    UINT id;
    int qtId;
  };
  std::vector<Entry> entries;
  CPaintManagerUI* owner = nullptr;

  // The first entry with the Qt id gets a Timer event with its control id in wParam. Ids with no
  // entry are ignored.
  void timerEvent(QTimerEvent* e) override {
    for (const Entry& t : entries) {
      if (t.qtId != e->timerId()) continue;
      TEventUI ev;
      ev.Type = UIEvent::Timer;
      ev.pSender = t.control;
      ev.wParam = t.id;
      t.control->DoEvent(ev);
      return;
    }
  }
};

// Invalid pixels go to the host at most once per interval: a preview changing its
// lights every few milliseconds costs one paint per frame, not one per change.
struct CPaintManagerUI::Frames {
  QTimer timer;
  QElapsedTimer sinceLast;  // since the last frame went to the host
  int intervalMs = 16;
};

// m_alive is shared with queued notifications so they can tell whether this manager still exists.
CPaintManagerUI::CPaintManagerUI()
    : m_timers(std::make_unique<Timers>()), m_framesClock(std::make_unique<Frames>()),
      m_alive(std::make_shared<bool>(true)) {
  m_timers->owner = this;
  m_framesClock->timer.setSingleShot(true);
  QObject::connect(&m_framesClock->timer, &QTimer::timeout, &m_framesClock->timer, [this] { SendFrame(); });
  AllManagers().push_back(this);
}

// The flag is cleared first so any queued notification still waiting is dropped. The host is
// deleted only when Init created it.
CPaintManagerUI::~CPaintManagerUI() {
  *m_alive = false;
  RemoveAllTimers();
  DetachAndDeleteRoot();
  auto& all = AllManagers();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (m_host) {
    m_host->SetManager(nullptr);
    if (m_ownsHost) delete m_host.data();
  }
}

CHostWidget* CPaintManagerUI::GetPaintWindow() const { return m_host.data(); }

QRect CPaintManagerUI::ClientRectToScreen(QRect layoutRect) const {
  if (!m_host) return {};
  // The layout rectangle is scaled to device pixels and then mapped from the host to screen
  // coordinates. With no host, the result is an empty rectangle.
  const QPoint topLeft = m_host->mapToGlobal(QPoint(ScaleValue(layoutRect.left()), ScaleValue(layoutRect.top())));
  return {topLeft, QSize(ScaleValue(layoutRect.width()), ScaleValue(layoutRect.height()))};
}

bool CPaintManagerUI::IsPaintWindowVisible() const {
  return m_host && m_host->isVisible() && !m_host->window()->isMinimized();
}

// Without a host, an off-screen widget is made and owned here, so the tree can still be laid out
// and rendered to an image.
void CPaintManagerUI::Init(CHostWidget* host, HWND hwnd) {
  if (!host) {
    host = new CHostWidget();
    host->setAttribute(Qt::WA_DontShowOnScreen);
    m_ownsHost = true;
  }
  m_host = host;
  m_host->SetManager(this);
  m_hwnd = hwnd;
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  // The previous root is deleted first. The new one is initialised with this manager before the
  // first layout, and the windowinit notification waits for that layout.
  DetachAndDeleteRoot();
  m_pRoot = root;
  m_bFirstLayout = true;
  root->SetManager(this, nullptr, true);
  root->Init();
  NeedUpdate();
  return true;
}

void CPaintManagerUI::DetachAndDeleteRoot() {
  if (!m_pRoot) return;
  CControlUI* root = m_pRoot;
  // Every pointer into the tree, and every timer, is cleared before the delete, so nothing is left
  // referring to controls being freed.
  m_pRoot = nullptr;
  m_pFocus = m_pCapture = m_pHover = m_pPressed = nullptr;
  RemoveAllTimers();
  delete root;
  m_optionGroups.clear();
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_initSize = QSize(cx, cy);
  ApplySizeToHost();
}

void CPaintManagerUI::ApplySizeToHost() {
  if (!m_host || m_initSize.isEmpty()) return;
  QSize device(ScaleValue(m_initSize.width()), ScaleValue(m_initSize.height()));
  // A top-level host gets a fixed size; a child host is only resized.
  if (m_host->isWindow()) m_host->setFixedSize(device);
  else m_host->resize(device);
  NeedUpdate();
  // A hidden widget gets its resize event only when shown; the layout must follow now.
  if (!m_host->isVisible()) OnResize();
}

// Host pixels are divided by the scale, for example 600x450 at scale 1.5 gives 400x300.
QSize CPaintManagerUI::GetClientSize() const {
  if (!m_host) return m_initSize;
  QSize s = m_host->size();
  return QSize(qRound(s.width() / GetScale()), qRound(s.height() / GetScale()));
}

void CPaintManagerUI::Invalidate() {
  if (m_host) AddInvalid(m_host->rect());
}

void CPaintManagerUI::Invalidate(const QRect& layoutRect) {
  if (!m_host || layoutRect.isEmpty()) return;
  // One layout unit around it: antialiased edges and images drawn a pixel past their control.
  AddInvalid(LayoutToDevice(layoutRect.adjusted(-1, -1, 1, 1)));
}

// toAlignedRect rounds outward. At scale 1.5, x 9 and width 22 become 13.5 and 33, covering device
// pixels 13 through 46.
QRect CPaintManagerUI::LayoutToDevice(const QRect& layoutRect) const {
  const double s = GetScale();
  return QRectF(layoutRect.x() * s, layoutRect.y() * s, layoutRect.width() * s, layoutRect.height() * s)
      .toAlignedRect();
}

void CPaintManagerUI::SetFrameInterval(int ms) {
  // Negative values become 0, and with 0 every change is sent at once.
  m_framesClock->intervalMs = std::max(0, ms);
  // A frame waiting for the old interval waits for the new one.
  if (m_framesClock->timer.isActive()) {
    m_framesClock->timer.stop();
    ScheduleFrame();
  }
}

void CPaintManagerUI::AddInvalid(const QRect& deviceRect) {
  // Callers must check for a host first, since this reads m_host unchecked. Areas outside the host
  // are dropped.
  const QRect rc = deviceRect & m_host->rect();
  if (rc.isEmpty()) return;
  m_pending += rc;
  // Many pieces become the rectangle around them: drawing through a clip of many
  // pieces costs more than a few more pixels in one, and Qt splits such fills
  // over its worker threads.
  if (m_pending.rectCount() > kFramePieces) m_pending = QRegion(m_pending.boundingRect());
  ScheduleFrame();
}

void CPaintManagerUI::ScheduleFrame() {
  // Hidden or minimised: the pixels wait until the window shows again.
  if (!IsPaintWindowVisible() || m_pending.isEmpty()) return;
  Frames& f = *m_framesClock;
  if (f.timer.isActive()) return;
  // Before the first frame the clock is invalid, so it counts as a full interval. With a 16 ms
  // interval, a change 10 ms after the last frame waits 6 ms, and one after 20 ms goes at once.
  const qint64 since = f.sinceLast.isValid() ? f.sinceLast.elapsed() : f.intervalMs;
  // After a quiet time the change shows at once; otherwise with the next frame.
  if (since >= f.intervalMs) SendFrame();
  else f.timer.start(static_cast<int>(f.intervalMs - since));
}

void CPaintManagerUI::SendFrame() {
  // The timer is stopped in case this is called directly while a frame is waiting.
  m_framesClock->timer.stop();
  if (!IsPaintWindowVisible() || m_pending.isEmpty()) return;
  // Qt joins it with what it has to paint already and paints it on its next pass.
  m_host->update(m_pending);
  // m_scheduled keeps what was handed over so it can be reclaimed if the window hides before
  // painting.
  m_scheduled += m_pending;
  m_pending = QRegion();
  m_framesClock->sinceLast.restart();
}

void CPaintManagerUI::OnShowStateChanged() {
  // On showing, whatever built up while hidden goes out at once.
  if (IsPaintWindowVisible()) {
    SendFrame();
    return;
  }
  // What the host was told but may not paint while away is painted when it shows.
  m_framesClock->timer.stop();
  m_pending += m_scheduled;
  m_scheduled = QRegion();
}

void CPaintManagerUI::UpdateLayout() {
  if (!m_pRoot) return;
  // At most two passes run. A request made during the second pass is cleared and waits for the
  // next change.
  if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) {
    m_bUpdateNeeded = false;
    QSize client = GetClientSize();
    m_pRoot->SetPos(QRect(QPoint(0, 0), client), false);
    // A control may ask for another pass while it is placed (a scroll bar appearing).
    if (m_bUpdateNeeded) {
      m_bUpdateNeeded = false;
      m_pRoot->SetPos(QRect(QPoint(0, 0), client), false);
      m_bUpdateNeeded = false;
    }
  }
  // windowinit is sent once per attached root, after its first layout.
  if (m_bFirstLayout) {
    m_bFirstLayout = false;
    SendNotify(m_pRoot, notify::kWindowInit);
  }
}

void CPaintManagerUI::Paint(QPainter& painter, const QRect& devicePaintRect) {
  Paint(painter, QRegion(devicePaintRect));
}

void CPaintManagerUI::Paint(QPainter& painter, const QRegion& deviceRegion) {
  UpdateLayout();
  // Grabs taken by Render paint too, but they leave pending and scheduled areas waiting for the
  // screen.
  if (!m_rendering) {
    // Painted now with the layout just made; what is invalidated from here on waits.
    ++m_frames;
    m_pending -= deviceRegion;
    m_scheduled -= deviceRegion;
  }
  if (!m_pRoot || deviceRegion.isEmpty()) return;
  const double s = GetScale();
  // Rounds outward to whole layout units: at scale 1.5, device pixels 13 to 46 give layout units 8
  // to 31.
  auto toLayout = [s](const QRect& d) {
    return QRect(QPoint(qFloor(d.left() / s), qFloor(d.top() / s)),
                 QPoint(qCeil((d.right() + 1) / s) - 1, qCeil((d.bottom() + 1) / s) - 1));
  };
  // A few separate rectangles (lights far apart) are painted one by one, each
  // visiting only the controls it touches; many are painted as one clipped pass.
  if (deviceRegion.rectCount() <= kFramePieces) {
    for (const QRect& r : deviceRegion) {
      painter.save();
      painter.setClipRect(r, Qt::IntersectClip);
      painter.scale(s, s);
      m_pRoot->DoPaint(painter, toLayout(r));
      painter.restore();
    }
    return;
  }
  painter.save();
  painter.setClipRegion(deviceRegion, Qt::IntersectClip);
  painter.scale(s, s);
  m_pRoot->DoPaint(painter, toLayout(deviceRegion.boundingRect()));
  painter.restore();
}

QImage CPaintManagerUI::Render() {
  UpdateLayout();
  if (!m_host) return {};
  // A picture is not a frame: what waits for the screen keeps waiting.
  m_rendering = true;
  // Hosted edits learn their size on the first grab and show or hide their scroll
  // bars through queued calls: let those run before the picture is taken.
  (void)m_host->grab();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  QImage image = m_host->grab().toImage();
  m_rendering = false;
  return image;
}

bool CPaintManagerUI::SaveImage(const std::string& path) {
  QImage image = Render();
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

// Accepts 48, 72, 96, 120, 144, 168 and 192.
bool CPaintManagerUI::IsValidDPI(int dpi) { return dpi >= 48 && dpi <= 192 && dpi % 24 == 0; }

bool CPaintManagerUI::SetDPI(int dpi) {
  if (!IsValidDPI(dpi)) return false;
  // The same DPI again returns true without dropping caches or resizing.
  if (dpi == m_dpi) return true;
  m_dpi = dpi;
  ResetDPIAssets();
  ApplySizeToHost();
  return true;
}

void CPaintManagerUI::SetAllDPI(int dpi) {
  for (CPaintManagerUI* m : AllManagers()) m->SetDPI(dpi);
}

void CPaintManagerUI::ResetDPIAssets() {
  // Pictures and texts drawn at the old scale are of no more use.
  render::DropDrawCaches();
  NeedUpdate();
}

CControlUI* CPaintManagerUI::FindControl(const std::string& name) const {
  if (!m_pRoot || name.empty()) return nullptr;
  return m_pRoot->FindControl([&](CControlUI* c) { return c->GetName() == name; });
}

CControlUI* CPaintManagerUI::FindControl(QPoint pt) const {
  if (!m_pRoot) return nullptr;
  return m_pRoot->FindControlAt(pt);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const std::string& name) const {
  if (!parent) parent = m_pRoot;
  if (!parent || name.empty()) return nullptr;
  return parent->FindControl([&](CControlUI* c) { return c->GetName() == name; });
}

// index counts from zero among controls of that class in search order. seen only grows on a class
// match, so index 1 finds the second match.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, const std::string& className, int index) const {
  if (!parent) parent = m_pRoot;
  if (!parent) return nullptr;
  int seen = 0;
  return parent->FindControl([&](CControlUI* c) { return c->GetClass() == className && seen++ == index; });
}

bool CPaintManagerUI::Contains(const CControlUI* control) const {
  if (!m_pRoot || !control) return false;
  return m_pRoot->FindControl([&](CControlUI* c) { return c == control; }) != nullptr;
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  if (notifier && std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
    m_notifiers.push_back(notifier);
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
  m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), notifier), m_notifiers.end());
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  // The message takes its sender's virtual window name before delivery.
  if (msg.pSender) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
  if (async) {
    // The sender may be gone by the time the message is delivered.
    TNotifyUI copy = msg;
    // The message is delivered on a later event loop pass. It is dropped if the manager is
    // destroyed first, or if the sender has left the tree.
    QTimer::singleShot(0, [this, copy, alive = m_alive]() mutable {
      if (!*alive) return;
      if (copy.pSender && !Contains(copy.pSender)) return;
      SendNotify(copy, false);
    });
    return;
  }
  // The list is copied so a notifier may remove itself or others while handling. One removed
  // during the loop is skipped, and one added during the loop is not called this time.
  std::vector<INotifyUI*> notifiers = m_notifiers;
  for (INotifyUI* n : notifiers) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end()) continue;
    n->Notify(msg);
  }
}

void CPaintManagerUI::SendNotify(CControlUI* control, const std::string& type, WPARAM wParam, LPARAM lParam,
                                 bool async) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = control;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  if (filter && std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end()) m_filters.push_back(filter);
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), filter), m_filters.end());
}

LRESULT CPaintManagerUI::MessageFilter(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  std::vector<IMessageFilterUI*> filters = m_filters;
  // handled is reset before each filter. The first filter that sets it decides the result; if none
  // does, the result is 0 and handled is false.
  for (IMessageFilterUI* f : filters) {
    handled = false;
    LRESULT r = f->MessageHandler(msg, wParam, lParam, handled);
    if (handled) return r;
  }
  handled = false;
  return 0;
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapseMs) {
  if (!control) return false;
  // Starting a timer again for the same control and id replaces the old one.
  KillTimer(control, id);
  int qtId = m_timers->startTimer(static_cast<int>(elapseMs));
  // startTimer returns 0 when Qt cannot start the timer.
  if (!qtId) return false;
  m_timers->entries.push_back({control, id, qtId});
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
  auto& e = m_timers->entries;
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (it->control == control && it->id == id) {
      m_timers->killTimer(it->qtId);
      e.erase(it);
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
  auto& e = m_timers->entries;
  for (auto it = e.begin(); it != e.end();) {
    if (it->control == control) {
      m_timers->killTimer(it->qtId);
      it = e.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  for (const auto& t : m_timers->entries) m_timers->killTimer(t.qtId);
  m_timers->entries.clear();
}

void CPaintManagerUI::AddFont(int id, const std::string& face, int size, bool bold, bool underline, bool italic,
                              bool shared) {
  QFont f = MakeFont(face, size, bold, underline, italic);
  // Shared fonts are visible to every manager, but a window font with the same id wins in GetFont.
  if (shared) SharedFonts()[id] = f;
  else m_fonts[id] = f;
  NeedUpdate();
}

void CPaintManagerUI::SetDefaultFont(const std::string& face, int size, bool bold, bool underline, bool italic,
                                     bool shared) {
  QFont f = MakeFont(face, size, bold, underline, italic);
  if (shared) SharedDefaultFont() = std::make_unique<QFont>(f);
  else m_defaultFont = std::make_unique<QFont>(f);
  NeedUpdate();
}

void CPaintManagerUI::RemoveAllFonts(bool shared) {
  if (shared) {
    SharedFonts().clear();
    SharedDefaultFont().reset();
  } else {
    m_fonts.clear();
    m_defaultFont.reset();
  }
  NeedUpdate();
}

bool CPaintManagerUI::HasFont(int id) const { return m_fonts.count(id) || SharedFonts().count(id); }

// Lookup order: this window's default, then the shared default, then a built-in 14-pixel font.
QFont CPaintManagerUI::GetDefaultFont() const {
  if (m_defaultFont) return *m_defaultFont;
  if (SharedDefaultFont()) return *SharedDefaultFont();
  return MakeFont("Noto Sans CJK SC", 14, false, false, false);
}

QFont CPaintManagerUI::GetFont(int id) const {
  auto it = m_fonts.find(id);
  if (it != m_fonts.end()) return it->second;
  auto sit = SharedFonts().find(id);
  if (sit != SharedFonts().end()) return sit->second;
  return GetDefaultFont();
}

void CPaintManagerUI::AddStyle(const std::string& name, const std::string& attributes, bool shared) {
  // Lookups check the window's map before the shared one, so a window entry hides a shared one of
  // the same name.
  if (shared) SharedStyles()[name] = attributes;
  else m_styles[name] = attributes;
}

std::string CPaintManagerUI::GetStyle(const std::string& name) const {
  auto it = m_styles.find(name);
  if (it != m_styles.end()) return it->second;
  auto sit = SharedStyles().find(name);
  return sit != SharedStyles().end() ? sit->second : std::string();
}

void CPaintManagerUI::AddDefaultAttributeList(const std::string& className, const std::string& attributes, bool shared) {
  if (shared) SharedDefaults()[className] = attributes;
  else m_defaults[className] = attributes;
}

std::string CPaintManagerUI::GetDefaultAttributeList(const std::string& className) const {
  auto it = m_defaults.find(className);
  if (it != m_defaults.end()) return it->second;
  auto sit = SharedDefaults().find(className);
  return sit != SharedDefaults().end() ? sit->second : std::string();
}

void CPaintManagerUI::AddOptionGroup(const std::string& group, CControlUI* option) {
  // A control is listed once per group, however often it is added.
  auto& members = m_optionGroups[group];
  if (std::find(members.begin(), members.end(), option) == members.end()) members.push_back(option);
}

void CPaintManagerUI::RemoveOptionGroup(const std::string& group, CControlUI* option) {
  auto it = m_optionGroups.find(group);
  if (it == m_optionGroups.end()) return;
  auto& members = it->second;
  members.erase(std::remove(members.begin(), members.end(), option), members.end());
  // A group with no members left is removed, so GetOptionGroup returns null for it.
  if (members.empty()) m_optionGroups.erase(it);
}

const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(const std::string& group) const {
  auto it = m_optionGroups.find(group);
  return it == m_optionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::SetInstancePath(const std::string& path) { InstancePath() = WithSlash(path); }
const std::string& CPaintManagerUI::GetInstancePath() { return InstancePath(); }
void CPaintManagerUI::SetResourcePath(const std::string& path) {
  ResourcePath() = WithSlash(path);
  // Cached images were loaded from the old directory.
  render::ClearImageCache();
}
const std::string& CPaintManagerUI::GetResourcePath() { return ResourcePath(); }
void CPaintManagerUI::SetResourceType(int) {}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control == m_pFocus) return;
  CControlUI* old = m_pFocus;
  // The new focus is stored before any event goes out, so handlers of the killfocus event already
  // see it. The old control is told first.
  m_pFocus = control;
  if (old) {
    TEventUI e;
    e.Type = UIEvent::KillFocus;
    e.pSender = old;
    old->DoEvent(e);
    SendNotify(old, notify::kKillFocus);
  }
  if (control) {
    TEventUI e;
    e.Type = UIEvent::SetFocus;
    e.pSender = control;
    control->DoEvent(e);
    SendNotify(control, notify::kSetFocus);
  }
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (!control) return;
  // A container leaving takes its children with it.
  control->FindControl([this](CControlUI* c) {
    if (m_pFocus == c) m_pFocus = nullptr;
    if (m_pCapture == c) m_pCapture = nullptr;
    if (m_pHover == c) m_pHover = nullptr;
    if (m_pPressed == c) m_pPressed = nullptr;
    KillTimer(c);
    return false;
  });
  // The control is removed from every group, and groups left empty are dropped.
  for (auto it = m_optionGroups.begin(); it != m_optionGroups.end();) {
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), control), members.end());
    it = members.empty() ? m_optionGroups.erase(it) : std::next(it);
  }
}

QPoint CPaintManagerUI::ToLayout(QPoint devicePt) const {
  // Device points round down, so device x 14 at scale 1.5 is layout x 9.
  return QPoint(qFloor(devicePt.x() / GetScale()), qFloor(devicePt.y() / GetScale()));
}

void CPaintManagerUI::DispatchEvent(CControlUI* control, UIEvent type, QPoint pt, WPARAM wParam) {
  if (!control) return;
  TEventUI e;
  e.Type = type;
  e.pSender = control;
  e.ptMouse = pt;
  e.wParam = wParam;
  control->DoEvent(e);
}

void CPaintManagerUI::OnMouseDown(QPoint devicePt, bool right, bool doubleClick) {
  UpdateLayout();
  QPoint pt = ToLayout(devicePt);
  CControlUI* c = FindControl(pt);
  if (!c) return;
  // A right press sends RButtonDown and then ContextMenu, and leaves focus, press and capture
  // unchanged.
  if (right) {
    DispatchEvent(c, UIEvent::RButtonDown, pt);
    DispatchEvent(c, UIEvent::ContextMenu, pt);
    return;
  }
  if (c != m_pFocus) SetFocus(c);
  m_pPressed = c;
  // The pressed control captures the mouse, so moves and the release go to it even outside its
  // bounds.
  m_pCapture = c;
  DispatchEvent(c, doubleClick ? UIEvent::DblClick : UIEvent::ButtonDown, pt);
}

void CPaintManagerUI::OnMouseUp(QPoint devicePt) {
  QPoint pt = ToLayout(devicePt);
  CControlUI* c = m_pCapture ? m_pCapture : m_pPressed;
  // Capture ends before ButtonUp is sent, so the handler may start a new capture.
  m_pCapture = nullptr;
  m_pPressed = nullptr;
  if (c) DispatchEvent(c, UIEvent::ButtonUp, pt);
}

void CPaintManagerUI::OnMouseMove(QPoint devicePt) {
  QPoint pt = ToLayout(devicePt);
  // While captured, moves go only to the capturing control and hover does not change.
  if (m_pCapture) {
    DispatchEvent(m_pCapture, UIEvent::MouseMove, pt);
    return;
  }
  CControlUI* c = FindControl(pt);
  if (c != m_pHover) {
    CControlUI* old = m_pHover;
    m_pHover = c;
    if (old) DispatchEvent(old, UIEvent::MouseLeave, pt);
    // A MouseLeave handler may change the hover pointer, so the new control is only entered if it
    // is still the hovered one.
    if (c && m_pHover == c) DispatchEvent(c, UIEvent::MouseEnter, pt);
  }
  if (c && m_pHover == c) DispatchEvent(c, UIEvent::MouseMove, pt);
}

void CPaintManagerUI::OnMouseLeave() {
  // While a control holds capture, the hovered control keeps its state even when the pointer
  // leaves the window.
  if (m_pHover && !m_pCapture) {
    CControlUI* old = m_pHover;
    m_pHover = nullptr;
    DispatchEvent(old, UIEvent::MouseLeave, QPoint(-1, -1));
  }
}

void CPaintManagerUI::OnWheel(QPoint devicePt, bool up) {
  QPoint pt = ToLayout(devicePt);
  // wParam is 1 for up and 0 for down. A point over no control dispatches nothing.
  DispatchEvent(FindControl(pt), UIEvent::ScrollWheel, pt, up ? 1 : 0);
}

void CPaintManagerUI::OnResize() {
  NeedUpdate();
  UpdateLayout();
  // The layout always follows, but windowsize is sent only when the host size differs from the one
  // last reported.
  if (!m_host || m_host->size() == m_notifiedSize) return;
  m_notifiedSize = m_host->size();
  if (m_pRoot) SendNotify(m_pRoot, notify::kWindowSize);
}

std::string CPaintManagerUI::ToolTipAt(QPoint devicePt) const {
  CControlUI* c = FindControl(ToLayout(devicePt));
  // The first tooltip found, going up from the control under the point through its parents, is
  // used.
  for (; c; c = c->GetParent())
    if (!c->GetToolTip().empty()) return c->GetToolTip();
  return {};
}

// Returns a copy, so managers created or destroyed later do not change it.
std::vector<CPaintManagerUI*> CPaintManagerUI::Managers() { return AllManagers(); }

int CPaintManagerUI::MessageLoop() { return platform::CMessageLoop::Instance().Run(); }

}  // namespace ui
