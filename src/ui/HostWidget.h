#pragma once
#include <QWidget>

#include <functional>

#include "ui/UIDefs.h"

namespace ui {

class CPaintManagerUI;

// The one Qt widget of a window: it paints the control tree and hands mouse
// and size events to the paint manager. Edits are real child widgets of it.
class CHostWidget : public QWidget {
 public:
  explicit CHostWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  void SetManager(CPaintManagerUI* manager) { m_manager = manager; }
  // Close requests (window button, Alt+F4) go here instead of closing the widget.
  void SetOnCloseRequest(std::function<void()> handler) { m_onClose = std::move(handler); }
  // Activation and the pointer coming and going, as WM_ACTIVATE (wParam 1 or 0),
  // WM_MOUSEHOVER and WM_MOUSELEAVE; before the widget itself handles them.
  void SetOnWindowEvent(std::function<void(UINT msg, WPARAM wParam)> handler) { m_onWindowEvent = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  CPaintManagerUI* m_manager = nullptr;
  std::function<void()> m_onClose;
  std::function<void(UINT, WPARAM)> m_onWindowEvent;
};

}  // namespace ui
