// The device commands of vorlanthctl: one scan pass, the chosen device's
// command channel opened by the connector, then one command sequence.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/DeviceSession.h"
#include "cli/TerminalText.h"
#include "device/DeviceCommands.h"
#include "device/HexText.h"

using namespace device;

namespace {

// Maps a list entry's kind number to a printed name; a value that matches none of the DeviceKind
// cases falls through to "?".
const char* KindName(uint16_t kind) {
  switch (static_cast<DeviceKind>(kind)) {
    case DeviceKind::Keyboard: return "Keyboard";
    case DeviceKind::Mouse: return "Mouse";
    case DeviceKind::MousePad: return "MousePad";
    case DeviceKind::MouseReceiver: return "MouseReceiver";
    case DeviceKind::Headset: return "Headset";
    case DeviceKind::KeyboardReceiver: return "KeyboardReceiver";
  }
  return "?";
}

// Prints a device request's failing result code on standard output and gives exit status 1.
int Fail(int result) {
  std::printf("result %d\n", result);
  return 1;
}

// Wraps ParseNumber with a message naming the rejected word, made printable; every caller turns
// false into exit 2, before any device is opened.
bool Number(const std::string& text, unsigned long max, unsigned long& value) {
  if (ParseNumber(text, max, value)) return true;
  std::fprintf(stderr, "vorlanthctl: not a number in range: %s\n", Printable(text).c_str());
  return false;
}

// The operands: "--" ends the options (the device commands have none of
// their own), so anything after it is taken as it is.
bool Operands(const std::vector<std::string>& words, std::vector<std::string>& operands) {
  // Once "--" has been seen, every later word is kept as an operand, even another "--" or an
  // option-like word; for example, {"--", "--x"} gives the operand "--x".
  bool operandsOnly = false;
  for (const std::string& w : words) {
    if (!operandsOnly && w == "--") {
      operandsOnly = true;
    } else if (!operandsOnly && IsOptionWord(w)) {
      std::fprintf(stderr, "vorlanthctl: unknown option %s\n", Printable(w).c_str());
      return false;
    } else {
      operands.push_back(w);
    }
  }
  return true;
}

// Prints the whole block in hex, then its fields; b must hold at least 16 bytes because word(14)
// reads b[15].
void PrintInfoBlock(const uint8_t* b) {
  // The two bytes are read low first, so AA at offset 0 and 55 at offset 1 give 0x55AA.
  auto word = [b](int at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
  std::printf("%s\n", ToHex(b, kInfoBlockSize).c_str());
  std::printf("signature 0x%04x%s\n", word(0), word(0) == 0x55AA ? "" : " (not a fresh block)");
  std::printf("keys %u\n", b[5]);
  // The byte counts 128-byte units, so a value of 4 prints 512 bytes.
  std::printf("macro memory %u bytes\n", b[6] * 128u);
  std::printf("marker %u (%s)\n", b[7], b[7] == 9 ? "valid" : "invalid");
  std::printf("sensor 0x%04x\n", word(9));
  std::printf("dpi step %u\n", b[11]);
  std::printf("dpi range %u\n", word(12));
  std::printf("dpi base %u\n", word(14));
}

// Runs body between BeginConfig and EndConfig. A failed begin stops at once;
// after a failure inside, the device is still told the sequence ended, and
// the first failure is what the command reports.
template <typename Body>
int InConfig(CDeviceCommandChannel& channel, Body body) {
  int r = BeginConfig(channel);
  if (r != kResultOk) return r;
  r = body();
  int end = EndConfig(channel);
  // If the body failed with some code and EndConfig worked, the body's code is returned; if only
  // EndConfig failed, its code is returned.
  return r != kResultOk ? r : end;
}

// Returns 0 when exactly n operands were given; otherwise it prints the expected count and returns
// 2, so callers can write if (int bad = ...) return bad.
int ArgCount(const std::string& command, const std::vector<std::string>& args, size_t n) {
  if (args.size() == n) return 0;
  std::fprintf(stderr, "vorlanthctl: %s takes %zu argument%s\n", command.c_str(), n,
               n == 1 ? "" : "s");
  return 2;
}

// Runs one command in a started session; RunDeviceCommand has already checked offset, count and
// data against their ranges.
int RunInSession(CDeviceSession& session, const GlobalOptions& options, const std::string& command,
                 unsigned long offset, unsigned long count, const std::vector<uint8_t>& data) {
  if (command == "list") {
    // list opens no channel; it prints each connected row with its index in the full list, so the
    // printed indexes skip rows that are not connected.
    const auto& list = session.List();
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i].connected) continue;
      std::printf("%zu %s %s %s\n", i, KindName(list[i].kind),
                  list[i].Role() == EndpointRole::Command ? "command" : "notification",
                  Printable(list[i].path).c_str());
    }
    return 0;
  }

  // Without --device, the first connected command row is used; when there is none, the row is -1
  // and OpenRow refuses it under the name "no device".
  int row = session.FirstCommandRow();
  std::string name = "no device";
  if (!options.deviceName.empty()) {
    // --device stands for a fixed row whether or not that row is connected; an unknown name gives
    // exit 1 here, not the usage status 2.
    row = CDeviceSession::RowOfName(options.deviceName);
    name = options.deviceName;
    if (row < 0) {
      std::fprintf(stderr, "vorlanthctl: unknown device %s\n", Printable(name).c_str());
      return 1;
    }
  }
  CDeviceCommandChannel* channel = session.OpenRow(row, name);
  if (!channel) return 1;

  // link runs without BeginConfig and EndConfig, and "offline" gives exit 1.
  if (command == "link") {
    bool online = LinkCheck(*channel);
    std::printf("%s\n", online ? "online" : "offline");
    return online ? 0 : 1;
  }

  std::vector<uint8_t> out;
  int r = kResultOk;
  if (command == "info") {
    // info prints only the result code when the read fails, and the decoded fields only when it
    // succeeds.
    out.resize(kInfoBlockSize);
    r = InConfig(*channel, [&] { return ReadInfoBlock(*channel, out.data()); });
    if (r != kResultOk) return Fail(r);
    PrintInfoBlock(out.data());
    return 0;
  }
  if (command == "read-memory") {
    // count may be 0, and offset plus count never passes 0x10000, because RunDeviceCommand bounded
    // it that way.
    out.resize(count);
    r = InConfig(*channel, [&] {
      return ReadMemory(*channel, out.data(), count, static_cast<uint16_t>(offset));
    });
  } else if (command == "write-memory") {
    r = InConfig(*channel, [&] {
      return WriteMemory(*channel, data.data(), data.size(), static_cast<uint16_t>(offset));
    });
  } else if (command == "read-keys") {
    r = InConfig(*channel, [&] {
      uint8_t block[kInfoBlockSize] = {};
      int k = ReadInfoBlock(*channel, block);
      if (k != kResultOk) return k;
      // out is sized from DataSize after the set, so when a size is refused, the channel's
      // existing data size decides how much is read.
      channel->SetDataSize(block[5] * 3u);  // a key count above 170 is refused, 512 stays
      out.resize(channel->DataSize());
      return ReadKeyTable(*channel, out.data());
    });
  } else if (command == "status") {
    // status reads at most 56 bytes, always from offset 0.
    out.resize(count);
    r = InConfig(*channel, [&] { return ReadStatus(*channel, out.data(), count, 0); });
  }
  if (r != kResultOk) return Fail(r);
  // Every reading command prints what it read as one hex line; write-memory prints nothing when it
  // succeeds.
  if (command != "write-memory") std::printf("%s\n", ToHex(out.data(), out.size()).c_str());
  return 0;
}

}  // namespace

