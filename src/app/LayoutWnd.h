#pragma once
#include <string>

#include "app/ProgramControls.h"
#include "ui/WindowImplBase.h"

namespace app {

// A window showing any layout file; used to render layouts to pictures.
class CLayoutWnd : public ui::WindowImplBase {
 public:
  explicit CLayoutWnd(std::string layout) : m_layout(std::move(layout)) {}

  // The program's own elements, as the main window builds them.
  ui::CControlUI* CreateControl(const std::string& className) override {
    return CreateProgramControl(className, m_pm, {});
  }

 protected:
  std::string GetWindowClassName() const override { return "LayoutWnd"; }
  std::string GetSkinFile() override { return m_layout; }

 private:
  std::string m_layout;
};

}  // namespace app
