#pragma once
#include <QPointer>
#include <QWidget>

#include "ui/ControlUI.h"

namespace ui {

// Holds a separate widget over the control's rectangle, shown and hidden with it.
class CWndUI : public CControlUI {
 public:
  std::string GetClass() const override { return "Wnd"; }
  void* GetInterface(const std::string& name) override {
    return name == "Wnd" ? this : CControlUI::GetInterface(name);
  }
  void Attach(QWidget* widget);
  QWidget* GetHostedWindow() const { return m_widget.data(); }
  void SetPos(QRect rc, bool needInvalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;

 private:
  void Place();
  QPointer<QWidget> m_widget;
};

}  // namespace ui
