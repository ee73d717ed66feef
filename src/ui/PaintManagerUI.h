#pragma once
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIDefs.h"

class QImage;
class QPainter;

namespace ui {

class CHostWidget;

// One per window: owns the control tree, lays it out, paints it, routes mouse
// events, sends notifications, runs control timers, and keeps the window's
// fonts, styles and scale.
class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // host: the widget to paint into (null makes a hidden one, for tests and rendering).
  void Init(CHostWidget* host = nullptr, HWND hwnd = 0);
  CHostWidget* GetPaintWindow() const;
  // A rectangle in layout units as pixels on the screen (empty without a window).
  QRect ClientRectToScreen(QRect layoutRect) const;
  // Whether the window is shown and not minimised; a hidden one still paints for pictures.
  bool IsPaintWindowVisible() const;
  HWND GetHWND() const { return m_hwnd; }

  bool AttachDialog(CControlUI* root);
  CControlUI* GetRoot() const { return m_pRoot; }
  // Deletes the tree (before the window goes).
  void DetachAndDeleteRoot();

  // Design size from the layout's "Window size".
  void SetInitSize(int cx, int cy);
  QSize GetInitSize() const { return m_initSize; }
  QSize GetMinInfo() const { return m_minInfo; }
  void SetMinInfo(QSize s) { m_minInfo = s; }
  QMargins GetCaptionRect() const { return m_caption; }
  void SetCaptionRect(QMargins caption) { m_caption = caption; }
  // Client size in layout units.
  QSize GetClientSize() const;

  // The layout changed: lay out again and paint the whole window.
  void NeedUpdate() { m_bUpdateNeeded = true; Invalidate(); }
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  // The whole window needs painting.
  void Invalidate();
  // A rectangle in layout units needs painting (with a margin for antialiased
  // edges). The union of what is invalid is painted with the next frame: at most
  // one frame per frame interval, none while the window is hidden or minimised.
  void Invalidate(const QRect& layoutRect);
  // The device pixels a layout rectangle covers at the window's scale, rounded outward.
  QRect LayoutToDevice(const QRect& layoutRect) const;
  // Device pixels invalidated and not painted yet (tests and benchmarks look at it).
  QRegion GetInvalidRegion() const { return m_pending + m_scheduled; }
  // Paints of the window (pictures from Render are not counted).
  int GetFrameCount() const { return m_frames; }
  // Shortest time between two frames; 16 ms (60 frames a second) unless changed.
  void SetFrameInterval(int ms);
  // Lays out the root when needed; the first layout sends "windowinit".
  void UpdateLayout();
  // Paints the part of the window in device pixels; controls outside it are skipped.
  void Paint(QPainter& painter, const QRect& devicePaintRect);
  void Paint(QPainter& painter, const QRegion& deviceRegion);
  // The host was shown, hidden, minimised or restored: frames held back go out now.
  void OnShowStateChanged();
  // The window as pixels at its current scale, child widgets included.
  QImage Render();
  // Render() written as a PNG file; false when there is nothing to render or the file cannot be written.
  bool SaveImage(const std::string& path);

  // UI scale: 96 is 100 %. Accepts 48 to 192 in steps of 24; other values are refused.
  static bool IsValidDPI(int dpi);
  bool SetDPI(int dpi);
  int GetDPI() const { return m_dpi; }
  double GetScale() const { return m_dpi / 96.0; }
  int ScaleValue(int v) const { return v * m_dpi / 96; }
  static void SetAllDPI(int dpi);
  void ResetDPIAssets();
  // Resizes the host to the design size at the current scale.
  void ApplySizeToHost();

  CControlUI* FindControl(const std::string& name) const;
  CControlUI* FindControl(QPoint pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, const std::string& name) const;
  CControlUI* FindSubControlByClass(CControlUI* parent, const std::string& className, int index = 0) const;
  // Whether the control is part of this window's tree.
  bool Contains(const CControlUI* control) const;

