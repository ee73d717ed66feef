#include "platform/qt/PrivateFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/AppPaths.h"

namespace platform {

namespace {

QString FullPath(const std::string& path) {
  QString full = QString::fromStdString(path);
  if (!full.startsWith('/')) full = QString::fromStdString(ProgramDir()) + full;
  return full;
}

// Whether the fonts known now (the system's and those registered so far) have this style.
bool FontsHave(const std::string& family, const std::string& style) {
  const QStringList styles = QFontDatabase::styles(QString::fromStdString(family));
  return styles.contains(QString::fromStdString(style), Qt::CaseInsensitive);
}

}  // namespace

CPrivateFonts::~CPrivateFonts() { RemoveAll(); }

void CPrivateFonts::AddBundled(const std::string& family, const std::string& style, const std::string& path) {
  m_bundled.push_back({family, style, path});
}

bool CPrivateFonts::Require(const std::string& family) {
  bool known = false, complete = true;
  for (Bundled& b : m_bundled) {
    if (b.family != family) continue;
    known = true;
    if (!b.available) {
      // A file that loads but lacks the style is not loaded twice.
      if (!b.loaded && !FontsHave(b.family, b.style)) b.loaded = Load(b.path);
      b.available = FontsHave(b.family, b.style);
    }
    complete = complete && b.available;
  }
  return known && complete;
}

bool CPrivateFonts::Load(const std::string& path) {
  // A native path is handed to the font engine as a file, never read into memory here.
  const int id = QFontDatabase::addApplicationFont(FullPath(path));
  if (id < 0) {
    WriteDiagnostics("cannot load font " + FullPath(path).toStdString());
    return false;
  }
  m_ids.push_back(id);
  return true;
}

void CPrivateFonts::RemoveAll() {
  for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it) QFontDatabase::removeApplicationFont(*it);
  m_ids.clear();
  for (Bundled& b : m_bundled) b.available = b.loaded = false;
}

std::vector<std::string> CPrivateFonts::Families() const {
  std::vector<std::string> out;
  for (int id : m_ids)
    for (const QString& f : QFontDatabase::applicationFontFamilies(id)) out.push_back(f.toStdString());
  return out;
}

}  // namespace platform
