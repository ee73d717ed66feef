#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/PowerDisplay.h"
#include "ui/HorizontalLayoutUI.h"

namespace app {

// Battery and charge display of one device, built from
// "XML\CustomControlXML\MpDevicePower.xml".
class CMpDevicePowerUI : public ui::CHorizontalLayoutUI, public pages::IPowerDisplay {
 public:
  static constexpr char kClassName[] = "MpDevicePower";
  static constexpr size_t kReportSize = 64;

  static ui::CControlUI* CreateInstance();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  void SetDeviceType(int kind, int role) {
    m_kind = kind;
    m_role = role;
  }
  int DeviceKind() const { return m_kind; }
  int DeviceRole() const { return m_role; }

  // Shows a power report: byte 0 percentage, 1 charge state, 3 wireless flag
  // (mouse), 5 phone type (mouse pad). Shorter reports read as zero-padded.
  void ShowPowerReport(const uint8_t* data, size_t length) override;
  // The last report shown (zero-padded to 64 bytes).
  const std::array<uint8_t, kReportSize>& LastReport() const { return m_report; }
  bool HasReport() const { return m_hasReport; }

 private:
  int m_kind = 0;
  int m_role = 0;
  std::array<uint8_t, kReportSize> m_report{};
  bool m_hasReport = false;
};

}  // namespace app
