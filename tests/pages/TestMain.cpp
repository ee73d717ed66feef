#include "common/PrivateFoldersTestMain.h"
#include "pages/ZenthariHS6533Device.h"
#include "pages/ZenthariMousePadDevice.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/custom/CustomControls.h"

// Pages are controls: their layouts need the program's control classes in the factory.
int main(int argc, char** argv) {
  return RunTestsInPrivateFolders(argc, argv, [] {
    ui::RegisterCustomControls();
    pages::CZenthariUSBDevice::RegisterControlClass();
    pages::CZenthariMousePadDevice::RegisterControlClass();
    pages::CZenthariHS6533Device::RegisterControlClass();
  });
}
