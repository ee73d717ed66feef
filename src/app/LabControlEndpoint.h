#pragma once
#include <memory>
#include <string>

#include "platform/qt/MessageLoop.h"

namespace platform {
class CPeerMessages;
}
namespace sim {
class CLab;
}

namespace app {

// A running lab as other processes reach it (the lab's stand-in firmware
// updater): a peer of this class listening to one message name. wParam is the
// request, lParam the lab device (sim::LabDevice as a number) and, for a
// flash, the new version in the low 16 bits with the device above them.
inline constexpr char kLabControlClass[] = "VorlanthLab";
inline constexpr char kLabControlName[] = "VorlanthLabControl";
enum LabControlRequest {
  kLabQueryVersion = 1,  // answers the version the device reports, -1 when unplugged
  kLabUnplug = 2,        // answers 1 when it was plugged
  kLabPlug = 3,          // answers 1 when it was not plugged
  kLabFlash = 4,         // answers 1
};

// Serves those requests for the lab of this process, on the UI thread.
class CLabControlEndpoint : public platform::IMessageHandler {
 public:
  CLabControlEndpoint(sim::CLab& lab, const std::string& peerDirectory);
  ~CLabControlEndpoint() override;
  // False when the peer folder cannot be used; the lab then has no remote control.
  bool Open(const std::string& title);
  void Close();
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  sim::CLab& m_lab;
  std::unique_ptr<platform::CPeerMessages> m_peers;
  platform::HWND m_window = 0;
  platform::UINT m_message = 0;
};

}  // namespace app
