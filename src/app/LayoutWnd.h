#pragma once
#include <string>

#include "ui/WindowImplBase.h"

namespace app {

// A window showing any layout file; used to render layouts to pictures.
class CLayoutWnd : public ui::WindowImplBase {
 public:
  explicit CLayoutWnd(std::string layout) : m_layout(std::move(layout)) {}

 protected:
  std::string GetWindowClassName() const override { return "LayoutWnd"; }
  std::string GetSkinFile() override { return m_layout; }

 private:
  std::string m_layout;
};

}  // namespace app
