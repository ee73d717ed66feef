// The lab's stand-in for the firmware updater. The program starts the real
// updater from "Update/"; with --simulate it starts this one instead, which
// "flashes" the lab devices of the running program the way a device maker's
// updater would: every lab device below the new version leaves the bus, the
// progress goes to the program as UpdateStatusMessage, and the device comes
// back reporting the new version.
//
//   vorlanth-firmware-updater "On the upgrade"   flash the running lab
//   vorlanth-firmware-updater --check            tell the program the mouse's version
//                                                (0x0D04), so it may offer the update
//   vorlanth-firmware-updater --lab-state FILE   flash a saved lab state instead
// Options: --version HEX (default 0126), --step-ms N between progress steps
// (default 120), --fail (the flash fails half-way: the devices come back as
// they were and the program is told).
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/FirmwareUpdateLauncher.h"
#include "app/LabControlEndpoint.h"
#include "app/ProductInfo.h"
#include "app/RegisteredMessages.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/PeerMessages.h"
#include "sim/Lab.h"

namespace {

using platform::CPeerMessages;
using platform::PeerHandle;

constexpr sim::LabDevice kFlashable[] = {sim::LabDevice::Mouse, sim::LabDevice::Keyboard, sim::LabDevice::MousePad,
                                         sim::LabDevice::Headset};

struct Settings {
  bool check = false;
  bool fail = false;
  std::string labState;
  int version = 0x0126;
  int stepMs = 120;
};

// Takes nothing; this program only talks.
class CQuiet : public platform::IMessageHandler {
 public:
  platform::LRESULT HandleMessage(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

int Usage() {
  std::fprintf(stderr,
               "usage: vorlanth-firmware-updater [--version HEX] [--step-ms N] [--fail] "
               "(\"On the upgrade\" | --check | --lab-state FILE)\n");
  return 2;
}

// A saved lab: the devices below the version get it.
int FlashStateFile(const Settings& s) {
  sim::CLab lab;
  std::string why;
  if (lab.LoadState(s.labState, &why) == sim::LabStateResult::Malformed) {
    std::fprintf(stderr, "vorlanth-firmware-updater: %s\n", why.c_str());
    return 1;
  }
  for (sim::LabDevice d : kFlashable) {
    if (lab.FirmwareVersion(d) >= s.version) continue;
    lab.SetFirmwareVersion(sim::LabDeviceFirmware(d), static_cast<uint16_t>(s.version));
    std::printf("flashed %s to V%04x\n", sim::LabDeviceName(d), static_cast<unsigned>(s.version));
  }
  if (lab.SaveState(s.labState, &why) != sim::LabStateResult::Ok) {
    std::fprintf(stderr, "vorlanth-firmware-updater: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

class CUpdater {
 public:
  CUpdater(CPeerMessages& peers, const Settings& s) : m_peers(peers), m_s(s) {}

  int Run() {
    m_program = m_peers.FindPeer("MainWnd", app::kProductTitle);
    m_lab = m_peers.FindPeer(app::kLabControlClass, app::kProductTitle);
    if (!m_lab) {
      std::fprintf(stderr,
                   "vorlanth-firmware-updater: no lab to flash; this stand-in works only on the devices of "
                   "\"vorlanth --simulate\"\n");
      Report(2, 0);
      return 1;
    }
    if (m_s.check) return Check();
    std::vector<sim::LabDevice> targets;
    for (sim::LabDevice d : kFlashable) {
      const long long v = Lab(app::kLabQueryVersion, static_cast<long long>(d));
      if (v >= 0 && v < m_s.version) targets.push_back(d);
    }
    // Into the loader: the devices leave the bus while they are written.
    for (sim::LabDevice d : targets) Lab(app::kLabUnplug, static_cast<long long>(d));
    for (int p = 10; p <= 100; p += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(m_s.stepMs));  // the time a flash takes
      Report(4, p);
      if (m_s.fail && p == 50) {
        for (sim::LabDevice d : targets) Lab(app::kLabPlug, static_cast<long long>(d));
        Report(2, 0);
        std::fprintf(stderr, "vorlanth-firmware-updater: the flash failed (as asked)\n");
        return 1;
      }
    }
    for (sim::LabDevice d : targets) {
      Lab(app::kLabFlash, (static_cast<long long>(d) << 16) | m_s.version);
      Lab(app::kLabPlug, static_cast<long long>(d));
      std::printf("flashed %s to V%04x\n", sim::LabDeviceName(d), static_cast<unsigned>(m_s.version));
    }
    Report(1, targets.empty() ? 0 : m_s.version);
    return 0;
  }

 private:
  int Check() {
    for (sim::LabDevice d : kFlashable) {
      const long long v = Lab(app::kLabQueryVersion, static_cast<long long>(d));
      if (v < 0) continue;
      if (!m_program || !m_peers.Post(m_program, app::kFirmwareCheckName, 0, static_cast<platform::LPARAM>(v))) {
        std::fprintf(stderr, "vorlanth-firmware-updater: the program is not running\n");
        return 1;
      }
      std::printf("told the program: %s reports V%04x\n", sim::LabDeviceName(d), static_cast<unsigned>(v));
      return 0;
    }
    std::fprintf(stderr, "vorlanth-firmware-updater: no lab device is plugged\n");
    return 1;
  }
  long long Lab(app::LabControlRequest request, long long value) {
    auto r = m_peers.Send(m_lab, app::kLabControlName, request, static_cast<platform::LPARAM>(value), 5000);
    return r ? static_cast<long long>(*r) : -1;
  }
  // Sent, not posted: the reports must arrive in order.
  void Report(platform::WPARAM code, platform::LPARAM value) {
    if (m_program) m_peers.Send(m_program, app::kUpdateStatusName, code, value, 5000);
  }

  CPeerMessages& m_peers;
  const Settings& m_s;
  PeerHandle m_program = 0;
  PeerHandle m_lab = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  Settings s;
  bool upgrade = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == app::kFirmwareUpdaterParameter) upgrade = true;
    else if (a == "--check") s.check = true;
    else if (a == "--fail") s.fail = true;
    else if (a == "--lab-state" && i + 1 < argc) s.labState = argv[++i];
    else if (a == "--version" && i + 1 < argc) s.version = static_cast<int>(std::strtol(argv[++i], nullptr, 16));
    else if (a == "--step-ms" && i + 1 < argc) s.stepMs = std::atoi(argv[++i]);
    else return Usage();
  }
  if (s.version <= 0 || s.version > 0xFFFF || s.stepMs < 0) return Usage();
  if (!s.labState.empty()) return FlashStateFile(s);
  if (!upgrade && !s.check) return Usage();

  platform::CMessageLoop& loop = platform::CMessageLoop::Instance();
  CPeerMessages peers(CPeerMessages::DefaultDirectory(app::kProductTitle));
  CQuiet quiet;
  const platform::HWND window = loop.RegisterWindow(&quiet);
  if (!peers.Open(window, "VorlanthLabUpdater", "LabUpdater")) {
    std::fprintf(stderr, "vorlanth-firmware-updater: no peer folder to reach the program\n");
    return 1;
  }
  CUpdater updater(peers, s);
  const int code = updater.Run();
  peers.Close();
  return code;
}
