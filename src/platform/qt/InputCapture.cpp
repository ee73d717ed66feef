#include "platform/qt/InputCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/core/DiagnosticsSink.h"
#include "platform/core/LinuxKeyTable.h"

namespace platform {

namespace {

// The grab as the display gives it: X11 grabs on the window through Qt. A
// display without grabs (Wayland) refuses them, and the capture then sees
// keys only while our window has focus.
class CWindowGrabber : public IInputGrabber {
 public:
  void SetWindow(QWindow* window) { m_window = window; }
  bool GrabKeyboard() override { return m_window && m_window->setKeyboardGrabEnabled(true); }
  bool GrabPointer() override { return m_window && m_window->setMouseGrabEnabled(true); }
  void Release() override {
    if (!m_window) return;
    m_window->setKeyboardGrabEnabled(false);
    m_window->setMouseGrabEnabled(false);
  }

 private:
  QPointer<QWindow> m_window;
};

// The window a capture belongs to: the focused one, else the first shown.
QWindow* CaptureWindow() {
  if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible() && w->type() != Qt::ToolTip && w->type() != Qt::Popup) return w;
  return nullptr;
}

int ButtonNumber(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    case Qt::BackButton: return 4;
    case Qt::ForwardButton: return 5;
    default: return 0;
  }
}

}  // namespace

// Sees the program's events before any window or control does.
class CCaptureFilter : public QObject {
 public:
  explicit CCaptureFilter(CInputCapture& capture) : m_capture(capture) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (!m_keyboard || (!target->isWindowType() && !target->isWidgetType())) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = static_cast<int>(key->nativeScanCode()) - kXKeycodeOffset;
        if (code > 0)
          m_capture.FeedLinuxKey(code, event->type() == QEvent::KeyPress, static_cast<std::uint32_t>(key->timestamp()));
        return true;  // no control of ours types it
      }
      case QEvent::FocusOut:
        // With the keyboard grabbed the keys still come here when another
        // window takes the focus: the control that started the capture keeps
        // it (it still loses it to a click elsewhere in our window).
        return m_grabbed && target->isWidgetType() &&
               static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
      case QEvent::ShortcutOverride:
        if (!m_keyboard) return false;
        event->accept();  // nor does a shortcut take it
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        if (!target->isWindowType() || !m_pointer) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->globalPosition().toPoint();
        const bool press = event->type() != QEvent::MouseButtonRelease;
        // With the pointer grabbed, presses elsewhere on the screen come here.
        const bool outside = QGuiApplication::topLevelAt(at) == nullptr;
        if (press && outside && m_endOnOutsidePress) {
          m_capture.End(CaptureEnd::OutsidePress);
          return true;
        }
        m_capture.FeedButton(ButtonNumber(mouse->button()), press, at.x(), at.y());
        return outside;  // inside, our own controls still work
      }
      default:
        return false;
    }
  }

 public:
  bool m_grabbed = false;
  bool m_keyboard = false;
  bool m_pointer = false;
  bool m_endOnOutsidePress = false;

 private:
  CInputCapture& m_capture;
};

struct CInputCapture::Impl {
  IInputCaptureClient* client = nullptr;
  CaptureRequest request;
  CaptureGrab grab = CaptureGrab::None;
  CWindowGrabber windowGrabber;
  IInputGrabber* testGrabber = nullptr;
  IInputGrabber* grabber = nullptr;  // the one holding the grab
  std::unique_ptr<CCaptureFilter> filter;
  QPointer<QWindow> window;
  QMetaObject::Connection hidden;
  bool lAlt = false, rAlt = false, lCtrl = false, rCtrl = false;
};

CInputCapture& CInputCapture::Instance() {
  static CInputCapture capture;
  return capture;
}

CInputCapture::CInputCapture() : m(std::make_unique<Impl>()) {}

CInputCapture::~CInputCapture() = default;

