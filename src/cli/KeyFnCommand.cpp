/*
 * The keyfn command works without a device: it turns a packed 24-bit key function into the name
 * keys the key list shows, or finds the keyboard list entry for a set-1 scan code. RunKeyFnCommand
 * collects one action, one operand and the --kind and --extended options, then picks Describe or
 * Scan. Describe takes no --extended and Scan takes no --kind; either mix falls through to the
 * usage text. Macro names are read from a kind's macro list only for macro functions, and only
 * when --kind is given. Every refusal writes to stderr and exits 1.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/KeyFunctionCatalogue.h"
#include "config/KeyFunctionText.h"
#include "config/MacroStore.h"

namespace {

constexpr const char* kUsage =
    "usage: vorlanthctl keyfn describe 0xTTPPQQ [--kind mouse|keyboard] [--data-dir DIR]\n"
    "       vorlanthctl keyfn scan 0xSC [--extended]\n"
    "  describe prints the name keys of a key function as the key list shows them\n"
    "  (mouse page rules unless --kind keyboard; macro names come from that kind's\n"
    "  macro list); scan finds the keyboard list entry of a set-1 scan code\n";

// Every refusal returns 1, so callers can return Refuse directly as the exit status.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

// Hexadecimal with 0x, or decimal; false when it is not a number up to max.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& value) {
  // strtoul accepts a leading sign and negates the value, so a sign is refused here. For example,
  // "-0" would otherwise parse as 0.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets strtoul read "0x1F" as hexadecimal and "31" as decimal. A leading 0 means octal,
  // so "010" gives 8.
  value = std::strtoul(text.c_str(), &end, 0);
  // end != start rejects text with no digits, *end == '\0' rejects trailing text such as "12z",
  // and errno catches values too large for unsigned long.
  return errno == 0 && end != text.c_str() && *end == '\0' && value <= max;
}

int Describe(const std::string& operand, const std::string& kind) {
  unsigned long packed = 0;
  if (!ParseNumber(operand, 0xFFFFFF, packed)) return Refuse("refused: a key function is 0x000000 to 0xFFFFFF");
  // An empty kind is allowed and means mouse rules; any other unknown kind prints the usage text.
  if (!kind.empty() && kind != kMouseKindName && kind != kKeyboardKindName) return Refuse(kUsage);
  const KeyFunction f = UnpackKeyFunction(static_cast<uint32_t>(packed));
  std::vector<std::string> macroNames;
  // Without --kind the macro name list stays empty, so a macro function is described without its
  // name.
  if ((f.type == KeyType::kMacro || f.type == KeyType::kMacroRepeat) && !kind.empty()) {
    CMacroStore store;
    store.SetFolder(KindDataFolder(kind));
    store.LoadMacroList();
    macroNames = store.MacroNames();
  }
  const KeyPageKind page = kind == kKeyboardKindName ? KeyPageKind::Keyboard : KeyPageKind::Mouse;
  // The lambda returns each key unchanged, so the output is the name keys themselves rather than
  // translated text.
  const auto text = DescribeKeyFunction(f, macroNames, page, [](std::string_view key) { return std::string(key); });
  // DescribeKeyFunction gives no text for this function, and the message says the key list row
  // would keep what it showed.
  if (!text) return Refuse("no text: the key list row keeps what it showed");
  std::printf("%s\n", Printable(*text).c_str());
  return 0;
}

int Scan(const std::string& operand, bool extended) {
  unsigned long scan = 0;
  if (!ParseNumber(operand, 0xFF, scan)) return Refuse("refused: a scan code is 0x00 to 0xFF");
  // A negative index means no list entry has this scan code with this extended flag.
  const int index = FindKeyByScanCode(static_cast<uint8_t>(scan), extended);
  if (index < 0)
    return Refuse("no keyboard key has scan code " + Printable(operand) +
                  (extended ? " (extended)" : " (not extended)"));
  const KeyboardEntry& e = KeyboardList()[index];
  // The name key is printed with a length, because a string_view need not end in a null byte. The
  // function is packed back into six hex digits.
  std::printf("%d %.*s 0x%06X vk 0x%02X\n", index, static_cast<int>(e.nameKey.size()), e.nameKey.data(),
              PackKeyFunction(e.function), e.virtualKey);
  return 0;
}

}  // namespace

// The data folders are in place already (ApplyDataFolders).
int RunKeyFnCommand(const GlobalOptions& /*options*/, const std::vector<std::string>& args) {
  std::string action, operand, kind;
  bool extended = false;
  bool operandsOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // After "--", every word is taken as the action or the operand. A --kind with no word after it
    // reaches IsOptionWord and is refused as incomplete.
    if (!operandsOnly && a == "--") operandsOnly = true;
    else if (!operandsOnly && a == "--kind" && hasValue) kind = args[++i];
    else if (!operandsOnly && a == "--extended") extended = true;
    else if (!operandsOnly && IsOptionWord(a))
      return Refuse("unknown or incomplete option " + Printable(a) + "\n" + kUsage);
    else if (action.empty()) action = a;
    else if (operand.empty()) operand = a;
    else return Refuse(std::string("too many words\n") + kUsage);
  }
  // An empty operand also covers an empty action, since the action is filled first.
  if (operand.empty()) return Refuse(kUsage);
  // An action that is neither describe nor scan, or that has the wrong option, gets the usage
  // text.
  if (action == "describe" && !extended) return Describe(operand, kind);
  if (action == "scan" && kind.empty()) return Scan(operand, extended);
  return Refuse(kUsage);
}