// Names the seven commands that RunDeviceCommand and RunInSession handle.
bool IsDeviceCommand(const std::string& c) {
  return c == "list" || c == "info" || c == "read-memory" || c == "write-memory" ||
         c == "read-keys" || c == "status" || c == "link";
}

int RunDeviceCommand(const GlobalOptions& options, const std::string& command,
                     const std::vector<std::string>& words) {
  // Arguments are checked before anything is opened or sent.
  std::vector<std::string> args;
  // An option-like word before "--" gives exit 2 with nothing opened.
  if (!Operands(words, args)) return 2;
  unsigned long offset = 0, count = 0;
  std::vector<uint8_t> data;
  if (command == "list" || command == "info" || command == "read-keys" || command == "link") {
    if (int bad = ArgCount(command, args, 0)) return bad;
  } else if (command == "read-memory") {
    if (int bad = ArgCount(command, args, 2)) return bad;
    // The count limit depends on the offset: offset 0xFFF0 allows at most 16 bytes, so a read
    // stays inside the 16-bit address space; short-circuiting means offset is set before the count
    // is checked.
    if (!Number(args[0], 0xFFFF, offset) || !Number(args[1], 0x10000 - offset, count)) return 2;
  } else if (command == "write-memory") {
    if (int bad = ArgCount(command, args, 2)) return bad;
    if (!Number(args[0], 0xFFFF, offset)) return 2;
    // The data must be hex that decodes to at least one byte and fits above the offset; for
    // example, offset 0xFFFE allows 2 bytes.
    if (!FromHex(args[1], data) || data.empty() || data.size() > 0x10000 - offset) {
      std::fprintf(stderr, "vorlanthctl: not a hex byte string that fits: %s\n",
                   Printable(args[1]).c_str());
      return 2;
    }
  } else if (command == "status") {
    if (int bad = ArgCount(command, args, 1)) return bad;
    if (!Number(args[0], 56, count)) return 2;
  }

  // Start runs the one scan pass. Finish closes the channels and the trace, and may turn exit
  // status 0 into 1.
  CDeviceSession session;
  if (!session.Start(options)) return 1;
  return session.Finish(RunInSession(session, options, command, offset, count, data));
}
