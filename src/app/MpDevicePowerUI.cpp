/*
 * Shows a device's power report in the MpDevicePower control by finding its parts by name. The
 * report is copied into a fixed 64-byte buffer, then the percentage, bar, charge-state icon,
 * wireless logo (mouse kind) and phone type (mouse pad kind) are set from its bytes. Any part
 * missing from the layout is skipped. The kind set through SetDeviceType decides which of the
 * extra parts take part.
 */
#include "app/MpDevicePowerUI.h"

#include <algorithm>
#include <cstdio>

#include "ui/ContainerUI.h"
#include "ui/ProgressUI.h"

namespace app {

namespace {

// Device kinds as SetDeviceType receives them; only these two show report bytes beyond the first
// two.
constexpr int kMouseKind = 2;
constexpr int kMousePadKind = 3;

struct PhoneType {
  const char* textKey;
  const char* image;
};

// Codes 1 to 3 pick a named phone; any other code, 0 included, shows the no-device text and image.
PhoneType PhoneTypeOf(uint8_t code) {
  switch (code) {
    case 1: return {"Phone_type_iphone", "file='power/Phone_type_iphone.png'"};
    case 2: return {"Phone_type_samsung", "file='power/Phone_type_samsung.png'"};
    case 3: return {"Phone_type_other", "file='power/Phone_type_other.png'"};
    default: return {"Phone_type_no_device", "file='power/Phone_type_no_device.png'"};
  }
}

}  // namespace

ui::CControlUI* CMpDevicePowerUI::CreateInstance() { return new CMpDevicePowerUI(); }

std::string CMpDevicePowerUI::GetClass() const { return kClassName; }

void* CMpDevicePowerUI::GetInterface(const std::string& name) {
  if (name == kClassName) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CMpDevicePowerUI::ShowPowerReport(const uint8_t* data, size_t length) {
  // Cleared first so a short report leaves nothing of the previous one; null data reads as all
  // zeros.
  m_report.fill(0);
  if (data) std::copy_n(data, std::min(length, kReportSize), m_report.begin());
  m_hasReport = true;

  // A device may report more than 100 %; the bar must not run backwards.
  const int percent = std::min<int>(m_report[0], 100);
  if (ui::CControlUI* layout = FindSubControl("device_power_Layout")) layout->SetVisible(true);
  if (ui::CControlUI* value = FindSubControl("device_power_value")) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%s", percent, "%");
    value->SetText(text);
  }
  // The bar is set to the remainder: 75 % sets the progress value to 25.
  ui::CControlUI* bar = FindSubControl("device_Power_progress");
  if (auto* progress = bar ? static_cast<ui::CProgressUI*>(bar->GetInterface("Progress")) : nullptr)
    progress->SetValue(100 - percent);

  ui::CControlUI* status = FindSubControl("device_power_status");
  // Charge states 0, 1 and 2 pick the status image and show the bar; any other value leaves both
  // as they were.
  switch (m_report[1]) {
    case 0:
      if (status) status->SetBkImage("file='power/powered.png'");
      if (bar) bar->SetVisible(true);
      break;
    case 1:
      if (status) status->SetBkImage("file='power/powering.png'");
      if (bar) bar->SetVisible(true);
      break;
    case 2:
      if (status) status->SetBkImage("file='power/power.png'");
      if (bar) bar->SetVisible(true);
      break;
    default:
      break;
  }

  if (m_kind == kMouseKind) {
    if (ui::CControlUI* logo = FindSubControl("device_wuxian_logo")) logo->SetVisible(m_report[3] != 0);
  }
  if (m_kind == kMousePadKind) {
    if (ui::CControlUI* phone = FindSubControl("device_phone_type")) {
      PhoneType type = PhoneTypeOf(m_report[5]);
      phone->SetVisible(true);
      phone->SetText(type.textKey);
      phone->SetBkImage(type.image);
    }
  }
  Invalidate();
}

}  // namespace app