CaptureGrab CInputCapture::Start(IInputCaptureClient* client, const CaptureRequest& request) {
  Stop();
  m->client = client;
  m->request = request;
  m->lAlt = m->rAlt = m->lCtrl = m->rCtrl = false;
  m->window = CaptureWindow();
  m->windowGrabber.SetWindow(m->window);
  m->grabber = m->testGrabber ? m->testGrabber : &m->windowGrabber;

  // The keyboard is what keeps keystrokes from other programs; a pointer
  // another program holds only costs the clicks elsewhere.
  const bool keyboard = !request.keyboard || m->grabber->GrabKeyboard();
  const bool pointer = request.pointer && keyboard && m->grabber->GrabPointer();
  const bool grabbed = request.keyboard ? keyboard : pointer;
  if (!grabbed) m->grabber->Release();
  m->grab = grabbed ? CaptureGrab::Grabbed : CaptureGrab::FocusOnly;
  WriteDiagnostics(grabbed ? "input capture: grabbed" : "input capture: no grab, while focused only");

  if (!m->filter) m->filter = std::make_unique<CCaptureFilter>(*this);
  m->filter->m_grabbed = grabbed;
  m->filter->m_keyboard = request.keyboard;
  m->filter->m_pointer = request.pointer;
  m->filter->m_endOnOutsidePress = request.endOnOutsidePress;
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(m->filter.get());
  if (m->window)
    m->hidden = QObject::connect(m->window.data(), &QWindow::visibleChanged, m->filter.get(), [this](bool visible) {
      if (!visible) End(CaptureEnd::WindowHidden);
    });
  return m->grab;
}

void CInputCapture::Stop() {
  if (m->grab == CaptureGrab::None) return;
  if (m->grabber) m->grabber->Release();
  m->grabber = nullptr;
  m->grab = CaptureGrab::None;
  m->client = nullptr;
  QObject::disconnect(m->hidden);
  m->window = nullptr;
  m->windowGrabber.SetWindow(nullptr);
  if (QCoreApplication* app = QCoreApplication::instance())
    if (m->filter) app->removeEventFilter(m->filter.get());
  WriteDiagnostics("input capture: released");
}

void CInputCapture::End(CaptureEnd why) {
  IInputCaptureClient* client = m->client;
  if (m->grab == CaptureGrab::None) return;
  Stop();
  // The control the capture was started from lets go of the focus, so a
  // click on it starts the next capture.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  if (client) client->OnCaptureEnded(why);
}

bool CInputCapture::Active() const { return m->grab != CaptureGrab::None; }

CaptureGrab CInputCapture::Grab() const { return m->grab; }

void CInputCapture::SetGrabberForTesting(IInputGrabber* grabber) { m->testGrabber = grabber; }

bool CInputCapture::FeedLinuxKey(int linuxKey, bool pressed, std::uint32_t timeMs) {
  if (m->grab == CaptureGrab::None || !m->request.keyboard || !m->client) return false;
  const std::optional<PcKey> pc = PcKeyOfLinuxKey(linuxKey);
  if (!pc) return false;
  const std::uint16_t vk = pc->virtualKey;
  auto track = [&](bool down) {
    if (vk == kVkLMenu) m->lAlt = down;
    if (vk == kVkRMenu) m->rAlt = down;
    if (vk == kVkLControl) m->lCtrl = down;
    if (vk == kVkRControl) m->rCtrl = down;
  };
  // A key pressed counts with the modifier it is; a modifier released still
  // counts for its own release, as Windows reports them.
  if (pressed) track(true);
  const bool alt = m->lAlt || m->rAlt;
  const bool ctrl = m->lCtrl || m->rCtrl;
  if (!pressed) track(false);
  KeyboardHookRecord record;
  record.vkCode = vk;
  record.scanCode = pc->scanCode;
  record.flags = (pc->extended ? kKeyFlagExtended : 0) | (alt ? kKeyFlagAltDown : 0) | (pressed ? 0 : kKeyFlagUp);
  record.time = timeMs;
  // Alt chords (and F10) are system keys; with Ctrl held they are not.
  const bool system = (alt || vk == kVkF10) && !ctrl;
  const UINT message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  m->client->OnCapturedKey(message, record);
  return true;
}

bool CInputCapture::FeedButton(int button, bool pressed, int x, int y) {
  if (m->grab == CaptureGrab::None || !m->request.pointer || !m->client) return false;
  MouseHookRecord record;
  record.x = x;
  record.y = y;
  UINT message = 0;
  switch (button) {
    case 1: message = pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case 2: message = pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case 3: message = pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case 4:
    case 5:
      message = pressed ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      record.mouseData = static_cast<std::uint32_t>(button - 3) << 16;
      break;
    default: return false;
  }
  m->client->OnCapturedButton(message, record);
  return true;
}

}  // namespace platform
