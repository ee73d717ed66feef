/*
 * Wraps Qt's open and save file dialogs for callers that pass a native window handle and a
 * '|'-separated filter. The filter is converted to Qt's ";;" form first, and a save result gets
 * the default extension added afterwards.
 */
#include "ui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "ui/HostWidget.h"
#include "ui/WindowWnd.h"

namespace ui {

namespace {
// Null when the handle belongs to no known window, which leaves the dialog without a parent.
QWidget* OwnerWidget(HWND owner) {
  CWindowWnd* w = CWindowWnd::FromHWND(owner);
  return w ? static_cast<QWidget*>(w->GetWidget()) : nullptr;
}
}  // namespace

std::string ToQtFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Pieces are read two at a time, and an unpaired last piece is dropped.
  // "Images|*.png;*.jpg|All|*.*||" gives "Images (*.png *.jpg);;All (*.*)", and the empty trailing
  // pair is skipped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (patterns.isEmpty()) continue;
    patterns.replace(';', ' ');
    // An empty description falls back to the patterns themselves.
    out << (text.isEmpty() ? patterns : text) + " (" + patterns.simplified() + ")";
  }
  return out.join(";;").toStdString();
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (path.empty() || extension.empty()) return path;
  // "out" with "json" becomes "out.json"; "out.txt" is kept, and a cancelled (empty) path stays
  // empty.
  if (!QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) return path;
  return path + "." + extension;
}

std::string ShowOpenFileDialog(HWND owner, const std::string& filter, const std::string& initialName) {
  QString name = QFileDialog::getOpenFileName(OwnerWidget(owner), {}, QString::fromStdString(initialName),
                                              QString::fromStdString(ToQtFilter(filter)));
  return name.toStdString();
}

std::string ShowSaveFileDialog(HWND owner, const std::string& filter, const std::string& defaultExtension,
                               const std::string& initialName) {
  QString name = QFileDialog::getSaveFileName(OwnerWidget(owner), {}, QString::fromStdString(initialName),
                                              QString::fromStdString(ToQtFilter(filter)));
  return WithDefaultExtension(name.toStdString(), defaultExtension);
}

}  // namespace ui
