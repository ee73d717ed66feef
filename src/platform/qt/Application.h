#pragma once
#include <memory>

class QApplication;

namespace platform {

// The process's one application object: windows, fonts, timers and the
// message loop need it. Create it on the main thread before any of them.
class CApplication {
 public:
  // argc and argv must outlive the object.
  CApplication(int& argc, char** argv);
  ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

 private:
  std::unique_ptr<QApplication> m_app;
};

}  // namespace platform
