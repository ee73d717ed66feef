#pragma once
#include <optional>
#include <string>
#include <vector>

// The options every vorlanthctl command takes, wherever they stand on the
// command line: before the command, after it or between its own words.
struct GlobalOptions {
  bool simulate = false;
  std::string labDevices;  // empty: the lab's default set
  std::string labState;
  std::string traceFile;
  std::string deviceName;
  std::optional<std::string> dataDir;      // --data-dir, as given
  std::optional<std::string> defaultData;  // --default-data, as given
};

// What the global parser leaves: the command and its own words in order.
// A "--" word is kept in the words: after it nothing is an option, so
// operands that look like options reach the command as operands.
struct CommandLine {
  GlobalOptions options;
  std::string command;
  std::vector<std::string> words;
  bool help = false;
};

// Takes the global options out of args ("--name value" or "--name=value";
// --simulate takes its device list only as --simulate=DEVICES). False with
// the reason when a value is missing, or an unknown option stands before the
// command.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// A word that is an option of a command group: "--" and a name.
bool IsOptionWord(const std::string& word);

// Checks --data-dir and --default-data and makes them the folders the
// configuration library uses. Refused, with the reason: an empty name; the
// root folder, or a path whose nearest existing part is not a folder, as
// the data folder; a default data folder that is not an existing folder.
bool ApplyDataFolders(const GlobalOptions& options, std::string& error);
