/*
 * Bridges Qt widget events to the paint manager. Painting, resizing, mouse buttons, movement,
 * wheel and leave are forwarded with the pointer position, and tooltips are asked of the manager.
 * Close requests and window activation can be redirected to handlers set by the owner. Each
 * forward is skipped while no manager is set.
 */
#include "ui/HostWidget.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "ui/PaintManagerUI.h"

namespace ui {

CHostWidget::CHostWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  // Tracking lets moves without a pressed button reach the manager, so hot states follow the
  // pointer.
  setMouseTracking(true);
  // paintEvent fills the whole dirty rect itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

void CHostWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // A dark base fill comes first, so areas the controls leave undrawn do not show stale pixels.
  painter.fillRect(event->rect(), QColor(0x16, 0x18, 0x1D));
  if (m_manager) m_manager->Paint(painter, event->region());
}

void CHostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_manager) m_manager->OnResize();
}

void CHostWidget::mousePressEvent(QMouseEvent* event) {
  // Taking focus on a press pulls it from a hosted edit, whose focus-out handling then runs.
  setFocus(Qt::MouseFocusReason);
  if (m_manager) m_manager->OnMouseDown(event->position().toPoint(), event->button() == Qt::RightButton, false);
}

void CHostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_manager) m_manager->OnMouseDown(event->position().toPoint(), event->button() == Qt::RightButton, true);
}

void CHostWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Only left-button releases reach the manager.
  if (m_manager && event->button() == Qt::LeftButton) m_manager->OnMouseUp(event->position().toPoint());
}

void CHostWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_manager) m_manager->OnMouseMove(event->position().toPoint());
}

void CHostWidget::wheelEvent(QWheelEvent* event) {
  if (m_manager) m_manager->OnWheel(event->position().toPoint(), event->angleDelta().y() > 0);
}

void CHostWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (m_manager) m_manager->OnMouseLeave();
}

void CHostWidget::closeEvent(QCloseEvent* event) {
  if (m_onClose) {
    // Ignoring the event keeps the window open; the handler decides what closing means.
    event->ignore();
    m_onClose();
    return;
  }
  QWidget::closeEvent(event);
}

bool CHostWidget::event(QEvent* event) {
  if (m_onWindowEvent) {
    switch (event->type()) {
      case QEvent::WindowActivate: m_onWindowEvent(platform::WM_ACTIVATE, 1); break;
      case QEvent::WindowDeactivate: m_onWindowEvent(platform::WM_ACTIVATE, 0); break;
      case QEvent::Enter: m_onWindowEvent(platform::WM_MOUSEHOVER, 0); break;
      case QEvent::Leave: m_onWindowEvent(platform::WM_MOUSELEAVE, 0); break;
      default: break;
    }
  }
  const QEvent::Type type = event->type();
  if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange) {
    // Qt handles show, hide and state changes first, so the manager sees the new state.
    const bool handled = QWidget::event(event);
    if (m_manager) m_manager->OnShowStateChanged();
    return handled;
  }
  if (event->type() == QEvent::ToolTip && m_manager) {
    auto* help = static_cast<QHelpEvent*>(event);
    std::string tip = m_manager->ToolTipAt(help->pos());
    // An empty tip hides any shown one; the event is consumed either way.
    if (tip.empty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
    return true;
  }
  return QWidget::event(event);
}

}  // namespace ui
