/*
 * Keeps the numbers the message loop assigns to named messages in one function-local static
 * record. Two registration calls fill it and the getters read it. Each getter returns 0 until its
 * registration function has run, so the registration calls must come before any lookup.
 */
#include "app/RegisteredMessages.h"

#include "app/ProductInfo.h"
#include "platform/qt/MessageLoop.h"

namespace app {

namespace {
struct Ids {
  platform::UINT instance = 0, updateStatus = 0, lightBroadcast = 0, lightRequest = 0, workTool = 0, audio = 0, firmwareCheck = 0;
};
Ids& Registered() {
  // A function-local static is built on first use, so no lookup depends on the start-up order of
  // other files' globals.
  static Ids ids;
  return ids;
}
platform::UINT Register(const char* name) { return platform::CMessageLoop::Instance().RegisterWindowMessage(name); }
}  // namespace

void RegisterInstanceMessage() { Registered().instance = Register(kProductTitle); }

// The calls run in a fixed sequence, and the loop numbers messages in registration order.
void RegisterProgramMessages() {
  Ids& ids = Registered();
  ids.updateStatus = Register(kUpdateStatusName);
  ids.lightBroadcast = Register(kLightControlBroadcastName);
  ids.lightRequest = Register(kLightControlRequestName);
  ids.workTool = Register(kWorkToolQueryName);
  ids.audio = Register(kAudioCompanionName);
  ids.firmwareCheck = Register(kFirmwareCheckName);
}

platform::UINT InstanceMessage() { return Registered().instance; }
platform::UINT UpdateStatusMessage() { return Registered().updateStatus; }
platform::UINT LightControlBroadcast() { return Registered().lightBroadcast; }
platform::UINT LightControlRequest() { return Registered().lightRequest; }
platform::UINT WorkToolQuery() { return Registered().workTool; }
platform::UINT AudioCompanionMessage() { return Registered().audio; }
platform::UINT FirmwareCheckMessage() { return Registered().firmwareCheck; }

}  // namespace app
