/*
 * Owns the process's QApplication, built from argc and argv and destroyed with this object.
 */
#include "platform/qt/Application.h"

#include <QApplication>

namespace platform {

CApplication::CApplication(int& argc, char** argv) : m_app(std::make_unique<QApplication>(argc, argv)) {}

CApplication::~CApplication() = default;

}  // namespace platform
