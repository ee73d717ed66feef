#pragma once
#include <functional>
#include <string>

namespace editors {
class CShootControlUI;
}
namespace pages {
class CZenthariUSBDevice;
}

namespace app {

class CDeviceListController;

// What the recoil pattern editor's controls do: weapons and bullets chosen,
// a bullet's values written when an edit is left, reset, import, export, and
// the patterns sent to the mouse. Works on the selected page's editor, bound
// to the page's folders on first use. UI thread only.
class CShootEditorFlows {
 public:
  struct Hooks {
    std::function<int(const std::string& key, int buttons)> messageBox;
    std::function<std::string(const std::string& filter)> openFile;
    std::function<std::string(const std::string& filter)> saveFile;
  };

  static constexpr char kShootFileFilter[] = "Shoot Files|*.shoot;||";

  CShootEditorFlows(CDeviceListController& devices, Hooks hooks);

  editors::CShootControlUI* Editor() const;
  static editors::CShootControlUI* EditorOf(pages::CZenthariUSBDevice* page);

  void OnWeapon(int weapon);
  void OnBullet(int bullet);
  // -1 previous, +1 next.
  void OnStep(int step);
  void OnEditLeft();
  void OnDirection(int axis);
  void OnReset();
  void OnImport();
  void OnExport();
  // The four patterns to the mouse: 1 when sent, else the device's result.
  int OnSend();

 private:
  CDeviceListController& m_devices;
  Hooks m_hooks;
};

}  // namespace app
