#pragma once
#include <string>

namespace pages {

class CDeviceProfileUI;
class CZenthariUSBDevice;

// A page's profile bar ("DeviceProfileItem") bound to the page: the bar lists
// the kind's profiles from the page's data folder and its selection is the
// page's profile; choosing another one loads it into the page, shows it and
// sends it to the device. Every page kind has one. UI thread only.
class CProfileBarBinding {
 public:
  explicit CProfileBarBinding(CZenthariUSBDevice& page) : m_page(page) {}

  // The bar; null when the page's layout has none.
  CDeviceProfileUI* Control() const;
  // Binds the bar to the kind's data folder, loads its list and takes the
  // selected profile's UUID as the page's profile stem.
  void Bind();
  // The bar chose another profile: load it, repair its macro keys, show it
  // and send it. Returns what the page's SendProfileToDevice returned; 0 for
  // an empty UUID.
  int SwitchTo(const std::string& uuid);

 private:
  CZenthariUSBDevice& m_page;
};

}  // namespace pages
