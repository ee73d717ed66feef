#pragma once
#include <map>
#include <string>

#include "ui/PaintManagerUI.h"
#include "ui/WindowWnd.h"

namespace ui {

// A window built from a layout: the skin file is looked up in "res.xml" (or
// used as a file name), controls are created by the factory or CreateControl,
// and their notifications arrive in Notify. Notifications of controls tagged
// with a virtual window name go to the receiver added under that name.
class WindowImplBase : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback, public IMessageFilterUI {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  virtual void InitWindow() {}
  void Notify(TNotifyUI& msg) override;
  CControlUI* CreateControl(const std::string& className) override;
  LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

  bool AddVirtualWnd(const std::string& name, INotifyUI* receiver);
  bool RemoveVirtualWnd(const std::string& name);

  CPaintManagerUI* GetPaintManager() { return &m_pm; }
  // False when the layout could not be built (missing or malformed file).
  bool IsLayoutBuilt() const { return m_pm.GetRoot() != nullptr; }
  const std::string& GetBuildError() const { return m_buildError; }

 protected:
  virtual std::string GetSkinFile() = 0;
  // "closebtn" closes with 0; "minbtn", "maxbtn", "restorebtn" send the system commands.
  virtual void OnClick(TNotifyUI& msg);
  virtual LRESULT OnCreate();
  virtual LRESULT OnSysCommand(WPARAM command, bool& handled);

  CPaintManagerUI m_pm;
  std::map<std::string, INotifyUI*> m_virtualWnds;
  std::string m_buildError;
};

}  // namespace ui