  void AddNotifier(INotifyUI* notifier);
  void RemoveNotifier(INotifyUI* notifier);
  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* control, const std::string& type, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool async = false);
  void AddMessageFilter(IMessageFilterUI* filter);
  void RemoveMessageFilter(IMessageFilterUI* filter);
  LRESULT MessageFilter(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

  // Control timers: the control gets a Timer event with the id as wParam.
  bool SetTimer(CControlUI* control, UINT id, UINT elapseMs);
  bool KillTimer(CControlUI* control, UINT id);
  void KillTimer(CControlUI* control);
  void RemoveAllTimers();

  // Font table: ids used by the layouts. Shared fonts serve every window.
  void AddFont(int id, const std::string& face, int size, bool bold, bool underline, bool italic,
               bool shared = false);
  void SetDefaultFont(const std::string& face, int size, bool bold, bool underline, bool italic,
                      bool shared = false);
  void RemoveAllFonts(bool shared);
  bool HasFont(int id) const;
  // Falls back to the default font for an unknown id; size in layout units (pixels at 96).
  QFont GetFont(int id) const;
  QFont GetDefaultFont() const;

  void AddStyle(const std::string& name, const std::string& attributes, bool shared = false);
  std::string GetStyle(const std::string& name) const;
  void AddDefaultAttributeList(const std::string& className, const std::string& attributes, bool shared = false);
  std::string GetDefaultAttributeList(const std::string& className) const;

  // Options with the same group exclude each other.
  void AddOptionGroup(const std::string& group, CControlUI* option);
  void RemoveOptionGroup(const std::string& group, CControlUI* option);
  const std::vector<CControlUI*>* GetOptionGroup(const std::string& group) const;

  static void SetInstancePath(const std::string& path);
  static const std::string& GetInstancePath();
  static void SetResourcePath(const std::string& path);
  static const std::string& GetResourcePath();
  // Only plain files (1) exist here; kept so callers read as they do elsewhere.
  static void SetResourceType(int type);

  void SetFocus(CControlUI* control);
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetCapture(CControlUI* control) { m_pCapture = control; }
  void ReleaseCapture() { m_pCapture = nullptr; }
  CControlUI* GetCapture() const { return m_pCapture; }
  CControlUI* GetHover() const { return m_pHover; }
  // A control leaves the tree: forget every reference to it.
  void ReapObjects(CControlUI* control);

  // Events from the host, positions in device pixels.
  void OnMouseDown(QPoint devicePt, bool right, bool doubleClick);
  void OnMouseUp(QPoint devicePt);
  void OnMouseMove(QPoint devicePt);
  void OnMouseLeave();
  void OnWheel(QPoint devicePt, bool up);
  void OnResize();
  // The tooltip text under a device point.
  std::string ToolTipAt(QPoint devicePt) const;

  // Every manager alive, for language reloads and scale changes.
  static std::vector<CPaintManagerUI*> Managers();
  // Runs the UI thread's message loop until PostQuit.
  static int MessageLoop();

 private:
  QPoint ToLayout(QPoint devicePt) const;
  void AddInvalid(const QRect& deviceRect);
  void ScheduleFrame();
  void SendFrame();
  void DispatchEvent(CControlUI* control, UIEvent type, QPoint pt, WPARAM wParam = 0);
  struct Timers;
  struct Frames;

  QPointer<CHostWidget> m_host;
  bool m_ownsHost = false;
  HWND m_hwnd = 0;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pCapture = nullptr;
  CControlUI* m_pHover = nullptr;
  CControlUI* m_pPressed = nullptr;
  QSize m_initSize{0, 0};
  QSize m_minInfo{0, 0};
  QSize m_notifiedSize{0, 0};
  QMargins m_caption;
  int m_dpi = 96;
  bool m_bUpdateNeeded = true;
  bool m_bFirstLayout = true;
  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_filters;
  std::map<int, QFont> m_fonts;
  std::unique_ptr<QFont> m_defaultFont;
  std::map<std::string, std::string> m_styles;
  std::map<std::string, std::string> m_defaults;
  std::map<std::string, std::vector<CControlUI*>> m_optionGroups;
  std::unique_ptr<Timers> m_timers;
  // Invalid device pixels: not handed to the host yet, and handed but not painted yet.
  QRegion m_pending;
  QRegion m_scheduled;
  std::unique_ptr<Frames> m_framesClock;
  int m_frames = 0;
  bool m_rendering = false;
  std::shared_ptr<bool> m_alive;
};

}  // namespace ui
