#pragma once
#include <map>
#include <string>

namespace ui {

class CControlUI;

// Element names to control classes. The standard controls are known from the
// start; the program adds its own with RegistControl.
class CControlFactory {
 public:
  using CreateClass = CControlUI* (*)();
  static CControlFactory* GetInstance();

  // Null for an unknown element name.
  CControlUI* CreateControl(const std::string& name) const;
  void RegistControl(const std::string& name, CreateClass factory);
  bool IsRegistered(const std::string& name) const { return m_factories.count(name) != 0; }

 private:
  CControlFactory();
  std::map<std::string, CreateClass> m_factories;
};

}  // namespace ui
