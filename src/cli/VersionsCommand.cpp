// vorlanthctl versions: the firmware version of each connected device and the
// program's, the rows the settings window lists.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/DeviceSession.h"
#include "cli/TerminalText.h"
#include "device/FirmwareList.h"

using namespace device;

int RunVersionsCommand(const GlobalOptions& options, const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    if (w == "--") continue;
    std::fprintf(stderr, "vorlanthctl: versions takes no arguments: %s\n", Printable(w).c_str());
    return 2;
  }
  CDeviceSession session;
  if (!session.Start(options)) return 1;
  const auto& list = session.List();
  std::array<int, kDeviceKindTemplateCount> versions{};
  std::array<bool, kDeviceKindTemplateCount> onCable{};
  int status = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].connected || list[i].Role() != EndpointRole::Command) continue;
    const int kindRow = DeviceKindRowForEntry(list, i, 0);
    if (kindRow < 0 || static_cast<size_t>(kindRow) >= versions.size()) continue;
    const bool cable = !IsReceiverKind(list[i].kind);
    // A device on its cable and through its receiver is listed with its own version.
    if (versions[static_cast<size_t>(kindRow)] != 0 && (onCable[static_cast<size_t>(kindRow)] || !cable)) continue;
    CDeviceCommandChannel* channel = session.OpenRow(static_cast<int>(i), list[i].path);
    if (!channel) {
      status = 1;
      continue;
    }
    versions[static_cast<size_t>(kindRow)] = ChannelFirmwareVersion(*channel);
    onCable[static_cast<size_t>(kindRow)] = cable;
  }
  for (const FirmwareRow& row : ListFirmwareRows(versions, ProgramVersionNumber(ProgramVersionText())))
    std::printf("%s %s\n", row.name.c_str(), row.versionText.c_str());
  return session.Finish(status);
}
