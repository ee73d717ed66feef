/*
 * Parses the whole command line in one pass. Global options are taken out wherever they stand, the
 * first other word becomes the command, and later words go to the command in order. After "--",
 * every word is taken as the command or as one of its words. Options with values accept either a
 * separate word or "=value". ApplyDataFolders later checks the two folder options and passes them
 * to the configuration library's overrides only after both have passed.
 */
#include "cli/GlobalOptions.h"

#include <filesystem>
#include <system_error>

#include "cli/TerminalText.h"
#include "config/DataFolders.h"

namespace fs = std::filesystem;

namespace {

// "--name value" or "--name=value". True when the word is this option; a
// missing value is reported through missing.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::string& value, bool& missing) {
  // For the separate-word form, i is moved past the value so the caller's loop continues after it;
  // when the name is the last word, the value is reported as missing instead of read past the end.
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) {
      missing = true;
      return true;
    }
    value = args[++i];
    return true;
  }
  // The prefix includes '=', so "--tracex" does not match "--trace"; "--trace=" gives an empty
  // value, which ParseCommandLine refuses.
  if (a.rfind(name + "=", 0) == 0) {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

bool TakeOptional(const std::vector<std::string>& args, size_t& i, const std::string& name,
                  std::optional<std::string>& value, bool& missing) {
  std::string v;
  if (!TakeValue(args, i, name, v, missing)) return false;
  // The optional is set only when a value was given, so "--data-dir=" stores an empty string,
  // which CheckDataDir later refuses.
  if (!missing) value = v;
  return true;
}

bool IsRoot(const std::string& folder) {
  std::error_code ec;
  // Resolves relative parts and links where it can, so "/tmp/.." counts as the root; if resolving
  // fails, the lexically normal form is compared with "/" instead.
  const fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return fs::path(folder).lexically_normal() == "/";
  return resolved == resolved.root_path();
}

// The nearest part of the path that exists, or empty when none does.
fs::path NearestExisting(fs::path p) {
  std::error_code ec;
  // Walks up from the absolute path: for /a/b/c where only /a exists, /a is returned; the root is
  // its own parent, which ends the loop.
  p = fs::absolute(p, ec).lexically_normal();
  while (!p.empty()) {
    if (fs::exists(p, ec)) return p;
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return {};
}

bool CheckDataDir(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "--data-dir needs a folder name";
    return false;
  }
  if (IsRoot(folder)) {
    error = "--data-dir " + Printable(folder) + ": the root folder cannot hold the data";
    return false;
  }
  std::error_code ec;
  const fs::path existing = NearestExisting(folder);
  // A folder that does not exist yet passes when its nearest existing part is a folder; a regular
  // file anywhere along the path is refused.
  if (!existing.empty() && !fs::is_directory(existing, ec)) {
    error = "--data-dir " + Printable(folder) + ": " + Printable(existing.string()) + " is not a folder";
    return false;
  }
  return true;
}

bool CheckDefaultData(const std::string& folder, std::string& error) {
  std::error_code ec;
  if (folder.empty()) {
    error = "--default-data needs a folder name";
    return false;
  }
  // Unlike the data folder, the default data folder must already exist as a folder.
  if (!fs::is_directory(folder, ec)) {
    error = "--default-data " + Printable(folder) + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace

// Needs a third character, so "--" alone and single-dash words are not option words.
bool IsOptionWord(const std::string& word) { return word.size() > 2 && word.rfind("--", 0) == 0; }

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  // line and error are reset first, so a reused CommandLine keeps nothing from an earlier parse.
  line = CommandLine{};
  error.clear();
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (operandsOnly) {
      // After "--", the first word becomes the command if none is set yet; for example, "--
      // --list" makes "--list" the command.
      if (line.command.empty()) line.command = a;
      else line.words.push_back(a);
      continue;
    }
    if (a == "--") {
      operandsOnly = true;
      // The command sees it too: its own options end here as well.
      if (!line.command.empty()) line.words.push_back(a);
      continue;
    }
    GlobalOptions& o = line.options;
    bool missing = false;
    if (a == "--help" || a == "-h") {
      // Help is only recorded; parsing goes on through the remaining words.
      line.help = true;
    } else if (a == "--simulate") {
      o.simulate = true;
    } else if (a.rfind("--simulate=", 0) == 0) {
      o.simulate = true;
      // 11 is the length of "--simulate=", so "--simulate=mouse" sets labDevices to "mouse"; an
      // empty list after '=' leaves the lab's default set.
      o.labDevices = a.substr(11);
    } else if (TakeValue(args, i, "--lab-state", o.labState, missing) ||
               TakeValue(args, i, "--trace", o.traceFile, missing) ||
               TakeValue(args, i, "--device", o.deviceName, missing) ||
               TakeOptional(args, i, "--data-dir", o.dataDir, missing) ||
               TakeOptional(args, i, "--default-data", o.defaultData, missing)) {
      // An empty file or device name would quietly mean "none"; the data
      // folders are checked by ApplyDataFolders.
      const bool empty = (o.labState.empty() && a.rfind("--lab-state", 0) == 0) ||
                         (o.traceFile.empty() && a.rfind("--trace", 0) == 0) ||
                         (o.deviceName.empty() && a.rfind("--device", 0) == 0);
      if (missing || empty) {
        // The name is cut at '=', so "--device=" reports "--device needs a value"; find gives npos
        // for the separate-word form, which keeps the whole word.
        error = Printable(a.substr(0, a.find('='))) + " needs a value";
        return false;
      }
    } else if (!line.command.empty()) {
      // Once a command is set, any word that is not global goes to the command, single-dash words
      // included, for its own parser to judge.
      line.words.push_back(a);  // the command's own option or operand
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + Printable(a);
      return false;
    } else {
      line.command = a;
    }
  }
  return true;
}

bool ApplyDataFolders(const GlobalOptions& options, std::string& error) {
  // Both folders are checked before either override is set, so a bad --default-data also leaves
  // the user data folder unchanged.
  if (options.dataDir && !CheckDataDir(*options.dataDir, error)) return false;
  if (options.defaultData && !CheckDefaultData(*options.defaultData, error)) return false;
  if (options.dataDir) SetUserDataFolderOverride(*options.dataDir);
  if (options.defaultData) SetDefaultDataFolderOverride(*options.defaultData);
  return true;
}
