#include "platform/qt/PrivateFonts.h"

#include <QFile>
#include <QFontDatabase>

#include "platform/qt/AppPaths.h"

namespace platform {

CPrivateFonts::~CPrivateFonts() { RemoveAll(); }

bool CPrivateFonts::Load(const std::string& path) {
  QString full = QString::fromStdString(path);
  if (!full.startsWith('/')) full = QString::fromStdString(ProgramDir()) + full;
  QFile file(full);
  if (!file.open(QIODevice::ReadOnly)) return false;
  int id = QFontDatabase::addApplicationFontFromData(file.readAll());
  if (id < 0) return false;
  m_ids.push_back(id);
  return true;
}

void CPrivateFonts::RemoveAll() {
  for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it) QFontDatabase::removeApplicationFont(*it);
  m_ids.clear();
}

std::vector<std::string> CPrivateFonts::Families() const {
  std::vector<std::string> out;
  for (int id : m_ids)
    for (const QString& f : QFontDatabase::applicationFontFamilies(id)) out.push_back(f.toStdString());
  return out;
}

}  // namespace platform
