/*
 * Wraps QSystemTrayIcon and forwards each activation to an owner window as a callback message
 * through the platform message loop.
 */
#include "ui/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "platform/qt/MessageLoop.h"
#include "ui/RenderEngine.h"

namespace ui {

CTrayIcon::CTrayIcon() = default;
CTrayIcon::~CTrayIcon() { Delete(); }

bool CTrayIcon::IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool CTrayIcon::Create(HWND owner, UINT callbackMessage, const std::string& tooltip, const std::string& iconFile) {
  // Any earlier icon goes away first, so repeated calls leave a single icon.
  Delete();
  if (!IsAvailable()) return false;
  m_icon = std::make_unique<QSystemTrayIcon>(QIcon(QString::fromStdString(render::ResolveFile(iconFile))));
  m_icon->setToolTip(QString::fromStdString(tooltip));
  QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                   [owner, callbackMessage](QSystemTrayIcon::ActivationReason reason) {
                     // Only the context reason counts as a right click; a trigger, double click or
                     // middle click all arrive as a left click.
                     LPARAM button = reason == QSystemTrayIcon::Context ? platform::WM_RBUTTONUP : platform::WM_LBUTTONUP;
                     platform::CMessageLoop::Instance().Send(owner, callbackMessage, 0, button);
                   });
  m_icon->show();
  return true;
}

void CTrayIcon::Delete() {
  // The icon is hidden before being destroyed so that it leaves the notification area.
  if (m_icon) m_icon->hide();
  m_icon.reset();
}

bool CTrayIcon::IsVisible() const { return m_icon && m_icon->isVisible(); }

void CTrayIcon::SetToolTip(const std::string& tooltip) {
  if (m_icon) m_icon->setToolTip(QString::fromStdString(tooltip));
}

}  // namespace ui
